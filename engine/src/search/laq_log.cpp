#include "search/laq_log.h"

#include <cstdarg>

#include "pq_log.h"

namespace Algo {

namespace {

// The search traces every step; the text is formed only by a host that takes it.
void sendLine(int level, const char* fmt, va_list args) {
  const pqlib_log_fn fn = pq_log_callback();
  if (fn && fmt) fn(pq_log_map_level(level), fmt, args);
}

}  // namespace

void laqLog(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  sendLine(0, fmt, args);
  va_end(args);
}

void laqLogLevel(int level, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  sendLine(level, fmt, args);
  va_end(args);
}

}  // namespace Algo
