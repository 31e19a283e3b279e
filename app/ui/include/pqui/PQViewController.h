#pragma once

#include <string>

#include "pquikit/geometry.h"
#include "pquikit/view.h"

// A screen shown in the application's one main window: the main drop screen and the
// start-up prompts. The window controller asks it for its view, its title, its frame
// style and where the window's centre goes, and tells it when it is shown or replaced.
class PQViewController {
 public:
  virtual ~PQViewController() = default;

  // The screen's view as shown now; none before it is loaded.
  virtual pq::kit::View* view() = 0;
  // The screen's view, prepared for the window's backing scale factor; loads it on first use.
  virtual pq::kit::View* viewWithContentScale(double scale) = 0;
  // True when the window may close and the application may quit without asking.
  virtual bool viewControllerCanTerminate() = 0;
  // The screen stops its work because the window closes.
  virtual void terminateViewController() = 0;
  // Read whenever the screen becomes current, and on every settings change.
  virtual std::string viewControllerWindowTitle() = 0;
  virtual void willShowView() = 0;
  virtual void didShowView() = 0;
  virtual void willRemoveView() = 0;
  // True: no title bar and no window buttons around this screen.
  virtual bool wantsZeroFrame() = 0;
  // Where the window's centre goes, given the frame of its current screen (y up);
  // (0, 0) keeps the window's present centre.
  virtual pq::kit::Point windowCenterForScreenFrame(const pq::kit::Rect& screenFrame) = 0;
  virtual bool isMainViewController() = 0;
  // True: panels opened from the menu hang just below the window's top edge.
  virtual bool wantsSheets() = 0;

  // File > Open asks these; a screen without an open panel keeps the answers below.
  virtual bool canShowOpenPanel() { return false; }
  virtual void showOpenPanel() {}
};
