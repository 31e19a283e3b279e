#pragma once

#include "pqcore/PQPresentationImage.h"
#include "pquikit/image.h"
#include "pquikit/layer.h"

// One framed thumbnail of the photo stack: the picture centred on a light grey card
// 15 points wider on every side, with a soft shadow.
class PQPresentationImageLayer : public pq::kit::Layer {
 public:
  static constexpr double kFrameWidth = 15;

  // The card's size for a picture: 30 points more each way.
  static pq::kit::Size layerSizeWithImageSize(pq::kit::Size size);
  // The picture's size so that its card fits maxSize (the core's own rule, with which it
  // sizes the thumbnails it makes).
  static pq::kit::Size calculateLimitedImageSize(pq::kit::Size size, pq::kit::Size maxSize);

  explicit PQPresentationImageLayer(const pq::kit::Image& image);

  const pq::kit::Layer& imageLayer() const { return *imageLayer_; }

  // Fills the card with grey 0.921, the frame around the picture.
  void draw(pq::kit::Canvas& canvas) override;
  // Fades to transparent over 1.0 s, then leaves its superlayer.
  void fadeOut();

 private:
  std::shared_ptr<pq::kit::Layer> imageLayer_;
};
