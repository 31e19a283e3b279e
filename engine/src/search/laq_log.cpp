#include "search/laq_log.h"

#include <cstdarg>
#include <cstdio>

#include "pqlib.h"

namespace Algo {

namespace {

void sendLine(int level, const char* fmt, va_list args) {
  char line[2048];
  std::vsnprintf(line, sizeof line, fmt, args);
  pqlib_message(level, "%s", line);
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
