#include "pqui/PQSimpleBackgroundView.h"

#include "pquikit/canvas.h"

using namespace pq::kit;

void PQSimpleBackgroundView::setBackgroundImage(std::optional<Image> image) {
  backgroundImage_ = std::move(image);
  update();
}

void PQSimpleBackgroundView::draw(Canvas& canvas, const Rect&) {
  if (backgroundImage_) canvas.drawImage(*backgroundImage_, bounds());
}
