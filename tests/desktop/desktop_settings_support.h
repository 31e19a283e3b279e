// The settings the desktop tests seed before a start and read back after it.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// Stores each key of the object in the standard settings store, as an earlier launch would
// have left it.
void seed_settings(const nlohmann::json& settings);
// The key's value as the settings file holds it now, as the next launch would read it.
std::optional<nlohmann::json> stored_setting(const std::string& key);
