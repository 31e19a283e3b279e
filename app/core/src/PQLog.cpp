/*
 * Keeps a text log in the application support folder and offers to clear it, copy it and switch
 * diagnostic logging. Each message is formatted first, then appended under one process-wide lock
 * to a file opened just for that line. Trouble with the log file itself goes to stderr, because
 * logging it would lead back to the same failure. Setup runs in a fixed order: collect errors,
 * read the settings, perhaps clear the log, then write the collected errors and send later ones
 * straight to the log.
 */
#include "pqcore/PQLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

#include "pqcore/PQFileRead.h"
#include "pqcore/PQSaveFile.h"
#include "pqcore/PQUserDefaults.h"
#include "pqplatform/app_folders.h"
#include "pqplatform/error_record.h"
#include "pqplatform/error_report.h"
#include "pqplatform/file_system.h"
#include "pqplatform/reference_time.h"

std::atomic<bool> pq_diagnostic_logging{false};

namespace {

// Recursive, because the error sink calls pq_log: an error reported by a platform call made under
// this lock would enter it again on the same thread.
std::recursive_mutex& pq_log_lock() {
  static std::recursive_mutex lock;
  return lock;
}

void console_log(const char* text) { std::fprintf(stderr, "Pressola: %s\n", text); }

std::string vformat(const char* format, va_list arguments) {
  // The measuring pass uses up its argument list, so it works on a copy and leaves the original
  // for the second pass.
  va_list measure;
  va_copy(measure, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0) return {};
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
  return std::string(buffer.data(), static_cast<size_t>(length));
}

bool write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    // A signal may interrupt the write before any byte is out; it is then simply repeated. A short
    // write continues after the bytes already taken.
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

}  // namespace

std::string pq_log_printable(const std::string& text) {
  std::string printable;
  printable.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // A newline becomes \x0A, so a value stays on one line. The backslash is escaped as well, or a
    // real one could not be told from an escape. Bytes from 0x80 up pass through, which keeps
    // UTF-8 text readable.
    if (byte < 0x20 || byte == 0x7f || byte == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      printable += escaped;
    } else {
      printable += c;
    }
  }
  return printable;
}

const char* pq_log_level_letter(int level) {
  switch (level) {
    case PQLogLevelDiagnostic: return "A";
    case PQLogLevelDebug: return "D";
    default: return "E";
  }
}

std::string pq_log_time_stamp(long long unix_time) {
  const time_t seconds = static_cast<time_t>(unix_time);
  struct tm parts {};
  if (gmtime_r(&seconds, &parts) == nullptr) return "0-00-00 00:00:00";
  char text[64];
  // tm counts years from 1900 and months from 0, hence the additions; time 0 gives "1970-01-01
  // 00:00:00", in UTC.
  std::snprintf(text, sizeof text, "%lu-%02lu-%02lu %02lu:%02lu:%02lu", static_cast<unsigned long>(parts.tm_year + 1900),
                static_cast<unsigned long>(parts.tm_mon + 1), static_cast<unsigned long>(parts.tm_mday),
                static_cast<unsigned long>(parts.tm_hour), static_cast<unsigned long>(parts.tm_min),
                static_cast<unsigned long>(parts.tm_sec));
  return text;
}

std::string pq_log_file_path() {
  const std::string support = pq::application_support_path();
  if (support.empty()) return {};
  const std::string folder = support + "/Logs";
  pq::make_private_folders(folder);
  return folder + "/Log.txt";
}

std::string pq_locked_log_file_path() {
  std::lock_guard lock(pq_log_lock());
  return pq_log_file_path();
}

int pq_open_log_for_writing(const std::string& path) {
  if (path.empty()) return -1;
  // With O_APPEND each write goes to the current end, so logging goes on correctly after
  // pq_clear_log has truncated the file. The mode 0600 applies only when the second open creates
  // it.
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  return fd;
}

void pq_log(int level, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string message = vformat(format, arguments);
  va_end(arguments);

  const std::string line =
      pq_log_time_stamp(static_cast<long long>(std::time(nullptr))) + ": (" + pq_log_level_letter(level) + ") " +
      message + "\n";

  std::lock_guard lock(pq_log_lock());
  const int fd = pq_open_log_for_writing(pq_log_file_path());
  if (fd < 0) {
    console_log("unable to open log file");
    return;
  }
  if (!write_all(fd, line)) console_log("unable to write to log file");
  close(fd);
}

void pq_clear_log() {
  std::lock_guard lock(pq_log_lock());
  const int fd = pq_open_log_for_writing(pq_log_file_path());
  if (fd < 0) {
    console_log("unable to open log file");
    return;
  }
  if (ftruncate(fd, 0) != 0) console_log("unable to clear log file");
  close(fd);
}

bool pq_save_log_copy(const std::string& destination, std::string* reason) {
  PQFileReadResult log;
  {
    // Lines are appended under this lock, so the copy never ends inside one.
    std::lock_guard lock(pq_log_lock());
    const std::string path = pq_log_file_path();
    if (path.empty())
      log.error = ENOENT;
    else
      log = pq_read_whole_file(path, false);
  }
  // No log yet is not an error: the copy is then saved as an empty file.
  if (log.error == ENOENT) {
    log.bytes.clear();
  } else if (log.error != 0) {
    if (reason) *reason = pq::posix_error_text(log.error);
    pq_log(PQLogLevelError, "save log: the log could not be read: %s (%d)", pq::posix_error_text(log.error).c_str(),
           log.error);
    return false;
  } else {
    // Replacing the log by its own copy would only lose the lines written meanwhile.
    struct stat chosen {};
    // Device and inode tell whether the destination is the log itself, whatever path was used. A
    // symbolic link is compared as the link, not as its target.
    if (pq::fs::fstatat(AT_FDCWD, destination, &chosen, AT_SYMLINK_NOFOLLOW) == 0 &&
        chosen.st_dev == log.identity.device && chosen.st_ino == log.identity.inode)
      return true;
  }
  return pq_save_file(destination, std::span<const uint8_t>(log.bytes), 0600, reason);
}

bool pq_diagnostic_logging_enabled() { return pq_diagnostic_logging.load(); }

void pq_set_diagnostic_logging(bool enabled) {
  // exchange returns the former value, so the settings are written only on a real change.
  if (pq_diagnostic_logging.exchange(enabled) == enabled) return;
  PQUserDefaults::setDefaultsObject(enabled, "diagnostic-logging");
}

void pq_setup_logging_at(double now) {
  // Errors met while reading the settings here are logged after a truncation, not wiped by it.
  struct Held {
    std::mutex mutex;
    std::vector<std::string> messages;
  };
  const auto held = std::make_shared<Held>();
  // The lambda shares ownership of held, so the list lives as long as the sink may use it.
  pq::set_error_sink([held](const std::string& message) {
    std::lock_guard lock(held->mutex);
    held->messages.push_back(message);
  });

  const auto flag = PQUserDefaults::defaultsObjectForKey("diagnostic-logging");
  // Assigned directly rather than through pq_set_diagnostic_logging, which would write the value
  // just read back to the settings.
  pq_diagnostic_logging = flag && flag->is_boolean() && flag->get<bool>();

  const auto stored = PQUserDefaults::defaultsObjectForKey("last-log-clear");
  const double last = stored && stored->is_number() ? stored->get<double>() : 0.0;
  // Without a stored number the last clearing counts as time 0. After a clearing at 1000, a start
  // at 4600 keeps the log and one at 4601 clears it.
  if (now - last > 3600.0) {
    pq_clear_log();
    PQUserDefaults::setDefaultsObject(now, "last-log-clear");
  }

  // The sink is switched before the held messages are written, so an error met meanwhile goes to
  // the log and does not wait for the mutex taken below.
  pq::set_error_sink([](const std::string& message) { pq_log(PQLogLevelError, "%s", message.c_str()); });
  std::lock_guard lock(held->mutex);
  // Passed through "%s", since a percent sign in a message would otherwise be read as a format.
  for (const auto& message : held->messages) pq_log(PQLogLevelError, "%s", message.c_str());
}

void pq_setup_logging() { pq_setup_logging_at(pq::reference_time_now()); }
