/*
 * Draws the main window's background and title and lets the user drag the window by it. The two
 * static functions convert between frame and content sizes, and the window controller uses one to
 * size the window for a screen. A zero frame has no title bar and draws nothing. A drag runs from
 * mouseDown to mouseUp, sharing the grab point.
 */
#include "pqui/PQWindowFrameView.h"

#include "pqui/PQScreenAdditions.h"
#include "pqui/PQUIColors.h"
#include "pquikit/canvas.h"
#include "pquikit/path.h"
#include "pquikit/text.h"
#include "pquikit/window.h"

using pq::kit::Color;
using pq::kit::MouseEvent;
using pq::kit::Point;
using pq::kit::Rect;

namespace {
constexpr double kCornerRadius = 7;
constexpr double kTitlePoints = 13;
constexpr double kTitleRaise = 2;
}  // namespace

PQWindowFrameView::PQWindowFrameView(const Rect& frame) : View(frame) {}

// The result starts at (0, 0) whatever the frame's origin. With a 22 point bar, a 600 by 422 frame
// leaves 600 by 400.
Rect PQWindowFrameView::contentRectForFrameRect(const Rect& frame, bool hasZeroFrame) {
  const double t = hasZeroFrame ? 0 : pqNormalWindowTitleBarHeight();
  return {0, 0, frame.width, frame.height - t};
}

// Adds the bar's height back but keeps the content's origin.
Rect PQWindowFrameView::frameRectForContentRect(const Rect& content, bool hasZeroFrame) {
  const double t = hasZeroFrame ? 0 : pqNormalWindowTitleBarHeight();
  return {content.x, content.y, content.width, content.height + t};
}

Rect PQWindowFrameView::titleBarRect() const {
  const Rect b = bounds();
  const double t = titleBarHeight();
  // y points up, so the bar lies at the top edge: bounds 422 high and a 22 point bar give y 400.
  return {b.x, b.maxY() - t, b.width, t};
}

void PQWindowFrameView::draw(pq::kit::Canvas& canvas, const Rect&) {
  if (hasZeroFrame_) return;
  canvas.fill(pq::kit::Path::roundedRect(bounds(), kCornerRadius, kCornerRadius), pq_darkWindowBackgroundColor());
  const QString title = window()->windowTitle();
  if (title.isEmpty()) return;
  pq::kit::TextAttributes attributes;
  attributes.font = pq::kit::Font::systemFont(kTitlePoints);
  attributes.color = Color::white(1, 0.8);
  const pq::kit::AttributedString text(title, attributes);
  const pq::kit::Size size = text.size();
  const Rect t = titleBarRect();
  canvas.drawText(text, {t.x + t.width / 2 - size.width / 2, t.y + t.height / 2 - size.height / 2 + kTitleRaise,
                         size.width, size.height});
}

void PQWindowFrameView::mouseDown(const MouseEvent& event) {
  dragging_ = true;
  dragStart_ = event.location;
}

// The window follows the pointer, its size unchanged, kept by limitWindowFrame on the
// screen under the pointer.
void PQWindowFrameView::mouseDragged(const MouseEvent& event) {
  auto* window = qobject_cast<pq::kit::Window*>(this->window());
  // Ignores drags that did not begin with a press here.
  if (!dragging_ || !window) return;
  const Point pointer = event.screenLocation;
  // Keeps the grabbed point under the pointer: grabbed at (50, 410) with the pointer at (350,
  // 710), the origin is (300, 300).
  const Rect wanted(pointer - dragStart_, window->frame().size());
  const Rect limited = limitWindowFrame(findMouseScreen(pointer), wanted, static_cast<float>(titleBarHeight()));
  window->setFrameOrigin(limited.origin());
}

void PQWindowFrameView::mouseUp(const MouseEvent&) { dragging_ = false; }
