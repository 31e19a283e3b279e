#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "pqplatform/settings_refresh.h"
#include "pqui/PQViewController.h"
#include "pqui/PQWindow.h"
#include "pquikit/geometry.h"

// The application's one main window and the screen shown in it. A switch to another
// screen cross-fades when the window keeps its size, and otherwise hides the window
// behind a ghost window that moves to the new frame; the window goes where the new
// screen wants its centre, inside the visible area of its screen. The close button (and
// the window manager's close) ends the application, after asking while work runs.
//
// The controller owns the screen it shows (shared: a switch keeps the old screen alive
// until its view has left the window); the screen owns its view, which the window only
// shows and hands back when it closes. Main thread only.
class PQWindowController : public PQWindowDelegate {
 public:
  using TerminateHook = std::function<void()>;

  static constexpr double kWindowTransitionDuration = 0.4;

  // The shared controller, made on first use; it lives until the process ends.
  static PQWindowController& mainWindowController();

  // Observes the settings: every change refreshes the window title (once per burst).
  PQWindowController();
  ~PQWindowController() override;
  PQWindowController(const PQWindowController&) = delete;
  PQWindowController& operator=(const PQWindowController&) = delete;

  static double windowTransitionDuration() { return kWindowTransitionDuration; }

  // The window, made on first use (again after close): no title bar of the desktop's,
  // the controller as its delegate.
  PQWindow& window();
  bool hasWindow() const { return window_ != nullptr; }

  // Shows another screen (nothing when it is already the current one). The new screen is
  // current when the call returns; its willShowView and didShowView come when the switch
  // has got that far (at once without animation or without a screen before). A switch
  // started while another runs first ends that one where it was going.
  void setViewController(std::shared_ptr<PQViewController> controller, bool animate);
  // Keeps the controller as the current one and lets go of the old, showing nothing.
  void setViewController(std::shared_ptr<PQViewController> controller);
  const std::shared_ptr<PQViewController>& viewController() const { return current_; }

  // Makes the window key and orders it front unless it is visible; nothing before the
  // first screen was shown.
  void showWindow();
  // The current screen's title, or the product name when that is empty.
  void setupWindowTitle();
  // The current screen stops its work; the window closes and goes.
  void close();
  // Whether the window may close and the application quit without asking.
  bool canClose() const;
  // Asks whether to stop the running work: the completion gets true for "Quit" (or
  // "Close Window"), false for "Cancel". Application-modal.
  void promptToCloseForQuitting(bool quitting, std::function<void(bool)> completion);
  // Where a panel attached to the window hangs: the rectangle moved to the top of the
  // content.
  pq::kit::Rect windowWillPositionSheet(const pq::kit::Rect& rect);

  // The close button and the window manager's close: quits at once while no work runs,
  // otherwise after the user confirms; the window never closes by itself (always NO).
  std::optional<bool> windowShouldClose(pq::kit::Window& window) override;

  // What asks the application to terminate; by default QCoreApplication::quit, posted.
  void setTerminateHook(TerminateHook hook) { terminateHook_ = std::move(hook); }

  // While a switch animates; the ghost window while a resizing switch shows it.
  bool isSwitching() const { return switch_ != nullptr; }
  PQWindow* ghostWindow() const;

 private:
  struct Switch;

  void switchImmediately(Switch& s, pq::kit::View* oldView);
  void startCrossFade(const std::shared_ptr<Switch>& s, pq::kit::View& oldView);
  void crossFadeSwapViews(const std::shared_ptr<Switch>& s);
  void crossFadeDone(const std::shared_ptr<Switch>& s);
  void startGhost(const std::shared_ptr<Switch>& s);
  void ghostCovers(const std::shared_ptr<Switch>& s);
  void ghostMoved(const std::shared_ptr<Switch>& s);
  void ghostGone(const std::shared_ptr<Switch>& s);
  // The step to run when an animation of the switch ends; nothing once it is superseded.
  std::function<void()> step(const std::shared_ptr<Switch>& s,
                             void (PQWindowController::*fn)(const std::shared_ptr<Switch>&));
  // Ends a running switch in its final state: the new screen in place and shown.
  void finishSwitch();
  void installView(Switch& s);
  void showWillShow(Switch& s);
  void showDidShow(Switch& s);
  void endTextEditing();
  void terminate();
  void postAnalyticsExitEvent();

  std::unique_ptr<PQWindow> window_;
  std::shared_ptr<PQViewController> current_;
  std::shared_ptr<Switch> switch_;
  TerminateHook terminateHook_;

  std::unique_ptr<pq::SettingsRefresh> titleRefresh_;
};
