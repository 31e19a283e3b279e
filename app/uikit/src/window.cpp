/*
 * Frameless top-level windows keep a frame of their own in step with Qt's geometry, and a single
 * tracker turns Qt's focus changes into key and main signals. Moves made in code enter through
 * setFrame, those of the window system through the move and resize events; both end in
 * frameChanged, which fits the root view before it signals. Windows register with the tracker in
 * their constructor and leave it in their destructor, because it holds plain pointers.
 */
#include "pquikit/window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <vector>

#include "pquikit/view.h"

namespace pq::kit {

// Follows Qt's focus window and the application's activation, and tells the Windows
// when they become or stop being key and main.
class WindowTracker final : public QObject {
 public:
  static WindowTracker& shared() {
    // Created with the first use and owned by qApp, so the application object must exist before
    // the first Window.
    static WindowTracker* tracker = new WindowTracker(qApp);
    return *tracker;
  }

  void add(Window* window) { windows_.push_back(window); }

  void remove(Window* window) {
    std::erase(windows_, window);
    // A window being destroyed hears nothing more.
    if (key_ == window) key_ = nullptr;
    if (main_ == window) main_ = nullptr;
  }

  void hidden(Window* window) {
    if (key_ == window) setKey(nullptr);
    if (main_ == window) setMain(nullptr);
  }

  Window* key() const { return key_; }
  Window* main() const { return main_; }

 private:
  explicit WindowTracker(QObject* parent) : QObject(parent) {
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) { focusChanged(focus); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
      // Deactivation takes away main only; key follows the focus window through the other
      // connection.
      if (state != Qt::ApplicationActive) setMain(nullptr);
    });
  }

  // A null focus, or a window that is not in the list, leaves found null, so no window is key.
  void focusChanged(QWindow* focus) {
    Window* found = nullptr;
    for (Window* window : windows_) {
      if (focus && window->windowHandle() == focus) found = window;
    }
    setKey(found);
    // A panel or a dialog of Qt's own taking the focus leaves the main window main.
    if (found && found->canBecomeMainWindow()) setMain(found);
  }

  void setKey(Window* window) {
    if (window == key_) return;
    Window* old = key_;
    // The new value is stored before either signal, so a slot that asks for keyWindow() gets the
    // new one, and the old window hears first.
    key_ = window;
    if (old) emit old->didResignKey();
    if (window) emit window->didBecomeKey();
  }

  void setMain(Window* window) {
    if (window == main_) return;
    Window* old = main_;
    main_ = window;
    if (old) emit old->didResignMain();
    if (window) emit window->didBecomeMain();
  }

  std::vector<Window*> windows_;
  Window* key_ = nullptr;
  Window* main_ = nullptr;
};

Window::Window(const Rect& contentRect, unsigned styleMask)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), styleMask_(styleMask), frame_(contentRect) {
  setAttribute(Qt::WA_TranslucentBackground);
  setGeometry(toQtRounded(frame_, primaryScreenHeight()));
  WindowTracker::shared().add(this);
}

Window::~Window() { WindowTracker::shared().remove(this); }

Window* Window::keyWindow() { return WindowTracker::shared().key(); }
Window* Window::mainWindow() { return WindowTracker::shared().main(); }

void Window::setFrame(const Rect& frame) {
  const Rect old = frame_;
  frame_ = frame;
  const QRect rounded = toQtRounded(frame_, primaryScreenHeight());
  // frame_ is already new here, so the move and resize events find matching geometry in
  // adoptGeometry and do not announce the change a second time.
  if (rounded != geometry()) setGeometry(rounded);
  frameChanged(old, frame);
}

void Window::setContentSize(Size size) { setFrame(frame_.withSize(size)); }

void Window::center() {
  std::optional<Screen> screen = currentScreen();
  if (!screen) return;
  const Rect visible = screen->visibleFrame();
  // Rounded to whole units: a window 501 wide centred on 960 would start at 709.5 and is put at
  // 710.
  setFrameOrigin({std::round(visible.midX() - frame_.width / 2), std::round(visible.midY() - frame_.height / 2)});
}

void Window::setContentView(View* view) { setRootView(view); }

// Hands back the replaced view, now without a parent, so this window no longer deletes it. Null
// means there was none or the same view was set again.
View* Window::setRootView(View* view) {
  if (view == rootView_) return nullptr;
  View* old = rootView_;
  if (old) old->removeFromSuperview();
  rootView_ = view;
  if (view) {
    view->setParent(this);
    layoutRootView();
    view->show();
  }
  return old;
}

void Window::layoutRootView() {
  if (rootView_) rootView_->setFrame({0, 0, frame_.width, frame_.height});
}

void Window::frameChanged(const Rect& old, const Rect& now) {
  layoutRootView();
  if (old.origin() != now.origin()) emit didMove();
  if (old.size() != now.size()) emit didResize();
}

void Window::setAlpha(double alpha) {
  alpha_ = alpha;
  setWindowOpacity(alpha);
}

void Window::makeKeyAndOrderFront() {
  show();
  raise();
  if (canBecomeKeyWindow()) activateWindow();
}

void Window::orderFront() {
  // The attribute makes show() leave the focus where it is; the former value is restored so later
  // calls to show() behave as before.
  const bool wasSet = testAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_ShowWithoutActivating, true);
  show();
  raise();
  setAttribute(Qt::WA_ShowWithoutActivating, wasSet);
}

void Window::orderOut() { hide(); }

// The delegate is asked first, the window itself only if the delegate gives no answer, and no
// answer from either means yes. close() then raises an event that is not spontaneous, so
// closeEvent lets it through without asking again.
void Window::performClose() {
  std::optional<bool> answer;
  if (delegate_) answer = delegate_->windowShouldClose(*this);
  if (!answer) answer = windowShouldClose();
  if (answer.value_or(true)) close();
}

void Window::miniaturize() { showMinimized(); }

bool Window::isMiniaturized() const { return isMinimized(); }

std::optional<Screen> Window::currentScreen() const {
  QScreen* screen = QWidget::screen();
  if (!screen) return std::nullopt;
  return Screen(*screen);
}

void Window::closeEvent(QCloseEvent* event) {
  // The window system's close is the user's: it may be refused.
  if (event->spontaneous()) {
    // Refused for now; if performClose gets consent, it closes the window through a second,
    // non-spontaneous event.
    event->ignore();
    performClose();
    return;
  }
  emit willClose();
  event->accept();
}

void Window::adoptGeometry() {
  // The window system moved or sized the window: its place wins over the kept frame.
  if (geometry() == toQtRounded(frame_, primaryScreenHeight())) return;
  // Reached only when the geometry differs from the rounded frame, so a fractional frame survives
  // the events of its own placement.
  const Rect old = frame_;
  frame_ = screenRectFromQt(QRectF(geometry()));
  frameChanged(old, frame_);
}

void Window::moveEvent(QMoveEvent*) { adoptGeometry(); }
void Window::resizeEvent(QResizeEvent*) { adoptGeometry(); }

void Window::showEvent(QShowEvent*) {
  QWindow* handle = windowHandle();
  // The native handle exists only once the window has been created, and remembering it avoids a
  // second connection on each later show.
  if (handle && handle != watchedHandle_) {
    watchedHandle_ = handle;
    connect(handle, &QWindow::screenChanged, this, [this] { emit didChangeScreen(); });
  }
  if (handle && level_ > 0) {
    Window* owner = mainWindow();
    // Made transient for the main window, which asks the window manager to keep this one above it.
    if (owner && owner != this) handle->setTransientParent(owner->windowHandle());
  }
}

void Window::hideEvent(QHideEvent*) {
  // Minimizing may also arrive as a hide, but it does not withdraw key and main here.
  if (!isMinimized()) WindowTracker::shared().hidden(this);
}

}  // namespace pq::kit
