/*
 * Builds shapes on a QPainterPath in y-up coordinates, with angles in degrees counter-clockwise
 * from the x axis. Rounded corners and ring segments are both reduced to arc(), which joins the
 * arc to the current point and turns the angles round for Qt.
 */
#include "pquikit/path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "painter_space.h"

namespace pq::kit {

namespace {

// Degrees per radian: multiplying turns radians into degrees, dividing goes back.
constexpr double kDegrees = 180.0 / std::numbers::pi;

Point onCircle(Point c, double r, double deg) {
  double a = deg / kDegrees;
  return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

// The signed sweep from start to end: positive counter-clockwise.
double sweepFor(double startDeg, double endDeg, bool clockwise) {
  // From 350 to 10 counter-clockwise, d is -340 and wraps to a sweep of 20; clockwise, d is 340
  // and the result is -340.
  double d = clockwise ? startDeg - endDeg : endDeg - startDeg;
  double s = std::fmod(d, 360.0);
  if (s < 0) s += 360.0;
  // A whole number of turns leaves no remainder, so 0 to 360 becomes a full circle, while equal
  // angles keep a sweep of 0.
  if (s == 0 && d != 0) s = 360.0;
  return clockwise ? -s : s;
}

}  // namespace

Path Path::rect(const Rect& r) {
  Path p;
  p.path_.addRect(detail::painterRect(r));
  return p;
}

Path Path::roundedRect(const Rect& r, double rx, double ry) {
  Path p;
  p.path_.addRoundedRect(detail::painterRect(r), rx, ry);
  return p;
}

Path Path::oval(const Rect& r) {
  Path p;
  p.path_.addEllipse(detail::painterRect(r));
  return p;
}

Path Path::arcOutlinePath(Point c, double radius, double arcWidth, double startDeg, double endDeg) {
  const float toRadians = std::numbers::pi_v<float> / 180.0f;
  float a0 = static_cast<float>(startDeg) * toRadians;
  float a1 = static_cast<float>(endDeg) * toRadians;
  // The band is centred on radius: radius 10 and width 4 give edges at 8 and 12. The outline runs
  // along the inner edge, crosses to the outer one and returns the opposite way.
  double inner = radius - arcWidth / 2, outer = radius + arcWidth / 2;
  double d0 = a0 * kDegrees, d1 = a1 * kDegrees;
  Path p;
  p.moveTo({c.x + std::cos(a0) * inner, c.y + std::sin(a0) * inner});
  p.arc(c, inner, d0, d1, false);
  p.lineTo({c.x + std::cos(a1) * outer, c.y + std::sin(a1) * outer});
  p.arc(c, outer, d1, d0, true);
  p.close();
  return p;
}

void Path::moveTo(Point p) { path_.moveTo(p.x, p.y); }
void Path::lineTo(Point p) { path_.lineTo(p.x, p.y); }
void Path::curveTo(Point c1, Point c2, Point e) { path_.cubicTo(c1.x, c1.y, c2.x, c2.y, e.x, e.y); }
void Path::close() { path_.closeSubpath(); }

void Path::arc(Point c, double r, double startDeg, double endDeg, bool clockwise) {
  Point start = onCircle(c, r, startDeg);
  // An empty path must be moved to the arc's start, or its first line would come from the origin.
  if (path_.elementCount() == 0) {
    moveTo(start);
  } else if (currentPoint() != start) {
    lineTo(start);
  }
  // QPainterPath measures angles with y pointing down; in our y-up space they turn round.
  path_.arcTo(QRectF(c.x - r, c.y - r, 2 * r, 2 * r), -startDeg, -sweepFor(startDeg, endDeg, clockwise));
}

void Path::arcTo(Point p1, Point p2, double radius) {
  Point p0 = currentPoint();
  double ax = p0.x - p1.x, ay = p0.y - p1.y, bx = p2.x - p1.x, by = p2.y - p1.y;
  double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  double cross = ax * by - ay * bx;
  // With no radius, a leg of zero length or legs on one line there is no corner to round, so the
  // path goes straight to p1. The tolerance scales with the legs' lengths.
  if (radius <= 0 || la == 0 || lb == 0 || std::abs(cross) < 1e-12 * la * lb) {
    lineTo(p1);
    return;
  }
  // For p0 (0,0), p1 (10,0), p2 (10,10) and radius 2, the angle is 90 degrees and t is 2, so the
  // tangent points are (8,0) and (10,2) and the centre is (8,2). The arc then runs from -90 to 0
  // degrees.
  ax /= la; ay /= la; bx /= lb; by /= lb;
  double cosTheta = ax * bx + ay * by;
  double theta = std::acos(std::clamp(cosTheta, -1.0, 1.0));  // angle at the corner
  double t = radius / std::tan(theta / 2);                     // corner to tangent points
  Point t1{p1.x + ax * t, p1.y + ay * t};
  Point t2{p1.x + bx * t, p1.y + by * t};
  double bisx = ax + bx, bisy = ay + by, lbis = std::hypot(bisx, bisy);
  double dc = radius / std::sin(theta / 2);
  Point centre{p1.x + bisx / lbis * dc, p1.y + bisy / lbis * dc};
  double start = std::atan2(t1.y - centre.y, t1.x - centre.x) * kDegrees;
  double end = std::atan2(t2.y - centre.y, t2.x - centre.x) * kDegrees;
  // A right turn at the corner goes round clockwise.
  bool clockwise = cross > 0;
  // arc() draws the line up to the first tangent point; the path ends at the second one, not at
  // p2.
  arc(centre, radius, start, end, clockwise);
}

void Path::append(const Path& other) { path_.addPath(other.path_); }

Point Path::currentPoint() const { return detail::kitPoint(path_.currentPosition()); }

Rect Path::boundingRect() const { return detail::kitRect(path_.boundingRect()); }

bool Path::contains(Point p) const { return path_.contains(detail::painterPoint(p)); }

}  // namespace pq::kit
