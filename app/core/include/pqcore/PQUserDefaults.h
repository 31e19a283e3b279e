#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// Reads and writes one object of the standard settings store.
class PQUserDefaults {
 public:
  static std::optional<nlohmann::json> defaultsObjectForKey(const std::string& key);
  // None (or a null value) removes the key.
  static void setDefaultsObject(const std::optional<nlohmann::json>& object, const std::string& key);
};
