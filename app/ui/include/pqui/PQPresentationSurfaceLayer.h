#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pqcore/PQJob.h"
#include "pqui/PQPresentationImageLayer.h"
#include "pquikit/image.h"
#include "pquikit/layer.h"

// The stack of recently optimized photos on the main screen: at most three framed
// thumbnails, photo 1, 4, 7 ... straight, 2, 5, 8 ... turned 2.75 degrees clockwise,
// 3, 6, 9 ... as much counter-clockwise; newer ones lie above older ones. Main thread only.
class PQPresentationSurfaceLayer : public pq::kit::Layer {
 public:
  static constexpr double kTiltRadians = 0.04799655442984406;  // 2.75 degrees
  static constexpr double kCardCentreY = 283;
  static constexpr double kSlideDuration = 1.0;

  // 570 x 370: the largest picture a card shows.
  static pq::kit::Size maxImageSize();
  // 600 x 400: the largest card.
  static pq::kit::Size maxImageLayerSize();
  // The tilt of the n-th photo added (1 for the first), in radians.
  static double tiltForSequenceNumber(uint64_t n);

  PQPresentationSurfaceLayer(pq::kit::Size size, double contentsScale);

  // Adds a card on top, sliding up from below the stack over 1.0 s when animated; a fourth
  // card sends the oldest away (fading out over 1.0 s when animated, at once otherwise).
  void addImage(const pq::kit::Image& image, bool animate = true);
  // A finished photo's thumbnail as the core made it; one without pixels is left out
  // and the stack stays as it was.
  void addImage(const PQPresentationImage& image, bool animate = true);
  // Three blank cards in the light text colour, added without animation.
  void loadBlankImages();
  // Every card fades out.
  void clearCurrentImages();

  uint64_t sequanceNumber() const { return sequanceNumber_; }
  // The cards shown, oldest first.
  const std::vector<std::shared_ptr<PQPresentationImageLayer>>& lastImages() const { return lastImages_; }
  const pq::kit::Layer& bottomLayer() const { return *bottomLayer_; }

 private:
  uint64_t sequanceNumber_ = 0;
  std::vector<std::shared_ptr<PQPresentationImageLayer>> lastImages_;
  std::shared_ptr<pq::kit::Layer> bottomLayer_;
};

// The core's thumbnail as a picture of its point size (its pixels are twice as many),
// converted once; none when it has no pixels.
std::optional<pq::kit::Image> pq_image_from_presentation_image(const PQPresentationImage& image);
