// The session-complete badge's pictures: dark rounded plates in two sizes, with and
// without room for the skipped line (the same plate), and the arrow beside that line.
#include <string>

#include "PQImageSets.h"
#include "pqui/PQUIColors.h"
#include "pquikit/canvas.h"
#include "pquikit/color.h"
#include "pquikit/image_library.h"
#include "pquikit/path.h"

using pq::kit::Canvas;
using pq::kit::Color;
using pq::kit::Path;
using pq::kit::Rect;

namespace {

void draw_plate(Canvas& canvas, const Rect& r) {
  const double radius = r.height / 4;
  const Rect inner = r.insetBy(0.5, 0.5);
  canvas.fill(Path::roundedRect(inner, radius, radius), pq_gaugeRimColor());
  canvas.stroke(Path::roundedRect(inner, radius, radius), pq_darkLineColor(), 1);
}

// A right-pointing chevron filling the middle of the square.
void draw_arrow(Canvas& canvas, const Rect& r, Color color) {
  Path chevron;
  chevron.moveTo({r.x + r.width * 0.35, r.y + r.height * 0.15});
  chevron.lineTo({r.x + r.width * 0.7, r.midY()});
  chevron.lineTo({r.x + r.width * 0.35, r.y + r.height * 0.85});
  canvas.stroke(chevron, color, 1.5);
}

}  // namespace

void pq_register_session_complete_images() {
  using pq::kit::ImageLibrary;
  for (const char* size : {"main", "zelome"}) {
    for (const char* skipped : {"", "_skipped"}) {
      ImageLibrary::registerDrawing(std::string(size) + "_session_complete" + skipped, draw_plate);
    }
  }
  ImageLibrary::registerDrawing("main_session_complete_view_skipped_button_n", [](Canvas& canvas, const Rect& r) {
    draw_arrow(canvas, r, pq_mediumTextColor());
  });
  ImageLibrary::registerDrawing("main_session_complete_view_skipped_button_h", [](Canvas& canvas, const Rect& r) {
    draw_arrow(canvas, r, pq_gaugeHilightColor());
  });
}
