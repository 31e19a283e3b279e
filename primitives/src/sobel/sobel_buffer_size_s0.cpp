// Level-0 Sobel work-buffer size queries: what the level-0 driver needs for
// its largest block, plus the bytes it skips to align the buffer.
#include "prim_level.h"
#include "sobel_s0.h"

#if PRIM_SLOT != 0
#error "these are the level-0 copies"
#endif

namespace {

int64_t align32(int64_t n) { return (n + 31) & ~static_cast<int64_t>(31); }

}  // namespace

extern "C" PrimStatus prim_sobel_buffer_size_body_s0(PrimSize roi, PrimMaskSize mask,
                                                     PrimDataType srcType, PrimDataType dstType,
                                                     int32_t channels, int32_t* size) {
  if (size == nullptr) return prim_err_null_ptr;
  if (roi.width < 1 || roi.height < 1) return prim_err_size;
  if (mask != prim_mask_3x3 && mask != prim_mask_5x5) return prim_err_mask_size;
  const bool pair_ok = (srcType == prim_type_8u && dstType == prim_type_16s) ||
                       (srcType == prim_type_16s && dstType == prim_type_16s) ||
                       (srcType == prim_type_32f && dstType == prim_type_32f);
  if (!pair_ok) return prim_err_data_type;
  if (channels != 1) return prim_err_channels;

  // 64-bit throughout: the widest regions would wrap a 32-bit product.
  const int64_t w = roi.width, h = roi.height;
  const int64_t r = mask == prim_mask_3x3 ? 1 : 2;
  const int64_t c = mask == prim_mask_3x3 ? 3 : 7;
  const int64_t m = w > h ? w : h;
  const int64_t rows = (m + 2 * r) * c;
  int64_t bytes;
  if (srcType == prim_type_8u) {
    bytes = align32(rows) + 32;
  } else {
    const int64_t e = srcType == prim_type_16s ? 2 : 4;
    bytes = align32(2 * r * align32(4 * w) + align32(2 * r * (w + h) * e) + align32(rows * e)) + 32;
  }
  if (bytes > INT32_MAX) return prim_err_size;
  *size = static_cast<int32_t>(bytes);
  return prim_ok;
}

extern "C" PrimStatus prim_sobel_y_buffer_size_s0(PrimSize roi, PrimMaskSize mask,
                                                  PrimDataType srcType, PrimDataType dstType,
                                                  int32_t channels, int32_t* size) {
  return prim_sobel_buffer_size_body_s0(roi, mask, srcType, dstType, channels, size);
}

extern "C" PrimStatus prim_sobel_x_buffer_size_s0(PrimSize roi, PrimMaskSize mask,
                                                  PrimDataType srcType, PrimDataType dstType,
                                                  int32_t channels, int32_t* size) {
  // The x filter has no 16-bit source form; this test comes before all others.
  if (srcType == prim_type_16s) return prim_err_data_type;
  return prim_sobel_buffer_size_body_s0(roi, mask, srcType, dstType, channels, size);
}
