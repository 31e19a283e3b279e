#pragma once

#include <QPointer>
#include <QScreen>
#include <QString>
#include <vector>

#include "pquikit/geometry.h"

namespace pq::kit {

// One display as it was when asked: frames in screen coordinates (origin at the
// primary screen's bottom-left, y up), in points.
class Screen {
 public:
  // A screen with the given frames, for tests and for screens that are gone.
  Screen(const Rect& frame, const Rect& visibleFrame, double backingScaleFactor = 1, bool isPrimary = false);
  explicit Screen(QScreen& screen);

  // The primary screen first, then the others in Qt's order; empty without a display.
  static std::vector<Screen> screens();

  Rect frame() const { return frame_; }
  // The frame without the desktop's panels and docks (Qt's available geometry).
  Rect visibleFrame() const { return visibleFrame_; }
  double backingScaleFactor() const { return backingScaleFactor_; }
  bool isPrimary() const { return isPrimary_; }
  // The Qt screen, while it exists; none for a screen made from frames.
  QScreen* qscreen() const { return qscreen_; }

  bool operator==(const Screen& other) const {
    return frame_ == other.frame_ && visibleFrame_ == other.visibleFrame_ && isPrimary_ == other.isPrimary_;
  }

 private:
  Rect frame_;
  Rect visibleFrame_;
  double backingScaleFactor_ = 1;
  bool isPrimary_ = false;
  QPointer<QScreen> qscreen_;
};

}  // namespace pq::kit
