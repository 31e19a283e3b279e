/* Per-level copies of the 8-bit region fill. They have no dispatcher: each is
   called only by code compiled for the same level (the edge detector clears
   its output map with the copy of its own level). */
#ifndef PQ_PRIM_SET_8U_LEVELS_H
#define PQ_PRIM_SET_8U_LEVELS_H

#include <stdint.h>

#include "prim.h"

#ifdef __cplusplus
extern "C" {
#endif

PrimStatus prim_set_8u_s0(Prim8u value, Prim8u *dst, int32_t dstStep, PrimSize roi);
PrimStatus prim_set_8u_s1(Prim8u value, Prim8u *dst, int32_t dstStep, PrimSize roi);
PrimStatus prim_set_8u_s2(Prim8u value, Prim8u *dst, int32_t dstStep, PrimSize roi);
PrimStatus prim_set_8u_s3(Prim8u value, Prim8u *dst, int32_t dstStep, PrimSize roi);
PrimStatus prim_set_8u_s4(Prim8u value, Prim8u *dst, int32_t dstStep, PrimSize roi);

#ifdef __cplusplus
}
#endif

#endif
