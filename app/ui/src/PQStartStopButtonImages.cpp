// The faces of the main window's start/stop button: a round add button ("+") and the stop
// button ("x"), which is the plus turned by 45 degrees, so the fade-and-rotate between them
// reads as one glyph turning.

#include <QString>
#include <numbers>

#include "PQImageSets.h"
#include "pqui/PQUIColors.h"
#include "pquikit/canvas.h"
#include "pquikit/image_library.h"

using namespace pq::kit;

namespace {

// Mode suffixes of the pictures: normal, pressed, pointer over.
constexpr const char* kModes[] = {"n", "h", "mo"};

Color gaugeShade(int mode) {
  if (mode == 1) return pq_gaugeHilightColor();
  if (mode == 2) return pq_gaugeMouseoverColor();
  return pq_gaugeColor();
}

// A plus of two bars through the centre, turned by the angle.
void drawCross(Canvas& c, const Rect& r, double angle, double armLength, double thickness, Color color) {
  c.save();
  c.translate(r.midX(), r.midY());
  c.rotate(angle);
  Path bars = Path::roundedRect(Rect(-armLength, -thickness / 2, 2 * armLength, thickness), thickness / 2, thickness / 2);
  bars.append(Path::roundedRect(Rect(-thickness / 2, -armLength, thickness, 2 * armLength), thickness / 2, thickness / 2));
  c.fill(bars, color);
  c.restore();
}

void drawAddFace(Canvas& c, const Rect& r, int mode) {
  Rect disc = r.insetBy(2, 2);
  c.fill(Path::oval(disc), gaugeShade(mode));
  drawCross(c, r, 0, 11, 4, pq_darkWindowBackgroundColor());
}

void drawStopFace(Canvas& c, const Rect& r, int mode) {
  Rect disc = r.insetBy(2, 2);
  c.fill(Path::oval(disc), pq_darkWindowBackgroundColor());
  c.stroke(Path::oval(disc.insetBy(1.5, 1.5)), gaugeShade(mode), 3);
  drawCross(c, r, std::numbers::pi / 4, 11, 4, gaugeShade(mode));
}

}  // namespace

void pq_register_start_stop_button_images() {
  for (int mode = 0; mode < 3; ++mode) {
    ImageLibrary::registerDrawing(QStringLiteral("main_ss_button_normal_%1").arg(kModes[mode]).toStdString(),
                                  [mode](Canvas& c, const Rect& r) { drawAddFace(c, r, mode); });
    ImageLibrary::registerDrawing(QStringLiteral("main_ss_button_alternate_%1").arg(kModes[mode]).toStdString(),
                                  [mode](Canvas& c, const Rect& r) { drawStopFace(c, r, mode); });
  }
}
