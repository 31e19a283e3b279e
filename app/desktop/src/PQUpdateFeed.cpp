/*
 * Reads the update feed's JSON and orders dotted decimal versions number by number; a malformed
 * feed or version gives nullopt instead of an exception.
 */
#include "pqdesktop/PQUpdateFeed.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

std::optional<PQUpdateFeed> pq_parse_update_feed(const std::string& text) {
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  const auto version = json.find("version");
  if (version == json.end() || !version->is_string()) return std::nullopt;
  PQUpdateFeed feed{version->get<std::string>(), {}};
  if (!pq_parse_version(feed.version)) return std::nullopt;
  const auto page = json.find("page");
  if (page != json.end()) {
    // A missing page is accepted, but one that is not a string rejects the whole feed.
    if (!page->is_string()) return std::nullopt;
    feed.page = page->get<std::string>();
  }
  return feed;
}

std::optional<std::vector<uint64_t>> pq_parse_version(const std::string& text) {
  std::vector<uint64_t> parts;
  size_t at = 0;
  for (;;) {
    uint64_t value = 0;
    const size_t start = at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      const auto digit = static_cast<uint64_t>(text[at] - '0');
      // Tested before multiplying: the right side is the largest value that still leaves room for
      // this digit.
      if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return std::nullopt;
      value = value * 10 + digit;
    }
    // No digit was read here, which refuses an empty text as well as "1..2" and "1.".
    if (at == start) return std::nullopt;
    parts.push_back(value);
    if (at == text.size()) return parts;
    if (text[at] != '.') return std::nullopt;
    ++at;
  }
}

std::optional<int> pq_compare_versions(const std::string& a, const std::string& b) {
  const auto left = pq_parse_version(a);
  const auto right = pq_parse_version(b);
  if (!left || !right) return std::nullopt;
  const size_t count = std::max(left->size(), right->size());
  for (size_t i = 0; i < count; ++i) {
    // The shorter version is padded with zeros, so 1.2 equals 1.2.0, while 1.10 comes after 1.9.
    const uint64_t l = i < left->size() ? (*left)[i] : 0;
    const uint64_t r = i < right->size() ? (*right)[i] : 0;
    if (l != r) return l < r ? -1 : 1;
  }
  return 0;
}
