/* Edge kernels: Canny edge detector and absolute difference. */
#ifndef PRIM_EDGE_H
#define PRIM_EDGE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Declares the dispatched Canny and absolute-difference kernels together with copies bound to one
   processor level. PrimStatus and PrimSize must be declared before this point. A caller of the
   Canny kernel first queries the work-buffer size for its region, allocates that much and passes
   it as the last argument; the difference kernel takes no work buffer. */
PrimStatus prim_canny_16s8u(const int16_t* dx, int32_t dxStep, const int16_t* dy, int32_t dyStep,
                            uint8_t* dst, int32_t dstStep, PrimSize roi, float low, float high,
                            uint8_t* buffer);
/* The size comes back through the pointer, while the return value carries only the status. */
PrimStatus prim_canny_buffer_size(PrimSize roi, int32_t* size);
PrimStatus prim_abs_diff_8u(const uint8_t* src1, int32_t src1Step, const uint8_t* src2,
                            int32_t src2Step, uint8_t* dst, int32_t dstStep, PrimSize roi);

/* Per-level copies, for tests and benchmarks that pin a level. */
#define PRIM_EDGE_DECLARE_LEVEL(k)                                                             \
  PrimStatus prim_canny_16s8u_s##k(const int16_t* dx, int32_t dxStep, const int16_t* dy,       \
                                   int32_t dyStep, uint8_t* dst, int32_t dstStep, PrimSize roi, \
                                   float low, float high, uint8_t* buffer);                    \
  PrimStatus prim_canny_buffer_size_s##k(PrimSize roi, int32_t* size);                         \
  PrimStatus prim_abs_diff_8u_s##k(const uint8_t* src1, int32_t src1Step, const uint8_t* src2, \
                                   int32_t src2Step, uint8_t* dst, int32_t dstStep,            \
                                   PrimSize roi);
/* Each use declares three functions; level 0 yields prim_canny_16s8u_s0, prim_canny_buffer_size_s0
   and prim_abs_diff_8u_s0. */
PRIM_EDGE_DECLARE_LEVEL(0)
PRIM_EDGE_DECLARE_LEVEL(1)
PRIM_EDGE_DECLARE_LEVEL(2)
PRIM_EDGE_DECLARE_LEVEL(3)
PRIM_EDGE_DECLARE_LEVEL(4)
#undef PRIM_EDGE_DECLARE_LEVEL

#ifdef __cplusplus
}
#endif

#endif
