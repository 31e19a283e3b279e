/*
 * Seeds settings through the standard store and reads them back through a new UserDefaults object
 * opened on the same file path.
 */
#include "desktop_settings_support.h"

#include "pqplatform/user_defaults.h"

void seed_settings(const nlohmann::json& settings) {
  const auto defaults = pq::UserDefaults::standard();
  for (const auto& [key, value] : settings.items()) defaults->setObject(key, value);
}

std::optional<nlohmann::json> stored_setting(const std::string& key) {
  pq::UserDefaults file(pq::UserDefaults::standard()->filePath());
  return file.objectForKey(key);
}
