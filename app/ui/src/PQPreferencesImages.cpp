// The preferences window's pictures: the Apply and Cancel buttons with their words, the
// folder glyph of the set-folder button, and the + and - of the output options, each
// normal ("n"), pressed ("h") and under the pointer ("mo").
#include <QString>
#include <string>

#include "PQDialogSupport.h"
#include "PQImageSets.h"
#include "PQToggleLooks.h"
#include "pqui/PQUIColors.h"
#include "pquikit/canvas.h"
#include "pquikit/image_library.h"
#include "pquikit/path.h"
#include "pquikit/text.h"

using namespace pq::kit;

namespace {

struct ButtonLook {
  Color fill;
  Color stroke;
  Color ink;
};

ButtonLook apply_look(PQToggleLookMode mode) {
  switch (mode) {
    case PQToggleLookMode::Pressed: return {pq_gaugeHilightColor(), pq_gaugeHilightColor(), pq_darkWindowBackgroundColor()};
    case PQToggleLookMode::Over: return {Color::rgb255(58, 60, 70), Color::rgb255(58, 60, 70), pq_gaugeColor()};
    default: return {pq_darkWindowBackgroundColor(), pq_darkWindowBackgroundColor(), Color::white()};
  }
}

ButtonLook cancel_look(PQToggleLookMode mode) {
  switch (mode) {
    case PQToggleLookMode::Pressed: return {pq_lightLineColor(), pq_lightLineColor(), pq_darkWindowBackgroundColor()};
    case PQToggleLookMode::Over: return {Color::white(), pq_mediumTextColor(), pq_darkWindowBackgroundColor()};
    default: return {Color::white(), pq_lightLineColor(), pq_mediumTextColor()};
  }
}

// A word centred on a rounded button.
void draw_word_button(Canvas& c, const Rect& r, const QString& word, const ButtonLook& look) {
  const Path shape = Path::roundedRect(r.insetBy(0.5, 0.5), 4, 4);
  c.fill(shape, look.fill);
  c.stroke(shape, look.stroke, 1);
  const TextAttributes a = pq_text("Roboto-Regular", 11, look.ink, 150);
  const Size s = AttributedString(word, a).size();
  // The kern follows the last letter too; the word is centred without it.
  c.drawText(word, a, Rect(r.midX() - (s.width - a.kern) / 2, r.midY() - s.height / 2, s.width + 1, s.height));
}

// The glyphs' ink: grey, dark under the pointer; pressed, white on the set-folder button's
// dark ground and the gauge colour for + and -.
Color glyph_ink(PQToggleLookMode mode, Color pressed) {
  if (mode == PQToggleLookMode::Pressed) return pressed;
  if (mode == PQToggleLookMode::Over) return pq_darkWindowBackgroundColor();
  return pq_mediumTextColor();
}

void draw_folder(Canvas& c, const Rect& r, Color ink) {
  Path folder;
  folder.moveTo({r.x + 0.5, r.y + 1});
  folder.lineTo({r.x + 0.5, r.maxY() - 1});
  folder.lineTo({r.x + 6, r.maxY() - 1});
  folder.lineTo({r.x + 7.5, r.maxY() - 2.5});
  folder.lineTo({r.maxX() - 0.5, r.maxY() - 2.5});
  folder.lineTo({r.maxX() - 0.5, r.y + 1});
  folder.close();
  c.fill(folder, ink);
}

void draw_sign(Canvas& c, const Rect& r, bool plus, Color ink) {
  c.fill(Rect(r.x + 1, r.midY() - 1, r.width - 2, 2), ink);
  if (plus) c.fill(Rect(r.midX() - 1, r.y + 1, 2, r.height - 2), ink);
}

void register_family(const char* family, const std::function<void(Canvas&, const Rect&, PQToggleLookMode)>& draw) {
  for (PQToggleLookMode mode : kPQToggleLookModes) {
    const std::string name = std::string(family) + "_" + pq_toggle_look_suffix(mode);
    ImageLibrary::registerDrawing(name, [draw, mode](Canvas& c, const Rect& r) { draw(c, r, mode); });
  }
}

}  // namespace

void pq_register_preferences_images() {
  register_family("preferences_button_apply", [](Canvas& c, const Rect& r, PQToggleLookMode mode) {
    draw_word_button(c, r, QStringLiteral("APPLY"), apply_look(mode));
  });
  register_family("preferences_button_cancel", [](Canvas& c, const Rect& r, PQToggleLookMode mode) {
    draw_word_button(c, r, QStringLiteral("CANCEL"), cancel_look(mode));
  });
  register_family("preferences_button_set_path", [](Canvas& c, const Rect& r, PQToggleLookMode mode) {
    draw_folder(c, r, glyph_ink(mode, Color::white()));
  });
  register_family("preferences_button_output_option_add", [](Canvas& c, const Rect& r, PQToggleLookMode mode) {
    draw_sign(c, r, true, glyph_ink(mode, pq_gaugeHilightColor()));
  });
  register_family("preferences_button_output_option_delete", [](Canvas& c, const Rect& r, PQToggleLookMode mode) {
    draw_sign(c, r, false, glyph_ink(mode, pq_gaugeHilightColor()));
  });
}
