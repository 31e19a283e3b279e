#pragma once

#include <string>
#include <string_view>

namespace pq {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// The text with each byte that is not part of a well-formed sequence replaced by U+FFFD,
// so bytes of unknown encoding (a file name, say) can be shown or written as UTF-8.
std::string utf8_with_replacements(std::string_view text);

}  // namespace pq
