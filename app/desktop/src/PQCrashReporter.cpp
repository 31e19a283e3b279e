#include "pqdesktop/PQCrashReporter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include <nlohmann/json.hpp>

#include "pqcore/PQLog.h"
#include "pqplatform/app_folders.h"
#include "pqplatform/file_system.h"
#include "pqplatform/main_executor.h"
#include "pqplatform/user_defaults.h"

namespace {

// A marker is a few dozen bytes; anything much longer is not one of ours.
constexpr size_t kMarkerLimit = 4096;

std::optional<std::string> read_small_file(const std::string& path) {
  pq::fs::UniqueFd fd(pq::fs::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return std::nullopt;
  struct stat info {};
  if (pq::fs::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > static_cast<off_t>(kMarkerLimit))
    return std::nullopt;
  std::string text(kMarkerLimit + 1, '\0');
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = pq::fs::read(fd.get(), text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > kMarkerLimit) return std::nullopt;
  text.resize(got);
  return text;
}

struct EarlierRun {
  long long pid = 0;
  long long started = 0;
};

std::optional<EarlierRun> parse_marker(const std::string& text) {
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  const auto pid = json.find("pid");
  const auto started = json.find("started");
  if (pid == json.end() || started == json.end() || !pid->is_number_integer() || !started->is_number_integer())
    return std::nullopt;
  EarlierRun run{pid->get<long long>(), started->get<long long>()};
  if (run.pid <= 0 || run.started < 0) return std::nullopt;
  return run;
}

}  // namespace

bool PQCrashReporter::isValidApplicationIdentifier(const std::string& identifier) {
  if (identifier.size() != 32) return false;
  for (const char c : identifier)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string PQCrashReporter::applicationIdentifier() {
  const auto defaults = pq::UserDefaults::standard();
  defaults->registerDefaults({{kApplicationIdentifierKey, kDefaultApplicationIdentifier}});
  const auto stored = defaults->stringForKey(kApplicationIdentifierKey);
  return stored && isValidApplicationIdentifier(*stored) ? *stored : kDefaultApplicationIdentifier;
}

std::string PQCrashReporter::markerPath() {
  const std::string folder = pq::state_path();
  return folder.empty() ? folder : folder + "/" + kMarkerFileName;
}

void PQCrashReporter::configure(const std::string& applicationIdentifier, HandOver handOver) {
  identifier_ = isValidApplicationIdentifier(applicationIdentifier) ? applicationIdentifier
                                                                     : kDefaultApplicationIdentifier;
  handOver_ = std::move(handOver);
}

void PQCrashReporter::start() {
  if (started_) return;
  started_ = true;
  startTime_ = static_cast<long long>(std::time(nullptr));

  const std::string path = markerPath();
  if (!path.empty()) {
    reportEarlierRun(path);
    writeMarker(path);
  }

  HandOver handOver = std::move(handOver_);
  handOver_ = nullptr;
  if (!handOver) return;
  if (const auto executor = pq::main_executor()) {
    executor->post(std::move(handOver));
  } else {
    handOver();  // a program without a main executor has no later turn to wait for
  }
}

void PQCrashReporter::reportEarlierRun(const std::string& path) {
  struct stat info {};
  // Without following links: whatever stands at the marker's name counts as one.
  if (pq::fs::fstatat(AT_FDCWD, path, &info, AT_SYMLINK_NOFOLLOW) != 0) return;
  const auto text = read_small_file(path);
  const auto run = text ? parse_marker(*text) : std::nullopt;
  if (run) {
    pq_log(PQLogLevelError, "PQCrashReporter: the run started %s (pid %lld) did not quit in order",
           pq_log_time_stamp(run->started).c_str(), run->pid);
  } else {
    pq_log(PQLogLevelError, "PQCrashReporter: an earlier run did not quit in order (its start time is unknown)");
  }
  if (pq::fs::unlinkat(AT_FDCWD, path, 0) != 0 && errno != ENOENT)
    pq_log(PQLogLevelError, "PQCrashReporter: cannot remove the run marker (errno %d)", errno);
}

void PQCrashReporter::writeMarker(const std::string& path) {
  if (!pq::make_private_folders(pq::state_path())) {
    pq_log(PQLogLevelError, "PQCrashReporter: cannot make the state folder");
    return;
  }
  const nlohmann::json marker = {{"app", identifier_}, {"pid", static_cast<long long>(getpid())}, {"started", *startTime_}};
  const std::string text = marker.dump() + "\n";
  // Written aside and renamed, so a crash while writing leaves no half marker.
  const std::string temporary = path + ".new";
  pq::fs::unlinkat(AT_FDCWD, temporary, 0);
  pq::fs::UniqueFd fd(pq::fs::open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  bool written = fd.valid() && pq::fs::write_all(fd.get(), text.data(), text.size()) == 0;
  fd.reset();
  written = written && pq::fs::renameat(AT_FDCWD, temporary, AT_FDCWD, path) == 0;
  if (!written) {
    pq_log(PQLogLevelError, "PQCrashReporter: cannot write the run marker (errno %d)", errno);
    pq::fs::unlinkat(AT_FDCWD, temporary, 0);
    return;
  }
  markerWritten_ = path;
}

void PQCrashReporter::recordOrderlyQuit() {
  if (markerWritten_.empty()) return;
  if (pq::fs::unlinkat(AT_FDCWD, markerWritten_, 0) != 0 && errno != ENOENT)
    pq_log(PQLogLevelError, "PQCrashReporter: cannot remove the run marker (errno %d)", errno);
  markerWritten_.clear();
}
