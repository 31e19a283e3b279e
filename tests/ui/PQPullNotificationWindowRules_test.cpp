// What the notification window decides without showing a page: its frame, what its page
// may load or hand to the browser, which certificate error it overlooks, and that it shows
// nothing while the web host cannot be reached. The page itself is tested in webengine/.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "pqplatform/main_executor.h"
#include "pqplatform/user_defaults.h"
#include "pqservices/PQPullNotificationStorage.h"
#include "pqui/PQPullNotificationPolicy.h"
#include "pqui/PQPullNotificationWindow.h"
#include "pquikit/qt_main_executor.h"
#include "prompt_test_support.h"
#include "tls_test_server.h"

namespace {

using pq::kit::Rect;

// The origin is at the bottom left and y grows upwards, so a third of the spare height above the
// window means two thirds of it below. The y values in the table are that lower part, added to the
// bottom of the visible area.
TEST(PQPullNotificationWindow, FrameIsTheRecordsSizeWithinTheScreenCentredAcrossAndAThirdOfTheRestAbove) {
  const Rect primary(0, 0, 1440, 900);
  const Rect second(1440, -124, 1280, 1024);
  struct Case {
    const char* what;
    PQWindowSize size;
    Rect visible;
    Rect frame;
  };
  // On the primary screen 640x480 leaves 800 across and 420 down, so x is 800/2 = 400 and y is
  // 420*2/3 = 280. The default 600x500 leaves 400 down, and 266.67 rounds to 267. On the second
  // screen the screen's own origin is added: x = 1440+320 = 1760 and y = -124+363 = 239. Each
  // dimension is clamped separately, so 2000x300 becomes 1440 wide but keeps its height of 300.
  const std::vector<Case> cases = {
      {"a size", {640, 480}, primary, {400, 280, 640, 480}},
      {"no size: the default frame", {0, 0}, primary, {420, 267, 600, 500}},
      {"a height without a width counts for nothing", {0, 700}, primary, {420, 267, 600, 500}},
      {"larger than the screen", {100000, 100000}, primary, {0, 0, 1440, 900}},
      {"too wide only", {2000, 300}, primary, {0, 400, 1440, 300}},
      {"on the second screen", {640, 480}, second, {1760, 239, 640, 480}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PQPullNotificationWindow::frameForWindowSize(c.size, c.visible), c.frame) << c.what;
  }
}

TEST(PQPullNotificationPolicy, ClicksGoToTheBrowserAndOtherNavigationsStayOnOurHttpsHosts) {
  // One host carries an explicit port and the other none, so the table can check both an exact
  // port match and the https default of 443. Both strings have to parse, because the results are
  // dereferenced unchecked.
  const std::vector<PQServiceHost> hosts = {*PQServiceEndpoints::parseHost("127.0.0.1:8443"),
                                            *PQServiceEndpoints::parseHost("www.pressola.example")};
  using N = PQPullNotificationNavigation;
  struct Case {
    const char* url;
    bool clicked;
    bool mainFrame;
    N expected;
  };
  const std::vector<Case> cases = {
      // Clicked links, in any frame: web addresses leave for the browser, nothing else opens.
      {"https://elsewhere.example/offer?x=1", true, true, N::kOpenInBrowser},
      {"http://elsewhere.example/", true, true, N::kOpenInBrowser},
      {"HTTPS://elsewhere.example/", true, false, N::kOpenInBrowser},
      {"file:///etc/passwd", true, true, N::kRefuse},
      {"javascript:alert(1)", true, true, N::kRefuse},
      {"data:text/html,hello", true, true, N::kRefuse},
      {"mailto:someone@pressola.example", true, true, N::kRefuse},
      {"pressola-test:thing", true, true, N::kRefuse},
      {"http:///no-host", true, true, N::kRefuse},
      // The main frame, not clicked: https on the notification or web host only.
      {"https://127.0.0.1:8443/page", false, true, N::kLoad},
      {"https://www.pressola.example/app/page", false, true, N::kLoad},
      {"https://WWW.Pressola.example:443/", false, true, N::kLoad},
      {"https://127.0.0.1:9999/page", false, true, N::kRefuse},
      {"https://www.pressola.example:8443/", false, true, N::kRefuse},
      {"https://evil.example/", false, true, N::kRefuse},
      {"http://127.0.0.1:8443/page", false, true, N::kRefuse},
      {"https://user@127.0.0.1:8443/page", false, true, N::kRefuse},
      {"file:///etc/passwd", false, true, N::kRefuse},
      {"data:text/html,hello", false, true, N::kRefuse},
      {"about:blank", false, true, N::kRefuse},
      // Sub-frames: https from anywhere.
      {"https://cdn.elsewhere.example/frame", false, false, N::kLoad},
      {"http://127.0.0.1:8443/frame", false, false, N::kRefuse},
      {"file:///etc/passwd", false, false, N::kRefuse},
      {"about:blank", false, false, N::kRefuse},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pq_pull_notification_navigation(QUrl(c.url), c.clicked, c.mainFrame, hosts), c.expected)
        << c.url << (c.clicked ? " clicked" : "") << (c.mainFrame ? " main" : " sub");
  }
  // This address loads in the table above, so only the empty host list can account for the refusal
  // here.
  EXPECT_EQ(pq_pull_notification_navigation(QUrl("https://127.0.0.1:8443/page"), false, true, {}), N::kRefuse)
      << "without usable hosts the page loads nothing";
}

// Two self-signed certificates are made on the spot; the first one's file plays the configured
// trusted certificate. Each refused row changes one condition of the accepted first row, so a
// failure points at the condition that was dropped.
TEST(PQPullNotificationPolicy, OnlyTheTrustedLeafOnLoopbackWithAnUnknownAuthorityIsOverlooked) {
  const std::string folder = std::filesystem::temp_directory_path() / "pq-notification-certificates";
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(make_self_signed_certificate(folder + "/trusted.pem", folder + "/trusted-key.pem"));
  ASSERT_TRUE(make_self_signed_certificate(folder + "/other.pem", folder + "/other-key.pem"));
  // fromPath returns a list, and value(0) gives a null certificate when that list is empty. The
  // null checks below keep an unread file from turning the refusal rows into passes for the wrong
  // reason.
  const QSslCertificate trusted = QSslCertificate::fromPath(QString::fromStdString(folder + "/trusted.pem")).value(0);
  const QSslCertificate other = QSslCertificate::fromPath(QString::fromStdString(folder + "/other.pem")).value(0);
  ASSERT_FALSE(trusted.isNull());
  ASSERT_FALSE(other.isNull());
  const std::string file = folder + "/trusted.pem";
  struct Case {
    const char* what;
    bool unknownAuthority;
    const char* host;
    QList<QSslCertificate> chain;
    std::string file;
    bool accepted;
  };
  // The chain starts with the leaf, and only that first entry is compared with the file. {trusted,
  // other} therefore passes while {other, trusted} fails, although both contain the trusted
  // certificate.
  const std::vector<Case> cases = {
      {"the trusted leaf", true, "127.0.0.1", {trusted}, file, true},
      {"the trusted leaf with more behind it", true, "127.0.0.1", {trusted, other}, file, true},
      {"another leaf carrying the trusted certificate", true, "127.0.0.1", {other, trusted}, file, false},
      {"another leaf", true, "127.0.0.1", {other}, file, false},
      {"another kind of error", false, "127.0.0.1", {trusted}, file, false},
      {"a host name", true, "localhost", {trusted}, file, false},
      {"another address", true, "127.0.0.2", {trusted}, file, false},
      {"no certificate file set", true, "127.0.0.1", {trusted}, "", false},
      {"a file that is not there", true, "127.0.0.1", {trusted}, folder + "/missing.pem", false},
      {"no chain", true, "127.0.0.1", {}, file, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pq_pull_notification_accepts_certificate_error(c.unknownAuthority, c.host, c.chain, c.file), c.accepted)
        << c.what;
  }
  std::filesystem::remove_all(folder);
}

// A home of its own for the settings the storage would write, and the main executor on
// Qt's event loop for the reachability answer.
class PQPullNotificationWindowUnreachable : public ::testing::Test {
 protected:
  // mkdtemp writes the final name into its argument, so the pattern has to be a writable array.
  // The environment is saved before it is changed, and the shared settings and storage are reset
  // only afterwards, so that nothing held from an earlier test carries over into the new home.
  void SetUp() override {
    char pattern[] = "/tmp/pq-notification-window-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    saved_.emplace({"HOME", "XDG_CONFIG_HOME"});
    setenv("HOME", root_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    pq::UserDefaults::resetStandard();
    PQPullNotificationStorage::resetSharedStorage();
    pq::set_main_executor(std::make_shared<pq::kit::QtMainExecutor>());
  }
  // The environment is restored before the settings are reset, so whatever is created next starts
  // from the real home. The folder goes last, when nothing set up here uses it any more.
  void TearDown() override {
    pq::set_main_executor(nullptr);
    PQPullNotificationStorage::resetSharedStorage();
    saved_.reset();
    pq::UserDefaults::resetStandard();
    std::filesystem::remove_all(root_);
  }

  // The record has both a name and a category because the storage keys checked below are built
  // from each: "N:show-count" and "C:dont-show-again".
  static PQPullNotification categorised() {
    PQPullNotification record;
    record.setName("N");
    record.setCategory("C");
    record.setURL("https://www.pressola.example/notice");
    return record;
  }

  std::string root_;
  std::optional<pq::test::SavedEnvironment> saved_;
};

TEST_F(PQPullNotificationWindowUnreachable, ShowsNothingTouchesNothingAndCompletesAtOnce) {
  int completions = 0;
  // The probe always answers false, so the outcome does not depend on a network.
  PQPullNotificationWindow unreachable(
      PQSimpleReachabilityNotifier::create("www.pressola.example", [](const PQServiceHost&, double) { return false; }));
  unreachable.runNotification(categorised(), [&] { ++completions; });
  // The answer arrives through the main executor, so the event loop has to run before the
  // completion can. The further 50 ms give a mistaken second completion time to show up in the
  // count.
  ASSERT_TRUE(QTest::qWaitFor([&] { return completions > 0; }, 10000));
  QTest::qWait(50);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(unreachable.window(), nullptr);
  EXPECT_FALSE(unreachable.notification().has_value());
  EXPECT_FALSE(unreachable.completionBlock());
  const auto storage = PQPullNotificationStorage::sharedStorage();
  EXPECT_EQ(storage->storageValueForKey("N:show-count"), 0);
  EXPECT_EQ(storage->storageValueForKey("C:dont-show-again"), 0);
  // The zeros above would also be read if zeros had been written; the absent file shows that no
  // settings were saved at all.
  EXPECT_FALSE(std::filesystem::exists(root_ + "/config/pressola/settings.json"));

  // Without a notifier there is nothing to wait for: the completion comes in the call.
  PQPullNotificationWindow withoutNotifier(nullptr);
  // No event loop runs between this call and the check, so the count can only go from 1 to 2 if
  // the completion is called synchronously.
  withoutNotifier.runNotification(categorised(), [&] { ++completions; });
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(withoutNotifier.window(), nullptr);
  withoutNotifier.runNotification(categorised());  // and no completion is fine
}

}  // namespace
