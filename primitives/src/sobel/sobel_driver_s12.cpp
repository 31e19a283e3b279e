// Border driver of levels 1 and 2: near each side whose neighbours are not in
// memory the rows or columns the mask reaches are copied into the work buffer
// with their border pixels made up, and the plain kernel runs on that copy;
// the rest of the region is filtered where it lies, by the SIMD kernel when
// the source step allows it.
#include "sobel_level_s12.h"

namespace PRIM_SOBEL_NS {
namespace {

struct Border {
  int mode;
  bool top, bottom, left, right;
  Prim8u value;
};

Border border_of(PrimBorderType type, Prim8u value) {
  return Border{type & 0x0F, (type & prim_border_in_mem_top) != 0,
                (type & prim_border_in_mem_bottom) != 0, (type & prim_border_in_mem_left) != 0,
                (type & prim_border_in_mem_right) != 0, value};
}

// Source index of an outside row or column whose side is not in memory, where
// the region is wide enough for one reflection to land inside (the strips).
ptrdiff_t strip_outside(ptrdiff_t l, ptrdiff_t n, int mode) {
  if (l < 0) return mode == prim_border_mirror ? -l : 0;
  return mode == prim_border_mirror ? 2 * n - 2 - l : n - 1;
}

bool available(ptrdiff_t l, ptrdiff_t n, bool low, bool high) {
  return (l >= 0 && l < n) || (l < 0 && low) || (l >= n && high);
}

// The same for the bordered image of a tiny region, which may be one or two
// pixels across: a reflection that leaves the region repeats unless it lands
// on a side that is in memory. Never called for constant mode.
ptrdiff_t tiny_outside(ptrdiff_t l, ptrdiff_t n, int mode, bool low, bool high) {
  if (mode != prim_border_mirror) return l < 0 ? 0 : n - 1;
  const ptrdiff_t v = l < 0 ? -l : 2 * n - 2 - l;
  if (available(v, n, low, high)) return v;
  if (n == 1) return 0;
  return ((l % 2) + 2) % 2;
}

// One strip row of w + 2r bytes from the source row whose column 0 is at
// row: the w pixels, then the r border bytes on each side.
void strip_row(Prim8u* out, const Prim8u* row, int32_t w, int r, const Border& b) {
  (void)PRIM_S(prim_vec_copy_8u)(row, out + r, w);
  for (int i = 1; i <= r; ++i) {
    const ptrdiff_t lo = -i, hi = static_cast<ptrdiff_t>(w) - 1 + i;
    Prim8u left, right;
    if (b.left) left = row[lo];
    else if (b.mode == prim_border_constant) left = b.value;
    else left = row[strip_outside(lo, w, b.mode)];
    if (b.right) right = row[hi];
    else if (b.mode == prim_border_constant) right = b.value;
    else right = row[strip_outside(hi, w, b.mode)];
    out[r - i] = left;
    out[r + w - 1 + i] = right;
  }
}

// Top strip (outputs 0 .. r-1) or bottom strip (h-r .. h-1) of 3r rows: strip
// row i stands for region row first - r + i. Rows on the inner side are real
// rows, even above the origin once the top strip has moved it down.
void row_strip(const Prim8u* src, ptrdiff_t step, Prim8u* strip, int32_t w, int32_t h, int r,
               bool top, const Border& b) {
  const ptrdiff_t len = static_cast<ptrdiff_t>(w) + 2 * r;
  const ptrdiff_t first = top ? 0 : static_cast<ptrdiff_t>(h) - r;
  for (int i = 0; i < 3 * r; ++i) {
    Prim8u* out = strip + i * len;
    const ptrdiff_t k = first - r + i;
    if (top ? k >= 0 : k < h) {
      strip_row(out, src + k * step, w, r, b);
    } else if (b.mode == prim_border_constant) {
      // The r constant rows are one run, filled at the first of them.
      if (i == (top ? 0 : 2 * r))
        (void)PRIM_S(prim_vec_set_8u)(b.value, out, static_cast<int32_t>(len * r));
    } else {
      strip_row(out, src + strip_outside(k, h, b.mode) * step, w, r, b);
    }
  }
}

// Column strip of 3r bytes a row for the h rows from the origin and r rows
// above and below them, which are real rows (region rows or rows of a side in
// memory). Its inner columns are region columns, even left of the origin once
// the left strip has moved it.
void column_strip(const Prim8u* src, ptrdiff_t step, Prim8u* strip, int32_t w, int32_t h, int r,
                  bool right_side, const Border& b) {
  const int cols = 3 * r;
  const ptrdiff_t first = right_side ? static_cast<ptrdiff_t>(w) - 2 * r : -r;
  for (ptrdiff_t i = -r; i < static_cast<ptrdiff_t>(h) + r; ++i) {
    const Prim8u* row = src + i * step;
    Prim8u* out = strip + (i + r) * cols;
    for (int j = 0; j < cols; ++j) {
      const ptrdiff_t l = first + j;
      const bool outside = right_side ? l >= w : l < 0;
      if (!outside) out[j] = row[l];
      else if (b.mode == prim_border_constant) out[j] = b.value;
      else out[j] = row[strip_outside(l, w, b.mode)];
    }
  }
}

// Bordered image of a tiny region, cell by cell.
void bordered_image(const Prim8u* src, ptrdiff_t step, Prim8u* image, int32_t w, int32_t h, int r,
                    const Border& b) {
  const ptrdiff_t len = static_cast<ptrdiff_t>(w) + 2 * r;
  for (ptrdiff_t k = -r; k < static_cast<ptrdiff_t>(h) + r; ++k) {
    Prim8u* out = image + (k + r) * len;
    const bool row_in = available(k, h, b.top, b.bottom);
    const ptrdiff_t ks = row_in ? k : tiny_outside(k, h, b.mode, b.top, b.bottom);
    const Prim8u* row = src + ks * step;
    for (ptrdiff_t l = -r; l < static_cast<ptrdiff_t>(w) + r; ++l) {
      const bool col_in = available(l, w, b.left, b.right);
      Prim8u v;
      if (b.mode == prim_border_constant && !(row_in && col_in)) v = b.value;
      else v = row[col_in ? l : tiny_outside(l, w, b.mode, b.left, b.right)];
      out[l + r] = v;
    }
  }
}

}  // namespace
}  // namespace PRIM_SOBEL_NS

using namespace PRIM_SOBEL_NS;

extern "C" void PRIM_S(prim_sobel_top_strip)(const Prim8u* src, int32_t srcStep, Prim8u* strip,
                                             PrimSize roi, PrimBorderType borderType,
                                             Prim8u borderValue) {
  // Rows 0 to 3 only: the height plays no part.
  row_strip(src, srcStep, strip, roi.width, 4, 2, true, border_of(borderType, borderValue));
}

extern "C" void PRIM_S(prim_sobel_bottom_strip)(const Prim8u* src, int32_t srcStep, Prim8u* strip,
                                                PrimSize roi, PrimBorderType borderType,
                                                Prim8u borderValue) {
  row_strip(src, srcStep, strip, roi.width, roi.height, 2, false,
            border_of(borderType, borderValue));
}

extern "C" void PRIM_S(prim_sobel_run)(const Prim8u* src, int32_t srcStep, Prim16s* dst,
                                       int32_t dstStep, PrimSize roi, PrimMaskSize mask,
                                       PrimBorderType borderType, Prim8u borderValue,
                                       Prim8u* buffer, int32_t kernelIndex) {
  const PrimSobelKernel plain = PRIM_S(prim_sobel_kernels).plain[kernelIndex];
  const PrimSobelKernel simd = PRIM_S(prim_sobel_kernels).simd[kernelIndex];
  const ptrdiff_t step = srcStep, dstep = dstStep;
  Prim8u* out = reinterpret_cast<Prim8u*>(dst);
  int32_t w = roi.width, h = roi.height;
  auto at = [](Prim8u* p) { return reinterpret_cast<Prim16s*>(p); };

  if ((borderType & prim_border_in_mem) != prim_border_in_mem) {
    const Border b = border_of(borderType, borderValue);
    const int r = mask == prim_mask_3x3 ? 1 : 2;
    const ptrdiff_t len = static_cast<ptrdiff_t>(w) + 2 * r;
    const int32_t smaller = w < h ? w : h;
    Prim8u* p = reinterpret_cast<Prim8u*>((reinterpret_cast<uintptr_t>(buffer) + 31) &
                                          ~static_cast<uintptr_t>(31));

    if ((r == 1 && smaller == 1) || (r == 2 && smaller < 4)) {
      bordered_image(src, step, p, w, h, r, b);
      plain(p + r * len + r, static_cast<int32_t>(len), dst, dstStep, roi, mask);
      return;
    }
    if (!b.top) {
      if (r == 2) PRIM_S(prim_sobel_top_strip)(src, srcStep, p, roi, borderType, borderValue);
      else row_strip(src, step, p, w, h, 1, true, b);
      plain(p + r * len + r, static_cast<int32_t>(len), at(out), dstStep, PrimSize{w, r}, mask);
      src += r * step;
      out += r * dstep;
      h -= r;
      if (h < 1) return;
    }
    if (!b.bottom) {
      if (r == 2)
        PRIM_S(prim_sobel_bottom_strip)(src, srcStep, p, PrimSize{w, h}, borderType, borderValue);
      else row_strip(src, step, p, w, h, 1, false, b);
      plain(p + r * len + r, static_cast<int32_t>(len), at(out + (h - r) * dstep), dstStep,
            PrimSize{w, r}, mask);
      h -= r;
      if (h < 1) return;
    }
    const int cols = 3 * r;
    const ptrdiff_t centre = static_cast<ptrdiff_t>(r) * cols + r;
    if (!b.left) {
      column_strip(src, step, p, w, h, r, false, b);
      plain(p + centre, cols, at(out), dstStep, PrimSize{r, h}, mask);
      src += r;
      out += 2 * r;
      w -= r;
      if (w < 1) return;
    }
    if (!b.right) {
      column_strip(src, step, p, w, h, r, true, b);
      plain(p + centre, cols, at(out + 2 * static_cast<ptrdiff_t>(w - r)), dstStep,
            PrimSize{r, h}, mask);
      w -= r;
      if (w < 1) return;
    }
  }

  if (srcStep >= 16) simd(src, srcStep, at(out), dstStep, PrimSize{w, h}, mask);
  else plain(src, srcStep, at(out), dstStep, PrimSize{w, h}, mask);
}
