/*
 * Draws the parts of a round gauge: a crescent along the upper rim, and a ring with a gap at the
 * bottom that shows either progress or moving dashes. Angles are in degrees, counterclockwise from
 * the right, so 270 is the bottom.
 */
#include "pqui/PQGaugeDrawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "pqui/PQUIColors.h"
#include "pquikit/path.h"

using pq::kit::Canvas;
using pq::kit::Color;
using pq::kit::Path;
using pq::kit::Point;
using pq::kit::Rect;

void pq_draw_gauge_rim(Canvas& canvas, Color color, float lineWidth, float drop, float inset, const Rect& rect) {
  const Rect r = rect.insetBy(lineWidth / 2.0, lineWidth / 2.0);
  const Point m = r.center();
  const double radius = r.height / 2;
  Path crescent;
  crescent.arc(m, radius, 0, 180, false);
  const double d = r.width / 2 - inset;
  // Puts the inner arc's ends level with the centre m, at distance d on either side. With d 40 and
  // drop 30 the radius is 50 and a about 36.9 degrees.
  const double r2 = std::sqrt(d * d + double(drop) * drop);
  const float a = std::atan(drop / static_cast<float>(d)) * (180.0f / std::numbers::pi_v<float>);
  crescent.arc({m.x, m.y - drop}, r2, 180.0 - a, a, true);
  crescent.close();
  canvas.fill(crescent, color);
}

void pq_draw_gauge_arc(Canvas& canvas, Color color, bool spin, float lineWidth, float fraction, float gapAngle,
                       float notchWidth, const Rect& rect) {
  canvas.save();
  const double h = gapAngle / 2.0;
  const Point o = rect.center();
  const double f = std::clamp(static_cast<double>(fraction), 0.0, 1.0);
  const double radius = rect.width / 2 - lineWidth / 2.0;
  const auto ring = [&](double from, double to) {
    Path arc;
    arc.arc(o, radius, from, to, false);
    return arc;
  };

  const Rect grown = rect.insetBy(-2, -2);
  const double half = notchWidth / 2.0;
  // The outline is the rect grown by 2, with a square notch cut into its bottom edge.
  Path clip;
  clip.moveTo({grown.minX(), grown.minY()});
  clip.lineTo({grown.minX(), grown.maxY()});
  clip.lineTo({grown.maxX(), grown.maxY()});
  clip.lineTo({grown.maxX(), grown.minY()});
  clip.lineTo({o.x + half, grown.minY()});
  clip.lineTo({o.x + half, grown.minY() + notchWidth});
  clip.lineTo({o.x - half, grown.minY() + notchWidth});
  clip.lineTo({o.x - half, grown.minY()});
  clip.close();
  canvas.clip(clip);

  canvas.stroke(ring(270 + h, 270 - h), pq_mediumTextColor(), lineWidth);
  if (spin) {
    // Five dashes of 36 degrees lie 72 apart, so fraction 1 looks like fraction 0 and a repeated
    // run has no jump.
    const double turn = 72 * f;
    for (int i = 1; i <= 9; i += 2) {
      const double from = 36.0 * i + 270 + h - turn;
      canvas.stroke(ring(from, from + 36), color, lineWidth);
    }
  } else if (f > 0) {
    // The end is fixed and the start moves, so the ring fills clockwise. With gap 20 and fraction
    // 0.5, from is 450 and to is 260, a sweep of 170 out of 340.
    const double from = 270 + h + (360 - 2 * h) * (1 - f);
    const double to = 270 - h;
    // A fraction too small to show must not come out as a whole ring.
    if (from < to + 360) canvas.stroke(ring(from, to), color, lineWidth);
  }
  canvas.restore();
}
