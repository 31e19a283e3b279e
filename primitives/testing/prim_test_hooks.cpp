/*
 * Forwards the C test hooks to the runtime's install and reset functions, holding no state.
 */
#include "prim_test_hooks.h"

#include "prim_runtime_internal.h"

extern "C" void prim_test_set_cpu_source(const PrimCpuSource* source) {
  prim_cpu_source_install(source);
}

extern "C" void prim_test_reset_runtime(void) {
  prim_rt::reset_dispatch();
  prim_rt::reset_cache();
  prim_rt::reset_detection();
}
