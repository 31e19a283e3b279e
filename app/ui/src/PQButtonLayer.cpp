#include "pqui/PQButtonLayer.h"

#include "pquikit/canvas.h"

using namespace pq::kit;

void PQButtonLayer::setHilite(bool hilite) {
  hilite_ = hilite;
  setNeedsDisplay();
}

void PQButtonLayer::setEnabled(bool enabled) {
  enabled_ = enabled;
  setNeedsDisplay();
}

void PQButtonLayer::setDrawBlock(DrawBlock block) {
  drawBlock_ = std::move(block);
  setNeedsDisplay();
}

void PQButtonLayer::draw(Canvas& canvas) {
  if (drawBlock_) drawBlock_(*this, canvas, bounds());
}

bool PQButtonLayer::mouseDown(Point, const MouseEvent&) {
  tracking_ = enabled_;
  if (tracking_) setHilite(true);
  return true;
}

void PQButtonLayer::mouseDragged(Point p, const MouseEvent&) {
  if (tracking_) setHilite(bounds().contains(p));
}

void PQButtonLayer::mouseUp(Point, const MouseEvent&) {
  if (!tracking_) return;
  tracking_ = false;
  bool wasHilite = hilite_;
  setHilite(false);
  if (wasHilite && action_) {
    Action action = action_;
    action(*this);
  }
}
