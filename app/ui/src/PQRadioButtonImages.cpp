// The radio buttons of the preferences, on and off, normal, pressed and under the pointer,
// in the check boxes' colours.

#include <QString>

#include "PQImageSets.h"
#include "PQToggleLooks.h"
#include "pquikit/canvas.h"
#include "pquikit/image_library.h"

using namespace pq::kit;

namespace {

void drawRadio(Canvas& c, const Rect& r, bool on, PQToggleLookMode mode) {
  if (!on) {
    PQToggleOffLook look = pq_toggle_off_look(false, mode);
    Path ring = Path::oval(r.insetBy(1.5, 1.5));
    c.fill(ring, look.fill);
    c.stroke(ring, look.stroke, 1);
    return;
  }
  c.fill(Path::oval(r.insetBy(1, 1)), pq_toggle_on_fill(mode));
  c.fill(Path::oval(Rect(r.midX() - 3, r.midY() - 3, 6, 6)), Color::white());
}

}  // namespace

void pq_register_radio_button_images() {
  for (bool on : {false, true}) {
    for (PQToggleLookMode mode : kPQToggleLookModes) {
      QString name = QStringLiteral("preferences_radio_%1_%2").arg(on ? "on" : "off", pq_toggle_look_suffix(mode));
      ImageLibrary::registerDrawing(name.toStdString(),
                                    [on, mode](Canvas& c, const Rect& r) { drawRadio(c, r, on, mode); });
    }
  }
}
