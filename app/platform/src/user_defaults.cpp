#include "pqplatform/user_defaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

enum class ReadResult { Missing, Read, Failed };

ReadResult read_whole_file(const std::string& path, std::string& text, std::string& why) {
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
  for (int n = 1; lstat(candidate.c_str(), &info) == 0; ++n) candidate = path + ".damaged-" + std::to_string(n);
  return candidate;
}

std::mutex standard_mutex;
std::shared_ptr<UserDefaults> standard_store;

}  // namespace

UserDefaults::UserDefaults(std::string file_path) : filePath_(std::move(file_path)) { load(); }

std::shared_ptr<UserDefaults> UserDefaults::standard() {
  std::lock_guard lock(standard_mutex);
  if (!standard_store) {
    const std::string folder = configuration_path();
    standard_store = std::make_shared<UserDefaults>(folder.empty() ? std::string() : folder + "/settings.json");
  }
  return standard_store;
}

void UserDefaults::resetStandard() {
  std::lock_guard lock(standard_mutex);
  standard_store.reset();
}

void UserDefaults::load() {
  if (filePath_.empty()) return;
  std::string text, why;
  switch (read_whole_file(filePath_, text, why)) {
    case ReadResult::Missing:
      return;
    case ReadResult::Failed:
      report_error("user defaults file " + filePath_ + " could not be read (" + why + "); starting empty");
      return;
    case ReadResult::Read:
      break;
  }
  json parsed = json::parse(text, nullptr, false);
  if (!parsed.is_discarded() && parsed.is_object()) {
    saved_ = std::move(parsed);
    return;
  }
  const std::string aside = aside_name(filePath_);
  if (rename(filePath_.c_str(), aside.c_str()) == 0)
    report_error("user defaults file " + filePath_ + " is damaged; kept as " + aside + ", starting empty");
  else
    report_error("user defaults file " + filePath_ + " is damaged and could not be kept aside (" +
                 std::strerror(errno) + "); starting empty");
}

bool UserDefaults::save() {
  std::lock_guard saving(saveMutex_);
  std::string text;
  uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    if (generation_ <= savedGeneration_) return lastSaveSucceeded_;
    generation = generation_;
    // A text that is not UTF-8 (a path may hold any bytes) is saved with
    // replacement characters rather than failing the whole save.
    text = saved_.dump(2, ' ', false, json::error_handler_t::replace);
  }
  text += '\n';

  bool ok = !filePath_.empty() && make_private_folders(folder_of(filePath_));
  std::string why = ok ? std::string() : "no settings folder";
  if (ok) {
    std::string temporary = filePath_ + ".XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
      ok = false;
      why = std::strerror(errno);
    } else {
      ok = fchmod(fd, 0600) == 0 && write_all(fd, text) && fsync(fd) == 0;
      if (!ok) why = std::strerror(errno);
      if (close(fd) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
      }
      if (ok && rename(name.data(), filePath_.c_str()) != 0) {
        ok = false;
        why = std::strerror(errno);
      }
      if (!ok) unlink(name.data());
    }
    if (ok) {
      // Make the rename itself durable.
      const int folder = open(folder_of(filePath_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (folder >= 0) {
        fsync(folder);
        close(folder);
      }
    }
  }
  if (!ok) report_error("unable to save user defaults to " + filePath_ + " (" + why + ")");
  std::lock_guard lock(mutex_);
  if (ok) savedGeneration_ = generation;
  lastSaveSucceeded_ = ok;
  return ok;
}

bool UserDefaults::lastSaveSucceeded() const {
  std::lock_guard lock(mutex_);
  return lastSaveSucceeded_;
}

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
    if (n > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(n);
  }
  if (value->is_number_integer()) return value->get<int64_t>();
  return std::nullopt;
}

std::optional<uint64_t> UserDefaults::unsignedForKey(const std::string& key) const {
  auto value = objectForKey(key);
  if (!value) return std::nullopt;
  if (value->is_number_unsigned()) return value->get<uint64_t>();
  if (value->is_number_integer()) {
    const auto n = value->get<int64_t>();
    if (n < 0) return std::nullopt;
    return static_cast<uint64_t>(n);
  }
  return std::nullopt;
}

std::optional<double> UserDefaults::doubleForKey(const std::string& key) const {
  auto value = objectForKey(key);
  if (!value || !value->is_number()) return std::nullopt;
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
    ++generation_;
  }
  save();
  notify(key);
}

void UserDefaults::removeObject(const std::string& key) {
  {
    std::lock_guard lock(mutex_);
    if (saved_.erase(key) == 0) return;
    ++generation_;
  }
  save();
  notify(key);
}

void UserDefaults::registerDefaults(const json& defaults) {
  if (!defaults.is_object()) return;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : defaults.items()) registered_[key] = value;
  }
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
  std::vector<Observer> current;
  {
    std::lock_guard lock(observerMutex_);
    for (const auto& [token, observer] : observers_) current.push_back(observer);
  }
  for (const auto& observer : current) observer(key);
}

}  // namespace pq
