/*
 * Returns the English key itself as the text to show.
 */
#include "pqplatform/localized_string.h"

namespace pq {

std::string localized_string(const std::string& english_key) { return english_key; }

}  // namespace pq
