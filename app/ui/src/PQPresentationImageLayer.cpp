/*
 * Shows an image as a card: the layer draws a grey ground with a shadow, and a sublayer holds the
 * image centred on it. The constructor sizes the card from the image, and fadeOut fades it and
 * then removes it from its superlayer.
 */
#include "pqui/PQPresentationImageLayer.h"

#include "pquikit/canvas.h"

using pq::kit::Animation;
using pq::kit::Color;
using pq::kit::Image;
using pq::kit::Rect;
using pq::kit::Size;

namespace {
constexpr double kCardGrey = 0.921;
constexpr double kFadeDuration = 1.0;
}  // namespace

Size PQPresentationImageLayer::layerSizeWithImageSize(Size size) {
  return {size.width + 2 * kFrameWidth, size.height + 2 * kFrameWidth};
}

Size PQPresentationImageLayer::calculateLimitedImageSize(Size size, Size maxSize) {
  // The leading :: picks the free function; the member of the same name would hide it.
  const PQSize limited = ::calculateLimitedImageSize({size.width, size.height}, {maxSize.width, maxSize.height});
  return {limited.width, limited.height};
}

PQPresentationImageLayer::PQPresentationImageLayer(const Image& image) : imageLayer_(std::make_shared<Layer>()) {
  pq::kit::Transaction::Scope still(true);
  const Size card = layerSizeWithImageSize(image.size());
  setBounds({0, 0, card.width, card.height});
  imageLayer_->setBounds({0, 0, image.size().width, image.size().height});
  imageLayer_->setPosition({card.width / 2, card.height / 2});
  imageLayer_->setContents(image);
  addSublayer(imageLayer_);
  setShadowOpacity(0.5);
  setShadowRadius(4);
}

void PQPresentationImageLayer::draw(pq::kit::Canvas& canvas) { canvas.fill(bounds(), Color::white(kCardGrey)); }

void PQPresentationImageLayer::fadeOut() {
  Animation fade = Animation::basic("opacity", 1.0, 0.0, kFadeDuration);
  // A weak pointer keeps the animation from holding the layer alive.
  std::weak_ptr<Layer> self = weak_from_this();
  fade.didStop = [self](bool) {
    if (auto layer = self.lock()) layer->removeFromSuperlayer();
  };
  {
    pq::kit::Transaction::Scope still(true);
    // The layer's own opacity is already 0 when the fade from 1 ends.
    setOpacity(0);
  }
  addAnimation(std::move(fade), "opacity");
}
