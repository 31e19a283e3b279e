/*
 * Drives the updater against a local TLS server and records the alerts it shows and the pages it
 * opens. A test sets the body and status to serve, starts a check and lets the event loop run
 * until the fetch has ended. A check by the user always ends in an alert, while a background check
 * speaks up just for a newer version and holds that alert until the gate set by setMayPresent is
 * open.
 */
#include "pqdesktop/PQSoftwareUpdater.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "desktop_ui_test_support.h"
#include "pqdesktop/PQUpdateFeed.h"
#include "pqplatform/user_defaults.h"
#include "pqservices/PQBundleInfo.h"
#include "pqservices/PQServiceEndpoints.h"
#include "services_test_support.h"
#include "tls_test_server.h"

namespace {

const QString kNewer = "A newer version of Pressola is available.";
const QString kUpToDate = "Pressola is up to date.";
const QString kFailed = "Could not check for updates.";

// This build's version with its last part moved by one; an older one needs a part to take from.
std::string shifted_version(int step) {
  // Moving up changes the last part: 1.2.0 becomes 1.2.1. Moving down steps back over zero parts
  // first, so 1.2.0 becomes 1.1.0, which is older even though no part was borrowed from.
  auto parts = *pq_parse_version(PQSoftwareUpdater::currentVersion());
  size_t at = parts.size() - 1;
  if (step < 0)
    while (at > 0 && parts[at] == 0) --at;
  parts[at] = step < 0 ? parts[at] - 1 : parts[at] + 1;
  std::string text;
  for (const uint64_t part : parts) {
    if (!text.empty()) text += '.';
    text += std::to_string(part);
  }
  return text;
}

// The texts go in unescaped, so neither may hold a quote or a backslash.
std::string feed(const std::string& version, const std::string& page) {
  return "{\"version\": \"" + version + "\", \"page\": \"" + page + "\"}";
}

class SoftwareUpdaterTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // The handler runs on a server thread while the test changes the answer on its own, so both
    // sides take the mutex.
    server_.http().Get(PQSoftwareUpdater::kFeedPath, [this](const httplib::Request&, httplib::Response& response) {
      std::lock_guard lock(mutex_);
      response.status = status_;
      response.set_content(body_, "application/json");
    });
    server_.start();
    server_.trust();
    // Points the updater at the local server; this setting is also the host that a page must be on
    // to be offered.
    pq::UserDefaults::standard()->setString(PQServiceEndpoints::kUpdateHostKey, server_.host());
  }

  void serve(const std::string& body, int status = 200) {
    std::lock_guard lock(mutex_);
    body_ = body;
    status_ = status;
  }
  std::string page(const std::string& path = "/pressola/download") const { return server_.url(path); }

  // Runs until the updater's fetch ended, then a little longer for whatever it posts.
  void settle(PQSoftwareUpdater& updater) {
    // Ending here at once would let the tests that expect silence pass before a posted alert had
    // its chance to appear.
    EXPECT_TRUE(runUntil([&] { return !updater.isChecking(); }));
    runFor(0.05);
  }

  TlsTestServer server_;
  std::mutex mutex_;
  std::string body_;
  int status_ = 200;
  LaunchRecorder launches_;
};

TEST_F(SoftwareUpdaterTest, TheUsersCheckAnswersEveryOutcomeAndOpensOnlyAPageOnTheUpdateHost) {
  // Checked first because the version helper takes the parsed value without looking.
  ASSERT_TRUE(pq_parse_version(PQSoftwareUpdater::currentVersion()));
  const std::string current = PQSoftwareUpdater::currentVersion();
  const std::string newer = shifted_version(+1);
  const std::string padding(PQSoftwareUpdater::kFeedCap, ' ');
  // Spaces after a JSON value do not change it, so the feed can be filled up to exactly the cap:
  // one of 70 bytes gets kFeedCap - 70 spaces. The row that adds one more space has to fail, which
  // fixes the limit to the byte.
  const std::string atCap = feed(newer, page()) + padding.substr(0, PQSoftwareUpdater::kFeedCap - feed(newer, page()).size());
  struct Case {
    const char* name;
    std::string body;
    int status;
    QString answer;  // the button chosen
    QString message;
    // The buttons show whether the page was accepted. A newer version is still announced when its
    // page is absent, on another host or not over https, but then there is just "Later" to choose.
    std::vector<QString> buttons;
    std::vector<QString> opened;
  };
  // Version parts that are absent count as zero: the current version with ".1" added is newer, and
  // with ".0" added it is equal.
  const std::vector<Case> cases = {
      {"newer, open", feed(newer, page()), 200, "Open Page", kNewer, {"Open Page", "Later"}, {QString::fromStdString(page())}},
      {"newer, later", feed(newer, page()), 200, "Later", kNewer, {"Open Page", "Later"}, {}},
      {"newer, exactly at the cap", atCap, 200, "Open Page", kNewer, {"Open Page", "Later"}, {QString::fromStdString(page())}},
      {"newer by a part of its own", feed(current + ".1", page()), 200, "Later", kNewer, {"Open Page", "Later"}, {}},
      {"newer, page off the update host", feed(newer, "https://elsewhere.example/pressola"), 200, "", kNewer, {"Later"}, {}},
      {"newer, page over http", feed(newer, "http://" + server_.host() + "/pressola"), 200, "", kNewer, {"Later"}, {}},
      {"newer, no page", "{\"version\": \"" + newer + "\"}", 200, "", kNewer, {"Later"}, {}},
      {"equal", feed(current, page()), 200, "", kUpToDate, {"OK"}, {}},
      {"equal, with a zero part more", feed(current + ".0", page()), 200, "", kUpToDate, {"OK"}, {}},
      {"older", feed(shifted_version(-1), page()), 200, "", kUpToDate, {"OK"}, {}},
      {"malformed JSON", "{\"version\": \"9.0\", ", 200, "", kFailed, {"OK"}, {}},
      {"no version number", feed("9.0-beta", page()), 200, "", kFailed, {"OK"}, {}},
      {"a number, not text", "{\"version\": 9}", 200, "", kFailed, {"OK"}, {}},
      {"over 64 KiB", atCap + " ", 200, "", kFailed, {"OK"}, {}},
      {"not found", feed(newer, page()), 404, "", kFailed, {"OK"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The launch recorder belongs to the fixture and outlives the pass, unlike the alert recorder
    // and the updater, so it has to be emptied.
    launches_.clear();
    AlertRecorder alerts(c.answer);
    serve(c.body, c.status);
    PQSoftwareUpdater updater;
    updater.checkForUpdates();
    // The check counts as running as soon as the call returns; otherwise the wait below could end
    // before the fetch began.
    EXPECT_TRUE(updater.isChecking());
    settle(updater);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].message, c.message);
    EXPECT_EQ(alerts.shown()[0].buttons, c.buttons);
    EXPECT_EQ(launches_.openedURLs(), c.opened);
    // Nothing was started besides the opened page.
    EXPECT_EQ(launches_.startCount(), c.opened.size());
  }
  for (const auto& request : server_.requests()) {
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/pressola/version.json");
  }
  // One request per row, so a failed answer such as the 404 is not tried again.
  EXPECT_EQ(server_.requests().size(), cases.size());
}

TEST_F(SoftwareUpdaterTest, TheBackgroundCheckAlertsOnlyForANewerVersionAndOnlyOnceTheGateOpens) {
  AlertRecorder alerts("Later");
  // Nothing new, or no answer: not a word, gate open or not.
  for (const std::string& body : {feed(PQSoftwareUpdater::currentVersion(), page()), std::string("{")}) {
    serve(body);
    PQSoftwareUpdater updater;
    // The gate is open here, so the silence comes from the answer itself and not from a held
    // alert.
    updater.setMayPresent(true);
    updater.resetUpdateCycle();
    updater.checkForUpdatesInBackground();
    EXPECT_TRUE(updater.isChecking());
    settle(updater);
    EXPECT_FALSE(updater.holdsAlert());
  }
  EXPECT_TRUE(alerts.shown().empty());

  // A newer version waits behind the closed gate, and comes on a turn of its own once it opens.
  serve(feed(shifted_version(+1), page()));
  PQSoftwareUpdater updater;
  updater.resetUpdateCycle();
  updater.checkForUpdatesInBackground();
  settle(updater);
  // More time with the gate closed shows that the alert is kept back and not just late.
  runFor(0.2);
  EXPECT_TRUE(alerts.shown().empty());
  EXPECT_TRUE(updater.holdsAlert());
  updater.setMayPresent(true);
  // Opening the gate must not show the alert inside the call; it comes once the event loop runs.
  EXPECT_TRUE(alerts.shown().empty());
  runFor(0.05);
  ASSERT_EQ(alerts.shown().size(), 1u);
  EXPECT_EQ(alerts.shown()[0].message, kNewer);
  EXPECT_FALSE(updater.holdsAlert());
  // Once told, it does not come again.
  updater.setMayPresent(false);
  updater.setMayPresent(true);
  runFor(0.05);
  EXPECT_EQ(alerts.shown().size(), 1u);

  // With the gate open already, the alert follows the answer.
  updater.checkForUpdatesInBackground();
  // The gate is still open from above. A new check that finds the same version tells of it again,
  // so what is told once is the result of one check, not the version.
  settle(updater);
  EXPECT_EQ(alerts.shown().size(), 2u);
  EXPECT_TRUE(launches_.openedURLs().empty());
}

TEST_F(SoftwareUpdaterTest, TheUsersCheckTakesOverFromABackgroundCheckSoOnlyOneAlertComes) {
  AlertRecorder alerts("Later");
  serve(feed(shifted_version(+1), page()));
  PQSoftwareUpdater updater;
  updater.checkForUpdatesInBackground();
  settle(updater);
  // The gate was never opened, so the found version is waiting when the user asks.
  ASSERT_TRUE(updater.holdsAlert());
  updater.checkForUpdates();
  updater.checkForUpdates();  // the first is still running: nothing more
  settle(updater);
  // The user's own check shows its alert although the gate is closed.
  ASSERT_EQ(alerts.shown().size(), 1u);
  updater.setMayPresent(true);
  runFor(0.05);
  // Opening the gate now brings nothing more, since the user's check has replaced the held alert.
  EXPECT_EQ(alerts.shown().size(), 1u);
  // One fetch for the background check and one for the user's; the repeated call added none.
  EXPECT_EQ(server_.requests().size(), 2u);

  // A reset forgets what a background check found.
  updater.checkForUpdatesInBackground();
  // The reset comes while the fetch is running and ends the check at once. The gate is open, so a
  // late answer that still counted would show up as a second alert in the time given below.
  updater.resetUpdateCycle();
  EXPECT_FALSE(updater.isChecking());
  runFor(0.3);
  EXPECT_EQ(alerts.shown().size(), 1u);
}

TEST_F(SoftwareUpdaterTest, WithoutAUsableUpdateHostOnlyTheUsersCheckSaysSoAndNothingIsFetched) {
  AlertRecorder alerts;
  // The second value names the server that is running, but with a scheme in front, and the setting
  // takes a bare host. That makes the empty request list at the end meaningful.
  for (const std::string& host : {std::string(""), std::string("https://" + server_.host())}) {
    pq::UserDefaults::standard()->setString(PQServiceEndpoints::kUpdateHostKey, host);
    // The recorder is shared by both passes, so the counts are compared with what was there
    // before.
    const size_t before = alerts.shown().size();
    PQSoftwareUpdater updater;
    updater.setMayPresent(true);
    updater.checkForUpdatesInBackground();
    runFor(0.05);
    EXPECT_EQ(alerts.shown().size(), before);
    updater.checkForUpdates();
    // With no fetch to wait for, the alert is there as soon as the call returns.
    ASSERT_EQ(alerts.shown().size(), before + 1);
    EXPECT_EQ(alerts.shown().back().message, kFailed);
  }
  EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
