#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace pq {

// The settings store. A read looks at the per-run overrides (a program's
// options), then the saved values, then the registered defaults; only saved
// values ever reach the file. Each change is saved at once (temporary file,
// then rename). A typed read of a value of another type answers none; a double
// read accepts any number. Safe from any thread.
class UserDefaults {
 public:
  using Observer = std::function<void(const std::string& key)>;
  using ObserverToken = uint64_t;

  // Loads the file; a damaged one is kept aside and the store starts empty.
  explicit UserDefaults(std::string file_path);

  // $XDG_CONFIG_HOME/pressola/settings.json, made on first use.
  static std::shared_ptr<UserDefaults> standard();
  // Drops the standard store, so the next use loads it again (tests).
  static void resetStandard();

  std::optional<nlohmann::json> objectForKey(const std::string& key) const;
  std::optional<bool> boolForKey(const std::string& key) const;
  std::optional<int64_t> integerForKey(const std::string& key) const;
  std::optional<uint64_t> unsignedForKey(const std::string& key) const;
  std::optional<double> doubleForKey(const std::string& key) const;
  std::optional<std::string> stringForKey(const std::string& key) const;

  // A null value removes the key.
  void setObject(const std::string& key, const nlohmann::json& value);
  void setBool(const std::string& key, bool value) { setObject(key, value); }
  void setInteger(const std::string& key, int64_t value) { setObject(key, value); }
  void setUnsigned(const std::string& key, uint64_t value) { setObject(key, value); }
  void setDouble(const std::string& key, double value) { setObject(key, value); }
  void setString(const std::string& key, const std::string& value) { setObject(key, value); }
  void removeObject(const std::string& key);

  // Keys of the object are added to the registered defaults.
  void registerDefaults(const nlohmann::json& defaults);
  // A null value removes the override.
  void setOverride(const std::string& key, const nlohmann::json& value);

  // Called after every change of a key's effective value, on the changing thread.
  ObserverToken addObserver(Observer observer);
  void removeObserver(ObserverToken token);

  const std::string& filePath() const { return filePath_; }
  // False when the last save could not be completed.
  bool lastSaveSucceeded() const;

 private:
  std::optional<nlohmann::json> lookup(const std::string& key) const;
  void load();
  bool save();
  void notify(const std::string& key);

  const std::string filePath_;
  mutable std::mutex mutex_;
  // Saves are serialised on their own, so a change never waits for another's file work longer than needed.
  std::mutex saveMutex_;
  nlohmann::json saved_ = nlohmann::json::object();
  nlohmann::json registered_ = nlohmann::json::object();
  nlohmann::json overrides_ = nlohmann::json::object();
  uint64_t generation_ = 0;
  uint64_t savedGeneration_ = 0;
  bool lastSaveSucceeded_ = true;

  mutable std::mutex observerMutex_;
  std::map<ObserverToken, Observer> observers_;
  ObserverToken nextToken_ = 1;
};

}  // namespace pq
