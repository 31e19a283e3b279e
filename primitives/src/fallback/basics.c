/* LOCAL FALLBACK: plain per-level fill and clear, until the runtime's and the
 * image-fill family's own copies are merged. */
#include <stddef.h>
#include <string.h>

#include "prim_level.h"

PrimStatus PRIM_S(prim_set_8u)(Prim8u value, Prim8u* dst, int32_t dstStep, PrimSize roi);

PrimStatus PRIM_S(prim_set_8u)(Prim8u value, Prim8u* dst, int32_t dstStep, PrimSize roi) {
  if (dst == NULL) return prim_err_null_ptr;
  if (roi.width < 1 || roi.height < 1) return prim_err_size;
  for (ptrdiff_t y = 0; y < roi.height; ++y) memset(dst + y * dstStep, value, (size_t)roi.width);
  return prim_ok;
}

PrimStatus PRIM_S(prim_vec_zero_8u)(Prim8u* dst, int32_t n) {
  if (dst == NULL) return prim_err_null_ptr;
  if (n < 1) return prim_err_size;
  memset(dst, 0, (size_t)n);
  return prim_ok;
}

PrimStatus PRIM_S(prim_vec_zero_16s)(Prim16s* dst, int32_t n) {
  if (dst == NULL) return prim_err_null_ptr;
  if (n < 1) return prim_err_size;
  memset(dst, 0, 2 * (size_t)n);
  return prim_ok;
}
