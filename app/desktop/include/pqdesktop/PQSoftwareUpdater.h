#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "pqservices/http_client.h"

// Tells the user when a newer Pressola exists; nothing is downloaded or installed.
// A check fetches https://UPDATE-HOST/pressola/version.json (the setting "update-host")
// and compares its version with this build's. A newer one gets the alert "A newer
// version of Pressola is available." with "Open Page" (offered only for an https page
// on the update host, opened in the browser) and "Later".
//
// The user's check (Check for Updates...) always answers: also "Pressola is up to
// date." or "Could not check for updates.". The start-up's background check
// (resetUpdateCycle, then checkForUpdatesInBackground) speaks only of a newer version,
// and holds that alert until the application opens the presenting gate, once its
// start-up is idle, so it never comes up over the licence panel or a prompt.
// Main thread only.
//
// The delegate: resetUpdateCycle and checkForUpdatesInBackground in its start-up,
// setMayPresent(true) when the start-up state machine reaches idle, and the menu's
// "Check for Updates..." hook calls checkForUpdates.
class PQSoftwareUpdater {
 public:
  static constexpr const char* kFeedPath = "/pressola/version.json";
  static constexpr size_t kFeedCap = 64 * 1024;
  static constexpr double kFetchTimeout = 30.0;

  // The process's updater, made on first use.
  static PQSoftwareUpdater& sharedUpdater();
  // This build's version, the one a feed is compared with.
  static std::string currentVersion();

  PQSoftwareUpdater();
  // Cancels a running check; a held alert is dropped.
  ~PQSoftwareUpdater();
  PQSoftwareUpdater(const PQSoftwareUpdater&) = delete;
  PQSoftwareUpdater& operator=(const PQSoftwareUpdater&) = delete;

  // Drops a background check in flight and the alert one holds, so the next
  // background check starts afresh.
  void resetUpdateCycle();
  // Starts a background check unless a check is running.
  void checkForUpdatesInBackground();
  // The user's check. A background check in flight, or the alert it holds, gives way
  // to it; while the user's check runs or its alert is up, asking again does nothing.
  void checkForUpdates();

  // Closed at first. Opening it shows a held alert on the main executor's next turn;
  // while it is closed, a background check's alert waits.
  void setMayPresent(bool mayPresent);
  bool mayPresent() const { return mayPresent_; }

  bool isChecking() const { return request_.has_value(); }
  bool holdsAlert() const { return held_.has_value(); }

 private:
  enum class Kind { Background, User };
  enum class Outcome { Newer, UpToDate, Failed };
  struct Finding {
    Outcome outcome = Outcome::Failed;
    std::string page;  // the page to offer; empty: none
  };

  void start(Kind kind);
  void cancelRequest();
  void requestDidEnd(Kind kind, const pq::HttpResponse& response);
  void found(Kind kind, Finding finding);
  void presentHeldWhenAllowed();
  void present(const Finding& finding);

  std::optional<pq::HttpClient::RequestId> request_;
  Kind requestKind_ = Kind::Background;
  std::optional<Finding> held_;
  bool mayPresent_ = false;
  bool presenting_ = false;
};
