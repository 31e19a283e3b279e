#include "pqui/PQApplicationEmblem.h"

#include <algorithm>
#include <cmath>

#include "pqui/PQUIColors.h"
#include "pquikit/path.h"

using namespace pq::kit;

namespace {

// The emblem is laid out on a unit square, y up; Unit maps it onto the target square,
// with rectangles' edges on whole device pixels so small icons stay crisp.
struct Unit {
  Point origin;
  double side;
  double pixelsPerPoint;

  Point at(double x, double y) const { return {origin.x + x * side, origin.y + y * side}; }
  double snapped(double points) const { return std::round(points * pixelsPerPoint) / pixelsPerPoint; }
  Rect rect(double x, double y, double w, double h) const {
    const Point a = at(x, y), b = at(x + w, y + h);
    const double x0 = snapped(a.x), y0 = snapped(a.y);
    return {x0, y0, std::max(snapped(b.x) - x0, 1 / pixelsPerPoint), std::max(snapped(b.y) - y0, 1 / pixelsPerPoint)};
  }
  Path rounded(double x, double y, double w, double h, double radius) const {
    return Path::roundedRect(rect(x, y, w, h), radius * side, radius * side);
  }
};

// Where the parts go. Below 48 device pixels the press is drawn bolder and the photo
// plainer, or the plates would blur into the tile.
struct Layout {
  double tileInset, tileRadius;
  double plateX, plateWidth, plateHeight, baseY, upperY;
  double stemWidth, handleX, handleY, handleHeight;
  double photoX, photoY, photoHeight;
  bool sun;
};

constexpr Layout kLarge{0.04, 0.2,  0.15, 0.70, 0.085, 0.17, 0.705, 0.09, 0.29, 0.845, 0.055, 0.21, 0.285, 0.39, true};
constexpr Layout kSmall{0.0,  0.22, 0.12, 0.76, 0.125, 0.12, 0.68,  0.12, 0.34, 0.84,  0.10,  0.20, 0.29,  0.35, false};

Path polygon(const Unit& u, std::initializer_list<Point> points) {
  Path p;
  bool first = true;
  for (Point q : points) {
    if (first) {
      p.moveTo(u.at(q.x, q.y));
      first = false;
    } else {
      p.lineTo(u.at(q.x, q.y));
    }
  }
  p.close();
  return p;
}

}  // namespace

void pq_draw_application_emblem(Canvas& canvas, const Rect& rect) {
  const double side = std::min(rect.width, rect.height);
  if (side <= 0) return;
  const double scale = std::max(canvas.deviceScale(), 1e-3);
  const Unit u{{rect.midX() - side / 2, rect.midY() - side / 2}, side, scale};
  const Layout& l = side * scale < 48 ? kSmall : kLarge;
  const Color ink = pq_darkWindowBackgroundColor();

  // The tile, lit from above.
  const double tileSide = 1 - 2 * l.tileInset;
  const Path tile = u.rounded(l.tileInset, l.tileInset, tileSide, tileSide, l.tileRadius);
  canvas.fillLinearGradient(tile, Gradient{{{0, Color::rgb255(72, 242, 232)}, {1, Color::rgb255(12, 146, 162)}}},
                            u.at(0.5, 1 - l.tileInset), u.at(0.5, l.tileInset));
  if (side * scale >= 48) canvas.stroke(tile, Color::rgb255(8, 104, 118, 0.5), 0.012 * side);

  // The press: a base, an upper plate on its screw, and the screw's handle.
  const double plateRadius = l.plateHeight * 0.35;
  canvas.fill(u.rounded(l.plateX, l.baseY, l.plateWidth, l.plateHeight, plateRadius), ink);
  canvas.fill(u.rounded(l.plateX, l.upperY, l.plateWidth, l.plateHeight, plateRadius), ink);
  const double plateTop = l.upperY + l.plateHeight;
  canvas.fill(u.rect(0.5 - l.stemWidth / 2, plateTop, l.stemWidth, l.handleY - plateTop + 0.01), ink);
  canvas.fill(u.rounded(l.handleX, l.handleY, 1 - 2 * l.handleX, l.handleHeight, l.handleHeight / 2), ink);

  // The photo held between the plates: a landscape, with a sun where there is room.
  const double photoWidth = 1 - 2 * l.photoX;
  const Path photo = u.rounded(l.photoX, l.photoY, photoWidth, l.photoHeight, 0.04);
  canvas.fill(photo, Color::white());
  canvas.withSavedState([&] {
    canvas.clip(photo);
    const double x0 = l.photoX, x1 = 1 - l.photoX, y0 = l.photoY, h = l.photoHeight;
    canvas.fill(polygon(u, {{x0, y0},
                            {x0, y0 + 0.11 * h},
                            {x0 + 0.31 * photoWidth, y0 + 0.68 * h},
                            {x0 + 0.48 * photoWidth, y0 + 0.40 * h},
                            {x0 + 0.62 * photoWidth, y0 + 0.58 * h},
                            {x1, y0 + 0.04 * h},
                            {x1, y0}}),
                ink);
    if (l.sun) canvas.fill(Path::oval(u.rect(0.595, 0.525, 0.09, 0.09)), pq_gaugeHilightColor());
  });
}
