/* Per-level copies of the edge kernels, for tests and benchmarks that pin a
 * level. Engine code calls the dispatched entries of prim.h only. */
#ifndef PRIM_EDGE_LEVELS_H
#define PRIM_EDGE_LEVELS_H

#include "prim.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PRIM_DECLARE_EDGE_LEVEL(k)                                                        \
  PrimStatus prim_canny_16s8u_s##k(const Prim16s* dx, int32_t dxStep, const Prim16s* dy,  \
                                   int32_t dyStep, Prim8u* dst, int32_t dstStep,          \
                                   PrimSize roi, Prim32f low, Prim32f high,               \
                                   Prim8u* buffer);                                       \
  PrimStatus prim_canny_buffer_size_s##k(PrimSize roi, int32_t* size);                    \
  PrimStatus prim_abs_diff_8u_s##k(const Prim8u* src1, int32_t src1Step,                  \
                                   const Prim8u* src2, int32_t src2Step, Prim8u* dst,     \
                                   int32_t dstStep, PrimSize roi);
PRIM_DECLARE_EDGE_LEVEL(0)
PRIM_DECLARE_EDGE_LEVEL(1)
PRIM_DECLARE_EDGE_LEVEL(2)
PRIM_DECLARE_EDGE_LEVEL(3)
PRIM_DECLARE_EDGE_LEVEL(4)
#undef PRIM_DECLARE_EDGE_LEVEL

#ifdef __cplusplus
}
#endif

#endif
