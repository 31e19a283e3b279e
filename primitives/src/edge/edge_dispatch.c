/* Dispatchers of the edge kernels. */
#include "prim_dispatch_form.h"

/* Emits the public entry points of the edge kernels through PRIM_DISPATCHED. Each use gives the
   return type, the name, the typed parameters and the bare arguments, so the last two lists must
   stay in the same order. */
PRIM_DISPATCHED(PrimStatus, prim_canny_16s8u,
                (const Prim16s* dx, int32_t dxStep, const Prim16s* dy, int32_t dyStep,
                 Prim8u* dst, int32_t dstStep, PrimSize roi, Prim32f low, Prim32f high,
                 Prim8u* buffer),
                (dx, dxStep, dy, dyStep, dst, dstStep, roi, low, high, buffer))

PRIM_DISPATCHED(PrimStatus, prim_canny_buffer_size, (PrimSize roi, int32_t* size), (roi, size))

PRIM_DISPATCHED(PrimStatus, prim_abs_diff_8u,
                (const Prim8u* src1, int32_t src1Step, const Prim8u* src2, int32_t src2Step,
                 Prim8u* dst, int32_t dstStep, PrimSize roi),
                (src1, src1Step, src2, src2Step, dst, dstStep, roi))
