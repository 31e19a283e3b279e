#include "pqui/PQRadioButton.h"

#include "pqui/PQUIColors.h"

using namespace pq::kit;

PQRadioButton::PQRadioButton(const Rect& frame) : PQToggleButton(frame) {}

QString PQRadioButton::pictureName() const {
  return QStringLiteral("preferences_radio_%1_%2").arg(onOffWord(), pq_picture_mode_suffix(drawMode()));
}

TextAttributes PQRadioButton::titleAttributes() const {
  return trackedTitleAttributes(Font::named("Roboto-Regular", 14), pq_darkWindowBackgroundColor());
}
