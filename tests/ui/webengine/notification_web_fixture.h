#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pqservices/PQPullNotification.h"
#include "pqui/PQPullNotificationWindow.h"
#include "pquikit/workspace.h"
#include "tls_test_server.h"

class QWebEngineView;

namespace pq::test {

// Records what the workspace would start, instead of starting it.
class RecordingLauncher final : public kit::Launcher {
 public:
  std::vector<QStringList> started;  // program first, then the arguments
  bool startDetached(const QString& program, const QStringList& arguments) override;
  bool showItems(const QStringList&, const QString&) override { return false; }
};

// Fresh settings and notification storage; a trusted TLS server on 127.0.0.1 that is both
// the notification host and the maker's web host and serves the test pages; a recording
// workspace; and a window of the test's own that asks that server whether to show.
//
// Pages: /page?title=T (a plain notice), /link?href=H[&target=X] (one link over the whole
// page; a click anywhere retitles it "Clicked"), /script?to=U and /popup?to=U (once
// loaded, retitled "Tried", a script navigation to U or a window opened on U), /form (a
// button over the whole page that posts to /answer) and /slow (answered once
// releaseSlowPage() is called, or the test ends).
class NotificationWebTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A record named "N" for the server's path.
  PQPullNotification record(const std::string& path, std::optional<std::string> category = "C",
                            PQWindowSize size = {}) const;
  // A path with one query parameter, its value percent-encoded.
  static std::string withParameter(const std::string& path, const std::string& name, const std::string& value);
  // Runs the record and waits until its page finished loading; the load's success.
  std::optional<bool> showAndLoad(const PQPullNotification& record);
  // Waits for the condition while the event loop turns.
  static bool waitFor(const std::function<bool()>& done, int milliseconds = 15000);
  // A press and release of the left button at the middle of the page.
  void clickPage();
  // The page's title as the view has it.
  QString pageTitle() const;

  int64_t storageValue(const std::string& key) const;
  std::vector<std::string> browserURLs() const;

  void releaseSlowPage();

  std::unique_ptr<TlsTestServer> server;
  std::shared_ptr<RecordingLauncher> launcher;
  std::unique_ptr<PQPullNotificationWindow> window;
  int completions = 0;

 private:
  std::shared_ptr<struct SlowGate> slowGate_;
};

}  // namespace pq::test
