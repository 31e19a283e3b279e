// The check boxes: a light variant for light windows (the preferences) and a dark one for
// the dark prompt screens, each on and off, normal, pressed and under the pointer.

#include <QString>

#include "PQImageSets.h"
#include "PQToggleLooks.h"
#include "pqui/PQUIColors.h"
#include "pquikit/canvas.h"
#include "pquikit/image_library.h"

using namespace pq::kit;

namespace {

void drawBox(Canvas& c, const Rect& r, bool dark, bool on, PQToggleLookMode mode) {
  Rect box = r.insetBy(1.5, 1.5);
  Path shape = Path::roundedRect(box, 3, 3);
  if (!on) {
    PQToggleOffLook look = pq_toggle_off_look(dark, mode);
    c.fill(shape, look.fill);
    c.stroke(shape, look.stroke, 1);
    return;
  }
  c.fill(Path::roundedRect(r.insetBy(1, 1), 3.5, 3.5), pq_toggle_on_fill(mode));
  Path tick;
  tick.moveTo({r.x + 4.5, r.y + 8.5});
  tick.lineTo({r.x + 7, r.y + 5.5});
  tick.lineTo({r.x + 11.5, r.y + 11});
  c.stroke(tick, dark ? pq_darkWindowBackgroundColor() : Color::white(), 2);
}

}  // namespace

void pq_register_checkbox_images() {
  for (bool dark : {false, true}) {
    for (bool on : {false, true}) {
      for (PQToggleLookMode mode : kPQToggleLookModes) {
        QString name = QStringLiteral("checkbox_%1_%2_%3")
                           .arg(dark ? "dark" : "light", on ? "on" : "off", pq_toggle_look_suffix(mode));
        ImageLibrary::registerDrawing(name.toStdString(),
                                      [dark, on, mode](Canvas& c, const Rect& r) { drawBox(c, r, dark, on, mode); });
      }
    }
  }
}
