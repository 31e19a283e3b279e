// The start-up states on the virtual clock: which screens come up in which order from the
// settings an earlier launch left, what each answer stores, and the menu's validation.
#include <gtest/gtest.h>

#include <QTimer>

#include "app_delegate_test_support.h"
#include <chrono>
#include <thread>

#include "pqcore/PQCore.h"
#include "pqdesktop/PQSoftwareUpdater.h"
#include "pqplatform/user_defaults.h"
#include "pqservices/PQServiceEndpoints.h"
#include "tls_test_server.h"
#include "pqplatform/notification_center.h"
#include "pqservices/PQPullNotificationManager.h"
#include "pqui/PQGetProController.h"
#include "pqui/PQNewsletterSignupController.h"
#include "pquikit/modal.h"
#include "pquikit/window.h"

namespace {

using nlohmann::json;
using Screens = std::vector<std::string>;

class StartupStatesTest : public AppDelegateTest {
 protected:
  // The answers of a user who accepts the licence, skips the newsletter and rates.
  void answerLikeAUser(const char* upgradeButton = "right_button") {
    answers_["newsletter"] = [this] { EXPECT_TRUE(press("skip_button")); };
    answers_["rating"] = [this] { EXPECT_TRUE(press("rate_button")); };
    for (int type = 1; type <= 4; ++type)
      answers_["upgrade " + std::to_string(type)] = [this, upgradeButton] { EXPECT_TRUE(press(upgradeButton)); };
  }

  // The current prompt's completion, called as the screen itself would.
  void complete(int result) {
    auto* prompt = dynamic_cast<PQPromptViewController*>(windows_->viewController().get());
    ASSERT_NE(prompt, nullptr);
    prompt->completion()(result);
  }

  void postReady() {
    pq::NotificationCenter::defaultCenter().post(PQPullNotificationManager::kReadyNotification, nullptr);
  }
};

struct StartupCase {
  const char* name;
  json seeds;
  bool licenseNeeded;
  const char* upgradeButton;  // the answer to an upgrade page
  Screens screens;
  json storedAfterQuit;  // null: the key is absent
};

TEST_F(StartupStatesTest, SeededSettingsGiveTheScreensInOrderAndTheAnswersAreStored) {
  const json done = true;
  const std::vector<StartupCase> cases = {
      {"fresh", json::object(), true, "right_button", {"license", "newsletter", "main"},
       {{"did-prompt-newsletter", true}, {"PQLaunchCount", 1}, {"did-rate-app", nullptr},
        {"PQLastGetPromptType", nullptr}}},
      // Level 2 over 1: the rating prompt, and no upgrade page in the same launch, due as it is.
      {"saving level rose",
       {{"did-prompt-newsletter", done}, {"PQTotalInputKey", 600000000}, {"PQTotalOutputKey", 0},
        {"last-known-savings", 1}, {"PQLaunchCount", 9}},
       false, "right_button", {"rating", "main"},
       {{"did-rate-app", true}, {"PQLaunchCount", 10}, {"PQLastGetPromptType", nullptr}}},
      {"saving level not above the last known",
       {{"did-prompt-newsletter", done}, {"PQTotalInputKey", 600000000}, {"last-known-savings", 2}},
       false, "right_button", {"main"}, {{"did-rate-app", nullptr}}},
      {"launch 10 after 5: the next page",
       {{"did-prompt-newsletter", done}, {"PQLaunchCount", 9}, {"PQLaunchCountAtLastGetProShowing", 5},
        {"PQLastGetPromptType", 1}},
       false, "right_button", {"upgrade 2", "main"},
       {{"PQLastGetPromptType", 2}, {"PQLaunchCountAtLastGetProShowing", 10}, {"PQDontShowGetProPrompt", nullptr}}},
      {"launch 9 after 5: none",
       {{"did-prompt-newsletter", done}, {"PQLaunchCount", 8}, {"PQLaunchCountAtLastGetProShowing", 5},
        {"PQLastGetPromptType", 1}},
       false, "right_button", {"main"}, {{"PQLastGetPromptType", 1}, {"PQLaunchCountAtLastGetProShowing", 5}}},
      {"type 4: none", {{"did-prompt-newsletter", done}, {"PQLaunchCount", 20}, {"PQLastGetPromptType", 4}}, false,
       "right_button", {"main"}, {{"PQLastGetPromptType", 4}}},
      // An unsigned difference: a count below the stored one is far apart.
      {"launch count below the stored one",
       {{"did-prompt-newsletter", done}, {"PQLaunchCount", 2}, {"PQLaunchCountAtLastGetProShowing", 7}}, false,
       "right_button", {"upgrade 1", "main"},
       {{"PQLastGetPromptType", 1}, {"PQLaunchCountAtLastGetProShowing", 3}}},
      {"Don't Show Again", {{"did-prompt-newsletter", done}, {"PQLaunchCount", 4}}, false, "left_button",
       {"upgrade 1", "main"},
       {{"PQDontShowGetProPrompt", true}, {"PQLastGetPromptType", 1}, {"PQLaunchCountAtLastGetProShowing", 5}}},
      {"never again once declined",
       {{"did-prompt-newsletter", done}, {"PQLaunchCount", 30}, {"PQLastGetPromptType", 1},
        {"PQDontShowGetProPrompt", true}},
       false, "right_button", {"main"}, {{"PQLastGetPromptType", 1}}},
  };
  for (const StartupCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    seed(c.seeds);
    licenseNeeded_ = c.licenseNeeded;
    answerLikeAUser(c.upgradeButton);
    start();
    run(PQAppDelegate::kStartupDelay - 0.1);
    EXPECT_TRUE(screens_.empty()) << "nothing before the start-up delay";
    run(5.0);
    EXPECT_EQ(screens_, c.screens);
    EXPECT_EQ(delegate_->startupState(), PQStartupStateIdle);
    EXPECT_EQ(mainScreensMade_, 1);

    delegate_->terminate();
    run(1.5);
    EXPECT_EQ(exits_, 1);
    for (const auto& [key, value] : c.storedAfterQuit.items()) {
      const auto got = stored(key);
      if (value.is_null()) {
        EXPECT_FALSE(got) << key << " is " << got->dump();
      } else {
        EXPECT_EQ(got.value_or(json()), value) << key;
      }
    }
  }
}

TEST_F(StartupStatesTest, TheNewsletterComesBackAfterBackAndOnlyTheFirstAnswerOfTheCurrentScreenCounts) {
  start();
  run(1.5);
  ASSERT_EQ(currentScreen(), "newsletter");
  const auto first = windows_->viewController();
  const auto firstCompletion = dynamic_cast<PQPromptViewController&>(*first).completion();

  complete(1);  // BACK: the newsletter state once more, on a new screen
  run(1.0);
  ASSERT_EQ(currentScreen(), "newsletter");
  EXPECT_NE(windows_->viewController(), first);
  firstCompletion(0);  // the first screen, no longer current, answers late
  run(1.0);
  EXPECT_EQ(currentScreen(), "newsletter");

  const auto second = dynamic_cast<PQPromptViewController&>(*windows_->viewController()).completion();
  second(0);
  second(0);
  run(1.0);
  second(0);
  run(1.0);
  EXPECT_EQ(screens_, (Screens{"newsletter", "newsletter", "main"}));
  EXPECT_EQ(mainScreensMade_, 1);
  EXPECT_EQ(delegate_->startupState(), PQStartupStateIdle);

  // A result the newsletter does not give moves nothing.
  TearDown();
  SetUp();
  start();
  run(1.5);
  const auto shown = windows_->viewController();
  complete(7);
  run(1.0);
  EXPECT_EQ(windows_->viewController(), shown);
  EXPECT_EQ(delegate_->startupState(), PQStartupStateNewsletter);
}

TEST_F(StartupStatesTest, ANotificationReadyDuringThePromptsRunsOnceAfterTheMainScreenAndOneLaterAtOnce) {
  notification_ = PQPullNotification();
  start();
  run(1.5);
  ASSERT_EQ(currentScreen(), "newsletter");
  postReady();
  postReady();
  EXPECT_TRUE(delegate_->needToProcessPullNotifications());
  run(1.0);
  EXPECT_EQ(notificationsRun_, 0);

  complete(0);
  run(1.0);
  EXPECT_EQ(screens_, (Screens{"newsletter", "main"}));
  EXPECT_EQ(notificationsRun_, 1);
  EXPECT_EQ(notificationShownOver_, "main");
  EXPECT_FALSE(delegate_->needToProcessPullNotifications());

  postReady();
  EXPECT_EQ(notificationsRun_, 2);

  // None applies: nothing runs.
  notification_.reset();
  postReady();
  EXPECT_EQ(notificationsRun_, 2);
}

TEST_F(StartupStatesTest, OpenFollowsTheScreenAndTheUpgradeItemWaitsForTheIdleStartUp) {
  start();
  run(1.5);
  ASSERT_EQ(currentScreen(), "newsletter");
  PQApplicationMenu* menu = delegate_->applicationMenu();
  ASSERT_NE(menu, nullptr);
  // A prompt has no open panel; during the start-up the upgrade page would replace the prompt.
  EXPECT_FALSE(delegate_->validateMenuItem(PQApplicationMenu::kOpenItem));
  EXPECT_FALSE(delegate_->validateMenuItem(PQApplicationMenu::kGetProItem));
  EXPECT_FALSE(menu->menu().performItem(PQApplicationMenu::kGetProItem));
  EXPECT_FALSE(menu->menu().performItem(PQApplicationMenu::kOpenItem));
  delegate_->getProAction();
  run(1.0);
  EXPECT_EQ(currentScreen(), "newsletter");
  EXPECT_TRUE(delegate_->validateMenuItem(PQApplicationMenu::kAboutItem));

  complete(0);
  run(1.0);
  ASSERT_EQ(currentScreen(), "main");
  auto main = mainScreen_.lock();
  ASSERT_TRUE(main);
  EXPECT_TRUE(menu->menu().performItem(PQApplicationMenu::kOpenItem));
  EXPECT_EQ(main->openPanelsShown, 1);
  main->canOpen = false;
  EXPECT_FALSE(menu->menu().performItem(PQApplicationMenu::kOpenItem));
  EXPECT_EQ(main->openPanelsShown, 1);

  // Idle and no job: the general page, and after it a new main screen.
  ASSERT_TRUE(delegate_->validateMenuItem(PQApplicationMenu::kGetProItem));
  EXPECT_TRUE(menu->menu().performItem(PQApplicationMenu::kGetProItem));
  run(1.0);
  EXPECT_EQ(currentScreen(), "upgrade 0");
  EXPECT_FALSE(delegate_->validateMenuItem(PQApplicationMenu::kOpenItem));
  EXPECT_TRUE(press("left_button"));  // BACK
  run(1.0);
  EXPECT_EQ(currentScreen(), "main");
  EXPECT_EQ(mainScreensMade_, 2);

  // The About panel hangs from the window of a screen that wants sheets.
  EXPECT_TRUE(menu->menu().performItem(PQApplicationMenu::kAboutItem));
  ASSERT_EQ(aboutPanels_.size(), 1u);
  const pq::kit::Rect frame = windows_->window().frame();
  EXPECT_EQ(aboutPanels_[0], (pq::kit::Point{frame.midX(), frame.maxY() - 60}));
  // The preferences are centred on the screen, whatever the screen.
  EXPECT_TRUE(menu->menu().performItem(PQApplicationMenu::kPreferencesItem));
  EXPECT_EQ(preferencesWindows_, (std::vector<pq::kit::Point>{{0, 0}}));
  // Right-click, F10 and the Menu key open the menu on the main window.
  EXPECT_NE(windows_->window().findChild<QObject*>("pq-application-menu-opener"), nullptr);
}

TEST_F(StartupStatesTest, ANewerVersionFoundAtStartIsToldOnlyOnceTheStartUpIsIdle) {
  TlsTestServer server;
  server.http().Get(PQSoftwareUpdater::kFeedPath, [](const httplib::Request&, httplib::Response& response) {
    response.set_content("{\"version\": \"999.0\"}", "application/json");
  });
  server.start();
  server.trust();
  pq::UserDefaults::standard()->setString(PQServiceEndpoints::kUpdateHostKey, server.host());
  AlertRecorder alerts("Later");
  start();
  run(1.5);
  ASSERT_EQ(currentScreen(), "newsletter");
  // The answer comes on the HTTP client's thread, in real time.
  for (int i = 0; i < 400 && (PQSoftwareUpdater::sharedUpdater().isChecking() || server.requests().empty()); ++i) {
    run(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  run(0.5);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_TRUE(PQSoftwareUpdater::sharedUpdater().holdsAlert());
  EXPECT_TRUE(alerts.shown().empty()) << "never over a prompt";

  complete(0);
  run(1.0);
  EXPECT_EQ(currentScreen(), "main");
  ASSERT_EQ(alerts.shown().size(), 1u);
  EXPECT_EQ(alerts.shown()[0].message, "A newer version of Pressola is available.");
}

TEST_F(StartupStatesTest, AStateDueDuringAModalSessionWaitsForItToClose) {
  start();
  pq::kit::Window other(pq::kit::Rect(100, 100, 200, 100));
  std::string duringSession = "unset";
  QTimer::singleShot(0, [&] {
    run(2.0);  // the start-up falls due inside the session
    duringSession = currentScreen();
    pq::kit::ModalSession::stop();
  });
  pq::kit::ModalSession::run(other);
  other.orderOut();
  EXPECT_EQ(duringSession, "");
  run(0.5);
  EXPECT_EQ(currentScreen(), "newsletter");
}

TEST_F(StartupStatesTest, ADeclinedLicenceQuitsAndNoStateRunsAfterIt) {
  licenseNeeded_ = true;
  licenseAccepted_ = false;
  start();
  run(3.0);
  EXPECT_EQ(screens_, (Screens{"license"}));
  EXPECT_TRUE(delegate_->isQuitting());
  EXPECT_EQ(exits_, 1);
  EXPECT_EQ(stored("PQLaunchCount"), json(1));
  EXPECT_FALSE(stored("did-prompt-newsletter"));
  EXPECT_FALSE(windows_->hasWindow());
}

}  // namespace
