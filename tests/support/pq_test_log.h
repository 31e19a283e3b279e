// Capturing the engine log through the library start's log callback.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pqtest {

struct LogEntry {
  int level = 0;
  std::string text;
};

// While alive, every engine message is recorded. Starts the library with its own
// callback (pqlib_init; its own start line is dropped) and stops it (pqlib_fini) when
// destroyed. One at a time.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> entries() const;
  std::string text() const;  // every message, one after another
  bool contains(std::string_view needle) const;
  int count(std::string_view needle) const;
  void clear();

  // The callback itself, for tests that install it by hand.
  static int callback(int level, const char* format, va_list args);
};

}  // namespace pqtest
