#include "pqcore/PQEngineContext.h"

#include <unistd.h>

#include <mutex>

namespace {

std::mutex context_mutex;
pqlib_handle context = nullptr;

}  // namespace

pqlib_handle pq_shared_engine_context() {
  std::lock_guard lock(context_mutex);
  if (context == nullptr) {
    pqlib_handle made = nullptr;
    if (pqlib_context_create(&made) != PQLIB_OK) ::_exit(-1);
    context = made;
  }
  return context;
}

void pq_release_engine_context() {
  std::lock_guard lock(context_mutex);
  if (context != nullptr) pqlib_context_free(context);
  context = nullptr;
}
