#pragma once

#include <QString>
#include <cstdint>

#include "pqui/PQButton.h"
#include "pquikit/text.h"

// A check box drawn from pictures "checkbox_<light|dark>_<on|off>_<n|h|mo>" with its title
// to the right. One drawing block, made with the box, serves the normal, pressed and
// pointer-over looks; a click flips the state before the action is sent. New boxes are off.
class PQCheckbox : public PQButton {
  Q_OBJECT

 public:
  explicit PQCheckbox(const pq::kit::Rect& frame = {});

  // 1 is on, any other value off. Redraws every time.
  int64_t state() const { return state_; }
  void setState(int64_t state);
  bool darkMode() const { return darkMode_; }
  void setDarkMode(bool dark);
  // Drawn at the next redraw.
  const QString& title() const { return title_; }
  void setTitle(const QString& title) { title_ = title; }

  // The picture for the current state, variant and draw mode.
  QString pictureName() const;
  pq::kit::TextAttributes titleAttributes() const;

  bool sendAction() override;

 private:
  void setupDrawing();
  void drawBox(pq::kit::Canvas& canvas, const pq::kit::Rect& r);

  QString title_;
  int64_t state_ = 0;
  bool darkMode_ = false;
};

// The mode suffix of a picture: "h" pressed, "mo" pointer over, "n" otherwise.
const char* pq_picture_mode_suffix(PQButtonDrawMode mode);
