#pragma once

#include "pqui/PQToggleButton.h"

// A radio button drawn from pictures "preferences_radio_<on|off>_<n|h|mo>" with its title
// to the right, for light windows. A click flips the state like a check box's, before the
// action is sent; the owner turns the other radios of its group off and keeps the clicked
// one on when it already was.
class PQRadioButton : public PQToggleButton {
  Q_OBJECT

 public:
  explicit PQRadioButton(const pq::kit::Rect& frame = {});

  QString pictureName() const override;
  pq::kit::TextAttributes titleAttributes() const override;
};
