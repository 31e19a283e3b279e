#include "pqui/PQSimpleImageLayer.h"

#include "pquikit/canvas.h"

void PQSimpleImageLayer::setNsImage(std::optional<pq::kit::Image> image) {
  nsImage_ = std::move(image);
  setNeedsDisplay();
}

void PQSimpleImageLayer::draw(pq::kit::Canvas& canvas) {
  if (nsImage_) canvas.drawImage(*nsImage_, bounds());
}
