#pragma once

#include "pquikit/view.h"

// The chrome of a PQWindow, filling it: a dark rounded background with the window's
// title in a title bar along the top. Dragging it (or any part of the content that
// does not take the press itself) moves the window, kept on the screen under the
// pointer. With a zero frame it has no title bar and draws nothing.
class PQWindowFrameView : public pq::kit::View {
  Q_OBJECT

 public:
  explicit PQWindowFrameView(const pq::kit::Rect& frame = {});

  static double pqNormalWindowTitleBarHeight() { return 36; }
  // The content's place in a frame of this size: the frame less the title bar, at (0, 0).
  static pq::kit::Rect contentRectForFrameRect(const pq::kit::Rect& frame, bool hasZeroFrame);
  static pq::kit::Rect frameRectForContentRect(const pq::kit::Rect& content, bool hasZeroFrame);

  // The strip of the title bar's height along the top; empty for a zero frame.
  pq::kit::Rect titleBarRect() const;

  bool hasZeroFrame() const { return hasZeroFrame_; }
  // Neither redraws nor moves anything by itself: the window's next content does.
  void setHasZeroFrame(bool hasZeroFrame) { hasZeroFrame_ = hasZeroFrame; }

  void mouseDown(const pq::kit::MouseEvent& event) override;
  void mouseDragged(const pq::kit::MouseEvent& event) override;
  void mouseUp(const pq::kit::MouseEvent& event) override;

 protected:
  void draw(pq::kit::Canvas& canvas, const pq::kit::Rect& dirtyRect) override;

 private:
  double titleBarHeight() const { return hasZeroFrame_ ? 0 : pqNormalWindowTitleBarHeight(); }

  bool hasZeroFrame_ = false;
  bool dragging_ = false;
  pq::kit::Point dragStart_;  // where the press was, in the frame view
};
