/* Per-level copies of the 8-bit image statistics (count in range, min and
   max, sum, mean, per-pixel maximum). The sum has no dispatcher; the others
   are reached through their dispatchers in prim.h. */
#ifndef PQ_PRIM_IMAGE_STATS_LEVELS_H
#define PQ_PRIM_IMAGE_STATS_LEVELS_H

#include <stdint.h>

#include "prim.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PQ_DECLARE_IMAGE_STATS_LEVEL(k)                                                           \
  PrimStatus prim_count_in_range_8u_s##k(const Prim8u *src, int32_t srcStep, PrimSize roi,     \
                                         int32_t *count, Prim8u lower, Prim8u upper);        \
  PrimStatus prim_min_max_8u_s##k(const Prim8u *src, int32_t srcStep, PrimSize roi,           \
                                  Prim8u *min, Prim8u *max);                                 \
  PrimStatus prim_sum_8u_s##k(const Prim8u *src, int32_t srcStep, PrimSize roi, double *sum); \
  PrimStatus prim_mean_8u_s##k(const Prim8u *src, int32_t srcStep, PrimSize roi, double *mean); \
  PrimStatus prim_max_every_8u_inplace_s##k(const Prim8u *src, int32_t srcStep, Prim8u *srcDst, \
                                            int32_t srcDstStep, PrimSize roi);

PQ_DECLARE_IMAGE_STATS_LEVEL(0)
PQ_DECLARE_IMAGE_STATS_LEVEL(1)
PQ_DECLARE_IMAGE_STATS_LEVEL(2)
PQ_DECLARE_IMAGE_STATS_LEVEL(3)
PQ_DECLARE_IMAGE_STATS_LEVEL(4)

#undef PQ_DECLARE_IMAGE_STATS_LEVEL

#ifdef __cplusplus
}
#endif

#endif
