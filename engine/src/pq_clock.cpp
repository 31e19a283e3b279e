/*
 * Wall-clock time in whole milliseconds, rounded to nearest, plus a stage clock that is constantly
 * 0.
 */
#include <sys/time.h>

#include "pq_log.h"

extern "C" int64_t pq_now_ms(void) {
  struct timeval tv;
  if (gettimeofday(&tv, nullptr) != 0) return 0;
  return static_cast<int64_t>(tv.tv_sec) * 1000 + (static_cast<int64_t>(tv.tv_usec) + 500) / 1000;
}

extern "C" int pq_stage_clock(void) { return 0; }
