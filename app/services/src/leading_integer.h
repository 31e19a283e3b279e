#pragma once

#include <cstdint>
#include <string_view>

namespace pq::services {

// The decimal integer at the start of the text: an optional sign, then digits up
// to the first other character; 0 when there are none. Saturates at the 64-bit limits.
int64_t leading_integer(std::string_view text);

}  // namespace pq::services
