/*
 * Drives a PQAppDelegate through a launch with each outside effect replaced by a counter, a list
 * or a canned reply held in the fixture. A test sets those replies, calls start(), then run(),
 * which steps the virtual clock and notes each new screen in screens_. An entry in answers_ acts
 * on a screen by name, so a chain of launch screens plays out without real time passing. The parts
 * capture the fixture itself, so replies changed after start() still take effect.
 */
#include "app_delegate_test_support.h"

#include <QString>

#include "pqcore/PQCore.h"
#include "pqplatform/main_executor.h"
#include "pqplatform/user_defaults.h"
#include "pqservices/PQPullNotificationStorage.h"
#include "pqui/PQButton.h"
#include "pqui/PQGetProController.h"
#include "pqui/PQImageDrawings.h"
#include "pqui/PQNewsletterSignupController.h"
#include "pqui/PQRatingPromptController.h"
#include "pquikit/view.h"
#include "services_test_support.h"

StandInMainScreen::StandInMainScreen() : view_(new pq::kit::View(pq::kit::Rect(0, 0, 420, 300))) {}

// The window hands the view back when it closes; the screen deletes it.
StandInMainScreen::~StandInMainScreen() { delete view_; }

bool StandInMainScreen::viewControllerCanTerminate() { return !PQCore::sharedCore().isBusy(); }

void StandInMainScreen::terminateViewController() {
  ++terminations;
  PQCore::sharedCore().abortOperation();
}

void AppDelegateTest::SetUp() {
  TempHomeTest::SetUp();
  empty_service_hosts();
  PQPullNotificationStorage::resetSharedStorage();
  pq::set_main_executor(clock_.shared());
  pq_register_image_drawings();
  PQAnalytics::setSharedAnalytics(analytics_);
  windows_ = std::make_unique<PQWindowController>();
  licenseNeeded_ = false;
  licenseAccepted_ = true;
  notification_.reset();
  notificationsRun_ = mainScreensMade_ = exits_ = 0;
  notificationShownOver_.clear();
  aboutPanels_.clear();
  preferencesWindows_.clear();
  screens_.clear();
  answers_.clear();
  noted_.reset();
}

void AppDelegateTest::TearDown() {
  // The delegate holds a raw pointer to the window controller, so it must go before windows_.
  delegate_.reset();
  windows_.reset();
  // The core and the analytics are shared by the whole process, so what a test put into them is
  // taken out again here before the next one starts.
  PQCore::sharedCore().setEngine(nullptr);
  PQCore::sharedCore().setScoreKeeper(PQScoreKeeper::sharedScoreKeeper());
  PQAnalytics::setSharedAnalytics(nullptr);
  pq::set_main_executor(nullptr);
  PQPullNotificationStorage::resetSharedStorage();
  TempHomeTest::TearDown();
}

void AppDelegateTest::start() {
  keeper_ = std::make_shared<PQScoreKeeper>();
  PQAppDelegateParts parts;
  parts.windowController = windows_.get();
  parts.scoreKeeper = keeper_;
  parts.licensePanelNeeded = [this] { return licenseNeeded_; };
  parts.runLicensePanel = [this] {
    screens_.push_back("license");
    // Acceptance clears the need, so a later check finds no panel to run; a refusal leaves it set.
    licenseNeeded_ = !licenseAccepted_;
    return licenseAccepted_;
  };
  parts.newMainController = [this] {
    ++mainScreensMade_;
    auto screen = std::make_shared<StandInMainScreen>();
    // Only a weak reference is kept, so the fixture does not prolong the screen's life and a test
    // can see when it has been released.
    mainScreen_ = screen;
    return screen;
  };
  parts.applicableNotification = [this] { return notification_; };
  parts.runNotification = [this](const PQPullNotification&) {
    ++notificationsRun_;
    notificationShownOver_ = currentScreen();
  };
  parts.runAboutPanel = [this](pq::kit::Point point) { aboutPanels_.push_back(point); };
  parts.runPreferences = [this](pq::kit::Point point) { preferencesWindows_.push_back(point); };
  parts.exitApplication = [this] { ++exits_; };
  // On a second start() in one test the new delegate is built before this assignment destroys the
  // old one, and both use the same windows_.
  delegate_ = std::make_unique<PQAppDelegate>(std::move(parts));
  delegate_->applicationDidFinishLaunching();
}

std::string AppDelegateTest::currentScreen() const {
  PQViewController* screen = windows_->viewController().get();
  if (!screen) return "";
  if (dynamic_cast<PQNewsletterSignupController*>(screen)) return "newsletter";
  if (dynamic_cast<PQRatingPromptController*>(screen)) return "rating";
  if (auto* upgrade = dynamic_cast<PQGetProController*>(screen))
    return "upgrade " + std::to_string(upgrade->promptType());
  if (dynamic_cast<StandInMainScreen*>(screen)) return "main";
  return "?";
}

void AppDelegateTest::run(double seconds) {
  // Rounds to the nearest whole frame: 0.01 s is 0.6 of a frame and runs one, 0.005 s is 0.3 and
  // runs none.
  const int frames = static_cast<int>(seconds * 60 + 0.5);
  for (int i = 0; i < frames; ++i) {
    clock_.advance(1.0 / 60);
    const std::shared_ptr<PQViewController>& screen = windows_->viewController();
    if (!screen) continue;
    const std::string name = currentScreen();
    // noted_ is weak, so a screen that has been destroyed locks to null and its successor counts
    // as new even if it lands at the same address.
    if (screen != noted_.lock()) {
      screens_.push_back(name);
      noted_ = screen;
      answered_ = false;
    }
    // Answered once its switch is over, as a user would.
    if (!answered_ && !windows_->isSwitching()) {
      // Set before the lookup, so a screen gets at most one answer, and one without an entry is
      // not looked up again on each frame.
      answered_ = true;
      if (const auto answer = answers_.find(name); answer != answers_.end()) answer->second();
    }
  }
}

bool AppDelegateTest::press(const char* buttonName) {
  PQViewController* screen = windows_->viewController().get();
  auto* button = screen && screen->view() ? screen->view()->findChild<PQButton*>(QString::fromLatin1(buttonName))
                                          : nullptr;
  if (!button || !button->isEnabled() || button->isHidden()) return false;
  return button->sendAction();
}

std::vector<std::string> AppDelegateTest::events() const {
  std::vector<std::string> out;
  for (const auto& event : analytics_->events()) out.push_back(event->category() + "/" + event->action());
  return out;
}

std::shared_ptr<const PQAnalyticsEvent> AppDelegateTest::lastEvent(const std::string& categoryAction) const {
  // The loop does not stop at a match, so the latest event wins; null means none was posted.
  std::shared_ptr<const PQAnalyticsEvent> found;
  for (const auto& event : analytics_->events())
    if (event->category() + "/" + event->action() == categoryAction) found = event;
  return found;
}
