/*
 * Gives a layer the behaviour of a button: a block draws it, and press_ decides on mouse-up
 * whether the action runs.
 */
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
  // While disabled no press starts, so the later release() returns false and the action stays
  // uncalled.
  if (enabled_) press_.press();
  return true;
}

void PQButtonLayer::mouseDragged(Point p, const MouseEvent&) { press_.drag(bounds().contains(p)); }

void PQButtonLayer::mouseUp(Point, const MouseEvent&) {
  if (!press_.release() || !action_) return;
  Action action = action_;
  action(*this);
}
