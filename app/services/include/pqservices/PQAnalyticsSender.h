#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pqcore/PQAnalytics.h"
#include "pqservices/PQSimpleReachabilityNotifier.h"
#include "pqservices/http_client.h"

// Sends analytics events as Measurement Protocol event hits to the collector
// (the setting "analytics-host", path "/collect"). Nothing is queued or retried:
// an event that cannot go when it is posted is dropped and stays new, so it may
// be posted again later.
class PQAnalyticsSender : public PQAnalytics, public std::enable_shared_from_this<PQAnalyticsSender> {
 public:
  static constexpr const char* kUseStagingKey = "analytics-use-staging";
  static constexpr const char* kClientIDKey = "PQAnalyticsEventClientIDKey";
  static constexpr const char* kClientIDAlphabet = "0123456789abcdef";
  static constexpr size_t kClientIDBytes = 6;
  static constexpr double kTimeout = 60.0;

  // What the sender reads of the system; tests replace them. An empty function
  // stands for the system's own: the clock, the time zone, getrandom(2).
  struct Environment {
    // Now, in seconds since 1 January 2001 GMT.
    std::function<double()> now;
    // Seconds east of UTC of the local time zone at a moment given like now.
    std::function<int64_t(double)> utcOffset;
    // Fills the bytes from the system's random source; false when it cannot.
    std::function<bool(std::span<uint8_t>)> random;
    std::string osReleasePath = "/etc/os-release";
  };

  // With a reachability notifier for the maker's web host as it is set now
  // (none when that setting is empty or refused: every event is dropped).
  static std::shared_ptr<PQAnalyticsSender> create();
  static std::shared_ptr<PQAnalyticsSender> create(Environment environment);

  // From any thread. Drops the event while analytics are off or without a
  // notifier; else asks whether the web host is reachable and, on the main
  // executor, sends it when it is and analytics are still on.
  void postEvent(const std::shared_ptr<const PQAnalyticsEvent>& event) override;

  // Main thread. Sends a new event once: it turns to sending, then finished on
  // any HTTP answer or failed, and then its completion runs. Without a client
  // identifier or a collector it is left new.
  void sendHome(const std::shared_ptr<const PQAnalyticsEvent>& event);

  // The hit: each key and value percent-encoded on its own; none without a client identifier.
  std::optional<std::string> composePayload(const PQAnalyticsEvent& event);
  // The four standard dimensions with the event's own over them.
  PQAnalyticsEvent::Fields effectiveDimentions(const PQAnalyticsEvent& event) const;
  // Whole weeks from the installation day to today, by local calendar dates.
  std::string weeksSinceInstallationDimention() const;
  // "year-day of the year" of the local installation date.
  std::string installationDateDimention() const;
  // The stored identifier, else a new random one, stored; none when the random source failed.
  std::optional<std::string> uniqueClientID();
  // Built on first use from the os-release file and kept.
  const std::string& userAgentString();

  static bool useStaging();
  static std::string trackerID();

  const std::shared_ptr<PQSimpleReachabilityNotifier>& reachabilityNotifier() const { return reachabilityNotifier_; }

 private:
  struct Key {};

 public:
  PQAnalyticsSender(Key, Environment environment, std::shared_ptr<PQSimpleReachabilityNotifier> notifier);

 private:
  void requestDidEnd(const std::shared_ptr<const PQAnalyticsEvent>& event, const pq::HttpResponse& response);

  Environment environment_;
  std::shared_ptr<PQSimpleReachabilityNotifier> reachabilityNotifier_;
  std::once_flag userAgentOnce_;
  std::string userAgent_;
  std::mutex clientIDMutex_;
};

// Two characters per byte from a 16-character alphabet, high four bits first.
std::string pq_sixteen_char_alphabet_representation(std::span<const uint8_t> bytes, std::string_view alphabet);

// "Mozilla/5.0 (X11; Linux x86_64; ID_VERSION) Pressola/BUILD" from an os-release
// file's ID and VERSION_ID (dots as "_", only letters, digits, "_" and "-" kept;
// a missing one left out); without both, "Mozilla/5.0 (X11; Linux x86_64) Pressola/BUILD".
std::string pq_analytics_user_agent(const std::string& osReleasePath, const std::string& build);
