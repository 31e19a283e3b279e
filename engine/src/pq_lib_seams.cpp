/*
 * Keeps one observer with its user pointer and passes it each options record it is notified of, if
 * set.
 */
#include "pq_lib_seams.h"

namespace {
pqlib_options_observer g_observer = nullptr;
void* g_observer_user = nullptr;
}  // namespace

extern "C" {

void pqlib_test_observe_options(pqlib_options_observer observer, void* user) {
  g_observer = observer;
  g_observer_user = user;
}

void pqlib_notify_options(const struct pqtrans_opts* opts) {
  if (g_observer != nullptr) g_observer(opts, g_observer_user);
}

}  // extern "C"
