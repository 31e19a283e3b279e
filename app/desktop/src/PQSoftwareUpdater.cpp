/*
 * Fetches the update feed over HTTP, compares its version with the running one and tells the user
 * the outcome in a modal alert. A check goes from start() through requestDidEnd() to found(),
 * which shows a user's result at once but keeps a background one in held_ until setMayPresent()
 * opens the gate. One request at most is kept in flight, and presenting_ stops new checks while an
 * alert is up.
 */
#include "pqdesktop/PQSoftwareUpdater.h"

#include <QString>

#include "pqcore/PQLog.h"
#include "pqdesktop/PQUpdateFeed.h"
#include "pqplatform/main_executor.h"
#include "pqservices/PQBundleInfo.h"
#include "pqservices/PQServiceEndpoints.h"
#include "pqui/PQLocalizedText.h"
#include "pquikit/modal.h"
#include "pquikit/workspace.h"

namespace {

bool logging() { return pq_diagnostic_logging.load(); }

}  // namespace

PQSoftwareUpdater& PQSoftwareUpdater::sharedUpdater() {
  // Lives until the process ends, like the HTTP client it uses.
  static auto* const updater = new PQSoftwareUpdater;
  return *updater;
}

std::string PQSoftwareUpdater::currentVersion() { return pq_bundle_value("CFBundleShortVersionString").value_or(""); }

PQSoftwareUpdater::PQSoftwareUpdater() = default;

PQSoftwareUpdater::~PQSoftwareUpdater() {
  // The request's callback and the posted work both capture this, so both are withdrawn before the
  // object goes.
  cancelRequest();
  if (const auto executor = pq::main_executor()) executor->cancel(this);
}

void PQSoftwareUpdater::resetUpdateCycle() {
  // A check the user asked for keeps running; only a background request and an unshown finding are
  // dropped.
  if (request_ && requestKind_ == Kind::Background) cancelRequest();
  held_.reset();
}

void PQSoftwareUpdater::checkForUpdatesInBackground() {
  if (!request_ && !presenting_) start(Kind::Background);
}

void PQSoftwareUpdater::checkForUpdates() {
  if (presenting_ || (request_ && requestKind_ == Kind::User)) return;
  // A running background check gives way, because found() would say nothing if it failed or found
  // no newer version.
  cancelRequest();
  // The new check reports for itself, so an earlier finding must not be shown as well.
  held_.reset();
  start(Kind::User);
}

void PQSoftwareUpdater::setMayPresent(bool mayPresent) {
  mayPresent_ = mayPresent;
  presentHeldWhenAllowed();
}

void PQSoftwareUpdater::start(Kind kind) {
  const auto host = PQServiceEndpoints::updateHost();
  if (!host) {
    if (logging()) pq_log(PQLogLevelDiagnostic, "no usable update host; updates are not checked");
    found(kind, {});
    return;
  }
  pq::HttpRequest request;
  request.url = host->url(kFeedPath);
  request.headers = {{"Accept", "application/json"}};
  request.totalTimeout = kFetchTimeout;
  request.bodyCap = kFeedCap;
  if (logging()) pq_log(PQLogLevelDiagnostic, "checking for updates at %s", pq_log_printable(request.url).c_str());
  requestKind_ = kind;
  request_ = pq::HttpClient::shared().start(std::move(request), [this, kind](const pq::HttpResponse& response) {
    // Cleared before the result is handled: left set, it would make every later background check
    // return at once.
    request_.reset();
    requestDidEnd(kind, response);
  });
}

void PQSoftwareUpdater::cancelRequest() {
  if (request_) pq::HttpClient::shared().cancel(*request_);
  request_.reset();
}

void PQSoftwareUpdater::requestDidEnd(Kind kind, const pq::HttpResponse& response) {
  if (!response.received || response.status != 200) {
    if (logging())
      pq_log(PQLogLevelDiagnostic, "update check failed: status %ld %s", response.status,
             pq_log_printable(response.error).c_str());
    found(kind, {});
    return;
  }
  const auto feed = pq_parse_update_feed(response.body);
  const std::string current = currentVersion();
  // There is no order when the feed is unreadable or either version does not parse, the running
  // program's own included.
  const auto order = feed ? pq_compare_versions(feed->version, current) : std::nullopt;
  if (!order) {
    if (logging()) pq_log(PQLogLevelDiagnostic, "update check failed: the feed (%zu bytes) is no version", response.body.size());
    found(kind, {});
    return;
  }
  if (logging())
    pq_log(PQLogLevelDiagnostic, "update check: version %s offered, %s running", pq_log_printable(feed->version).c_str(),
           current.c_str());
  // An older version in the feed counts as up to date too: 1.2 offered to a running 1.3 gives -1.
  if (*order <= 0) {
    found(kind, {Outcome::UpToDate, {}});
    return;
  }
  Finding finding{Outcome::Newer, {}};
  if (!feed->page.empty()) {
    std::vector<PQServiceHost> hosts;
    if (auto host = PQServiceEndpoints::updateHost()) hosts.push_back(std::move(*host));
    // A page that is refused leaves finding.page empty: the newer version is still announced, but
    // without the Open Page button.
    if (auto page = PQServiceEndpoints::allowedHttpsURL(feed->page, hosts)) {
      finding.page = std::move(*page);
    } else {
      pq_log(PQLogLevelError, "PQSoftwareUpdater: the update page is no https page on the update host; it is not offered");
    }
  }
  found(kind, std::move(finding));
}

void PQSoftwareUpdater::found(Kind kind, Finding finding) {
  if (kind == Kind::User) {
    present(finding);
    return;
  }
  // The background check says nothing unless there is something new.
  if (finding.outcome != Outcome::Newer) return;
  held_ = std::move(finding);
  presentHeldWhenAllowed();
}

// Called when a finding arrives and when the gate is set, so the two may come in either order.
void PQSoftwareUpdater::presentHeldWhenAllowed() {
  if (!mayPresent_ || !held_) return;
  const auto executor = pq::main_executor();
  if (!executor) return;
  // Leaves one presentation pending at most, however often this is called before its turn comes.
  executor->cancel(this);
  // On a turn of its own: the gate usually opens in the middle of the caller's work.
  executor->postAfter(0.0, this, [this] {
    // Tested again because the gate may have closed, the finding been dropped or an alert opened
    // since the work was posted.
    if (!mayPresent_ || !held_ || presenting_) return;
    // Taken out of held_ before the alert, or the call at the end of present() would show the same
    // finding again.
    const Finding finding = std::move(*held_);
    held_.reset();
    present(finding);
  });
}

void PQSoftwareUpdater::present(const Finding& finding) {
  pq::kit::Alert alert;
  switch (finding.outcome) {
    case Outcome::Newer:
      alert.setMessageText(pq_localized_text("A newer version of Pressola is available."));
      alert.setAlertStyle(pq::kit::Alert::Style::Informational);
      if (!finding.page.empty()) alert.addButton(pq_localized_text("Open Page"));
      alert.addButton(pq_localized_text("Later"));
      break;
    case Outcome::UpToDate:
      alert.setMessageText(pq_localized_text("Pressola is up to date."));
      alert.setAlertStyle(pq::kit::Alert::Style::Informational);
      break;
    case Outcome::Failed:
      alert.setMessageText(pq_localized_text("Could not check for updates."));
      alert.setAlertStyle(pq::kit::Alert::Style::Warning);
      break;
  }
  presenting_ = true;
  const int answer = alert.runModal();
  presenting_ = false;
  // Without a page the first button is Later, so the answer alone does not mean that the page was
  // asked for.
  if (!finding.page.empty() && answer == pq::kit::kAlertFirstButtonReturn &&
      !pq::kit::Workspace::shared().openURL(finding.page))
    pq_log(PQLogLevelError, "PQSoftwareUpdater: the update page could not be opened");
  // A finding that came due while this alert was up was passed over, so it gets another turn here.
  presentHeldWhenAllowed();
}
