/*
 * Runs a notification window against a loopback TLS server whose small pages each provoke one
 * behaviour: a link, a script navigation, a popup, a form, a slow answer. SetUp() clears the
 * stored state, starts the server, points the host settings at it and only then makes the window.
 * A test builds a record for one of the pages, shows it through showAndLoad(), which runs Qt's
 * event loop until the load ends, and then looks at the page title, the stored values and the
 * recorded launches. The slow page's handler shares a gate with the fixture, and TearDown() opens
 * it before the server goes.
 */
#include "notification_web_fixture.h"

#include <QCoreApplication>
#include <QTest>
#include <QWebEngineView>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "pqcore/PQUtilities.h"
#include "pqplatform/user_defaults.h"
#include "pqservices/PQPullNotificationStorage.h"
#include "pqservices/PQServiceEndpoints.h"
#include "pqservices/PQSimpleReachabilityNotifier.h"

namespace pq::test {

// The mutex guards the flag. Once open, the gate stays open, so a request that arrives after the
// release is answered at once.
struct SlowGate {
  std::mutex mutex;
  std::condition_variable released;
  bool open = false;
};

namespace {

// Title and body are inserted without escaping, so callers pass text that is already valid HTML.
std::string html(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
         "</title></head><body style=\"margin:0\">" + body + "</body></html>";
}

// Covers the whole page, so a click in its middle lands on it.
constexpr const char* kWholePage = "position:fixed;left:0;top:0;right:0;bottom:0;display:block";

// Runs once the page has loaded, so the load itself ends first.
std::string afterLoad(const std::string& script) {
  // The zero timer puts the script in a task after the load event's handlers; a navigation started
  // inside them could get in the way of the load that showAndLoad() waits for.
  return "<script>addEventListener('load', () => setTimeout(() => { " + script + " }, 0));</script>";
}

void serve(httplib::Response& response, const std::string& page) { response.set_content(page, "text/html"); }

}  // namespace

// Starts nothing and reports success. The program comes first in the recorded list and its
// arguments follow, which browserURLs() relies on.
bool RecordingLauncher::startDetached(const QString& program, const QStringList& arguments) {
  started.push_back(QStringList{program} + arguments);
  return true;
}

void NotificationWebTest::SetUp() {
  std::error_code ignored;
  // The folder goes before the settings are reloaded, otherwise the reload would pick up an
  // earlier test's values. The error is ignored because the folder need not exist. XDG_CONFIG_HOME
  // has to be set, as a string cannot be made from a null pointer.
  std::filesystem::remove_all(std::string(getenv("XDG_CONFIG_HOME")) + "/pressola", ignored);
  UserDefaults::resetStandard();
  PQPullNotificationStorage::resetSharedStorage();

  slowGate_ = std::make_shared<SlowGate>();
  server = std::make_unique<TlsTestServer>();
  auto& http = server->http();
  http.Get("/page", [](const httplib::Request& request, httplib::Response& response) {
    const std::string title = request.get_param_value("title");
    serve(response, html(title, "<div style=\"font:28px sans-serif;padding:40px;background:#2d6cdf;color:white;"
                                "position:fixed;left:0;top:0;right:0;bottom:0\"><h1>" +
                                    title + "</h1><p>A notice from the test server.</p></div>"));
  });
  // The click listener runs in the capture phase, ahead of the link's own action, so the title
  // changes even when the navigation is then refused.
  http.Get("/link", [](const httplib::Request& request, httplib::Response& response) {
    const std::string target = request.has_param("target") ? " target=\"" + request.get_param_value("target") + "\"" : "";
    // A click anywhere on the page retitles it, so a test sees that the click arrived.
    serve(response, html("Link", "<a id=\"link\" href=\"" + request.get_param_value("href") + "\"" + target +
                                     " style=\"" + kWholePage + "\">the link</a>"
                                     "<script>document.addEventListener('click', () => { document.title = "
                                     "'Clicked'; }, true);</script>"));
  });
  // The title is set first, because a navigation that succeeds replaces this document.
  http.Get("/script", [](const httplib::Request& request, httplib::Response& response) {
    serve(response, html("Script", afterLoad("document.title = 'Tried'; location.href = \"" +
                                             request.get_param_value("to") + "\";")));
  });
  // Here the title comes second, so "Tried" means that the call to window.open has already
  // returned.
  http.Get("/popup", [](const httplib::Request& request, httplib::Response& response) {
    serve(response, html("Popup", afterLoad("window.open(\"" + request.get_param_value("to") +
                                            "\"); document.title = 'Tried';")));
  });
  http.Get("/form", [](const httplib::Request&, httplib::Response& response) {
    serve(response, html("Form", "<form method=\"post\" action=\"/answer\"><input type=\"hidden\" name=\"q\" "
                                 "value=\"1\"><button style=\"" +
                                     std::string(kWholePage) + "\">Send</button></form>"));
  });
  http.Post("/answer", [](const httplib::Request&, httplib::Response& response) {
    serve(response, html("Answer", "<p>Thank you.</p>"));
  });
  // The handler holds its own reference to the gate and none to the fixture.
  std::shared_ptr<SlowGate> gate = slowGate_;
  http.Get("/slow", [gate](const httplib::Request&, httplib::Response& response) {
    std::unique_lock lock(gate->mutex);
    // Testing the flag covers both a release that came before the wait and a wake-up without one.
    gate->released.wait(lock, [&] { return gate->open; });
    serve(response, html("Slow", "<p>At last.</p>"));
  });
  server->start();
  server->trust();

  const auto defaults = UserDefaults::standard();
  for (const auto& key : PQServiceEndpoints::hostKeys()) defaults->setString(key, "");
  defaults->setString(PQServiceEndpoints::kNotificationHostKey, server->host());
  defaults->setString(kPQWebHostKey, server->host());

  launcher = std::make_shared<RecordingLauncher>();
  kit::Workspace::shared().setLauncher(launcher);
  window = std::make_unique<PQPullNotificationWindow>(PQSimpleReachabilityNotifier::create(server->host()));
}

void NotificationWebTest::TearDown() {
  // The window goes first, while the server and the launcher it works with are still there.
  window.reset();
  // Closed windows go, and their pages with them, before the server does.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Must come before the server is destroyed: a handler still waiting at the gate would keep its
  // thread from finishing.
  releaseSlowPage();
  server.reset();
  // The workspace is shared by the whole process, so the recording launcher must not stay behind
  // for later tests.
  kit::Workspace::shared().setLauncher(kit::Workspace::systemLauncher());
  PQPullNotificationStorage::resetSharedStorage();
}

// Every record has the same name, which is why the tests read the count of showings from
// "N:show-count".
PQPullNotification NotificationWebTest::record(const std::string& path, std::optional<std::string> category,
                                               PQWindowSize size) const {
  PQPullNotification record;
  record.setName("N");
  record.setCategory(std::move(category));
  record.setURL(server->url(path));
  record.setWindowSize(size);
  return record;
}

// Only the value is encoded: "a=1&b" becomes "a%3D1%26b" and reaches the server as one parameter.
// The "?" is always added, so the path must not have a query yet.
std::string NotificationWebTest::withParameter(const std::string& path, const std::string& name,
                                               const std::string& value) {
  return path + "?" + name + "=" + QUrl::toPercentEncoding(QString::fromStdString(value)).toStdString();
}

// True or false is the outcome the engine reported; nullopt means that no view appeared or no load
// ended in time. The completion counted here runs when the showing ends, not when the page has
// loaded.
std::optional<bool> NotificationWebTest::showAndLoad(const PQPullNotification& record) {
  window->runNotification(record, [this] { ++completions; });
  if (!waitFor([&] { return window->webView() != nullptr; })) return std::nullopt;
  std::optional<bool> loaded;
  QObject::connect(window->webView(), &QWebEngineView::loadFinished, window->webView(),
                   [&loaded](bool ok) { loaded = ok; });
  if (!waitFor([&] { return loaded.has_value(); })) return std::nullopt;
  return loaded;
}

bool NotificationWebTest::waitFor(const std::function<bool()>& done, int milliseconds) {
  // Keeps handling events while it waits, which the page, its signals and the window need to make
  // any progress.
  return QTest::qWaitFor(done, milliseconds);
}

void NotificationWebTest::clickPage() {
  QWebEngineView* view = window->webView();
  ASSERT_NE(view, nullptr);
  // The web view passes its input to an inner widget, its focus proxy, which may not exist yet.
  // The events go to that widget, since sent to the view itself they would not reach the page.
  ASSERT_TRUE(waitFor([&] { return view->focusProxy() != nullptr; }));
  QWidget* target = view->focusProxy();
  const QPoint middle(target->width() / 2, target->height() / 2);
  QTest::mouseMove(target, middle);
  QTest::mouseClick(target, Qt::LeftButton, {}, middle);
}

QString NotificationWebTest::pageTitle() const {
  // Empty when there is no view, so a wait may keep asking while the window comes or goes.
  return window->webView() ? window->webView()->title() : QString();
}

int64_t NotificationWebTest::storageValue(const std::string& key) const {
  return PQPullNotificationStorage::sharedStorage()->storageValueForKey(key);
}

std::vector<std::string> NotificationWebTest::browserURLs() const {
  std::vector<std::string> urls;
  for (const QStringList& call : launcher->started) {
    // Checks the form of each launch as well: exactly the program and one URL.
    EXPECT_EQ(call.size(), 2);
    EXPECT_EQ(call.front(), "xdg-open");
    urls.push_back(call.back().toStdString());
  }
  return urls;
}

void NotificationWebTest::releaseSlowPage() {
  // The flag changes under the lock, so a handler between its test of the flag and its sleep
  // cannot miss the notification.
  std::lock_guard lock(slowGate_->mutex);
  slowGate_->open = true;
  slowGate_->released.notify_all();
}

}  // namespace pq::test
