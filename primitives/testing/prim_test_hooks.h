/* Test-only control of the primitives' process-wide runtime. */
#ifndef PRIM_TEST_HOOKS_H
#define PRIM_TEST_HOOKS_H

#include "prim.h"
#include "prim_cpu_source.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Installs a fake processor (null: the real one) for every later query. */
void prim_test_set_cpu_source(const PrimCpuSource* source);

/* Forgets the detected features, the chosen level and the cache answer, as
 * at process start. Only for tests that play several processors in one
 * process; never while kernels run on other threads. */
void prim_test_reset_runtime(void);

#ifdef __cplusplus
}
#endif

#endif
