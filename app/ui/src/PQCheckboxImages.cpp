// The check boxes: a light variant for light windows (the preferences) and a dark one for
// the dark prompt screens, each on and off, normal, pressed and under the pointer.

#include <QString>

#include "PQImageSets.h"
#include "pqui/PQUIColors.h"
#include "pquikit/canvas.h"
#include "pquikit/image_library.h"

using namespace pq::kit;

namespace {

enum Mode { kNormal, kPressed, kOver };

struct BoxLook {
  Color fill;
  Color stroke;
};

BoxLook offLook(bool dark, Mode mode) {
  if (dark) {
    if (mode == kPressed) return {pq_darkerTextColor(), pq_mediumTextColor()};
    return {pq_darkLineColor(), mode == kOver ? pq_mediumTextColor() : pq_darkerTextColor()};
  }
  if (mode == kPressed) return {pq_lightLineColor(), pq_mediumTextColor()};
  return {Color::white(), mode == kOver ? pq_mediumTextColor() : pq_lightLineColor()};
}

Color onFill(Mode mode) {
  if (mode == kPressed) return pq_gaugeHilightColor();
  if (mode == kOver) return pq_gaugeMouseoverColor();
  return pq_gaugeColor();
}

void drawBox(Canvas& c, const Rect& r, bool dark, bool on, Mode mode) {
  Rect box = r.insetBy(1.5, 1.5);
  Path shape = Path::roundedRect(box, 3, 3);
  if (!on) {
    BoxLook look = offLook(dark, mode);
    c.fill(shape, look.fill);
    c.stroke(shape, look.stroke, 1);
    return;
  }
  c.fill(Path::roundedRect(r.insetBy(1, 1), 3.5, 3.5), onFill(mode));
  Path tick;
  tick.moveTo({r.x + 4.5, r.y + 8.5});
  tick.lineTo({r.x + 7, r.y + 5.5});
  tick.lineTo({r.x + 11.5, r.y + 11});
  c.stroke(tick, dark ? pq_darkWindowBackgroundColor() : Color::white(), 2);
}

}  // namespace

void pq_register_checkbox_images() {
  static const char* const kSuffix[] = {"n", "h", "mo"};
  for (bool dark : {false, true}) {
    for (bool on : {false, true}) {
      for (Mode mode : {kNormal, kPressed, kOver}) {
        QString name = QStringLiteral("checkbox_%1_%2_%3").arg(dark ? "dark" : "light", on ? "on" : "off", kSuffix[mode]);
        ImageLibrary::registerDrawing(name.toStdString(),
                                      [dark, on, mode](Canvas& c, const Rect& r) { drawBox(c, r, dark, on, mode); });
      }
    }
  }
}
