#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One service host: a name or an IP address (IPv6 in brackets), with its port.
struct PQServiceHost {
  std::string name;    // lower case
  uint16_t port = 443;
  std::string text;    // as the setting gave it, for building URLs

  // "https://" + text + path.
  std::string url(const std::string& path) const;
  bool matches(const PQServiceHost& other) const { return name == other.name && port == other.port; }
};

// Where the online services talk to, each a setting. A host setting holds a host
// name or address, optionally ":port"; an empty one turns its service off, and
// anything else (a scheme, user info, a path, spaces) is refused, so that service
// sends nothing.
class PQServiceEndpoints {
 public:
  static constexpr const char* kWebStagingHostKey = "web-staging-host";
  static constexpr const char* kNotificationHostKey = "notification-host";
  static constexpr const char* kAnalyticsHostKey = "analytics-host";
  static constexpr const char* kUpdateHostKey = "update-host";
  // A file of trusted certificates in PEM form; empty: the system's store.
  static constexpr const char* kCAFileKey = "services-ca-file";

  static constexpr const char* kDefaultWebStagingHost = "staging.pressola.example";
  static constexpr const char* kDefaultNotificationHost = "notifications.pressola.example";
  static constexpr const char* kDefaultAnalyticsHost = "collect.pressola.example";
  static constexpr const char* kDefaultUpdateHost = "updates.pressola.example";

  // The collector's tracker identifiers; "analytics-use-staging" picks the second.
  static constexpr const char* kAnalyticsTrackerIDKey = "analytics-tracker-id";
  static constexpr const char* kAnalyticsStagingTrackerIDKey = "analytics-staging-tracker-id";
  static constexpr const char* kDefaultAnalyticsTrackerID = "UA-00000000-1";
  static constexpr const char* kDefaultAnalyticsStagingTrackerID = "UA-00000000-2";

  // Registers the defaults of every setting above and of "web-host" in the standard store.
  static void registerDefaults();
  // Every host setting; the tests empty them all.
  static std::vector<std::string> hostKeys();

  // None when the setting is empty or refused.
  static std::optional<PQServiceHost> webHost();
  static std::optional<PQServiceHost> webStagingHost();
  static std::optional<PQServiceHost> notificationHost();
  static std::optional<PQServiceHost> analyticsHost();
  static std::optional<PQServiceHost> updateHost();
  static std::string caFile();
  // Where a notification's pages may come from: the notification host and the web host,
  // those whose settings are usable.
  static std::vector<PQServiceHost> pullNotificationPageHosts();
  // The setting's text; its default while it is unset or not text.
  static std::string analyticsTrackerID(bool staging);

  // None for an empty or refused host text.
  static std::optional<PQServiceHost> parseHost(const std::string& text);

  // The URL as libcurl writes it when it is an absolute https URL without user
  // info whose host and port equal one of the hosts; else none.
  static std::optional<std::string> allowedHttpsURL(const std::string& url, const std::vector<PQServiceHost>& hosts);
};
