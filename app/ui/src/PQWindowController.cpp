/*
 * Owns the main window and shows one screen at a time in it, switching at once, by a cross fade
 * when the window keeps its size, or behind a ghost window when the size changes. An animated
 * switch lives in switch_, and its steps are chained through step(), which ignores any switch that
 * is no longer there. Starting another switch first brings the running one to its end through
 * finishSwitch. Closing drops the switch, ends the screen, and then takes down the window.
 */
#include "pqui/PQWindowController.h"

#include <QApplication>
#include <QLineEdit>
#include <QMetaObject>

#include "pqui/PQLocalizedText.h"
#include "pqcore/PQAnalytics.h"
#include "pqcore/PQUtilities.h"
#include "pqui/PQScreenAdditions.h"
#include "pqui/PQUIUtilities.h"
#include "pqui/PQWindowFrameView.h"
#include "pquikit/animation.h"
#include "pquikit/modal.h"

using pq::kit::Point;
using pq::kit::Rect;
using pq::kit::Size;
using pq::kit::TimingFunction;
using pq::kit::ValueAnimation;
using pq::kit::View;

namespace {

constexpr unsigned kMainWindowStyle =
    pq::kit::kWindowStyleTitled | pq::kit::kWindowStyleClosable | pq::kit::kWindowStyleMiniaturizable;

// Blends each component linearly: f 0 gives a, f 1 gives b, and an x going from 100 to 200 is 125
// at f 0.25.
Rect between(const Rect& a, const Rect& b, double f) {
  auto mix = [f](double x, double y) { return x + (y - x) * f; };
  return {mix(a.x, b.x), mix(a.y, b.y), mix(a.width, b.width), mix(a.height, b.height)};
}

}  // namespace

// One screen switch under way.
struct PQWindowController::Switch {
  std::shared_ptr<PQViewController> incoming;
  // Kept until its view has left the window.
  std::shared_ptr<PQViewController> outgoing;
  // Turns null if the view is destroyed during the animation, so it is tested before use.
  QPointer<View> view;
  Rect frame;
  bool zeroFrame = false;
  // Set once the window has its final frame; finishSwitch then leaves the frame alone.
  bool installed = false;
  // These two flags let finishSwitch ask for both calls at any stage while the screen still gets
  // each one once.
  bool willShown = false;
  bool didShown = false;
  std::unique_ptr<PQWindow> ghost;
  std::shared_ptr<ValueAnimation> animation;

  ~Switch() {
    // Its steps find the switch gone and do nothing.
    if (auto a = std::move(animation)) a->cancel();
  }
};

PQWindowController& PQWindowController::mainWindowController() {
  // Never deleted, so no window is torn down at exit, when the application object may already be
  // gone.
  static PQWindowController* shared = new PQWindowController;
  return *shared;
}

PQWindowController::PQWindowController()
    : terminateHook_([] {
        // Queued, so the quit happens on a later turn of the event loop, after the close handling
        // that asked for it has returned.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
      }),
      titleRefresh_(std::make_unique<pq::SettingsRefresh>(pq::UserDefaults::standard(), [this] { setupWindowTitle(); })) {}

PQWindowController::~PQWindowController() {
  // The title refresh goes first because its callback uses the members below. The content view is
  // taken out before the screen is released, and the window goes last.
  titleRefresh_.reset();
  switch_.reset();
  if (window_) window_->setContentView(nullptr);
  current_.reset();
  window_.reset();
}

// Made on first use, and again if needed after close(). The 100 by 100 frame only lasts until a
// switch sets the real one.
PQWindow& PQWindowController::window() {
  if (!window_) {
    window_ = std::make_unique<PQWindow>(Rect(0, 0, 100, 100), kMainWindowStyle);
    window_->setDelegate(this);
  }
  return *window_;
}

PQWindow* PQWindowController::ghostWindow() const { return switch_ ? switch_->ghost.get() : nullptr; }

// Only records the screen: no view is installed and neither screen is told.
void PQWindowController::setViewController(std::shared_ptr<PQViewController> controller) {
  current_ = std::move(controller);
}

void PQWindowController::setViewController(std::shared_ptr<PQViewController> controller, bool animate) {
  if (!controller || controller == current_) return;
  finishSwitch();
  PQWindow& w = window();
  // Done before the old screen hears willRemoveView, so a pending edit is committed while that
  // screen is still in place.
  endTextEditing();
  std::shared_ptr<PQViewController> old = current_;
  if (old) old->willRemoveView();

  auto s = std::make_shared<Switch>();
  s->incoming = controller;
  View* oldView = old ? old->view() : nullptr;
  s->view = controller->viewWithContentScale(w.backingScaleFactor());
  s->zeroFrame = controller->wantsZeroFrame();

  const Rect current = w.frame();
  const Point oldCentre{current.x + current.width / 2, current.y + current.height / 2};
  const std::optional<pq::kit::Screen> screen = w.currentScreen();
  Point centre = controller->windowCenterForScreenFrame(screen ? screen->frame() : Rect());
  // A centre of (0, 0) means the screen has no wish, and the window stays centred where it was.
  if (centre == Point{0, 0}) centre = oldCentre;
  const Rect content = s->view ? s->view->frame() : Rect();
  const Size size = PQWindowFrameView::frameRectForContentRect(content, s->zeroFrame).size();
  // A centre of (500, 400) with a size of 600 by 300 gives the origin (200, 250).
  s->frame = Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
  if (screen) s->frame = constrainRectToRect(s->frame, screen->visibleFrame());

  // Current from here on, so that a screen switching again from inside its own
  // willShowView starts from itself.
  current_ = controller;
  // An animation needs a view on both sides; without one, the switch is made at once and never
  // enters switch_.
  if (!animate || !old || !oldView || !s->view) {
    switchImmediately(*s, oldView);
  } else if (current.size() == s->frame.size()) {
    s->outgoing = old;
    // Stored before the animation starts, since step() does nothing for a switch other than
    // switch_.
    switch_ = s;
    startCrossFade(s, *oldView);
  } else {
    s->outgoing = old;
    switch_ = s;
    startGhost(s);
  }
}

// Wraps a member function as an animation callback. The weak pointer avoids a cycle, as the switch
// owns the animation that holds the callback, and turns callbacks of a finished or replaced switch
// into no-ops.
std::function<void()> PQWindowController::step(const std::shared_ptr<Switch>& s,
                                               void (PQWindowController::*fn)(const std::shared_ptr<Switch>&)) {
  std::weak_ptr<Switch> weak = s;
  return [this, weak, fn] {
    // A live switch belongs to a live controller.
    auto s = weak.lock();
    if (!s || s != switch_) return;
    (this->*fn)(s);
  };
}

void PQWindowController::switchImmediately(Switch& s, View* oldView) {
  PQWindow& w = *window_;
  // The old view leaves before the resize, so the new frame does not act on it.
  if (oldView && oldView == w.contentView()) w.setContentView(nullptr);
  w.setFrame(s.frame);
  w.frameView()->setHasZeroFrame(s.zeroFrame);
  installView(s);
  showWillShow(s);
  showDidShow(s);
  setupWindowTitle();
  w.frameView()->setNeedsDisplay();
}

void PQWindowController::installView(Switch& s) {
  // A view faded out in an earlier switch comes back whole.
  if (s.view) endFadeShown(*s.view);
  window_->setContentView(s.view);
  s.installed = true;
  // Released only now that its view has been replaced in the window.
  s.outgoing.reset();
}

void PQWindowController::showWillShow(Switch& s) {
  if (s.willShown) return;
  // Raised before the call: a screen that switches again from inside willShowView reaches
  // finishSwitch, which would otherwise call it a second time.
  s.willShown = true;
  s.incoming->willShowView();
}

void PQWindowController::showDidShow(Switch& s) {
  if (s.didShown) return;
  s.didShown = true;
  s.incoming->didShowView();
}

void PQWindowController::startCrossFade(const std::shared_ptr<Switch>& s, View& oldView) {
  // Half the duration takes the old view out; crossFadeSwapViews spends the other half bringing
  // the new one in.
  fadeOut(oldView, true, kWindowTransitionDuration / 2, step(s, &PQWindowController::crossFadeSwapViews));
}

void PQWindowController::crossFadeSwapViews(const std::shared_ptr<Switch>& s) {
  PQWindow& w = *window_;
  w.frameView()->setHasZeroFrame(s->zeroFrame);
  // Holds the content's place while the frame changes, so neither screen's view is resized along
  // the way. It lives on the stack, so each path out of here must set other content before
  // returning.
  View spacer(Rect(0, 0, 10, 10));
  w.setContentView(&spacer);
  w.setFrame(s->frame);
  s->installed = true;
  s->outgoing.reset();
  if (!s->view) {  // gone meanwhile
    w.setContentView(nullptr);
    showWillShow(*s);
    crossFadeDone(s);
    return;
  }
  preFadeOut(*s->view);
  w.setContentView(s->view);
  fadeOut(*s->view, false, kWindowTransitionDuration / 2, step(s, &PQWindowController::crossFadeDone));
  // Comes last because the screen may start another switch from inside it.
  showWillShow(*s);
}

void PQWindowController::crossFadeDone(const std::shared_ptr<Switch>& s) {
  // Cleared before didShowView, so a switch started there finds nothing to finish. The caller's
  // own pointer keeps s alive.
  switch_.reset();
  setupWindowTitle();
  window_->frameView()->setNeedsDisplay();
  showDidShow(*s);
}

// An empty window fades in over the main one, takes on the new frame while the main window is
// hidden, then fades away. The three stages take 1/6, 1/3 and 1/2 of the duration, which add up to
// the whole.
void PQWindowController::startGhost(const std::shared_ptr<Switch>& s) {
  PQWindow& w = *window_;
  s->ghost = std::make_unique<PQWindow>(Rect(), kMainWindowStyle);
  PQWindow* ghost = s->ghost.get();
  // Over the main window without taking the focus, and not on the taskbar.
  ghost->setWindowFlags(ghost->windowFlags() | Qt::Tool | Qt::WindowDoesNotAcceptFocus);
  ghost->setAttribute(Qt::WA_ShowWithoutActivating);
  ghost->setAlpha(0);
  ghost->setFrame(w.frame());
  ghost->orderFront();
  // The raw ghost pointer holds because the switch owns both objects and cancels the animation
  // before the ghost is destroyed.
  s->animation = ValueAnimation::start(
      kWindowTransitionDuration / 6, TimingFunction::linear(), [ghost](double f) { ghost->setAlpha(f); },
      [next = step(s, &PQWindowController::ghostCovers)](bool) { next(); });
}

void PQWindowController::ghostCovers(const std::shared_ptr<Switch>& s) {
  PQWindow& w = *window_;
  // The ghost is opaque by now, so the main window can vanish and jump to its final frame unseen.
  w.setAlpha(0);
  w.frameView()->setHasZeroFrame(s->zeroFrame);
  w.setContentView(nullptr);
  w.setFrame(s->frame);
  installView(*s);
  setupWindowTitle();
  PQWindow* ghost = s->ghost.get();
  const Rect from = ghost->frame(), to = s->frame;
  s->animation = ValueAnimation::start(
      kWindowTransitionDuration / 3, TimingFunction::easeInEaseOut(),
      [ghost, from, to](double f) { ghost->setFrame(between(from, to, f)); },
      [next = step(s, &PQWindowController::ghostMoved)](bool) { next(); });
}

void PQWindowController::ghostMoved(const std::shared_ptr<Switch>& s) {
  // The ghost covers exactly the same frame at this point, so the main window returns beneath it
  // without a visible change.
  window_->setAlpha(1);
  PQWindow* ghost = s->ghost.get();
  s->animation = ValueAnimation::start(
      kWindowTransitionDuration / 2, TimingFunction::linear(), [ghost](double f) { ghost->setAlpha(1 - f); },
      [next = step(s, &PQWindowController::ghostGone)](bool) { next(); });
  showWillShow(*s);
}

void PQWindowController::ghostGone(const std::shared_ptr<Switch>& s) {
  switch_.reset();
  s->animation.reset();
  s->ghost->orderOut();
  s->ghost.reset();
  showDidShow(*s);
}

void PQWindowController::finishSwitch() {
  // Emptied before the cancel, so the step that the cancel triggers finds another switch_ and does
  // nothing.
  auto s = std::move(switch_);
  if (!s) return;
  if (auto a = std::move(s->animation)) a->cancel();
  if (s->ghost) {
    s->ghost->orderOut();
    s->ghost.reset();
  }
  PQWindow& w = *window_;
  // The ghost stage may have left the main window transparent.
  w.setAlpha(1);
  if (!s->installed) {
    w.frameView()->setHasZeroFrame(s->zeroFrame);
    w.setContentView(nullptr);
    w.setFrame(s->frame);
  }
  // Repeated even if the view is already in, because it also ends a fade still running on it.
  installView(*s);
  setupWindowTitle();
  w.frameView()->setNeedsDisplay();
  showWillShow(*s);
  showDidShow(*s);
}

void PQWindowController::endTextEditing() {
  auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  // Giving up the focus commits the edit.
  if (edit && window_ && window_->isAncestorOf(edit)) edit->clearFocus();
}

void PQWindowController::showWindow() {
  if (window_ && !window_->isVisible()) window_->makeKeyAndOrderFront();
}

void PQWindowController::setupWindowTitle() {
  if (!current_ || !window_) return;
  std::string title = current_->viewControllerWindowTitle();
  if (title.empty()) title = pq_localized_product_name();
  window_->setTitle(QString::fromStdString(title));
}

void PQWindowController::close() {
  // Dropped rather than finished: the incoming screen gets no further show calls.
  switch_.reset();
  // Moved out first, so a nested or repeated close() finds no screen to terminate again.
  if (auto screen = std::move(current_)) {
    screen->terminateViewController();
    // The screen's view is the screen's: out of the window before the window goes.
    if (window_) window_->setContentView(nullptr);
  }
  if (auto window = std::move(window_)) {
    window->setContentView(nullptr);
    window->close();
    // Hidden even when asked from inside the window system's close, which Qt does not
    // let close again.
    window->orderOut();
    // Later: this may run inside the window's own event handling.
    window.release()->deleteLater();
  }
}

bool PQWindowController::canClose() const { return !current_ || current_->viewControllerCanTerminate(); }

// Runs modally, so the completion is called before this returns. The quitting flag only chooses
// the wording; the first button confirms.
void PQWindowController::promptToCloseForQuitting(bool quitting, std::function<void(bool)> completion) {
  pq::kit::Alert alert;
  alert.setAlertStyle(pq::kit::Alert::Style::Warning);
  alert.setMessageText(pq_localized_text("Operation still in progress"));
  alert.setInformativeText(
      quitting ? pq_localized_text("Pressola has not finished optimizing your photos. Quitting will stop the optimizing "
                                   "process.\nAre you sure you want to quit?")
               : pq_localized_text("Pressola has not finished optimizing your photos. Closing the window will stop the "
                                   "optimizing process.\nAre you sure you want to close the window?"));
  alert.addButton(pq_localized_text(quitting ? "Quit" : "Close Window"));
  alert.addButton(pq_localized_text("Cancel"));
  const bool confirmed = alert.runModal() == pq::kit::kAlertFirstButtonReturn;
  if (completion) completion(confirmed);
}

Rect PQWindowController::windowWillPositionSheet(const Rect& rect) {
  Rect placed = rect;
  // Sheets hang from the top of the content, below the title bar: content at y 0 and 400 high
  // gives y 400.
  if (View* content = window().contentView()) placed.y = content->frame().maxY();
  return placed;
}

std::optional<bool> PQWindowController::windowShouldClose(pq::kit::Window&) {
  if (canClose()) {
    postAnalyticsExitEvent();
    close();
    terminate();
  } else {
    promptToCloseForQuitting(false, [this](bool confirmed) {
      if (!confirmed) return;
      postAnalyticsExitEvent();
      close();
      terminate();
    });
  }
  // False on both paths, since close() has already taken the window down itself if it was to go.
  return false;
}

void PQWindowController::postAnalyticsExitEvent() {
  PQAnalytics::sharedAnalytics()->postEvent(PQAnalyticsEvent::eventWithCategory("UI", "ExitBtnPressed"));
}

void PQWindowController::terminate() {
  if (terminateHook_) terminateHook_();
}
