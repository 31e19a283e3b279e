#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

// The kit's coordinates: doubles, origin at the bottom-left, y growing upwards.
// Qt's (origin top-left, y down) are met only through toQt/fromQt, the one flip.

namespace pq::kit {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

inline Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
inline Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  Rect() = default;
  Rect(double x_, double y_, double width_, double height_) : x(x_), y(y_), width(width_), height(height_) {}
  Rect(Point origin, Size size) : x(origin.x), y(origin.y), width(size.width), height(size.height) {}
  bool operator==(const Rect&) const = default;

  Point origin() const { return {x, y}; }
  Size size() const { return {width, height}; }
  double minX() const { return x; }
  double minY() const { return y; }
  double maxX() const { return x + width; }
  double maxY() const { return y + height; }
  double midX() const { return x + width / 2; }
  double midY() const { return y + height / 2; }
  Point center() const { return {midX(), midY()}; }
  bool isEmpty() const { return width <= 0 || height <= 0; }

  // Edges belong to the rectangle, as for a hit on a view's border.
  bool contains(Point p) const { return p.x >= x && p.x <= maxX() && p.y >= y && p.y <= maxY(); }
  Rect insetBy(double dx, double dy) const { return {x + dx, y + dy, width - 2 * dx, height - 2 * dy}; }
  Rect offsetBy(double dx, double dy) const { return {x + dx, y + dy, width, height}; }
  Rect withOrigin(Point p) const { return {p.x, p.y, width, height}; }
  Rect withSize(Size s) const { return {x, y, s.width, s.height}; }
  // The rectangle at the origin with this size: a view's bounds for its frame.
  Rect bounds() const { return {0, 0, width, height}; }
  Rect intersected(const Rect& other) const;
  Rect united(const Rect& other) const;
};

// The flip between a container of the given height in kit coordinates and Qt's.
QRectF toQt(const Rect& r, double containerHeight);
Rect fromQt(const QRectF& r, double containerHeight);
QPointF toQt(Point p, double containerHeight);
Point fromQt(const QPointF& p, double containerHeight);
// A widget's geometry for an exact frame: each edge rounded to the nearest pixel, so
// neighbouring frames stay neighbours.
QRect toQtRounded(const Rect& r, double containerHeight);

inline QSizeF toQt(Size s) { return {s.width, s.height}; }
inline Size fromQt(const QSizeF& s) { return {s.width(), s.height()}; }

// Screen coordinates: origin at the primary screen's bottom-left corner, y up.
double primaryScreenHeight();
QRectF screenRectToQt(const Rect& r);
Rect screenRectFromQt(const QRectF& r);
QPointF screenPointToQt(Point p);
Point screenPointFromQt(const QPointF& p);

}  // namespace pq::kit
