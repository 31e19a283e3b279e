#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

// The integer variables that pull-notification conditions read ("launch-count",
// "day-count", "N:show-count", ...). The whole map lives in the settings under
// "PQPullNotificationStorage", loaded at the first access and saved after every
// change. A variable never set reads 0. Main thread only.
class PQPullNotificationStorage {
 public:
  static constexpr const char* kDefaultsKey = "PQPullNotificationStorage";

  // The process's storage, made at the first call.
  static std::shared_ptr<PQPullNotificationStorage> sharedStorage();
  // Drops the shared storage, so the next use loads the settings again (tests).
  static void resetSharedStorage();

  // Loaded at the first call: integers are kept, fractions truncated toward zero,
  // anything else dropped; a value under the key that is no object starts it empty.
  std::map<std::string, int64_t>& dictionary();
  void saveDictionary();

  int64_t storageValueForKey(const std::string& key);
  void setStorageValue(int64_t value, const std::string& key);
  // Wraps at the 64-bit limit like the conditions' sums.
  void incrementStorageValueForKey(const std::string& key);

 private:
  std::optional<std::map<std::string, int64_t>> dictionary_;
};
