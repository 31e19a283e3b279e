/*
 * Does rectangle arithmetic in a space where y grows upwards, and converts to and from Qt's
 * downward y. Every flip needs the height of the container, and the screen versions use the
 * primary screen for it.
 */
#include "pquikit/geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace pq::kit {

Rect Rect::intersected(const Rect& o) const {
  double left = std::max(x, o.x), right = std::min(maxX(), o.maxX());
  double bottom = std::max(y, o.y), top = std::min(maxY(), o.maxY());
  // Rectangles that merely touch count as not overlapping and give the default Rect.
  if (right <= left || top <= bottom) return {};
  return {left, bottom, right - left, top - bottom};
}

// An empty operand is ignored, so its origin doesn't stretch the result.
Rect Rect::united(const Rect& o) const {
  if (isEmpty()) return o;
  if (o.isEmpty()) return *this;
  double left = std::min(x, o.x), right = std::max(maxX(), o.maxX());
  double bottom = std::min(y, o.y), top = std::max(maxY(), o.maxY());
  return {left, bottom, right - left, top - bottom};
}

// The rectangle's top edge becomes Qt's y: y = 10 and height 20 in a container of 100 give 70.
QRectF toQt(const Rect& r, double containerHeight) {
  return {r.x, containerHeight - r.y - r.height, r.width, r.height};
}

Rect fromQt(const QRectF& r, double containerHeight) {
  return {r.x(), containerHeight - r.y() - r.height(), r.width(), r.height()};
}

QPointF toQt(Point p, double containerHeight) { return {p.x, containerHeight - p.y}; }

Point fromQt(const QPointF& p, double containerHeight) { return {p.x(), containerHeight - p.y()}; }

// Edges are rounded, not the width, so neighbours sharing an edge still meet. x = 0.4 with width
// 1.2 has edges 0.4 and 1.6, giving left 0 and width 2.
QRect toQtRounded(const Rect& r, double containerHeight) {
  QRectF q = toQt(r, containerHeight);
  int left = static_cast<int>(std::lround(q.left()));
  int top = static_cast<int>(std::lround(q.top()));
  int right = static_cast<int>(std::lround(q.left() + q.width()));
  int bottom = static_cast<int>(std::lround(q.top() + q.height()));
  return {left, top, right - left, bottom - top};
}

double primaryScreenHeight() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 0;
  QRect g = screen->geometry();
  // QRect::bottom() would be one less than this sum.
  return g.y() + g.height();
}

QRectF screenRectToQt(const Rect& r) { return toQt(r, primaryScreenHeight()); }
Rect screenRectFromQt(const QRectF& r) { return fromQt(r, primaryScreenHeight()); }
QPointF screenPointToQt(Point p) { return toQt(p, primaryScreenHeight()); }
Point screenPointFromQt(const QPointF& p) { return fromQt(p, primaryScreenHeight()); }

}  // namespace pq::kit
