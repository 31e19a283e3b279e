#pragma once

#include <QPainterPath>

#include "pquikit/geometry.h"

namespace pq::kit {

// A path in kit coordinates (y up). Angles are degrees, counted counter-clockwise from
// the positive x axis.
class Path {
 public:
  Path() = default;

  static Path rect(const Rect& r);
  static Path roundedRect(const Rect& r, double radiusX, double radiusY);
  static Path oval(const Rect& r);
  // The closed outline of a ring segment: the inner arc from startDeg to endDeg
  // counter-clockwise, across to the outer radius, the outer arc back clockwise.
  // Angles go to radians in single precision.
  static Path arcOutlinePath(Point centre, double radius, double arcWidth, double startDeg, double endDeg);

  void moveTo(Point p);
  void lineTo(Point p);
  void curveTo(Point control1, Point control2, Point end);
  void close();
  // Appends an arc around centre from startDeg to endDeg, joined to the current point by a
  // line (or begun there when the path is empty). Counter-clockwise sweeps go the short or
  // long way as needed to reach endDeg; equal angles a multiple of 360 apart make a circle.
  void arc(Point centre, double radius, double startDeg, double endDeg, bool clockwise);
  // The arc of the radius tangent to the lines current point -> p1 and p1 -> p2, joined to
  // the current point by a line; a straight corner or a zero radius gives a line to p1.
  void arcTo(Point p1, Point p2, double radius);
  void append(const Path& other);

  bool isEmpty() const { return path_.isEmpty(); }
  Point currentPoint() const;
  Rect boundingRect() const;
  bool contains(Point p) const;

  const QPainterPath& qt() const { return path_; }
  QPainterPath& qt() { return path_; }

 private:
  QPainterPath path_;
};

}  // namespace pq::kit
