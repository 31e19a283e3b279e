#include "pqui/PQSimpleColorView.h"

#include "pquikit/canvas.h"

using namespace pq::kit;

void PQSimpleColorView::setBackgroundColor(std::optional<Color> color) {
  backgroundColor_ = color;
  update();
}

void PQSimpleColorView::setDrawBlock(DrawBlock block) {
  drawBlock_ = std::move(block);
  update();
}

void PQSimpleColorView::draw(Canvas& canvas, const Rect&) {
  if (drawBlock_) {
    DrawBlock block = drawBlock_;  // the block may replace itself
    block(*this, canvas, bounds());
  } else if (backgroundColor_) {
    canvas.fill(bounds(), *backgroundColor_);
  }
}
