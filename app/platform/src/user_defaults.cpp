/*
 * Keeps settings in memory and carries each change to a JSON file that other processes may write
 * too. A setter updates saved_ and notes the key in pending_; save() then locks the file, lays the
 * pending changes over its present contents and writes it, and adopt() brings the result back into
 * saved_. Generations tell a change that was saved from one made again meanwhile. saveMutex_ is
 * taken before mutex_, file work during a save runs without mutex_, and observers are called with
 * neither held.
 */
#include "pqplatform/user_defaults.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "pqplatform/app_folders.h"
#include "pqplatform/error_report.h"

namespace pq {

namespace {

using nlohmann::json;

// Far above any real settings file; a larger one is treated as damaged.
constexpr off_t kMaxSettingsFileBytes = 16 * 1024 * 1024;

// "settings.json" gives ".", "/settings.json" gives "/" and "/a/settings.json" gives "/a".
std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Missing is kept apart from Failed because merged() starts from an empty object for a missing
// file, but from the store's own values for one it cannot use.
enum class ReadResult { Missing, Read, Failed };

ReadResult read_whole_file(const std::string& path, std::string& text, std::string& why) {
  // O_NONBLOCK keeps the open from hanging on a FIFO of this name; the check for a regular file
  // then turns it away.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
    why = std::strerror(errno);
    return ReadResult::Failed;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxSettingsFileBytes) {
    why = "not a regular file of a sensible size";
    close(fd);
    return ReadResult::Failed;
  }
  text.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      why = std::strerror(errno);
      close(fd);
      return ReadResult::Failed;
    }
    if (got == 0) break;
    // The file may grow after fstat, so the limit is applied again to the bytes that arrive.
    if (text.size() + static_cast<size_t>(got) > static_cast<size_t>(kMaxSettingsFileBytes)) {
      why = "file too large";
      close(fd);
      return ReadResult::Failed;
    }
    text.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return ReadResult::Read;
}

bool write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

// The first free name of "<path>.damaged", "<path>.damaged-1", ...
std::string aside_name(const std::string& path) {
  std::string candidate = path + ".damaged";
  struct stat info {};
  // lstat also sees a dangling symbolic link, which stat would report as a free name. With
  // ".damaged" and ".damaged-1" taken, the answer is ".damaged-2".
  for (int n = 1; lstat(candidate.c_str(), &info) == 0; ++n) candidate = path + ".damaged-" + std::to_string(n);
  return candidate;
}

// A damaged file is kept for the user to look at, never silently overwritten.
void keep_damaged_file_aside(const std::string& path, const std::string& consequence) {
  const std::string aside = aside_name(path);
  if (rename(path.c_str(), aside.c_str()) == 0)
    report_error("user defaults file " + path + " is damaged; kept as " + aside + ", " + consequence);
  else
    report_error("user defaults file " + path + " is damaged and could not be kept aside (" +
                 std::strerror(errno) + "); " + consequence);
}

// The settings as the file holds them now; none when it is missing, damaged
// (kept aside) or unreadable, the last two reported with the consequence.
std::optional<json> read_settings(const std::string& path, const std::string& consequence, bool* missing) {
  std::string text, why;
  *missing = false;
  switch (read_whole_file(path, text, why)) {
    case ReadResult::Missing:
      *missing = true;
      return std::nullopt;
    case ReadResult::Failed:
      report_error("user defaults file " + path + " could not be read (" + why + "); " + consequence);
      return std::nullopt;
    case ReadResult::Read:
      break;
  }
  // With exceptions turned off, malformed text gives a discarded value. Valid JSON that is not an
  // object, a list for example, counts as damaged as well.
  json parsed = json::parse(text, nullptr, false);
  if (!parsed.is_discarded() && parsed.is_object()) return parsed;
  keep_damaged_file_aside(path, consequence);
  return std::nullopt;
}

// Temporary file, flush, rename over the settings, flush of the folder; 0 or the errno.
int write_settings(const std::string& path, const std::string& text) {
  // The temporary file sits beside the settings because rename cannot cross file systems. mkostemp
  // writes the unique name it chose back into this string.
  std::string name = path + ".XXXXXX";
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  // The chain stops at the first step that fails. The data is flushed before the rename, so that a
  // crash does not leave the settings name on an incomplete file. EIO is used when errno is 0,
  // since 0 would read as success.
  if (fchmod(fd, 0600) != 0 || !write_all(fd, text) || fsync(fd) != 0) error = errno != 0 ? errno : EIO;
  // A file system may report a failed write only at close. An earlier error is kept, as it tells
  // the cause.
  if (close(fd) != 0 && error == 0) error = errno;
  // The rename is atomic: a reader finds either the whole old file or the whole new one.
  if (error == 0 && rename(name.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(name.c_str());
    return error;
  }
  // Make the rename itself durable.
  const int folder = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A failure to flush the folder is not reported, because the new settings are already in place.
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return 0;
}

// Held by every save of every process sharing the file, from reading it to
// renaming the new one into place. The lock file stays: removing it would let a
// process lock a new file while another still holds the old one.
class SettingsFileLock {
 public:
  // Check error() before touching the file: after a failed open or flock the object exists but
  // holds no lock.
  explicit SettingsFileLock(const std::string& settingsPath) {
    fd_ = open((settingsPath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
      error_ = errno;
      return;
    }
    // Waits until the present holder is done. The lock belongs to this one opening of the file, so
    // it also keeps out another store in the same process that opens the file for itself.
    int locked;
    do locked = flock(fd_, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) error_ = errno;
  }
  ~SettingsFileLock() {
    if (fd_ >= 0) close(fd_);  // releases the lock
  }
  SettingsFileLock(const SettingsFileLock&) = delete;
  SettingsFileLock& operator=(const SettingsFileLock&) = delete;
  int error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

// A non-negative integer; none for anything else.
std::optional<uint64_t> unsigned_of(const json& value) {
  // The JSON library tells unsigned from signed integers: a 5 read from the file is unsigned, a 5
  // stored by setInteger() is signed. Both are accepted, while 5.0 is not.
  if (value.is_number_unsigned()) return value.get<uint64_t>();
  if (value.is_number_integer()) {
    const auto n = value.get<int64_t>();
    if (n >= 0) return static_cast<uint64_t>(n);
  }
  return std::nullopt;
}

// A stored count; anything but a non-negative integer counts as 0.
uint64_t count_of(const json* value) { return value ? unsigned_of(*value).value_or(0) : 0; }

// The pointer leads into the object and holds only until that entry is changed or removed.
const json* find_key(const json& object, const std::string& key) {
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

// Texts that are not UTF-8 are saved with replacement characters; this run keeps
// its own bytes, which the file's copy does not change.
bool same_once_saved(const json& held, const json& stored) {
  if (held == stored) return true;
  return json::parse(held.dump(-1, ' ', false, json::error_handler_t::replace), nullptr, false) == stored;
}

uint64_t saturating_add(uint64_t a, uint64_t b) {
  // Compares against the room left, since a + b may already have wrapped. With b = 10, an a above
  // the maximum less 10 gives the maximum.
  return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

std::mutex standard_mutex;
std::shared_ptr<UserDefaults> standard_store;

}  // namespace

UserDefaults::UserDefaults(std::string file_path) : filePath_(std::move(file_path)) { load(); }

std::shared_ptr<UserDefaults> UserDefaults::standard() {
  std::lock_guard lock(standard_mutex);
  if (!standard_store) {
    const std::string folder = configuration_path();
    // Without a configuration folder the path is empty: the store then works in memory, and each
    // save is reported as failed.
    standard_store = std::make_shared<UserDefaults>(folder.empty() ? std::string() : folder + "/settings.json");
  }
  return standard_store;
}

void UserDefaults::resetStandard() {
  std::lock_guard lock(standard_mutex);
  // Drops only this reference; whoever still holds the old store goes on using it.
  standard_store.reset();
}

void UserDefaults::load() {
  if (filePath_.empty()) return;
  bool missing = false;
  if (auto file = read_settings(filePath_, "starting empty", &missing)) saved_ = std::move(*file);
}

// Call with the settings file lock held, or another process could save between this read and the
// write that follows.
json UserDefaults::merged(const PendingChanges& changes, const json& held) const {
  bool missing = false;
  std::optional<json> file = read_settings(filePath_, "saving this run's settings in its place", &missing);
  // A file that cannot be used is replaced by everything this store holds, which
  // already has the changes in it (added amounts included): none is applied again.
  if (!file && !missing) return held;
  json result = file ? std::move(*file) : json::object();
  // Additions go onto the file's number: if the file holds 7 and 3 is pending, 10 is written, even
  // where this store still shows 5. Other changes copy the held value or, when there is none,
  // remove the key.
  for (const auto& [key, change] : changes) {
    if (change.addition)
      result[key] = saturating_add(count_of(find_key(result, key)), change.amount);
    else if (const json* value = find_key(held, key))
      result[key] = *value;
    else
      result.erase(key);
  }
  return result;
}

// Runs once the file is written: it settles pending_ first, then brings saved_ into line with the
// file, and returns the keys whose effective value moved.
std::vector<std::string> UserDefaults::adopt(const PendingChanges& changes, const json& file) {
  std::vector<std::string> changed;
  std::lock_guard lock(mutex_);
  // An entry is dropped only if its generation is the one that was saved. If 3 was saved and 2
  // more were added meanwhile, the pending amount is 5, and 5 - 3 leaves 2 for the next save. A
  // value set or removed meanwhile stays pending whole.
  for (const auto& [key, change] : changes) {
    const auto now = pending_.find(key);
    if (now == pending_.end()) continue;
    if (now->second.generation == change.generation)
      pending_.erase(now);
    else if (now->second.addition && change.addition)
      now->second.amount -= change.amount;  // added again while saving: the rest stays pending
  }
  // Takes the file's keys and also those held here that the file lacks, so that a removal by
  // another process is seen.
  std::vector<std::string> keys;
  for (const auto& item : file.items()) keys.push_back(item.key());
  for (const auto& item : saved_.items())
    if (!file.contains(item.key())) keys.push_back(item.key());
  for (const auto& key : keys) {
    const auto pending = pending_.find(key);
    if (pending != pending_.end() && !pending->second.addition) continue;  // changed here again, saved next
    const json* stored = find_key(file, key);
    // Stays empty when the file lacks the key and nothing is pending for it, which removes the key
    // below.
    std::optional<json> value;
    if (pending != pending_.end())
      value = saturating_add(count_of(stored), pending->second.amount);
    else if (stored)
      value = *stored;
    const json* held = find_key(saved_, key);
    // Nothing to do when both sides agree: the same value, or the key absent from both.
    if (value ? held && same_once_saved(*held, *value) : !held) continue;
    // Comparing through lookup() means that a key hidden by an override is updated in saved_
    // without being announced.
    const std::optional<json> before = lookup(key);
    if (value)
      saved_[key] = *value;
    else
      saved_.erase(key);
    if (lookup(key) != before) changed.push_back(key);
  }
  return changed;
}

std::vector<std::string> UserDefaults::save() {
  std::lock_guard saving(saveMutex_);
  PendingChanges changes;
  json held;
  {
    std::lock_guard lock(mutex_);
    // While this thread waited for saveMutex_, the save before it may have taken this change
    // along; then nothing is left to write.
    if (pending_.empty()) return {};
    // Copied, not moved: pending_ keeps the changes until adopt() settles them, so after a failed
    // save they go out with the next one.
    changes = pending_;
    held = saved_;
  }

  int error = 0;
  std::string why;
  json file;
  if (filePath_.empty() || !make_private_folders(folder_of(filePath_))) {
    why = "no settings folder";
  } else {
    const SettingsFileLock lock(filePath_);
    error = lock.error();
    if (error == 0) {
      file = merged(changes, held);
      // A text that is not UTF-8 (a path may hold any bytes) is saved with
      // replacement characters rather than failing the whole save.
      error = write_settings(filePath_, file.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
    }
    if (error != 0) why = std::strerror(error);
  }
  const bool ok = why.empty();
  if (!ok) report_error("unable to save user defaults to " + filePath_ + " (" + why + ")");
  std::vector<std::string> changed;
  // Still under saveMutex_, so no other save of this store comes between writing the file and
  // taking it over.
  if (ok) changed = adopt(changes, file);
  std::lock_guard lock(mutex_);
  lastSaveSucceeded_ = ok;
  return changed;
}

bool UserDefaults::lastSaveSucceeded() const {
  std::lock_guard lock(mutex_);
  return lastSaveSucceeded_;
}

// The caller holds mutex_. The first domain that has the key wins whatever its type: a text
// override hides a saved number, and integerForKey() then answers none.
std::optional<json> UserDefaults::lookup(const std::string& key) const {
  for (const json* domain : {&overrides_, &saved_, &registered_}) {
    if (auto found = domain->find(key); found != domain->end()) return *found;
  }
  return std::nullopt;
}

std::optional<json> UserDefaults::objectForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return lookup(key);
}

std::optional<bool> UserDefaults::boolForKey(const std::string& key) const {
  auto value = objectForKey(key);
  if (!value || !value->is_boolean()) return std::nullopt;
  return value->get<bool>();
}

std::optional<int64_t> UserDefaults::integerForKey(const std::string& key) const {
  auto value = objectForKey(key);
  if (!value) return std::nullopt;
  if (value->is_number_unsigned()) {
    const auto n = value->get<uint64_t>();
    // 9223372036854775808 and above do not fit int64_t and give none instead of wrapping to a
    // negative number.
    if (n > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(n);
  }
  if (value->is_number_integer()) return value->get<int64_t>();
  return std::nullopt;
}

std::optional<uint64_t> UserDefaults::unsignedForKey(const std::string& key) const {
  const auto value = objectForKey(key);
  return value ? unsigned_of(*value) : std::nullopt;
}

std::optional<double> UserDefaults::doubleForKey(const std::string& key) const {
  auto value = objectForKey(key);
  if (!value || !value->is_number()) return std::nullopt;
  // An integer beyond 2^53 may be rounded here.
  return value->get<double>();
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
  auto value = objectForKey(key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

void UserDefaults::setObject(const std::string& key, const json& value) {
  if (value.is_null()) {
    removeObject(key);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    saved_[key] = value;
    // Marks a set value, replacing an addition still pending for the key: merged() will write what
    // saved_ holds, not a sum.
    pending_[key] = PendingChange{++generation_, false, 0};
  }
  announce(save(), {key});
}

void UserDefaults::removeObject(const std::string& key) {
  {
    std::lock_guard lock(mutex_);
    // Without a saved value there is nothing to write or announce. An override or registered
    // default for the key stays in force.
    if (saved_.erase(key) == 0) return;
    // The key is now absent from saved_, which merged() takes as a removal.
    pending_[key] = PendingChange{++generation_, false, 0};
  }
  announce(save(), {key});
}

void UserDefaults::addUnsigned(const std::vector<std::pair<std::string, uint64_t>>& amounts) {
  std::vector<std::string> keys;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [key, amount] : amounts) {
      if (amount == 0) continue;
      saved_[key] = saturating_add(count_of(find_key(saved_, key)), amount);
      // Additions of 3 and 4 made before a save pend as one of 7. After a removal not yet saved,
      // adding 5 stays a set value, so 5 is written whatever the file holds.
      const auto pending = pending_.find(key);
      if (pending == pending_.end())
        pending_[key] = PendingChange{++generation_, true, amount};
      else if (pending->second.addition)
        pending->second = PendingChange{++generation_, true, saturating_add(pending->second.amount, amount)};
      else
        pending->second.generation = ++generation_;  // a value not yet saved: it holds the amount already
      keys.push_back(key);
    }
  }
  if (keys.empty()) return;
  announce(save(), keys);
}

void UserDefaults::announce(const std::vector<std::string>& adopted, const std::vector<std::string>& changed) {
  for (const auto& key : changed) notify(key);
  // A key in both lists is announced once, with the keys changed here.
  for (const auto& key : adopted)
    if (std::find(changed.begin(), changed.end(), key) == changed.end()) notify(key);
}

void UserDefaults::registerDefaults(const json& defaults) {
  if (!defaults.is_object()) return;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : defaults.items()) registered_[key] = value;
  }
  // Told after the lock is released, since observers may read the store and would block on mutex_.
  for (const auto& [key, value] : defaults.items()) notify(key);
}

void UserDefaults::setOverride(const std::string& key, const json& value) {
  {
    std::lock_guard lock(mutex_);
    if (value.is_null())
      overrides_.erase(key);
    else
      overrides_[key] = value;
  }
  notify(key);
}

UserDefaults::ObserverToken UserDefaults::addObserver(Observer observer) {
  std::lock_guard lock(observerMutex_);
  const ObserverToken token = nextToken_++;
  observers_.emplace(token, std::move(observer));
  return token;
}

void UserDefaults::removeObserver(ObserverToken token) {
  std::lock_guard lock(observerMutex_);
  observers_.erase(token);
}

void UserDefaults::notify(const std::string& key) {
  // Working on copies lets an observer add or remove observers. One removed while the loop runs
  // may still be called for this key, so a callback has to cope with its owner being gone.
  std::vector<Observer> current;
  {
    std::lock_guard lock(observerMutex_);
    for (const auto& [token, observer] : observers_) current.push_back(observer);
  }
  for (const auto& observer : current) observer(key);
}

}  // namespace pq
