/* LOCAL FALLBACK: the process-wide level, until the runtime is merged. */
#include <pthread.h>

#include "prim_runtime_state.h"

/* Chooses a slot from 0 to 4 from the processor's features, once per process, and publishes it
   atomically; until then the slot reads -1. */
int32_t prim_dispatch_slot = -1;
PrimCpuFeatures prim_enabled_features = 7;

static void fallback_choose(void) {
  __builtin_cpu_init();
  int32_t slot = 0;
  /* Later matches overwrite earlier ones, so the order must stay ascending: a processor that
     passes the AVX2 group but not the AVX-512 group ends at 3. */
  if (__builtin_cpu_supports("sse4.2")) slot = 1;
  if (__builtin_cpu_supports("avx")) slot = 2;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") &&
      __builtin_cpu_supports("fma"))
    slot = 3;
  if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
      __builtin_cpu_supports("avx512vl"))
    slot = 4;
  __atomic_store_n(&prim_dispatch_slot, slot, __ATOMIC_RELEASE);
}

PrimStatus prim_dispatch_init(void) {
  static pthread_once_t once = PTHREAD_ONCE_INIT;
  pthread_once(&once, fallback_choose);
  return prim_ok;
}

int32_t prim_dispatch_get_slot(void) { return __atomic_load_n(&prim_dispatch_slot, __ATOMIC_ACQUIRE); }
