#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "pquikit/geometry.h"
#include "pquikit/screen.h"
#include "pquikit/view.h"

namespace pq::kit {

class Window;

// Style bits. No window shows the desktop's title bar; the bits say what the
// application's own chrome offers.
enum WindowStyle : unsigned {
  kWindowStyleBorderless = 0,
  kWindowStyleTitled = 1,
  kWindowStyleClosable = 2,
  kWindowStyleMiniaturizable = 4,
  kWindowStyleResizable = 8,
};

class WindowDelegate {
 public:
  virtual ~WindowDelegate() = default;
  // Asked before a close the user asked for (performClose); none: no answer, the
  // window decides.
  virtual std::optional<bool> windowShouldClose(Window&) { return std::nullopt; }
};

// A top-level window without the desktop's frame: frameless, with a translucent
// background, showing one content View that fills it. Frames are in screen
// coordinates (see Screen) and kept exactly; the widget gets them rounded.
//
// Key is Qt's active window; main is the last key Window that can be main, until it
// goes or the application becomes inactive. A close from the window system (its close
// button, a keyboard shortcut of the desktop) goes through performClose.
class Window : public QWidget {
  Q_OBJECT

 public:
  explicit Window(const Rect& contentRect = {}, unsigned styleMask = kWindowStyleTitled | kWindowStyleClosable |
                                                                      kWindowStyleMiniaturizable);
  ~Window() override;

  unsigned styleMask() const { return styleMask_; }

  Rect frame() const { return frame_; }
  void setFrame(const Rect& frame);
  void setFrameOrigin(Point origin) { setFrame(frame_.withOrigin(origin)); }
  // The content's size; without chrome of its own, the frame's.
  virtual void setContentSize(Size size);
  // Centres the window in the visible frame of its screen.
  void center();

  // The window owns its content view; a replaced one is handed back to its caller,
  // removed but not deleted. Subclasses that wrap the content in chrome override both
  // and install their wrapper with setRootView.
  virtual void setContentView(View* view);
  virtual View* contentView() const { return rootView(); }
  // The view that fills the window.
  View* rootView() const { return rootView_; }

  QString title() const { return windowTitle(); }
  void setTitle(const QString& title) { setWindowTitle(title); }

  double alpha() const { return alpha_; }
  void setAlpha(double alpha);

  void makeKeyAndOrderFront();
  // Shows the window above the others without making it key.
  void orderFront();
  void orderOut();
  // The user's close: asks the delegate, then the window, then closes.
  virtual void performClose();
  virtual void performMiniaturize() { miniaturize(); }
  void miniaturize();
  bool isMiniaturized() const;

  bool isKeyWindow() const { return keyWindow() == this; }
  bool isMainWindow() const { return mainWindow() == this; }
  static Window* keyWindow();
  static Window* mainWindow();
  virtual bool canBecomeKeyWindow() const { return true; }
  virtual bool canBecomeMainWindow() const { return true; }

  // Above 0 the window stays above the main window (above its owner, never above other
  // programs).
  int level() const { return level_; }
  void setLevel(int level) { level_ = level; }

  // The screen the window is on; none without a display.
  std::optional<Screen> currentScreen() const;
  double backingScaleFactor() const { return devicePixelRatioF(); }

  WindowDelegate* delegate() const { return delegate_; }
  void setDelegate(WindowDelegate* delegate) { delegate_ = delegate; }

 signals:
  void didBecomeKey();
  void didResignKey();
  void didBecomeMain();
  void didResignMain();
  void willClose();
  void didMove();
  void didResize();
  void didChangeScreen();

 protected:
  // The window's own answer to windowShouldClose, asked when the delegate gives none.
  virtual std::optional<bool> windowShouldClose() { return std::nullopt; }
  // Puts a view in as the one that fills the window; the old one is handed back.
  View* setRootView(View* view);

  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  friend class WindowTracker;
  void adoptGeometry();
  void layoutRootView();
  // After the frame went from old to now (set or adopted): the root view follows, then the signals.
  void frameChanged(const Rect& old, const Rect& now);

  unsigned styleMask_;
  Rect frame_;
  QPointer<View> rootView_;
  double alpha_ = 1.0;
  int level_ = 0;
  WindowDelegate* delegate_ = nullptr;
  QPointer<QWindow> watchedHandle_;
};

}  // namespace pq::kit
