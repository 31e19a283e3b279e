/*
 * Draws a button through blocks supplied by the caller and turns presses into calls of its action.
 * Setters store state and request a repaint; draw() then asks drawMode() which block applies.
 * Mouse events feed press_, whose release() decides whether sendAction() runs, while
 * simulateClick() reaches the same action through a delayed task.
 */
#include "pqui/PQButton.h"

#include <QEvent>

#include "pqplatform/main_executor.h"
#include "pquikit/canvas.h"
#include "pquikit/window.h"

using namespace pq::kit;

PQButton::PQButton(const Rect& frame) : View(frame) {}

PQButton::~PQButton() {
  // The task posted by simulateClick() captures this, so it is cancelled under the same key before
  // the object goes.
  if (auto executor = pq::main_executor()) executor->cancel(this);
}

void PQButton::setNormalDrawBlock(DrawBlock block) {
  normalDrawBlock_ = std::move(block);
  update();
}

void PQButton::setHilightDrawBlock(DrawBlock block) {
  hilightDrawBlock_ = std::move(block);
  update();
}

void PQButton::setMouseoverDrawBlock(DrawBlock block) {
  mouseoverDrawBlock_ = std::move(block);
  update();
}

void PQButton::setDisabledDrawBlock(DrawBlock block) {
  disabledDrawBlock_ = std::move(block);
  update();
}

void PQButton::setEnabledDrawBlock(const DrawBlock& block) {
  normalDrawBlock_ = mouseoverDrawBlock_ = hilightDrawBlock_ = block;
  update();
}

void PQButton::clearBlocks() {
  normalDrawBlock_ = hilightDrawBlock_ = mouseoverDrawBlock_ = disabledDrawBlock_ = nullptr;
  update();
}

PQButtonDrawMode PQButton::drawMode() const {
  // The order of the tests is the precedence: a disabled look wins over a press, and a press over
  // the pointer merely being there.
  if (!isEnabled()) return PQButtonDrawModeDisabled;
  if (drawDisabledOnBackgroundWindow_) {
    auto* w = qobject_cast<Window*>(window());
    if (w && w->canBecomeMainWindow() && !w->isMainWindow()) return PQButtonDrawModeDisabled;
  }
  if (clickHilight_) return PQButtonDrawModeHilight;
  if (mouseOver_) return PQButtonDrawModeMouseOver;
  return PQButtonDrawModeNormal;
}

void PQButton::setMouseOver(bool mouseOver) {
  if (mouseOver_ == mouseOver) return;
  mouseOver_ = mouseOver;
  update();
}

void PQButton::setClickHilight(bool clickHilight) {
  if (clickHilight_ == clickHilight) return;
  clickHilight_ = clickHilight;
  update();
}

void PQButton::setDrawDisabledOnBackgroundWindow(bool flag) {
  drawDisabledOnBackgroundWindow_ = flag;
  update();
}

void PQButton::simulateClick() {
  auto executor = pq::main_executor();
  // A second call within the 0.1 s is dropped, so the action runs once; with no executor the
  // button does not even light up.
  if (simulating_ || !executor) return;
  simulating_ = true;
  setClickHilight(true);
  executor->postAfter(0.1, this, [this] {
    // State is reset before sendAction(), because the action may let go of the button; nothing
    // touches members after it.
    simulating_ = false;
    setClickHilight(false);
    sendAction();
  });
}

bool PQButton::sendAction() {
  if (!action_) return false;
  // The action may replace itself or let go of the button: call a copy.
  Action action = action_;
  action(*this);
  return true;
}

void PQButton::mouseDown(const MouseEvent&) {
  if (isEnabled()) press_.press();
}

void PQButton::mouseDragged(const MouseEvent& event) { press_.drag(bounds().contains(event.location)); }

void PQButton::mouseUp(const MouseEvent&) {
  if (press_.release()) sendAction();
}

void PQButton::draw(Canvas& canvas, const Rect&) {
  if (!normalDrawBlock_) return;
  PQButtonDrawMode mode = drawMode();
  // The mode is the index, so this order must match the values of PQButtonDrawMode.
  const DrawBlock* blocks[] = {&normalDrawBlock_, &mouseoverDrawBlock_, &hilightDrawBlock_, &disabledDrawBlock_};
  const DrawBlock& block = *blocks[mode];
  Rect r = bounds();
  canvas.save();
  if (block) {
    block(*this, canvas, r);
  } else if (mode == PQButtonDrawModeDisabled) {
    canvas.transparencyLayer(0.5, [&](Canvas& layer) { normalDrawBlock_(*this, layer, r); });
  } else {
    normalDrawBlock_(*this, canvas, r);
  }
  canvas.restore();
}

void PQButton::showEvent(QShowEvent* event) {
  View::showEvent(event);
  watchWindow();
}

void PQButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ParentChange) watchWindow();
  if (event->type() == QEvent::EnabledChange) update();
  View::changeEvent(event);
}

void PQButton::watchWindow() {
  auto* w = qobject_cast<Window*>(window());
  // Both showEvent() and a parent change lead here; without this test the same window would be
  // connected twice.
  if (w == watchedWindow_) return;
  if (watchedWindow_) disconnect(watchedWindow_, nullptr, this, nullptr);
  watchedWindow_ = w;
  // A moved button starts without the pointer over it.
  mouseOver_ = false;
  if (!w) return;
  connect(w, &Window::didBecomeMain, this, [this] { update(); });
  connect(w, &Window::didResignMain, this, [this] { update(); });
}
