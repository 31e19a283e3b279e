/*
 * Answers a few bundle keys with texts fixed at build time and derives the build number from one
 * of them; other keys give none.
 */
#include "pqservices/PQBundleInfo.h"

#include "leading_integer.h"

std::optional<std::string> pq_bundle_value(const std::string& key) {
  if (key == "CFBundleVersion") return PQ_BUNDLE_BUILD_TEXT;
  if (key == "CFBundleShortVersionString") return PQ_BUNDLE_VERSION_TEXT;
  if (key == "PQSalesChannel") return PQ_BUNDLE_SALES_CHANNEL_TEXT;
  return std::nullopt;
}

// The first character must be a digit, so "", "-5" and " 7" all give 0.
int64_t pq_build_number_from_text(const std::string& text) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return 0;
  return pq::services::leading_integer(text);
}

int64_t pq_bundle_build_number() { return pq_build_number_from_text(*pq_bundle_value("CFBundleVersion")); }
