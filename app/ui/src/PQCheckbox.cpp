/*
 * Picks a check box's picture and title style from its dark mode, its on/off word and its draw
 * mode.
 */
#include "pqui/PQCheckbox.h"

#include "pqui/PQUIColors.h"

using namespace pq::kit;

PQCheckbox::PQCheckbox(const Rect& frame) : PQToggleButton(frame) {}

void PQCheckbox::setDarkMode(bool dark) {
  if (darkMode_ == dark) return;
  darkMode_ = dark;
  update();
}

QString PQCheckbox::pictureName() const {
  // This pattern has to stay the same as in pq_register_checkbox_images(), which registers the
  // drawings by name.
  return QStringLiteral("checkbox_%1_%2_%3")
      .arg(darkMode_ ? "dark" : "light", onOffWord(), pq_picture_mode_suffix(drawMode()));
}

TextAttributes PQCheckbox::titleAttributes() const {
  if (darkMode_) return trackedTitleAttributes(Font::named("Roboto-Light", 10), pq_mediumTextColor());
  return trackedTitleAttributes(Font::named("Roboto-Regular", 14), pq_darkWindowBackgroundColor());
}
