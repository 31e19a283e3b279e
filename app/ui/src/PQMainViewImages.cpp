// The main screen's pictures: its dark rounded ground, the thin frame drawn over
// everything, and the outline shown while an accepted drag is over the window.
#include "PQImageSets.h"
#include "pqui/PQUIColors.h"
#include "pquikit/canvas.h"
#include "pquikit/image_library.h"
#include "pquikit/path.h"

using pq::kit::Canvas;
using pq::kit::Path;
using pq::kit::Rect;

namespace {

constexpr double kCornerRadius = 7;
constexpr double kIndicatorInset = 6;
constexpr double kIndicatorWidth = 3;

// A rounded outline whose outer edge lies `inset` inside the rectangle.
void stroke_outline(Canvas& canvas, const Rect& r, double inset, double width, pq::kit::Color color) {
  const double centre = inset + width / 2;
  canvas.stroke(Path::roundedRect(r.insetBy(centre, centre), kCornerRadius, kCornerRadius), color, width);
}

}  // namespace

void pq_register_main_view_images() {
  using pq::kit::ImageLibrary;
  ImageLibrary::registerDrawing("main_background", [](Canvas& canvas, const Rect& r) {
    canvas.fill(Path::roundedRect(r, kCornerRadius, kCornerRadius), pq_darkWindowBackgroundColor());
  });
  ImageLibrary::registerDrawing("main_foreground_frame", [](Canvas& canvas, const Rect& r) {
    stroke_outline(canvas, r, 0, 1, pq_darkLineColor());
  });
  ImageLibrary::registerDrawing("main_drop_indicator", [](Canvas& canvas, const Rect& r) {
    stroke_outline(canvas, r, kIndicatorInset, kIndicatorWidth, pq_gaugeColor());
  });
}
