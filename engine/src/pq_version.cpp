#include <cstdio>
#include <mutex>

#include "pq_log.h"

namespace {
char g_version[256];
std::once_flag g_version_once;
}  // namespace

extern "C" const char* pq_format_version(void) {
  // Formatted once: rewriting the shared buffer on every call would race with readers.
  std::call_once(g_version_once, [] {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%s", "");
    std::snprintf(g_version, sizeof g_version, "%ld.%ld.%ld.%ld%s", 3L, 14L, 12L, 71901706L, suffix);
  });
  return g_version;
}

extern "C" const char* pq_version_string(void) { return pq_format_version(); }
