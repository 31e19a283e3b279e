// The notification window with its page from a TLS server on 127.0.0.1: the box and what
// closing records, the window's size, what the page may load or hand to the browser, the
// certificate it trusts, the load time-out, and the screenshots.
#include <gtest/gtest.h>

#include <QTest>
#include <QWebEngineView>

#include "notification_web_fixture.h"
#include "pqcore/PQUtilities.h"
#include "pqplatform/user_defaults.h"
#include "pqservices/PQServiceEndpoints.h"
#include "pqui/PQCheckbox.h"
#include "pqui/PQWindow.h"
#include "pquikit/screen.h"
#include "ui_shots.h"
#include "ui_test_support.h"

namespace pq::test {
namespace {

using kit::Rect;

// The geometry expectations take both heights off the window's frame. A frame 500 high leaves 500
// - 36 = 464 for the content, and the page gets that less the strip when there is a box.
constexpr double kTitleBar = 36;
constexpr double kStrip = PQPullNotificationWindow::kCheckboxStripHeight;

// The web view's place in the content view, in Qt's coordinates.
QRect web_view_geometry(const PQPullNotificationWindow& window) { return window.webView()->geometry(); }

// Three records go through the same window object, one after the other. All are named "N", so the
// showings add up under one key (1, 2, 3), while the tick is stored under the category and so
// differs between "C" and "D".
TEST_F(NotificationWebTest, TheBoxComesWithACategoryAndClosingRecordsTheShowingAndATickedBox) {
  // A category: the box, unticked, in a strip below the page; ticked and closed, the
  // category is blocked and the showing counted.
  ASSERT_EQ(showAndLoad(record(withParameter("/page", "title", "First"), "C")), true);
  // Used only until performClose() below; afterwards window->window() is expected to be null, so
  // later checks ask the notification window again.
  PQWindow* shown = window->window();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->title().toStdString(), pq_localized_product_name());
  EXPECT_NE(shown->closeButton(), nullptr);
  PQCheckbox* box = window->dontShowAgainCheckbox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->state(), 0);
  EXPECT_EQ(box->title(), "Don't show this again");
  EXPECT_FALSE(box->darkMode());
  // The view starts at 0,0 because its coordinates are those of the content view, which leaves out
  // the title bar. 600 by 500 is also what the size test below expects for a record of size {0,
  // 0}.
  EXPECT_EQ(web_view_geometry(*window), QRect(0, 0, 600, 500 - kTitleBar - kStrip));
  // The click lands 8 pixels from the left edge at half height, and goes through the widget's own
  // mouse handling instead of setting the state directly.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, static_cast<int>(box->height() / 2)));
  EXPECT_EQ(box->state(), 1);
  // Closing is expected to finish within this call: the checks that follow do not run the event
  // loop, yet want the window gone, the values stored and the completion run.
  shown->performClose();
  EXPECT_EQ(window->window(), nullptr);
  EXPECT_FALSE(window->notification().has_value());
  EXPECT_EQ(storageValue("C:dont-show-again"), 1);
  EXPECT_EQ(storageValue("N:show-count"), 1);
  EXPECT_EQ(completions, 1);

  // No category: no box, and the page fills the content.
  ASSERT_EQ(showAndLoad(record(withParameter("/page", "title", "Second"), std::nullopt)), true);
  EXPECT_EQ(window->dontShowAgainCheckbox(), nullptr);
  // With no strip the page takes the whole content, 500 - 36 = 464 high.
  EXPECT_EQ(web_view_geometry(*window), QRect(0, 0, 600, 500 - kTitleBar));
  window->window()->performClose();
  EXPECT_EQ(storageValue("N:show-count"), 2);
  EXPECT_EQ(completions, 2);

  // The next record with a category has its box back; closed unticked, only the showing counts.
  ASSERT_EQ(showAndLoad(record(withParameter("/page", "title", "Third"), "D")), true);
  ASSERT_NE(window->dontShowAgainCheckbox(), nullptr);
  // The tick left on "C" must not carry over to the box of another category.
  EXPECT_EQ(window->dontShowAgainCheckbox()->state(), 0);
  window->window()->performClose();
  EXPECT_EQ(storageValue("D:dont-show-again"), 0);
  EXPECT_EQ(storageValue("N:show-count"), 3);
  EXPECT_EQ(completions, 3);
}

// Checks the frame a requested size ends up with, and that the page gets what the title bar and
// the strip leave of it.
TEST_F(NotificationWebTest, TheWindowTakesTheRecordsSizeWithinTheScreen) {
  // The primary test screen, without panels.
  ASSERT_EQ(kit::Screen::screens().front().visibleFrame(), Rect(0, 0, 1440, 900));
  struct Case {
    const char* what;
    PQWindowSize size;
    Rect frame;
  };
  // On the 1440 by 900 screen, x is half the spare width and y two thirds of the spare height. For
  // 640 by 480 that is (1440 - 640) / 2 = 400 and (900 - 480) * 2 / 3 = 280; for 600 by 500 it is
  // 420 and 266.67, expected as 267. A size beyond the screen is cut to the screen, which leaves
  // nothing to spare.
  const std::vector<Case> cases = {
      {"a size", {640, 480}, {400, 280, 640, 480}},
      {"no size", {0, 0}, {420, 267, 600, 500}},
      {"too large", {100000, 100000}, {0, 0, 1440, 900}},
  };
  for (const Case& c : cases) {
    // Only the frame matters here, so the test waits for the window and not for the page to load,
    // as showAndLoad() would.
    window->runNotification(record(withParameter("/page", "title", "Sized"), "C", c.size));
    ASSERT_TRUE(waitFor([&] { return window->window() != nullptr; })) << c.what;
    EXPECT_EQ(window->window()->frame(), c.frame) << c.what;
    EXPECT_EQ(web_view_geometry(*window).size(),
              QSize(static_cast<int>(c.frame.width), static_cast<int>(c.frame.height - kTitleBar - kStrip)))
        << c.what;
    window->window()->performClose();
  }
}

// Each case loads a page that is one large link and clicks it. An http or https link must reach
// the browser unchanged and close the window; with any other scheme the window, its page and the
// recorded launches must stay as they were.
TEST_F(NotificationWebTest, ClickedWebLinksGoToTheBrowserAndCloseTheWindowOtherLinksDoNothing) {
  struct Case {
    const char* what;
    std::string href;
    const char* target;
    bool toBrowser;
  };
  const std::vector<Case> cases = {
      {"https", "https://www.pressola.example/offer?a=1&b=%20", nullptr, true},
      {"http", "http://elsewhere.example/page", nullptr, true},
      {"https in a new window", "https://www.pressola.example/new", "_blank", true},
      {"file", "file:///etc/hostname", nullptr, false},
      {"javascript", "javascript:void(document.body.style.background='red')", nullptr, false},
      {"custom scheme", "pressola-test:thing", nullptr, false},
      {"mail", "mailto:someone@pressola.example", nullptr, false},
  };
  // The stored count lasts through all the cases, so the expected value grows with each showing,
  // whichever way the window was closed.
  int64_t shown = 0;
  for (const Case& c : cases) {
    // The href is percent-encoded as a single value, so its own "&b=%20" stays part of it. The
    // target is added afterwards with a plain "&" and arrives as a second parameter.
    std::string path = withParameter("/link", "href", c.href);
    if (c.target) path += std::string("&target=") + c.target;
    ASSERT_EQ(showAndLoad(record(path)), true) << c.what;
    clickPage();
    if (c.toBrowser) {
      // Nothing here calls performClose(): the click itself has to close the window.
      ASSERT_TRUE(waitFor([&] { return window->window() == nullptr; })) << c.what;
      EXPECT_EQ(browserURLs(), std::vector<std::string>{c.href}) << c.what;
      EXPECT_EQ(storageValue("N:show-count"), ++shown) << c.what << ": the showing counts";
    } else {
      // The page saw the click; whatever it would have done has had its turn.
      ASSERT_TRUE(waitFor([&] { return pageTitle() == "Clicked"; })) << c.what;
      // That nothing happens cannot be waited for as a condition, so the event loop runs for half
      // a second to let a late navigation or launch show itself.
      QTest::qWait(500);
      ASSERT_NE(window->window(), nullptr) << c.what << ": the window stays";
      EXPECT_TRUE(browserURLs().empty()) << c.what;
      EXPECT_EQ(window->webView()->url().path(), "/link") << c.what;
      window->window()->performClose();
      ++shown;
    }
    // browserURLs() returns every launch still in the list, so without this the next case would
    // also see this one's URL.
    launcher->started.clear();
  }
  // One completion for each case, whether the link or performClose() ended the showing.
  EXPECT_EQ(completions, static_cast<int>(cases.size()));
}

TEST_F(NotificationWebTest, ScriptsMoveOnlyWithinOurHttpsHostsAndOpenNoWindowAFormLoadsInTheWindow) {
  TlsTestServer other;
  other.http().Get("/page", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("<title>Other</title>", "text/html");
  });
  other.start();
  struct Case {
    const char* what;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"a script navigation to another host", withParameter("/script", "to", other.url("/page"))},
      {"a script navigation to the web host over http",
       withParameter("/script", "to", "http://" + server->host() + "/page?title=Plain")},
      {"a script opening a window", withParameter("/popup", "to", "https://www.pressola.example/pop")},
  };
  // "Tried" shows that the page's script has run, so the checks after it do not pass merely
  // because nothing was attempted yet.
  for (const Case& c : cases) {
    ASSERT_EQ(showAndLoad(record(c.path)), true) << c.what;
    ASSERT_TRUE(waitFor([&] { return pageTitle() == "Tried"; })) << c.what;
    QTest::qWait(500);
    ASSERT_NE(window->window(), nullptr) << c.what;
    // The expected path is cut at the "?", so "/script?to=..." is compared as "/script".
    EXPECT_EQ(window->webView()->url().path().toStdString(), c.path.substr(0, c.path.find('?'))) << c.what;
    EXPECT_TRUE(browserURLs().empty()) << c.what;
    window->window()->performClose();
  }
  // Looks from the other side: the refused navigation must not have reached the other server even
  // as a request.
  EXPECT_TRUE(other.requests().empty());

  // The engine calls a script's navigation a clicked link; to our own https page it loads.
  ASSERT_EQ(showAndLoad(record(withParameter("/script", "to", server->url("/page?title=Moved")))), true);
  ASSERT_TRUE(waitFor([&] { return pageTitle() == "Moved"; }));
  EXPECT_NE(window->window(), nullptr);
  EXPECT_TRUE(browserURLs().empty());
  window->window()->performClose();

  ASSERT_EQ(showAndLoad(record("/form")), true);
  clickPage();
  ASSERT_TRUE(waitFor([&] { return pageTitle() == "Answer"; }));
  EXPECT_NE(window->window(), nullptr);
  EXPECT_TRUE(browserURLs().empty());
  const auto requests = server->requests();
  // Stops the test on an empty list, as back() needs at least one element.
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().method, "POST");
  EXPECT_EQ(requests.back().path, "/answer");
  // The form's hidden field q with value 1, in the usual encoding of a posted form.
  EXPECT_EQ(requests.back().body, "q=1");
}

TEST_F(NotificationWebTest, ACertificateOutsideTheTrustedFileShowsNoPage) {
  TlsTestServer untrusted;
  untrusted.http().Get("/page", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("<title>Untrusted</title>", "text/html");
  });
  // Started without trust(), which SetUp() calls only for the fixture's own server.
  untrusted.start();
  // Makes this server the notification host, as the fixture's server is in the other tests, so
  // that the certificate is what sets it apart.
  UserDefaults::standard()->setString(PQServiceEndpoints::kNotificationHostKey, untrusted.host());
  PQPullNotification shown;
  shown.setName("N");
  shown.setURL(untrusted.url("/page"));
  // The result must be false and not nullopt: the load has to end with a failure, not just fail to
  // end while the test waits.
  EXPECT_EQ(showAndLoad(shown), false);
  EXPECT_NE(pageTitle(), "Untrusted");
  // The certificate is checked while the TLS connection is set up, before any HTTP request is
  // sent, so a refused one leaves no request behind.
  EXPECT_TRUE(untrusted.requests().empty());
}

TEST_F(NotificationWebTest, APageThatDoesNotComeIsStoppedAtTheTimeOut) {
  // Must come before the page is shown. Half a second keeps the test short.
  window->setLoadTimeout(0.5);
  // The server holds the answer until the test ends, so only the time-out ends the load.
  EXPECT_EQ(showAndLoad(record("/slow")), false);
  EXPECT_NE(pageTitle(), "Slow");
  // The time-out ends the load but not the showing: the window stays until it is closed.
  ASSERT_NE(window->window(), nullptr);
  window->window()->performClose();
  EXPECT_EQ(storageValue("N:show-count"), 1) << "a page that failed still counts as shown";
}

TEST_F(NotificationWebTest, Screenshots) {
  struct Case {
    const char* name;
    std::optional<std::string> category;
  };
  for (const Case& c : {Case{"notification-with-checkbox", "C"}, Case{"notification-without-checkbox", std::nullopt}}) {
    ASSERT_EQ(showAndLoad(record(withParameter("/page", "title", "What's new in Pressola"), c.category)), true);
    PQWindow& shown = *window->window();
    // The page's blue in the middle of the page once its first frame is drawn.
    ASSERT_TRUE(waitFor([&] {
      // A finished load does not mean that a frame has been painted, so the window is rendered
      // again until the blue background of /page appears in its middle.
      const QColor middle = pixelAt(renderWidget(shown), shown.width() / 2.0, shown.height() / 2.0);
      return middle == QColor(0x2d, 0x6c, 0xdf);
    })) << c.name;
    const QImage image = renderWidget(shown);
    // The same point, 20 pixels from the right edge and half a strip above the bottom, falls on
    // the grey strip when there is a box and on the page's blue when there is none.
    if (c.category) {
      EXPECT_EQ(pixelAt(image, shown.width() - 20, shown.height() - kStrip / 2), QColor(240, 240, 240)) << c.name;
    } else {
      EXPECT_EQ(pixelAt(image, shown.width() - 20, shown.height() - kStrip / 2), QColor(0x2d, 0x6c, 0xdf)) << c.name;
    }
    EXPECT_FALSE(writeUiShot(shown, c.name).empty());
    shown.performClose();
  }
}

}  // namespace
}  // namespace pq::test
