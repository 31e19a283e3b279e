#include "pq_lib_seams.h"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<long> g_fail_after{-1};
pqlib_options_observer g_observer = nullptr;
void* g_observer_user = nullptr;

bool allocation_should_fail() {
  long n = g_fail_after.load();
  while (n >= 0) {
    if (g_fail_after.compare_exchange_weak(n, n - 1)) return n == 0;
  }
  return false;
}
}  // namespace

extern "C" {

void pqlib_test_observe_options(pqlib_options_observer observer, void* user) {
  g_observer = observer;
  g_observer_user = user;
}

void pqlib_test_fail_allocation_after(long skip) { g_fail_after.store(skip < 0 ? -1 : skip); }

void* pqlib_calloc(size_t count, size_t size) {
  if (allocation_should_fail()) return nullptr;
  return std::calloc(count, size);
}

void* pqlib_malloc(size_t size) {
  if (allocation_should_fail()) return nullptr;
  return std::malloc(size);
}

void pqlib_notify_options(const struct pqtrans_opts* opts) {
  if (g_observer != nullptr) g_observer(opts, g_observer_user);
}

}  // extern "C"
