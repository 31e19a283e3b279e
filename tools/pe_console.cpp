#include "pe_console.h"

#include <cstdio>

namespace pe {
namespace {
bool g_verbose = false;

bool shown(int level) {
  switch (level) {
    case 1: case 4: case 8: case 16: case 32: return true;
    default: return g_verbose;
  }
}
}  // namespace

void set_verbose(bool verbose) { g_verbose = verbose; }

int engine_log(int level, const char* format, va_list args) {
  if (!shown(level)) return 0;
  std::FILE* to = level >= 8 ? stderr : stdout;
  std::vfprintf(to, format, args);
  return 0;
}

void say(int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  engine_log(level, format, args);
  va_end(args);
}

}  // namespace pe
