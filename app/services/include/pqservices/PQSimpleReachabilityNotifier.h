#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "pqplatform/dispatch_queue.h"
#include "pqservices/PQServiceEndpoints.h"

// Whether one host can be reached now: a TCP connection to its HTTPS port, made
// on the notifier's own queue so that neither the lookup nor the connect blocks
// its caller. Answers arrive on the main executor.
class PQSimpleReachabilityNotifier : public std::enable_shared_from_this<PQSimpleReachabilityNotifier> {
 public:
  static constexpr const char* kReachabilityChangedNotification = "PQSimpleReachabilityNotifierReachabilityChanged";
  static constexpr double kProbeTimeout = 5.0;
  static constexpr double kNotificationInterval = 30.0;

  // Blocking: true when the host takes a connection within the time-out.
  using Probe = std::function<bool(const PQServiceHost& host, double timeout)>;

  // None for an empty or refused host text ("name", "address", either with ":port").
  static std::shared_ptr<PQSimpleReachabilityNotifier> create(const std::string& host);
  static std::shared_ptr<PQSimpleReachabilityNotifier> create(const std::string& host, Probe probe);

  // The real probe: the address lookup, then a non-blocking connect to each
  // address in turn, all within the time-out.
  static bool connectProbe(const PQServiceHost& host, double timeout);

  // Waits for a probe already under way.
  ~PQSimpleReachabilityNotifier();

  // Answers once, on the main executor: false when no answer came within
  // kProbeTimeout (a hanging lookup); a later answer is dropped.
  void hasConnection(std::function<void(bool reachable)> answer);

  // Probes at once and then every kNotificationInterval, and posts
  // kReachabilityChangedNotification (object: the notifier) on the default
  // center when the answer changes. Main thread only, like stopNotifications.
  void startNotifications();
  // Destruction stops as well.
  void stopNotifications();
  bool isNotifying() const { return isNotifying_; }
  // The last answer the change reports saw; none before the first.
  std::optional<bool> lastKnownReachability() const { return lastKnown_; }

  const PQServiceHost& host() const { return host_; }

 private:
  struct Key {};

 public:
  PQSimpleReachabilityNotifier(Key, PQServiceHost host, Probe probe);

 private:
  void probeForChange();

  PQServiceHost host_;
  Probe probe_;
  bool isNotifying_ = false;
  uint64_t generation_ = 0;  // of the current start, so answers of an earlier one are ignored
  std::optional<bool> lastKnown_;
  pq::SerialQueue queue_;
};
