#include "pqui/PQPresentationSurfaceLayer.h"

#include <array>
#include <limits>

#include "pqcore/PQPresentationImage.h"
#include "pqui/PQUIColors.h"
#include "pquikit/canvas.h"

using pq::kit::Animation;
using pq::kit::Image;
using pq::kit::Point;
using pq::kit::Rect;
using pq::kit::Size;

namespace {
constexpr std::size_t kShownCards = 3;
constexpr double kBelowMargin = 20;
}  // namespace

Size PQPresentationSurfaceLayer::maxImageSize() { return {570, 370}; }

Size PQPresentationSurfaceLayer::maxImageLayerSize() {
  return PQPresentationImageLayer::layerSizeWithImageSize(maxImageSize());
}

double PQPresentationSurfaceLayer::tiltForSequenceNumber(uint64_t n) {
  constexpr std::array<double, 4> kFactors{-1, 0, 1, 0};
  return kFactors[(n % 3) ^ 2] * kTiltRadians;
}

PQPresentationSurfaceLayer::PQPresentationSurfaceLayer(Size size, double contentsScale)
    : bottomLayer_(std::make_shared<Layer>()) {
  pq::kit::Transaction::Scope still(true);
  setContentsScale(contentsScale);
  setBounds({0, 0, size.width, size.height});
  bottomLayer_->setContentsScale(contentsScale);
  bottomLayer_->setBounds(bounds());
  bottomLayer_->setPosition(bounds().center());
  addSublayer(bottomLayer_);
}

void PQPresentationSurfaceLayer::addImage(const Image& image, bool animate) {
  const uint64_t n = ++sequanceNumber_;
  auto card = std::make_shared<PQPresentationImageLayer>(image);
  card->setContentsScaleRecursively(contentsScale());
  const double x = static_cast<float>(bounds().width / 2);
  const Point rest{x, kCardCentreY};
  card->setRotation(tiltForSequenceNumber(n));
  card->setPosition(rest);
  lastImages_.push_back(card);
  bottomLayer_->addSublayer(card);
  if (animate) {
    // From wholly below the visible area.
    const Point below{x, bounds().minY() - (card->bounds().height + kBelowMargin)};
    card->addAnimation(Animation::basic("position", below, rest, kSlideDuration), "position");
  }
  while (lastImages_.size() > kShownCards) {
    auto oldest = lastImages_.front();
    lastImages_.erase(lastImages_.begin());
    if (animate) {
      oldest->fadeOut();
    } else {
      oldest->removeFromSuperlayer();
    }
  }
}

void PQPresentationSurfaceLayer::addImage(const PQPresentationImage& image, bool animate) {
  if (auto picture = pq_image_from_presentation_image(image)) addImage(*picture, animate);
}

void PQPresentationSurfaceLayer::loadBlankImages() {
  const Image blank = Image::withSize(maxImageSize(), contentsScale(),
                                      [](pq::kit::Canvas& canvas, const Rect& r) { canvas.fill(r, pq_lightTextColor()); });
  for (std::size_t i = 0; i < kShownCards; ++i) addImage(blank, false);
}

void PQPresentationSurfaceLayer::clearCurrentImages() {
  auto cards = std::move(lastImages_);
  lastImages_.clear();
  for (auto& card : cards) card->fadeOut();
}

std::optional<Image> pq_image_from_presentation_image(const PQPresentationImage& image) {
  const auto bitmap = pq_bitmap_of(image);
  constexpr int64_t kLargestSide = std::numeric_limits<int>::max() / 4;
  if (!bitmap || bitmap->pixelWidth <= 0 || bitmap->pixelHeight <= 0 || bitmap->pixelWidth > kLargestSide ||
      bitmap->pixelHeight > kLargestSide || !(bitmap->size.width > 0) || !(bitmap->size.height > 0))
    return std::nullopt;
  Image picture = Image::fromArgbPremultiplied(bitmap->pixels, static_cast<int>(bitmap->pixelWidth),
                                               static_cast<int>(bitmap->pixelHeight),
                                               static_cast<std::size_t>(bitmap->pixelWidth) * 4,
                                               {bitmap->size.width, bitmap->size.height});
  if (picture.isNull()) return std::nullopt;
  return picture;
}
