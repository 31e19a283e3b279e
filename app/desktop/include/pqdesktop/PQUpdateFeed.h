#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The update host's answer, version.json: {"version": "1.2.3", "page": "https://..."}.
struct PQUpdateFeed {
  std::string version;
  std::string page;  // empty when the feed names none
};

// None unless the text is a JSON object whose "version" is a version number and whose
// "page", when present, is text.
std::optional<PQUpdateFeed> pq_parse_update_feed(const std::string& text);

// Dotted decimal numbers, "1", "1.2", "10.0.3"; none for anything else (signs, spaces,
// suffixes, empty parts, a part beyond 64 bits).
std::optional<std::vector<uint64_t>> pq_parse_version(const std::string& text);

// -1, 0 or 1 as a is older than, the same as or newer than b, part by part as numbers
// (missing parts count as 0: "1.2" is "1.2.0"); none when either is no version number.
std::optional<int> pq_compare_versions(const std::string& a, const std::string& b);
