// LOCAL FALLBACK: plain fill and clear copies per level, until the runtime's
// own versions are merged.
#include <stddef.h>
#include <stdint.h>

#include "prim_level.h"

// Fills byte regions row by row and clears 8-bit or 16-bit vectors with memset, returning an error
// status for null or empty input before anything is written.
extern "C" PrimStatus PRIM_SLOT(prim_set_8u)(uint8_t value, uint8_t* dst, int32_t dstStep,
                                             PrimSize roi) {
  if (dst == nullptr) return prim_err_null_ptr;
  if (roi.width < 1 || roi.height < 1) return prim_err_size;
  // Only width bytes of each row are written, so padding up to dstStep keeps its contents.
  for (ptrdiff_t y = 0; y < roi.height; ++y) __builtin_memset(dst + y * dstStep, value, roi.width);
  return prim_ok;
}

extern "C" PrimStatus PRIM_SLOT(prim_vec_zero_8u)(uint8_t* dst, int32_t n) {
  if (dst == nullptr) return prim_err_null_ptr;
  if (n < 1) return prim_err_size;
  __builtin_memset(dst, 0, static_cast<size_t>(n));
  return prim_ok;
}

extern "C" PrimStatus PRIM_SLOT(prim_vec_zero_16s)(int16_t* dst, int32_t n) {
  if (dst == nullptr) return prim_err_null_ptr;
  if (n < 1) return prim_err_size;
  // n counts 16-bit elements, hence the doubling, which is done after widening to size_t.
  __builtin_memset(dst, 0, 2 * static_cast<size_t>(n));
  return prim_ok;
}
