/*
 * Lists the vector primitives reached through the dispatch macros. Each entry gives the name, the
 * parameters and the same parameters as call arguments, which must keep their order; functions
 * without a result use the void form.
 */
#include "prim_dispatch_form.h"

PRIM_DISPATCHED(Prim8u*, prim_malloc_8u, (int32_t n), (n))
PRIM_DISPATCHED(Prim16s*, prim_malloc_16s, (int32_t n), (n))
PRIM_DISPATCHED_VOID(prim_free, (void* block), (block))
PRIM_DISPATCHED(PrimStatus, prim_vec_zero_32s, (Prim32s* dst, int32_t n), (dst, n))
PRIM_DISPATCHED(PrimStatus, prim_vec_max_32s, (const Prim32s* src, int32_t n, Prim32s* max),
                (src, n, max))
PRIM_DISPATCHED(PrimStatus, prim_vec_add_product_16s32s,
                (const Prim16s* src1, const Prim16s* src2, Prim32s* srcDst, int32_t n,
                 int32_t scale),
                (src1, src2, srcDst, n, scale))
