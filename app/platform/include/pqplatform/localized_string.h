#pragma once

#include <string>

namespace pq {

// Texts are looked up by their English text; no translations are installed yet.
std::string localized_string(const std::string& english_key);

}  // namespace pq
