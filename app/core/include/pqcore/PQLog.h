#pragma once

#include <atomic>
#include <string>

// The application's diagnostic log: Logs/Log.txt under Application Support.

enum PQLogLevel : int {
  PQLogLevelError = 1,       // "E", always written
  PQLogLevelDebug = 2,       // "D"
  PQLogLevelDiagnostic = 3,  // "A", written only when callers see pq_diagnostic_logging set
};

// Read from any thread; callers test it before formatting an A line.
extern std::atomic<bool> pq_diagnostic_logging;

// Appends one line "<time stamp>: (<letter>) <message>\n"; printf formats.
void pq_log(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

void pq_clear_log();
std::string pq_locked_log_file_path();
bool pq_diagnostic_logging_enabled();
void pq_set_diagnostic_logging(bool enabled);

// Start-up: points platform errors at the log, reads the flag, and empties the
// file when more than an hour has passed since it was last emptied.
void pq_setup_logging();
// The same with a given time (seconds since the reference date), for tests.
void pq_setup_logging_at(double now);

// A descriptor open for appending, or -1; the caller closes it.
int pq_open_log_for_writing(const std::string& path);
// Makes the Logs folder when it is missing.
std::string pq_log_file_path();

// Saves a copy of the log as it stands, no line half-appended, at a path the user
// chose (private, mode 0600; see pq_save_file). The log itself chosen is left as
// it is and counts as saved; a missing log saves an empty file. False with the
// system's text in *reason when the copy could not be made.
bool pq_save_log_copy(const std::string& destination, std::string* reason);

// Text from outside (a server's answer) made fit for one line: every control
// character and the backslash are written as \xNN, so the text cannot start lines.
std::string pq_log_printable(const std::string& text);

// "%lu-%02lu-%02lu %02lu:%02lu:%02lu" of a Unix time, in GMT.
std::string pq_log_time_stamp(long long unix_time);
// 3 "A", 2 "D", anything else "E".
const char* pq_log_level_letter(int level);
