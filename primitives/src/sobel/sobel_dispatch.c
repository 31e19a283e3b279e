/* Dispatchers of the four public Sobel entries, in the runtime's dispatch
 * form. A level's filter and its buffer-size query are always taken from the
 * same level, since the sizes the queries report differ between levels: a
 * level whose own copies have not been written yet runs the level-0 pair. */
#include "prim_dispatch_form.h"
#include "sobel_s0.h"
#include "sobel_s12.h"
#include "sobel_s3.h"

/* The level whose copies serve dispatch slot k. */
#define PRIM_SOBEL_LEVEL_0 0
#define PRIM_SOBEL_LEVEL_1 1
#define PRIM_SOBEL_LEVEL_2 2
#define PRIM_SOBEL_LEVEL_3 3
#define PRIM_SOBEL_LEVEL_4 0

#define PRIM_SOBEL_JOIN2(name, k) name##_s##k
#define PRIM_SOBEL_JOIN(name, k) PRIM_SOBEL_JOIN2(name, k)
#define PRIM_SOBEL_COPY(name, slot) PRIM_SOBEL_JOIN(name, PRIM_SOBEL_LEVEL_##slot)

#define PRIM_SOBEL_DISPATCHED(name, params, args)                                        \
  PRIM_DISPATCHED_TABLE(PrimStatus, name, params, args, PRIM_SOBEL_COPY(name, 0),          \
                        PRIM_SOBEL_COPY(name, 1), PRIM_SOBEL_COPY(name, 2),                \
                        PRIM_SOBEL_COPY(name, 3), PRIM_SOBEL_COPY(name, 4))

PRIM_SOBEL_DISPATCHED(prim_sobel_x_border_8u16s,
                      (const Prim8u* src, int32_t srcStep, Prim16s* dst, int32_t dstStep,
                       PrimSize roi, PrimMaskSize mask, PrimBorderType borderType,
                       Prim8u borderValue, Prim8u* buffer),
                      (src, srcStep, dst, dstStep, roi, mask, borderType, borderValue, buffer))
PRIM_SOBEL_DISPATCHED(prim_sobel_y_border_8u16s,
                      (const Prim8u* src, int32_t srcStep, Prim16s* dst, int32_t dstStep,
                       PrimSize roi, PrimMaskSize mask, PrimBorderType borderType,
                       Prim8u borderValue, Prim8u* buffer),
                      (src, srcStep, dst, dstStep, roi, mask, borderType, borderValue, buffer))
PRIM_SOBEL_DISPATCHED(prim_sobel_x_buffer_size,
                      (PrimSize roi, PrimMaskSize mask, PrimDataType srcType,
                       PrimDataType dstType, int32_t channels, int32_t* size),
                      (roi, mask, srcType, dstType, channels, size))
PRIM_SOBEL_DISPATCHED(prim_sobel_y_buffer_size,
                      (PrimSize roi, PrimMaskSize mask, PrimDataType srcType,
                       PrimDataType dstType, int32_t channels, int32_t* size),
                      (roi, mask, srcType, dstType, channels, size))
