#pragma once

#include <optional>
#include <string>

#include "pqservices/PQPullNotificationCondition.h"

namespace pq::services {

// The value of one attribute of a feed element; none when the element lacks it.
inline std::optional<std::string> feed_attribute(const PQXMLAttributes& attributes, const char* name) {
  const auto found = attributes.find(name);
  if (found == attributes.end()) return std::nullopt;
  return found->second;
}

}  // namespace pq::services
