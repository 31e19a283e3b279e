#pragma once

#include <string>
#include <string_view>

namespace pq::services {

// Letters, digits and "-._~" stay; every other byte becomes "%XX" (upper-case
// hexadecimal), except a space, which becomes the given replacement.
std::string percent_encode(std::string_view text, std::string_view space);

}  // namespace pq::services
