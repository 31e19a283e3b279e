// Level-3 Sobel border handling: the builders of the side bytes beside each
// row and the fetch of one pixel anywhere around the region.
#include "prim_level.h"
#include "sobel_s3.h"

#if PRIM_SLOT != 3
#error "these are the level-3 copies"
#endif

#include <stddef.h>

namespace prim_sobel_s3 {
namespace {

enum Rule { constant, replicate, mirror, mirror_edge };

// Source column standing in for outside column l (l < 0 or l >= w) whose
// side is not in memory; builders run only on regions wide enough for it.
template <Rule R>
ptrdiff_t outside_column(ptrdiff_t l, ptrdiff_t w) {
  if (l < 0) {
    if constexpr (R == replicate) return 0;
    else if constexpr (R == mirror) return -l;
    else return -l - 1;
  }
  if constexpr (R == replicate) return w - 1;
  else if constexpr (R == mirror) return 2 * w - 2 - l;
  else return 2 * w - 1 - l;
}

template <Rule R, int B>
void border_rows(const Prim8u* src, int32_t srcStep, int32_t width, Prim8u* left, Prim8u* right,
                 int32_t borderValue, int32_t borderFlags, int32_t rows) {
  const bool left_in = (borderFlags & prim_border_in_mem_left) != 0;
  const bool right_in = (borderFlags & prim_border_in_mem_right) != 0;
  const ptrdiff_t w = width;
  for (int32_t r = 0; r < rows; ++r) {
    const Prim8u* row = src + static_cast<ptrdiff_t>(r) * srcStep;
    for (int i = 0; i < B; ++i) {
      // Byte i of a row's pair is column i - B on the left, w + i on the right.
      const ptrdiff_t lc = i - B, rc = w + i;
      Prim8u lv, rv;
      if constexpr (R == constant) {
        lv = left_in ? row[lc] : static_cast<Prim8u>(borderValue);
        rv = right_in ? row[rc] : static_cast<Prim8u>(borderValue);
      } else {
        lv = row[left_in ? lc : outside_column<R>(lc, w)];
        rv = row[right_in ? rc : outside_column<R>(rc, w)];
      }
      left[B * r + i] = lv;
      right[B * r + i] = rv;
    }
  }
}

bool available(ptrdiff_t c, ptrdiff_t n, bool low, bool high) {
  return (c >= 0 && c < n) || (c < 0 && low) || (c >= n && high);
}

// The row (or column) an unavailable coordinate c reads under a reflecting
// rule. Where one reflection leaves a region of one or two pixels without
// the opposite side in memory, it folds again, as at the lower levels: one
// pixel maps everything to 0, two pixels map c to c mod 2.
ptrdiff_t reflected(ptrdiff_t c, ptrdiff_t n, int rule, bool low, bool high) {
  const ptrdiff_t v = c < 0 ? (rule == prim_border_mirror ? -c : -c - 1)
                            : (rule == prim_border_mirror ? 2 * n - 2 - c : 2 * n - 1 - c);
  if (available(v, n, low, high)) return v;
  if (rule != prim_border_mirror || n == 1) return v < 0 ? 0 : n - 1;
  return ((c % 2) + 2) % 2;
}

}  // namespace
}  // namespace prim_sobel_s3

using namespace prim_sobel_s3;

#define PRIM_SOBEL_BUILDER_S3(name, rule, b)                                                   \
  extern "C" void prim_sobel_border_rows_##name##_s3(                                         \
      const Prim8u* src, int32_t srcStep, int32_t width, Prim8u* left, Prim8u* right,          \
      int32_t borderValue, int32_t borderFlags, int32_t rows) {                                \
    border_rows<rule, b>(src, srcStep, width, left, right, borderValue, borderFlags, rows);    \
  }
PRIM_SOBEL_BUILDER_S3(constant_3x3, constant, 1)
PRIM_SOBEL_BUILDER_S3(replicate_3x3, replicate, 1)
PRIM_SOBEL_BUILDER_S3(mirror_3x3, mirror, 1)
PRIM_SOBEL_BUILDER_S3(constant_5x5, constant, 2)
PRIM_SOBEL_BUILDER_S3(replicate_5x5, replicate, 2)
PRIM_SOBEL_BUILDER_S3(mirror_5x5, mirror, 2)
PRIM_SOBEL_BUILDER_S3(mirror_edge_5x5, mirror_edge, 2)
#undef PRIM_SOBEL_BUILDER_S3

extern "C" const PrimSobelBorderRowsS3 prim_sobel_border_rows_3x3_s3[8] = {
    prim_sobel_border_rows_constant_3x3_s3,  prim_sobel_border_rows_replicate_3x3_s3,
    prim_sobel_border_rows_constant_3x3_s3,  prim_sobel_border_rows_mirror_3x3_s3,
    prim_sobel_border_rows_replicate_3x3_s3, prim_sobel_border_rows_constant_3x3_s3,
    prim_sobel_border_rows_constant_3x3_s3,  prim_sobel_border_rows_constant_3x3_s3};

extern "C" const PrimSobelBorderRowsS3 prim_sobel_border_rows_5x5_s3[8] = {
    prim_sobel_border_rows_constant_5x5_s3,    prim_sobel_border_rows_replicate_5x5_s3,
    prim_sobel_border_rows_constant_5x5_s3,    prim_sobel_border_rows_mirror_5x5_s3,
    prim_sobel_border_rows_mirror_edge_5x5_s3, prim_sobel_border_rows_constant_5x5_s3,
    prim_sobel_border_rows_constant_5x5_s3,    prim_sobel_border_rows_constant_5x5_s3};

extern "C" int32_t prim_sobel_border_pixel_s3(const Prim8u* src, int32_t srcStep, PrimSize roi,
                                              int32_t x, int32_t y, int32_t borderType,
                                              int32_t borderFlags, Prim8u borderValue) {
  const ptrdiff_t step = srcStep;
  if (borderType == prim_border_in_mem) return src[y * step + x];
  const bool top = (borderFlags & prim_border_in_mem_top) != 0;
  const bool bottom = (borderFlags & prim_border_in_mem_bottom) != 0;
  const bool left = (borderFlags & prim_border_in_mem_left) != 0;
  const bool right = (borderFlags & prim_border_in_mem_right) != 0;
  ptrdiff_t row = y, col = x;
  if (!available(y, roi.height, top, bottom)) {
    if (borderType == prim_border_constant) return borderValue;
    if (borderType == prim_border_replicate) row = y < 0 ? 0 : roi.height - 1;
    else row = reflected(y, roi.height, borderType, top, bottom);
  }
  if (!available(x, roi.width, left, right)) {
    if (borderType == prim_border_constant) return borderValue;
    if (borderType == prim_border_replicate) col = x < 0 ? 0 : roi.width - 1;
    else col = reflected(x, roi.width, borderType, left, right);
  }
  return src[row * step + col];
}
