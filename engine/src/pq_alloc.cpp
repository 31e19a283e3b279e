/*
 * Wraps calloc and malloc behind one atomic countdown, which is consulted before the heap is
 * touched.
 */
#include "pq_alloc.h"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<long> g_fail_after{-1};

bool allocation_should_fail() {
  long n = g_fail_after.load(std::memory_order_relaxed);
  while (n >= 0) {
    // A failed exchange reloads n. From 2, three calls see 2, 1 and 0; the last fails and leaves
    // -1.
    if (g_fail_after.compare_exchange_weak(n, n - 1)) return n == 0;
  }
  return false;
}
}  // namespace

extern "C" {

void pq_test_fail_allocation_after(long skip) { g_fail_after.store(skip < 0 ? -1 : skip); }

void* pq_calloc(size_t count, size_t size) {
  return allocation_should_fail() ? nullptr : std::calloc(count, size);
}

void* pq_malloc(size_t size) { return allocation_should_fail() ? nullptr : std::malloc(size); }

}  // extern "C"
