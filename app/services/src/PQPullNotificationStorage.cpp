/*
 * Keeps named 64-bit counters, read from the user defaults on first use and served from memory
 * afterwards. Each change writes the whole map back, so the stored object matches memory after
 * every set.
 */
#include "pqservices/PQPullNotificationStorage.h"

#include <cmath>
#include <limits>

#include "pqplatform/user_defaults.h"

namespace {

std::shared_ptr<PQPullNotificationStorage>& shared_slot() {
  static std::shared_ptr<PQPullNotificationStorage> storage;
  return storage;
}

std::optional<int64_t> stored_integer(const nlohmann::json& value) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // Tested before is_number_integer, which is also true for unsigned numbers; values above the
  // signed maximum are clamped instead of wrapping.
  if (value.is_number_unsigned()) {
    const auto n = value.get<uint64_t>();
    return n > static_cast<uint64_t>(kMax) ? kMax : static_cast<int64_t>(n);
  }
  if (value.is_number_integer()) return value.get<int64_t>();
  if (value.is_number_float()) {
    const double n = std::trunc(value.get<double>());
    if (!std::isfinite(n)) return std::nullopt;
    // The double nearest to kMax is 2^63, one too large for int64_t, hence >= here; -2^63 fits
    // exactly, hence < below.
    if (n >= 9223372036854775808.0) return kMax;
    if (n < -9223372036854775808.0) return kMin;
    return static_cast<int64_t>(n);
  }
  return std::nullopt;
}

}  // namespace

std::shared_ptr<PQPullNotificationStorage> PQPullNotificationStorage::sharedStorage() {
  auto& storage = shared_slot();
  if (!storage) storage = std::make_shared<PQPullNotificationStorage>();
  return storage;
}

// Callers that still hold the old object keep it alive; the next sharedStorage call makes a new
// one that loads again.
void PQPullNotificationStorage::resetSharedStorage() { shared_slot().reset(); }

std::map<std::string, int64_t>& PQPullNotificationStorage::dictionary() {
  if (!dictionary_) {
    // Set before reading, so absent or unusable defaults leave an empty map and are not read
    // again.
    dictionary_.emplace();
    const auto stored = pq::UserDefaults::standard()->objectForKey(kDefaultsKey);
    if (stored && stored->is_object()) {
      for (const auto& [key, value] : stored->items())
        if (const auto n = stored_integer(value)) (*dictionary_)[key] = *n;
    }
  }
  return *dictionary_;
}

void PQPullNotificationStorage::saveDictionary() {
  if (!dictionary_) return;
  pq::UserDefaults::standard()->setObject(kDefaultsKey, nlohmann::json(*dictionary_));
}

int64_t PQPullNotificationStorage::storageValueForKey(const std::string& key) {
  const auto& map = dictionary();
  const auto found = map.find(key);
  // An unknown key counts as 0, so its first increment stores 1.
  return found == map.end() ? 0 : found->second;
}

void PQPullNotificationStorage::setStorageValue(int64_t value, const std::string& key) {
  dictionary()[key] = value;
  saveDictionary();
}

void PQPullNotificationStorage::incrementStorageValueForKey(const std::string& key) {
  // Added as unsigned, because signed overflow at the maximum would be undefined.
  setStorageValue(static_cast<int64_t>(static_cast<uint64_t>(storageValueForKey(key)) + 1u), key);
}
