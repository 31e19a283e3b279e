// LOCAL FALLBACK: the process-wide level, until the runtime is merged.
#include <mutex>

#include "prim.h"

extern "C" {
// -1 means that no choice has been made; the tables indexed by slot + 1 then select the first-call
// stub.
int32_t prim_dispatch_slot = -1;

PrimStatus prim_dispatch_init(void) {
  static std::once_flag once;
  // Concurrent first callers wait here until the slot is stored, so none of them returns while it
  // is still -1.
  std::call_once(once, [] {
    __builtin_cpu_init();
    int32_t slot = 0;
    if (__builtin_cpu_supports("sse4.2")) slot = 1;
    if (__builtin_cpu_supports("avx")) slot = 2;
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") &&
        __builtin_cpu_supports("fma"))
      slot = 3;
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vl"))
      slot = 4;
    __atomic_store_n(&prim_dispatch_slot, slot, __ATOMIC_RELEASE);
  });
  return prim_ok;
}
}
