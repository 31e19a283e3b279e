#include <mutex>

#include "pq_idct_clip.h"
#include "pq_log.h"

namespace {
std::once_flag g_tables_once;
}

extern "C" int pqlib_init(pqlib_log_fn log) {
  pq_log_store_callback(log);
  // The table never changes, so building it once per process is enough and keeps
  // concurrent runs from reading it while it is being rewritten.
  std::call_once(g_tables_once, pq_idct_init_clip);
  pqlib_message(128, "pqlib_init()\n");
  return 0;
}

extern "C" void pqlib_fini(void) {
  pqlib_message(128, "pqlib_fini()\n");
  pq_log_store_callback(nullptr);
}
