/*
 * Fixes the dispatch level of the process, either from the detected processor or from a mask the
 * caller supplies. Both set-up calls take init_mutex, run select_slot and hand the result to
 * publish; the first to publish wins until reset_dispatch. Reading the level takes no lock: it is
 * one atomic load, and -1 means that no set-up has run.
 */
#include <mutex>

#include "prim_runtime_internal.h"
#include "prim_runtime_state.h"

extern "C" {
int32_t prim_dispatch_slot = -1;
PrimCpuFeatures prim_enabled_features = 7;
}

namespace prim_rt {
namespace {

std::mutex init_mutex;
bool init_done = false;
PrimStatus init_status = prim_ok;

// Stores the level last: whoever sees it also sees the enabled mask.
void publish(int32_t slot, PrimCpuFeatures enabled, PrimStatus status) {
  __atomic_store_n(&prim_enabled_features, enabled, __ATOMIC_RELEASE);
  // Plain writes are enough here because the callers hold init_mutex.
  init_status = status;
  init_done = true;
  __atomic_store_n(&prim_dispatch_slot, slot, __ATOMIC_RELEASE);
}

int32_t processor_slot() {
  int32_t slot = 0;
  PrimCpuFeatures enabled = 0;
  (void)select_slot(detected().mask, &slot, &enabled);
  return slot;
}

}  // namespace

void reset_dispatch() {
  std::lock_guard<std::mutex> lock(init_mutex);
  init_done = false;
  init_status = prim_ok;
  __atomic_store_n(&prim_enabled_features, PrimCpuFeatures{7}, __ATOMIC_RELEASE);
  __atomic_store_n(&prim_dispatch_slot, -1, __ATOMIC_RELEASE);
}

}  // namespace prim_rt

extern "C" PrimStatus prim_dispatch_init(void) {
  std::lock_guard<std::mutex> lock(prim_rt::init_mutex);
  if (prim_rt::init_done) return prim_rt::init_status;
  PrimCpuFeatures mask = 0;
  PrimStatus st = prim_get_cpu_features(&mask, nullptr);
  if (st != prim_ok) {
    // A failed detection is final too: level 0 with mask 7 is published, and later calls return
    // the same st.
    prim_rt::publish(0, 7, st);
    return st;
  }
  int32_t slot = 0;
  PrimCpuFeatures enabled = 0;
  st = prim_rt::select_slot(mask, &slot, &enabled);
  // This replaces the status from select_slot, but the slot and mask it chose still apply.
  if (!prim_rt::detected().genuine_intel) st = prim_warn_not_intel;
  prim_rt::publish(slot, enabled, st);
  return st;
}

extern "C" PrimStatus prim_dispatch_init_mask(PrimCpuFeatures mask) {
  std::lock_guard<std::mutex> lock(prim_rt::init_mutex);
  // The level is fixed once and never above what the processor has.
  if (prim_rt::init_done) return prim_warn_features_unavailable;
  int32_t slot = 0;
  PrimCpuFeatures enabled = 0;
  const PrimStatus st = prim_rt::select_slot(mask, &slot, &enabled);
  // Needed because PRIM_CPU_FORCE makes select_slot skip detection: slot 4 on a slot-3 processor
  // is refused here. Nothing has been published yet, so either set-up call can still succeed
  // later.
  if (slot > prim_rt::processor_slot()) return prim_warn_features_unavailable;
  prim_rt::publish(slot, enabled, st);
  return st;
}

extern "C" int32_t prim_dispatch_get_slot(void) {
  return __atomic_load_n(&prim_dispatch_slot, __ATOMIC_ACQUIRE);
}
