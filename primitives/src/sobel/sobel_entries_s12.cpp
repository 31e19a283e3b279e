// Sobel filter entries and work-buffer size queries of levels 1 and 2: the
// argument checks in their fixed order, then the border driver of the level.
#include "sobel_level_s12.h"

namespace PRIM_SOBEL_NS {
namespace {

// Passed as the last argument of the border driver; it is the one value in which the calls of the
// two filter entries below differ.
enum { index_y = 1, index_x = 10 };

// The first failing test decides the code, so a call with several bad arguments reports the
// earliest one: a null dst with a zero width gives prim_err_null_ptr. No pixel is touched here,
// the pointers are only compared with null.
PrimStatus check(const Prim8u* src, const Prim16s* dst, int32_t dstStep, PrimSize roi,
                 PrimMaskSize mask, PrimBorderType borderType, const Prim8u* buffer) {
  if (src == nullptr || dst == nullptr || buffer == nullptr) return prim_err_null_ptr;
  if (roi.width < 1 || roi.height < 1) return prim_err_size;
  // Steps count bytes and the output pixels are 16 bits wide, so an odd step would shift every
  // second row off its pixel grid. The test works for negative steps too, as the lowest bit of an
  // odd negative number is also 1.
  if ((dstStep & 1) != 0) return prim_err_odd_step;
  if (mask != prim_mask_3x3 && mask != prim_mask_5x5) return prim_err_mask_size;
  // Read as unsigned, a negative border value becomes a huge one and fails the range test below.
  const uint32_t word = static_cast<uint32_t>(borderType);
  if (word > 255) return prim_err_border;
  // The mode sits in the low four bits. prim_border_in_mem is compared as a whole word, the other
  // three modes by these bits alone, so bits 4 to 7 may accompany them and reach the driver
  // unchanged.
  const uint32_t mode = word & 0x0F;
  if (word != prim_border_in_mem && mode != prim_border_replicate && mode != prim_border_mirror &&
      mode != prim_border_constant)
    return prim_err_border;
  return prim_ok;
}

// Rounds up to a multiple of 32 for v >= 0: 33 gives 64, while 0 and 32 stay as they are.
int64_t align32(int64_t v) { return (v + 31) & ~static_cast<int64_t>(31); }

}  // namespace
}  // namespace PRIM_SOBEL_NS

using namespace PRIM_SOBEL_NS;

extern "C" PrimStatus PRIM_S(prim_sobel_x_border_8u16s)(const Prim8u* src, int32_t srcStep,
                                                        Prim16s* dst, int32_t dstStep,
                                                        PrimSize roi, PrimMaskSize mask,
                                                        PrimBorderType borderType,
                                                        Prim8u borderValue, Prim8u* buffer) {
  // The driver runs only after every check has passed, so on an error neither dst nor buffer is
  // written.
  const PrimStatus st = check(src, dst, dstStep, roi, mask, borderType, buffer);
  if (st != prim_ok) return st;
  PRIM_S(prim_sobel_run)(src, srcStep, dst, dstStep, roi, mask, borderType, borderValue, buffer,
                         index_x);
  return prim_ok;
}

extern "C" PrimStatus PRIM_S(prim_sobel_y_border_8u16s)(const Prim8u* src, int32_t srcStep,
                                                        Prim16s* dst, int32_t dstStep,
                                                        PrimSize roi, PrimMaskSize mask,
                                                        PrimBorderType borderType,
                                                        Prim8u borderValue, Prim8u* buffer) {
  const PrimStatus st = check(src, dst, dstStep, roi, mask, borderType, buffer);
  if (st != prim_ok) return st;
  PRIM_S(prim_sobel_run)(src, srcStep, dst, dstStep, roi, mask, borderType, borderValue, buffer,
                         index_y);
  return prim_ok;
}

// Writes *size only on success; after an error the caller's value is unchanged.
extern "C" PrimStatus PRIM_S(prim_sobel_buffer_size_body)(PrimSize roi, PrimMaskSize mask,
                                                          PrimDataType srcType,
                                                          PrimDataType dstType, int32_t channels,
                                                          int32_t* size) {
  if (size == nullptr) return prim_err_null_ptr;
  if (roi.width < 1 || roi.height < 1) return prim_err_size;
  if (mask != prim_mask_3x3 && mask != prim_mask_5x5) return prim_err_mask_size;
  const bool pair_ok = (srcType == prim_type_8u && dstType == prim_type_16s) ||
                       (srcType == prim_type_16s && dstType == prim_type_16s) ||
                       (srcType == prim_type_32f && dstType == prim_type_32f);
  if (!pair_ok) return prim_err_data_type;
  if (channels != 1) return prim_err_channels;

  // In 64 bits: the larger regions would wrap a 32-bit size, and a wrapped
  // size would let the filter run past the caller's buffer.
  const int64_t w = roi.width, h = roi.height;
  // b is the border width in pixels on each side of the region, 1 or 2.
  const int64_t b = mask == prim_mask_3x3 ? 1 : 2;
  const int64_t c = mask == prim_mask_3x3 ? 3 : 7;
  const int64_t m = w > h ? w : h;
  // Uses the longer side, so a region and its transpose give the same r. For 640 x 480 and 3x3, r
  // = (640 + 2) * 3 = 1926.
  const int64_t r = (m + 2 * b) * c;
  int64_t s;
  if (srcType == prim_type_8u) {
    // With the numbers above, 1926 rounds up to 1952 and the result is 1984 bytes.
    s = r;
  } else {
    const int64_t e = srcType == prim_type_16s ? 2 : 4;
    // Each part is rounded on its own, so s is already a multiple of 32. For a 640 x 480 region,
    // 3x3 and a 16-bit source: 5120 + 4480 + 3872 = 13472, and 13504 bytes are returned.
    s = 2 * b * align32(4 * w) + align32(2 * (w + h) * b * e) + align32(r * e);
  }
  const int64_t bytes = align32(s) + 32;
  // The comparison must come before the narrowing cast; a region too large for an int32_t size is
  // reported like an invalid one.
  if (bytes > INT32_MAX) return prim_err_size;
  *size = static_cast<int32_t>(bytes);
  return prim_ok;
}

extern "C" PrimStatus PRIM_S(prim_sobel_y_buffer_size)(PrimSize roi, PrimMaskSize mask,
                                                       PrimDataType srcType, PrimDataType dstType,
                                                       int32_t channels, int32_t* size) {
  return PRIM_S(prim_sobel_buffer_size_body)(roi, mask, srcType, dstType, channels, size);
}

// Because the type test comes first, a null size together with a 16-bit source reports
// prim_err_data_type and not prim_err_null_ptr.
extern "C" PrimStatus PRIM_S(prim_sobel_x_buffer_size)(PrimSize roi, PrimMaskSize mask,
                                                       PrimDataType srcType, PrimDataType dstType,
                                                       int32_t channels, int32_t* size) {
  // No 16-bit source form of the x filter: refused before every other test.
  if (srcType == prim_type_16s) return prim_err_data_type;
  return PRIM_S(prim_sobel_buffer_size_body)(roi, mask, srcType, dstType, channels, size);
}
