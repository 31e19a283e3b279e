#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "pqdesktop/PQAppDelegateParts.h"
#include "pqdesktop/PQApplicationMenu.h"
#include "pqdesktop/PQCrashReporter.h"

class PQAnalyticsEvent;
class PQPromptViewController;
class PQScoreKeeper;
class PQWindowController;

enum PQStartupState : int32_t {
  PQStartupStateBegin = 0,
  PQStartupStateAgreement = 1,
  PQStartupStateNewsletter = 2,
  PQStartupStateRating = 3,
  PQStartupStateUpgrade = 4,
  PQStartupStateMainWindow = 5,
  PQStartupStatePendingNotification = 6,
  PQStartupStateIdle = 7,
};

// How the application answers a request to terminate.
enum class PQTerminateReply { Cancel, Now, Later };

// The application's delegate: the order in which the program comes up (the crash
// reporter's hand-over, the start-up log lines and analytics event, the menu, the engine
// context, the installation date, the background update check, the pull-notification
// manager), then the start-up states, one per turn of the main executor: the licence
// agreement, the newsletter, rating and upgrade prompts, the main screen and a pull
// notification that arrived meanwhile. It answers the menu's items and ends the program
// in order. Main thread only; one per program.
//
// The orderly quit (Quit, the window's close button, a declined licence, SIGINT, SIGTERM,
// SIGHUP): the window closes, which has the main screen abort its job; the event loop runs
// on, windowless, until the job core is idle, so the photo in flight is written whole or
// dropped, never cut off; then applicationWillTerminate (statistics saved, the "Shutdown"
// event, waited for at most kShutdownEventPatience while analytics are allowed), the
// engine context freed, the run marker removed and the event loop ended with status 0.
// From its beginning no start-up state runs.
class PQAppDelegate {
 public:
  static constexpr double kStartupDelay = 1.0;
  // How often a start-up state due during a modal session looks again.
  static constexpr double kModalRecheckInterval = 0.05;
  // How often the quit looks whether the job core is idle.
  static constexpr double kQuitRecheckInterval = 0.05;
  static constexpr double kShutdownEventPatience = 1.0;

  // Prompt settings kept by the start-up.
  static constexpr const char* kDidPromptNewsletterKey = "did-prompt-newsletter";
  static constexpr const char* kDidRateAppKey = "did-rate-app";
  static constexpr const char* kLastKnownSavingsKey = "last-known-savings";
  static constexpr const char* kLastGetPromptTypeKey = "PQLastGetPromptType";
  static constexpr const char* kLaunchCountAtLastGetProShowingKey = "PQLaunchCountAtLastGetProShowing";
  static constexpr const char* kDontShowGetProPromptKey = "PQDontShowGetProPrompt";

  explicit PQAppDelegate(PQAppDelegateParts parts = PQAppDelegateParts::standard());
  // Stops observing and frees the engine context.
  ~PQAppDelegate();
  PQAppDelegate(const PQAppDelegate&) = delete;
  PQAppDelegate& operator=(const PQAppDelegate&) = delete;

  // Launch, step 1: the launch time, then the crash reporter, whose hand-over runs
  // applicationStartup on the next turn.
  void applicationDidFinishLaunching();
  // Launch, step 2; only the first call acts.
  void applicationStartup();
  // "System" / "Startup" / "normal-mode".
  static std::shared_ptr<PQAnalyticsEvent> applicationLaunchEvent();

  // The start-up states.
  int32_t startupState() const { return startupState_; }
  // Stores the state and, unless it is idle or the quit has begun, runs it on the next turn.
  void switchToStartupState(int32_t state);
  // Runs the current state; one due while a modal session is open waits for it to close.
  void processStartupState();
  void showMainController();
  void processPullNotifications();
  // The ready notification of the pull-notification manager.
  void pullNotificationManagerReady();
  // "product" and "build" for the pull-notification manager.
  static void configurePullNotifications();
  bool needToProcessPullNotifications() const { return needToProcessPullNotifications_; }

  // The menu; none before applicationStartup.
  PQApplicationMenu* applicationMenu() const { return menu_.get(); }
  // Menu actions; each does nothing while validateMenuItem refuses its item.
  void getProAction();
  void checkForUpdates();
  void showAboutPanel();
  void preferences();
  void openDocument();
  void hide();
  // Whether the item (an identifier of PQApplicationMenu) is enabled now: Open while the
  // screen can show its open panel, "Pressola Pro" once the start-up is idle and no job
  // runs; every other item always.
  bool validateMenuItem(const std::string& identifier) const;

  // Asks the application to terminate, as the Quit item, the window's close button and a
  // declined licence do: at once while no work runs, else after the user confirms.
  void terminate();
  PQTerminateReply applicationShouldTerminate();
  // The answer to a PQTerminateReply::Later: true goes on to the orderly quit.
  void replyToApplicationShouldTerminate(bool shouldTerminate);
  // A quit signal: open modal sessions end (the quit goes on whatever they answer), no
  // question is asked and no "ExitBtnPressed" is sent. Later calls change nothing.
  void quitOnSignal();
  bool isQuitting() const { return stage_ >= Stage::Quitting; }
  // Saves the statistics and posts the "Shutdown" event.
  void applicationWillTerminate();

  // A later start of the program asked this one to come forward.
  void raiseMainWindow();

 private:
  PQApplicationMenuHooks menuHooks();
  void attachMenuToWindow();
  // Puts the screen up; its completion reaches `then` once, and only while it is current.
  void showPrompt(const std::shared_ptr<PQPromptViewController>& prompt, std::function<void(int)> then,
                  bool showWindow);
  void runAgreementState();
  void runNewsletterState();
  void runRatingState();
  void runUpgradeState();
  void upgradePromptDidEnd(int result);
  void startupDidBecomeIdle();
  void beginOrderlyQuit(bool endModalSessions);
  void quitWhenCoreIsIdle();
  void finishQuit();
  // The call, made only while this delegate lives (for calls that may come after it).
  std::function<void()> whileAlive(std::function<void()> call) const;

  // Gone with the delegate: what whileAlive made stops calling it.
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
  PQAppDelegateParts parts_;
  PQWindowController* windowController_;
  std::shared_ptr<PQScoreKeeper> scoreKeeper_;
  PQCrashReporter reporter_;
  std::unique_ptr<PQApplicationMenu> menu_;
  QPointer<QWidget> menuWindow_;
  int32_t startupState_ = PQStartupStateBegin;
  bool needToProcessPullNotifications_ = false;
  // One way only; a quit signal may come before the start-up, which then never runs.
  enum class Stage { Launching, StartedUp, Quitting, Quit };
  Stage stage_ = Stage::Launching;
  // The "still in progress" question is up.
  bool askingToTerminate_ = false;
  // Owners of the main executor's calls: the start-up states, the quit's steps.
  const char stateCalls_ = 0;
  const char quitCalls_ = 0;
};
