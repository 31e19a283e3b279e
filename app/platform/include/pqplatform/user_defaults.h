#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace pq {

// The settings store. A read looks at the per-run overrides (a program's
// options), then the saved values, then the registered defaults; only saved
// values ever reach the file. Each change is saved at once (temporary file,
// then rename). A typed read of a value of another type answers none; a double
// read accepts any number. Safe from any thread.
//
// Several processes may share the file (the desktop program and the batch
// runner). A save holds a lock beside the file, reads it again and writes only
// the keys this store changed over it; every other key takes the file's value,
// in this store too, so nothing another process saved meanwhile is lost.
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
  // Adds to stored counts, in one save: each amount goes onto the value the file
  // holds at that moment (anything but a non-negative integer counts as 0), so
  // counts another process added meanwhile are kept. Saturates; 0 changes nothing.
  void addUnsigned(const std::vector<std::pair<std::string, uint64_t>>& amounts);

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
  // A change not yet in the file: the value in saved_ (absent: removed), or an
  // amount to add to the file's value.
  struct PendingChange {
    uint64_t generation = 0;
    bool addition = false;
    uint64_t amount = 0;
  };
  using PendingChanges = std::map<std::string, PendingChange>;

  std::optional<nlohmann::json> lookup(const std::string& key) const;
  void load();
  // The keys whose effective value changed because the file held another value.
  std::vector<std::string> save();
  // The file as it is now with the changes over it; `held` is the store as it was
  // when the changes were taken.
  nlohmann::json merged(const PendingChanges& changes, const nlohmann::json& held) const;
  std::vector<std::string> adopt(const PendingChanges& changes, const nlohmann::json& file);
  // Tells the observers: first of the keys changed here, then of those the file changed.
  void announce(const std::vector<std::string>& adopted, const std::vector<std::string>& changed);
  void notify(const std::string& key);

  const std::string filePath_;
  mutable std::mutex mutex_;
  // Saves are serialised on their own, so a change never waits for another's file work longer than needed.
  std::mutex saveMutex_;
  nlohmann::json saved_ = nlohmann::json::object();
  nlohmann::json registered_ = nlohmann::json::object();
  nlohmann::json overrides_ = nlohmann::json::object();
  PendingChanges pending_;
  uint64_t generation_ = 0;
  bool lastSaveSucceeded_ = true;

  mutable std::mutex observerMutex_;
  std::map<ObserverToken, Observer> observers_;
  ObserverToken nextToken_ = 1;
};

}  // namespace pq
