/*
 * Collects the library's log messages in a global list that tests query through LogCapture. The
 * callback gets no object pointer, so the list and its mutex are shared by all captures, and a new
 * capture clears what an earlier one left.
 */
#include "pq_test_log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "pqlib.h"

namespace pqtest {

namespace {
std::mutex g_lock;
std::vector<LogEntry> g_entries;
}  // namespace

int LogCapture::callback(int level, const char* format, va_list args) {
  char small[1024];
  va_list copy;
  // vsnprintf uses up the list it is given, so args itself is kept for a second pass.
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  std::string text;
  // A message of 1023 characters fits with its terminator; one of 1024 takes the second pass.
  if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
    text = small;
  } else if (n > 0) {
    text.resize(static_cast<size_t>(n) + 1);
    va_copy(copy, args);
    std::vsnprintf(text.data(), text.size(), format, copy);
    va_end(copy);
    text.resize(static_cast<size_t>(n));
  }
  std::lock_guard<std::mutex> g(g_lock);
  g_entries.push_back(LogEntry{level, std::move(text)});
  return 0;
}

LogCapture::LogCapture() {
  pqlib_init(&LogCapture::callback);
  clear();  // the start's own line is not part of what a test captures
}

LogCapture::~LogCapture() { pqlib_fini(); }

std::vector<LogEntry> LogCapture::entries() const {
  std::lock_guard<std::mutex> g(g_lock);
  return g_entries;
}

std::string LogCapture::text() const {
  std::lock_guard<std::mutex> g(g_lock);
  std::string all;
  for (const LogEntry& e : g_entries) all += e.text;
  return all;
}

// Must not lock here, because count takes g_lock and the mutex is not recursive.
bool LogCapture::contains(std::string_view needle) const { return count(needle) > 0; }

int LogCapture::count(std::string_view needle) const {
  std::lock_guard<std::mutex> g(g_lock);
  int n = 0;
  for (const LogEntry& e : g_entries) {
    if (e.text.find(needle) != std::string::npos) ++n;
  }
  return n;
}

void LogCapture::clear() {
  std::lock_guard<std::mutex> g(g_lock);
  g_entries.clear();
}

}  // namespace pqtest
