// What the application delegate's tests share: a fresh home with every service host
// empty, the virtual clock as main executor and animation clock, recorded analytics,
// pages and alerts, a window controller of the test's own, and a stand-in main screen.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "desktop_settings_support.h"
#include "desktop_ui_test_support.h"
#include "pqcore/PQAnalytics.h"
#include "pqcore/PQScoreKeeper.h"
#include "pqdesktop/PQAppDelegate.h"
#include "pqui/PQViewController.h"
#include "pqui/PQWindowController.h"
#include "test_support.h"
#include "ui_test_support.h"

// The main drop screen as far as the delegate sees it: quits at once unless the job core
// is busy, aborts the job when its window closes, and offers its open panel.
class StandInMainScreen : public PQViewController {
 public:
  StandInMainScreen();
  ~StandInMainScreen() override;

  bool canOpen = true;
  int openPanelsShown = 0;
  int terminations = 0;

  pq::kit::View* view() override { return view_; }
  pq::kit::View* viewWithContentScale(double) override { return view_; }
  bool viewControllerCanTerminate() override;
  void terminateViewController() override;
  std::string viewControllerWindowTitle() override { return "Pressola"; }
  void willShowView() override {}
  void didShowView() override {}
  void willRemoveView() override {}
  bool wantsZeroFrame() override { return true; }
  pq::kit::Point windowCenterForScreenFrame(const pq::kit::Rect& screenFrame) override { return screenFrame.center(); }
  bool isMainViewController() override { return true; }
  bool wantsSheets() override { return true; }
  bool canShowOpenPanel() override { return canOpen; }
  void showOpenPanel() override { ++openPanelsShown; }

 private:
  pq::kit::View* view_;
};

class AppDelegateTest : public TempHomeTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static void seed(const nlohmann::json& settings) { seed_settings(settings); }
  static std::optional<nlohmann::json> stored(const std::string& key) { return stored_setting(key); }

  // A delegate over this test's parts, told that the launch finished.
  void start();
  // Runs the virtual clock a frame at a time; every screen that comes up is noted, and
  // answered by the answer for its name once its switch is done.
  void run(double seconds);
  // The current screen's name: "newsletter", "rating", "upgrade N", "main", or "".
  std::string currentScreen() const;
  // A click as the user makes it: only a shown, enabled button named so acts.
  bool press(const char* buttonName);
  // "Category/Action" of every event posted so far.
  std::vector<std::string> events() const;
  std::shared_ptr<const PQAnalyticsEvent> lastEvent(const std::string& categoryAction) const;

  pq::test::VirtualAnimationClock clock_;
  std::shared_ptr<PQRecordingAnalytics> analytics_ = std::make_shared<PQRecordingAnalytics>();
  LaunchRecorder pages_;
  std::unique_ptr<PQWindowController> windows_;
  std::shared_ptr<PQScoreKeeper> keeper_;
  std::unique_ptr<PQAppDelegate> delegate_;

  // What the parts saw and answer.
  bool licenseNeeded_ = false;
  bool licenseAccepted_ = true;
  std::optional<PQPullNotification> notification_;
  int notificationsRun_ = 0;
  std::string notificationShownOver_;  // the screen current when the last one ran
  int mainScreensMade_ = 0;
  std::vector<pq::kit::Point> aboutPanels_;
  std::vector<pq::kit::Point> preferencesWindows_;
  int exits_ = 0;
  std::weak_ptr<StandInMainScreen> mainScreen_;

  std::vector<std::string> screens_;  // in the order they came up ("license" for the panel)
  std::map<std::string, std::function<void()>> answers_;

 private:
  std::weak_ptr<PQViewController> noted_;
  bool answered_ = false;
};
