#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "pqservices/PQPullNotification.h"
#include "pqservices/PQServiceEndpoints.h"

// The feed is input from the network: it is read with these limits, and a
// document type declaration (and with it every entity) fails the parse.
struct PQPullNotificationFeedLimits {
  static constexpr size_t kMaxBytes = 1024 * 1024;
  static constexpr int kMaxDepth = 32;
  static constexpr size_t kMaxNotifications = 1000;
  static constexpr size_t kMaxConditions = 100;  // in one record
};

// The records of a whole well-formed feed, in document order; none when it does
// not parse or breaks a limit. A "url" is kept only when it is an https URL on
// one of the hosts; otherwise its record has no URL.
std::optional<std::vector<PQPullNotification>> pq_parse_pull_notification_feed(
    const std::string& bytes, const std::vector<PQServiceHost>& urlHosts);
