#pragma once

#include <QString>
#include <cstdint>

#include "pqui/PQButton.h"
#include "pquikit/text.h"

// A button drawn from a picture at its left with its title to the right, whose click flips
// its state before the action is sent: the base of the check box and the radio button.
// One drawing block, made with the button, serves the normal, pressed and pointer-over
// looks; state, title and draw mode are read at drawing time. New buttons are off.
class PQToggleButton : public PQButton {
  Q_OBJECT

 public:
  // 1 is on, any other value off. Redraws every time.
  int64_t state() const { return state_; }
  void setState(int64_t state);
  // Drawn at the next redraw.
  const QString& title() const { return title_; }
  void setTitle(const QString& title) { title_ = title; }

  // The picture for the current state and draw mode, and the title's look.
  virtual QString pictureName() const = 0;
  virtual pq::kit::TextAttributes titleAttributes() const = 0;

  // A click: the state becomes 0 when it was 1, else 1; then the action is sent. Keeping
  // one radio of a group on is the owner's job.
  bool sendAction() override;

 protected:
  explicit PQToggleButton(const pq::kit::Rect& frame);

  // "on" for state 1, "off" otherwise.
  const char* onOffWord() const { return state_ == 1 ? "on" : "off"; }
  // The title look of the buttons on light grounds, and the kern every title gets.
  static pq::kit::TextAttributes trackedTitleAttributes(const pq::kit::Font& font, pq::kit::Color color);

 private:
  void drawPictureAndTitle(pq::kit::Canvas& canvas, const pq::kit::Rect& r);

  QString title_;
  int64_t state_ = 0;
};

// The mode suffix of a picture: "h" pressed, "mo" pointer over, "n" otherwise.
const char* pq_picture_mode_suffix(PQButtonDrawMode mode);
