#include "pqcore/PQUserDefaults.h"

#include "pqplatform/user_defaults.h"

std::optional<nlohmann::json> PQUserDefaults::defaultsObjectForKey(const std::string& key) {
  return pq::UserDefaults::standard()->objectForKey(key);
}

void PQUserDefaults::setDefaultsObject(const std::optional<nlohmann::json>& object, const std::string& key) {
  if (!object || object->is_null())
    pq::UserDefaults::standard()->removeObject(key);
  else
    pq::UserDefaults::standard()->setObject(key, *object);
}
