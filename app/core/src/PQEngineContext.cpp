/*
 * Keeps one engine library context for the whole process, made on first request and shared by
 * later callers until it is released. A mutex guards the handle, so simultaneous first calls make
 * just one.
 */
#include "pqcore/PQEngineContext.h"

#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "pqcore/PQLog.h"

namespace {

std::mutex context_mutex;
pqlib_handle context = nullptr;

}  // namespace

pqlib_handle pq_shared_engine_context() {
  std::lock_guard lock(context_mutex);
  if (context == nullptr) {
    pqlib_handle made = nullptr;
    const int status = pqlib_context_create(&made);
    if (status != PQLIB_OK) {
      // The process ends at once, without its exit handlers; it says why first.
      pq_log(PQLogLevelError, "pqlib_context_create failed (status %d)", status);
      std::fprintf(stderr, "%s: the engine library could not start (status %d)\n", program_invocation_short_name,
                   status);
      std::fflush(stderr);
      ::_exit(-1);
    }
    context = made;
  }
  return context;
}

// Handles given out earlier must no longer be used after this; the next request makes a new
// context.
void pq_release_engine_context() {
  std::lock_guard lock(context_mutex);
  if (context != nullptr) pqlib_context_free(context);
  context = nullptr;
}
