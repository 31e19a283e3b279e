/* The form of a dispatched kernel: a dispatcher under the public name, a
 * first-call stub and a six-entry table (stub, then the copies of levels 0 to
 * 4). The dispatcher reads the level once and jumps through the table; while
 * no level is chosen the level is -1 and every call reaches the stub, which
 * runs the set-up and calls the dispatcher again.
 *
 * A family writes, in one of its baseline sources, one line per kernel:
 *   PRIM_DISPATCHED(PrimStatus, prim_min_max_8u,
 *                   (const Prim8u* src, int32_t srcStep, PrimSize roi, Prim8u* mn, Prim8u* mx),
 *                   (src, srcStep, roi, mn, mx))
 * and PRIM_DISPATCHED_VOID for a kernel without a result. The family's CMake
 * (src/<family>/family.cmake) is described in primitives/CMakeLists.txt. */
#ifndef PRIM_DISPATCH_FORM_H
#define PRIM_DISPATCH_FORM_H

#include "prim.h"
#include "prim_runtime_state.h"

#ifdef __cplusplus
#define PRIM_FORM_EXTERN extern "C"
#else
#define PRIM_FORM_EXTERN
#endif

#define PRIM_DISPATCH_SLOT_NOW() __atomic_load_n(&prim_dispatch_slot, __ATOMIC_ACQUIRE)

/* The general form: f0..f4 serve levels 0 to 4. A family whose higher-level
 * copies do not exist yet may let a lower level's copy serve them (a lower
 * level runs on every processor of a higher one), never the other way. */
#define PRIM_DISPATCHED_TABLE(ret, name, params, args, f0, f1, f2, f3, f4)        \
  static ret name##_first_call params;                                           \
  static ret (*const name##_table[6]) params = {name##_first_call, f0, f1, f2,   \
                                                f3, f4};                         \
  PRIM_FORM_EXTERN ret name params {                                             \
    return name##_table[PRIM_DISPATCH_SLOT_NOW() + 1] args;                      \
  }                                                                              \
  static ret name##_first_call params {                                          \
    (void)prim_dispatch_init();                                                  \
    return name args;                                                            \
  }

#define PRIM_DISPATCH_DECLS(ret, name, params)                                   \
  PRIM_FORM_EXTERN ret name##_s0 params;                                         \
  PRIM_FORM_EXTERN ret name##_s1 params;                                         \
  PRIM_FORM_EXTERN ret name##_s2 params;                                         \
  PRIM_FORM_EXTERN ret name##_s3 params;                                         \
  PRIM_FORM_EXTERN ret name##_s4 params;

/* The usual form: the copies name_s0 .. name_s4. */
#define PRIM_DISPATCHED(ret, name, params, args)                                 \
  PRIM_DISPATCH_DECLS(ret, name, params)                                         \
  PRIM_DISPATCHED_TABLE(ret, name, params, args, name##_s0, name##_s1,           \
                        name##_s2, name##_s3, name##_s4)

#define PRIM_DISPATCHED_VOID(name, params, args)                                 \
  PRIM_DISPATCH_DECLS(void, name, params)                                        \
  static void name##_first_call params;                                          \
  static void (*const name##_table[6]) params = {name##_first_call, name##_s0,   \
                                                 name##_s1, name##_s2,           \
                                                 name##_s3, name##_s4};          \
  PRIM_FORM_EXTERN void name params { name##_table[PRIM_DISPATCH_SLOT_NOW() + 1] args; } \
  static void name##_first_call params {                                         \
    (void)prim_dispatch_init();                                                  \
    name args;                                                                   \
  }

#endif
