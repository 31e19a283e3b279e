/* Dispatchers of the public fill-and-statistics kernels. The fill and the
   sum have none: only code of the same level calls them. */
#include "prim.h"
#include "prim_dispatch_form.h"

PRIM_DISPATCHED(PrimStatus, prim_count_in_range_8u,
                (const Prim8u *src, int32_t srcStep, PrimSize roi, int32_t *count, Prim8u lower, Prim8u upper),
                (src, srcStep, roi, count, lower, upper))

PRIM_DISPATCHED(PrimStatus, prim_min_max_8u,
                (const Prim8u *src, int32_t srcStep, PrimSize roi, Prim8u *min, Prim8u *max),
                (src, srcStep, roi, min, max))

PRIM_DISPATCHED(PrimStatus, prim_mean_8u, (const Prim8u *src, int32_t srcStep, PrimSize roi, double *mean),
                (src, srcStep, roi, mean))

PRIM_DISPATCHED(PrimStatus, prim_max_every_8u_inplace,
                (const Prim8u *src, int32_t srcStep, Prim8u *srcDst, int32_t srcDstStep, PrimSize roi),
                (src, srcStep, srcDst, srcDstStep, roi))
