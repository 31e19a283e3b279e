#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the build says of itself, by key: "CFBundleVersion" (the build number),
// "CFBundleShortVersionString" (the version) and "PQSalesChannel"; none for any other key.
std::optional<std::string> pq_bundle_value(const std::string& key);

// The leading decimal digits of the build number ("1234" 1234, "1.2" 1, none 0).
int64_t pq_bundle_build_number();
// The same rule for any text; digits beyond the 64-bit range saturate.
int64_t pq_build_number_from_text(const std::string& text);
