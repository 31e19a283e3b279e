/* LOCAL FALLBACK: level naming for files compiled once per level. */
#ifndef PRIM_LEVEL_H
#define PRIM_LEVEL_H

#ifndef PRIM_LEVEL
#error "PRIM_LEVEL must be set by the build"
#endif

/* Two steps are needed because ## pastes its operands unexpanded: the outer macro first turns
   PRIM_LEVEL into its number. At level 3, PRIM_SLOT(prim_set_8u) becomes prim_set_8u_s3. */
#define PRIM_SLOT_CAT2(name, k) name##_s##k
#define PRIM_SLOT_CAT(name, k) PRIM_SLOT_CAT2(name, k)
#define PRIM_SLOT(name) PRIM_SLOT_CAT(name, PRIM_LEVEL)

#include <stdint.h>
#include "prim.h"

#ifdef __cplusplus
extern "C" {
#endif
PrimStatus PRIM_SLOT(prim_set_8u)(uint8_t value, uint8_t* dst, int32_t dstStep, PrimSize roi);
PrimStatus PRIM_SLOT(prim_vec_zero_8u)(uint8_t* dst, int32_t n);
PrimStatus PRIM_SLOT(prim_vec_zero_16s)(int16_t* dst, int32_t n);
#ifdef __cplusplus
}
#endif

#endif
