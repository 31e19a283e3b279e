/*
 * Works out which hosts the services talk to and which URLs may be accepted from outside. A host
 * setting is read from the user defaults and goes through parseHost, which yields a lower-case
 * name, a port and the text as written. A setting that is present but unusable gives none, so
 * callers have to handle a missing host. allowedHttpsURL compares a URL with a list of such hosts
 * after libcurl has taken it apart.
 */
#include "pqservices/PQServiceEndpoints.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

#include "curl_url.h"
#include "pqcore/PQUtilities.h"
#include "pqplatform/user_defaults.h"

namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool is_host_name(const std::string& name) {
  if (name.empty() || name.size() > 253) return false;
  size_t start = 0;
  for (;;) {
    const size_t dot = name.find('.', start);
    const std::string label = name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (const unsigned char c : label)
      if (!std::isalnum(c) && c != '-') return false;
    if (dot == std::string::npos) return true;
    start = dot + 1;
  }
}

std::optional<uint16_t> parse_port(const std::string& digits) {
  // Five digits give at most 99999, so the sum cannot overflow; "00443" reads as 443, while "0"
  // and "70000" are refused below.
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (const unsigned char c : digits) {
    if (!std::isdigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value == 0 || value > 65535) return std::nullopt;
  return static_cast<uint16_t>(value);
}

std::optional<PQServiceHost> host_setting(const char* key, const char* fallback) {
  const auto value = pq::UserDefaults::standard()->objectForKey(key);
  // The fallback covers only a missing value. A wrong type or a malformed host gives none, so a
  // mistyped setting does not quietly lead to the default host.
  if (!value) return PQServiceEndpoints::parseHost(fallback);
  return value->is_string() ? PQServiceEndpoints::parseHost(value->get<std::string>()) : std::nullopt;
}

}  // namespace

std::string PQServiceHost::url(const std::string& path) const { return "https://" + text + path; }

void PQServiceEndpoints::registerDefaults() {
  pq::UserDefaults::standard()->registerDefaults({
      {kPQWebHostKey, kPQDefaultWebHost},
      {kWebStagingHostKey, kDefaultWebStagingHost},
      {kNotificationHostKey, kDefaultNotificationHost},
      {kAnalyticsHostKey, kDefaultAnalyticsHost},
      {kUpdateHostKey, kDefaultUpdateHost},
      {kCAFileKey, ""},
      {kAnalyticsTrackerIDKey, kDefaultAnalyticsTrackerID},
      {kAnalyticsStagingTrackerIDKey, kDefaultAnalyticsStagingTrackerID},
  });
}

std::vector<std::string> PQServiceEndpoints::hostKeys() {
  return {kPQWebHostKey, kWebStagingHostKey, kNotificationHostKey, kAnalyticsHostKey, kUpdateHostKey};
}

std::optional<PQServiceHost> PQServiceEndpoints::webHost() { return parseHost(pq_web_host()); }
std::optional<PQServiceHost> PQServiceEndpoints::webStagingHost() {
  return host_setting(kWebStagingHostKey, kDefaultWebStagingHost);
}
std::optional<PQServiceHost> PQServiceEndpoints::notificationHost() {
  return host_setting(kNotificationHostKey, kDefaultNotificationHost);
}
std::optional<PQServiceHost> PQServiceEndpoints::analyticsHost() {
  return host_setting(kAnalyticsHostKey, kDefaultAnalyticsHost);
}
std::optional<PQServiceHost> PQServiceEndpoints::updateHost() { return host_setting(kUpdateHostKey, kDefaultUpdateHost); }

std::string PQServiceEndpoints::caFile() { return pq::UserDefaults::standard()->stringForKey(kCAFileKey).value_or(""); }

// A host that cannot be used is left out. If both are, the list is empty and allowedHttpsURL
// refuses every address.
std::vector<PQServiceHost> PQServiceEndpoints::pullNotificationPageHosts() {
  std::vector<PQServiceHost> hosts;
  if (auto host = notificationHost()) hosts.push_back(std::move(*host));
  if (auto host = webHost()) hosts.push_back(std::move(*host));
  return hosts;
}

std::string PQServiceEndpoints::analyticsTrackerID(bool staging) {
  const char* const key = staging ? kAnalyticsStagingTrackerIDKey : kAnalyticsTrackerIDKey;
  const char* const fallback = staging ? kDefaultAnalyticsStagingTrackerID : kDefaultAnalyticsTrackerID;
  return pq::UserDefaults::standard()->stringForKey(key).value_or(fallback);
}

// Accepts a name or a bracketed IPv6 address, each with an optional port, and no scheme or path.
// "[::1]:8443" gives the name "[::1]" and port 8443; a bare "::1" fails, since the text before its
// first colon is empty.
std::optional<PQServiceHost> PQServiceEndpoints::parseHost(const std::string& text) {
  std::string name, port;
  if (!text.empty() && text.front() == '[') {
    const size_t close = text.find(']');
    if (close == std::string::npos) return std::nullopt;
    const std::string address = text.substr(1, close - 1);
    in6_addr ignored{};
    // Only the validity matters here. The name keeps its brackets, which is also how libcurl
    // returns an IPv6 host.
    if (inet_pton(AF_INET6, address.c_str(), &ignored) != 1) return std::nullopt;
    name = lower(text.substr(0, close + 1));
    const std::string rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      port = rest.substr(1);
      // A colon without digits is an error and not a request for the default port.
      if (port.empty()) return std::nullopt;
    }
  } else {
    const size_t colon = text.find(':');
    // Without a colon the position is npos, and substr then takes the whole text.
    name = lower(text.substr(0, colon));
    if (!is_host_name(name)) return std::nullopt;
    if (colon != std::string::npos) {
      port = text.substr(colon + 1);
      if (port.empty()) return std::nullopt;
    }
  }
  PQServiceHost host{name, 443, text};
  if (!port.empty()) {
    const auto number = parse_port(port);
    if (!number) return std::nullopt;
    host.port = *number;
  }
  return host;
}

std::optional<std::string> PQServiceEndpoints::allowedHttpsURL(const std::string& text,
                                                               const std::vector<PQServiceHost>& hosts) {
  const auto url = pq::services::CurlURL::parse(text);
  if (!url || url->part(CURLUPART_SCHEME) != "https") return std::nullopt;
  if (url->part(CURLUPART_USER) || url->part(CURLUPART_PASSWORD) || url->part(CURLUPART_OPTIONS) ||
      url->part(CURLUPART_ZONEID))
    return std::nullopt;
  const auto name = url->part(CURLUPART_HOST);
  // The flag fills in 443 when the URL names no port, so both spellings compare alike.
  const auto port = url->part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!name || !port) return std::nullopt;
  const auto number = parse_port(*port);
  if (!number) return std::nullopt;
  const PQServiceHost target{lower(*name), *number, {}};
  if (std::none_of(hosts.begin(), hosts.end(), [&](const PQServiceHost& host) { return host.matches(target); }))
    return std::nullopt;
  return url->part(CURLUPART_URL, CURLU_NO_DEFAULT_PORT);
}
