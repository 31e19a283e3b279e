#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pqservices/PQPullNotification.h"
#include "pqservices/PQPullNotificationFeed.h"
#include "pqservices/http_client.h"

// The pull-notification platform value "product".
uint32_t pq_platform_product_code();

// Fetches the notification feed once per run, keeps its records and picks the
// first that applies. Main thread only.
class PQPullNotificationManager {
 public:
  // Posted on the default notification center, with no object, after a fetched feed parsed.
  static constexpr const char* kReadyNotification = "PQPullNotificationManagerReady";
  static constexpr const char* kUseStagingKey = "pull-notification-use-staging";
  static constexpr double kFetchTimeout = 30.0;
  // The parser refuses a longer feed, so no more is fetched.
  static constexpr size_t kFeedCap = PQPullNotificationFeedLimits::kMaxBytes;

  // Filled by the application before the manager exists; copied into the storage at its start.
  static std::map<std::string, int64_t>& platformInformationDictionary();
  // The process's manager; the first call makes it, which starts the run's one fetch.
  static PQPullNotificationManager& sharedManager();

  // Counts the launch, stores the day count and the platform values, then fetches.
  PQPullNotificationManager();
  // Cancels a running fetch: no completion reaches a destroyed manager.
  ~PQPullNotificationManager();
  PQPullNotificationManager(const PQPullNotificationManager&) = delete;
  PQPullNotificationManager& operator=(const PQPullNotificationManager&) = delete;

  // Whole days since the reference date (1 January 2001 GMT), truncated toward zero.
  static int64_t dayCountAt(double secondsSinceReferenceDate);

  void setAndLogValue(int64_t value, const std::string& key);
  // Starts a fetch unless one is running.
  void fetchNewNotifications();
  void startConnection();
  void clearConnection();
  // Parses a feed; on success replaces the records. The records' URLs must lie
  // on the notification host or the web host.
  bool setNotificationsData(const std::string& bytes);
  // The first record whose evaluation holds, in feed order.
  std::optional<PQPullNotification> evaluateNotifications() const;

  // None until a fetched feed parsed.
  const std::optional<std::vector<PQPullNotification>>& notifications() const { return notifications_; }
  bool isFetching() const { return fetch_.has_value(); }
  // The last fetch's HTTP status; 500 after a failed one.
  uint64_t statusCode() const { return statusCode_; }

 private:
  void fetchDidEnd(const pq::HttpResponse& response);

  std::optional<std::vector<PQPullNotification>> notifications_;
  std::optional<pq::HttpClient::RequestId> fetch_;
  uint64_t statusCode_ = 0;
  double fetchStartTime_ = 0.0;
};
