#pragma once

#include <QPointer>
#include <any>
#include <functional>

#include "pqui/PQClickTracking.h"
#include "pquikit/view.h"

namespace pq::kit {
class Canvas;
class Window;
}

// What a drawing block is asked to draw.
enum PQButtonDrawMode : int {
  PQButtonDrawModeNormal = 0,     // enabled, not pressed, pointer not over it
  PQButtonDrawModeMouseOver = 1,  // enabled, pointer over it, not pressed
  PQButtonDrawModeHilight = 2,    // enabled and pressed
  PQButtonDrawModeDisabled = 3,   // disabled, or drawn so while its window is in the background
};

// A control drawn entirely by up to four drawing blocks, one per draw mode. A press shows
// the pressed look, dragging out removes it, releasing inside sends the action. Owners
// clear the blocks (clearBlocks) before they go away, since blocks usually refer to them.
// Enabled is the widget's own enabled state. Main thread only.
class PQButton : public pq::kit::View {
  Q_OBJECT

 public:
  // Draws the button into its bounds on the canvas (the current drawing context).
  using DrawBlock = std::function<void(PQButton&, pq::kit::Canvas&, const pq::kit::Rect&)>;
  // What a click sends: the target and action in one callable, given the sender.
  using Action = std::function<void(PQButton&)>;

  explicit PQButton(const pq::kit::Rect& frame = {});
  ~PQButton() override;

  void setNormalDrawBlock(DrawBlock block);
  void setHilightDrawBlock(DrawBlock block);
  void setMouseoverDrawBlock(DrawBlock block);
  void setDisabledDrawBlock(DrawBlock block);
  // The one block for normal, pointer over and pressed, when it reads drawMode() itself;
  // disabled stays the normal look faded.
  void setEnabledDrawBlock(const DrawBlock& block);
  const DrawBlock& normalDrawBlock() const { return normalDrawBlock_; }
  const DrawBlock& hilightDrawBlock() const { return hilightDrawBlock_; }
  const DrawBlock& mouseoverDrawBlock() const { return mouseoverDrawBlock_; }
  const DrawBlock& disabledDrawBlock() const { return disabledDrawBlock_; }
  void clearBlocks();

  PQButtonDrawMode drawMode() const;

  bool mouseOver() const { return mouseOver_; }
  void setMouseOver(bool mouseOver);
  bool clickHilight() const { return clickHilight_; }
  void setClickHilight(bool clickHilight);

  const std::any& representedObject() const { return representedObject_; }
  void setRepresentedObject(std::any object) { representedObject_ = std::move(object); }

  // YES: drawn as disabled while its window could be main but is not.
  bool drawDisabledOnBackgroundWindow() const { return drawDisabledOnBackgroundWindow_; }
  void setDrawDisabledOnBackgroundWindow(bool flag);

  const Action& action() const { return action_; }
  void setAction(Action action) { action_ = std::move(action); }

  // Shows the pressed look for 0.1 s, then sends the action; while one is pending, another
  // does nothing.
  void simulateClick();
  bool isSimulatingClick() const { return simulating_; }

  // Sends the action; subclasses may change their state first. Answers whether there was
  // an action to send.
  virtual bool sendAction();

  void mouseDown(const pq::kit::MouseEvent& event) override;
  void mouseDragged(const pq::kit::MouseEvent& event) override;
  void mouseUp(const pq::kit::MouseEvent& event) override;

 protected:
  void draw(pq::kit::Canvas& canvas, const pq::kit::Rect& dirtyRect) override;
  void mouseEntered() override { setMouseOver(true); }
  void mouseExited() override { setMouseOver(false); }
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void watchWindow();

  DrawBlock normalDrawBlock_, hilightDrawBlock_, mouseoverDrawBlock_, disabledDrawBlock_;
  Action action_;
  std::any representedObject_;
  bool mouseOver_ = false;
  bool clickHilight_ = false;
  PQClickTracking press_{[this](bool pressed) { setClickHilight(pressed); }};
  bool simulating_ = false;
  bool drawDisabledOnBackgroundWindow_ = false;
  QPointer<pq::kit::Window> watchedWindow_;
};
