/*
 * Records launch and day counts, fetches the notification feed and picks the notification that
 * applies. Constructing the manager writes its values to the shared storage and then starts the
 * first fetch. The reply passes through fetchDidEnd to setNotificationsData, which swaps in the
 * new list only after a full parse, and then the ready notification is posted.
 * evaluateNotifications works on the list held at that moment, so a failed fetch leaves the
 * earlier one in use.
 */
#include "pqservices/PQPullNotificationManager.h"

#include <cinttypes>
#include <cmath>

#include "pqcore/PQLog.h"
#include "pqplatform/notification_center.h"
#include "pqplatform/reference_time.h"
#include "pqplatform/user_defaults.h"
#include "pqservices/PQPullNotificationFeed.h"
#include "pqservices/PQPullNotificationStorage.h"
#include "pqservices/PQServiceEndpoints.h"

namespace {

bool logging() { return pq_diagnostic_logging.load(); }

}  // namespace

uint32_t pq_platform_product_code() { return 1; }

// The constructor copies these entries into storage once, so entries added after that are not
// picked up by that manager.
std::map<std::string, int64_t>& PQPullNotificationManager::platformInformationDictionary() {
  static auto* const dictionary = new std::map<std::string, int64_t>;
  return *dictionary;
}

PQPullNotificationManager& PQPullNotificationManager::sharedManager() {
  // Lives until the process ends.
  static auto* const manager = new PQPullNotificationManager;
  return *manager;
}

PQPullNotificationManager::PQPullNotificationManager() {
  if (logging()) pq_log(PQLogLevelDiagnostic, "setting up basic values for pull-notification manager");
  const auto storage = PQPullNotificationStorage::sharedStorage();
  storage->incrementStorageValueForKey("launch-count");
  if (logging()) pq_log(PQLogLevelDiagnostic, "%s = %" PRId64, "launch-count", storage->storageValueForKey("launch-count"));
  setAndLogValue(dayCountAt(pq::reference_time_now()), "day-count");
  // Stored after day-count, so an entry with that same key would replace the computed value.
  for (const auto& [key, value] : platformInformationDictionary()) setAndLogValue(value, key);
  fetchNewNotifications();
}

// The pending completion holds a bare this pointer, so the request has to be cancelled before the
// object goes.
PQPullNotificationManager::~PQPullNotificationManager() { clearConnection(); }

int64_t PQPullNotificationManager::dayCountAt(double seconds) {
  // Whole days of 86400 seconds, cut towards zero: 200000 seconds gives 2, and -1000 gives 0.
  const double days = std::trunc(seconds / 86400.0);
  // Written as a negated range so that NaN also ends here; casting such values to int64_t would be
  // undefined.
  if (!(days > -9.2e18 && days < 9.2e18)) return 0;
  return static_cast<int64_t>(days);
}

void PQPullNotificationManager::setAndLogValue(int64_t value, const std::string& key) {
  const auto storage = PQPullNotificationStorage::sharedStorage();
  storage->setStorageValue(value, key);
  if (logging())
    pq_log(PQLogLevelDiagnostic, "%s = %" PRId64, pq_log_printable(key).c_str(), storage->storageValueForKey(key));
}

void PQPullNotificationManager::fetchNewNotifications() {
  // fetch_ holds an id while a request is under way, so a second call meanwhile does nothing.
  if (!fetch_) startConnection();
}

void PQPullNotificationManager::startConnection() {
  fetchStartTime_ = pq::reference_time_now();
  const auto host = PQServiceEndpoints::notificationHost();
  if (!host) {
    if (logging()) pq_log(PQLogLevelDiagnostic, "no usable notification host; pull-notifications are not fetched");
    return;
  }
  const bool staging = pq::UserDefaults::standard()->boolForKey(kUseStagingKey).value_or(false);
  pq::HttpRequest request;
  request.url = host->url(std::string("/app_notifications/") + (staging ? "staging_" : "") + "notifications.xml");
  request.totalTimeout = kFetchTimeout;
  // A longer body ends the request as a failure and never reaches the parser.
  request.bodyCap = kFeedCap;
  if (logging()) pq_log(PQLogLevelDiagnostic, "will fetch notification data from url: %s", pq_log_printable(request.url).c_str());
  // Drops an earlier request first; its completion would otherwise clear the id of the new one.
  clearConnection();
  fetch_ = pq::HttpClient::shared().start(std::move(request),
                                          [this](const pq::HttpResponse& response) { fetchDidEnd(response); });
}

void PQPullNotificationManager::clearConnection() {
  if (fetch_) pq::HttpClient::shared().cancel(*fetch_);
  fetch_.reset();
}

void PQPullNotificationManager::fetchDidEnd(const pq::HttpResponse& response) {
  // Cleared before anything else, so an observer of the ready notification can already start
  // another fetch.
  fetch_.reset();
  if (!response.received) {
    // Stands for "no response"; the status alone does not tell it from a 500 sent by the server.
    statusCode_ = 500;
    if (logging())
      pq_log(PQLogLevelDiagnostic, "%s error = %s", "-[PQPullNotificationManager connection:didFailWithError:]",
             pq_log_printable(response.error).c_str());
    return;
  }
  statusCode_ = static_cast<uint64_t>(response.status);
  if (logging()) {
    pq_log(PQLogLevelDiagnostic, "%s status = %ld", "-[PQPullNotificationManager connection:didReceiveResponse:]",
           response.status);
    // The byte count stands in for the bytes, so a feed never writes lines into the log.
    pq_log(PQLogLevelDiagnostic, "%s data = %" PRIu64 " bytes", "-[PQPullNotificationManager connection:didReceiveData:]",
           response.bodyBytes);
  }
  // Observers hear only of a 200 reply whose body parsed; other outcomes show up in the status and
  // the log.
  if (statusCode_ == 200 && setNotificationsData(response.body))
    pq::NotificationCenter::defaultCenter().post(kReadyNotification, nullptr);
  if (logging())
    pq_log(PQLogLevelDiagnostic, "%s data = %" PRIu64 " bytes, fetch time: %f",
           "-[PQPullNotificationManager connectionDidFinishLoading:]", response.bodyBytes,
           pq::reference_time_now() - fetchStartTime_);
}

bool PQPullNotificationManager::setNotificationsData(const std::string& bytes) {
  if (bytes.empty()) return false;
  if (logging()) pq_log(PQLogLevelDiagnostic, "will parse fetched nofitication data");
  auto parsed = pq_parse_pull_notification_feed(bytes, PQServiceEndpoints::pullNotificationPageHosts());
  if (!parsed) {
    if (logging()) {
      pq_log(PQLogLevelDiagnostic, "failed to parse pull-notification data");
      pq_log(PQLogLevelDiagnostic, "pull-notification data: %zu bytes", bytes.size());
    }
    return false;
  }
  if (logging()) pq_log(PQLogLevelDiagnostic, "parsed pull-notification data successfuly");
  // Replaces the list as a whole, even when the new feed holds no notifications.
  notifications_ = std::move(*parsed);
  return true;
}

std::optional<PQPullNotification> PQPullNotificationManager::evaluateNotifications() const {
  if (logging()) pq_log(PQLogLevelDiagnostic, "evaluating pull-notifications");
  // None until a feed has parsed for the first time, which differs from an empty list only inside
  // this class.
  if (!notifications_) return std::nullopt;
  for (const auto& record : *notifications_) {
    const bool applies = record.evaluate();
    if (logging())
      pq_log(PQLogLevelDiagnostic, "pull-notification %s - %s", pq_log_printable(record.name().value_or("(null)")).c_str(),
             applies ? "YES" : "NO");
    // Feed order is the priority: the first record that applies is returned as a copy, and later
    // ones are not evaluated.
    if (applies) return record;
  }
  return std::nullopt;
}
