#pragma once

#include "pqui/PQToggleButton.h"

// A check box drawn from pictures "checkbox_<light|dark>_<on|off>_<n|h|mo>" with its title
// to the right: the light variant for light windows, the dark one for the dark prompt
// screens. A click flips the state before the action is sent.
class PQCheckbox : public PQToggleButton {
  Q_OBJECT

 public:
  explicit PQCheckbox(const pq::kit::Rect& frame = {});

  bool darkMode() const { return darkMode_; }
  // Redraws only on a change.
  void setDarkMode(bool dark);

  QString pictureName() const override;
  pq::kit::TextAttributes titleAttributes() const override;

 private:
  bool darkMode_ = false;
};
