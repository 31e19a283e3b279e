/*
 * Hands error messages to one process-wide sink, or to standard error when none is set.
 */
#include "pqplatform/error_report.h"

#include <cstdio>
#include <mutex>

namespace pq {

namespace {
std::mutex sink_mutex;
ErrorSink sink;
}  // namespace

void set_error_sink(ErrorSink replacement) {
  std::lock_guard lock(sink_mutex);
  sink = std::move(replacement);
}

void report_error(const std::string& message) {
  ErrorSink current;
  {
    std::lock_guard lock(sink_mutex);
    // Copied so that the sink runs without the lock and may itself report an error.
    current = sink;
  }
  if (current)
    current(message);
  else
    std::fprintf(stderr, "%s\n", message.c_str());
}

}  // namespace pq
