#pragma once

#include <optional>
#include <string>

// The sales channel: the text stored under "PQSalesChannel"; while none is
// stored, the build's own, which is then stored, so it never changes afterwards.
// Sent with analytics hits, the newsletter form and the rating page's address.
inline constexpr const char* kPQSalesChannelKey = "PQSalesChannel";
std::optional<std::string> pq_sales_channel();
