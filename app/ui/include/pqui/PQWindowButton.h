#pragma once

#include <cstdint>
#include <optional>

#include "pqui/PQClickTracking.h"
#include "pquikit/image.h"
#include "pquikit/view.h"

class PQWindowButton;

// Who a window button reports to: the window it sits on, or a screen that draws its own
// title bar.
class PQWindowButtonDelegate {
 public:
  virtual ~PQWindowButtonDelegate() = default;
  virtual void windowButton(PQWindowButton& button, bool pressed) = 0;
  // Whether the button's window counts as active; a button of an inactive window shows
  // its background picture.
  virtual bool isKeyWindow() const = 0;
};

// A small image button of the window chrome: close (type 0) or put in Dock (type 1),
// drawn from the picture of its state.
class PQWindowButton : public pq::kit::View {
  Q_OBJECT

 public:
  enum Type : int32_t { kClose = 0, kMinimize = 1 };
  enum State : int32_t { kNormal = 0, kMouseOver = 1, kPressed = 2, kBackground = 3 };

  // "window_button" + "_close" / "_minimize" + "_normal" / "_mouseover" / "_pressed" /
  // "_background"; an unknown type or state adds nothing to the name.
  static std::optional<pq::kit::Image> imageForType(int32_t type, int32_t state);

  // At (0, 0), the size of the type's normal picture; state normal.
  PQWindowButton(int32_t type, PQWindowButtonDelegate* delegate);

  int32_t type() const { return type_; }
  int32_t state() const { return state_; }
  PQWindowButtonDelegate* delegate() const { return delegate_; }
  bool mouseOver() const { return mouseOver_; }
  bool clickHilight() const { return clickHilight_; }

  // Pressed while held inside, else mouse over, else normal in the key window and
  // background elsewhere; redraws only on a change.
  void adjustState();
  void setMouseOver(bool mouseOver);
  void setClickHilight(bool clickHilight);

  void mouseDown(const pq::kit::MouseEvent& event) override;
  void mouseDragged(const pq::kit::MouseEvent& event) override;
  void mouseUp(const pq::kit::MouseEvent& event) override;
  void mouseEntered() override { setMouseOver(true); }
  void mouseExited() override { setMouseOver(false); }

 protected:
  void draw(pq::kit::Canvas& canvas, const pq::kit::Rect& dirtyRect) override;

 private:
  int32_t type_;
  int32_t state_ = kNormal;
  PQWindowButtonDelegate* delegate_;
  bool mouseOver_ = false;
  bool clickHilight_ = false;
  PQClickTracking press_{[this](bool pressed) { setClickHilight(pressed); }};
};
