// Level-0 Sobel border driver: thin bordered strips in the work buffer, the
// bulk of the region filtered straight from the image in one kernel call.
#include "prim_level.h"
#include "sobel_s0.h"

#if PRIM_SLOT != 0
#error "these are the level-0 copies"
#endif

#include <stddef.h>
#include <stdint.h>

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

// Source column (or row) of an outside coordinate whose side is not in
// memory, for the strips: there the region is wide enough that one
// reflection always lands inside it.
ptrdiff_t strip_outside(ptrdiff_t l, ptrdiff_t n, int mode) {
  if (l < 0) {
    if (mode == prim_border_mirror) return -l;
    if (mode == 4) return -l - 1;
    return 0;
  }
  if (mode == prim_border_mirror) return 2 * n - 2 - l;
  if (mode == 4) return 2 * n - 1 - l;
  return n - 1;
}

bool available(ptrdiff_t l, ptrdiff_t n, bool low, bool high) {
  return (l >= 0 && l < n) || (l < 0 && low) || (l >= n && high);
}

// Whole-copy rule, where the region may be one or two pixels across: the
// source coordinate of an unavailable one (never called for constant mode).
ptrdiff_t whole_outside(ptrdiff_t l, ptrdiff_t n, int mode, bool low, bool high) {
  if (mode == prim_border_replicate) return l < 0 ? 0 : n - 1;
  ptrdiff_t v = l < 0 ? (mode == 4 ? -l - 1 : -l) : (mode == 4 ? 2 * n - 1 - l : 2 * n - 2 - l);
  if (available(v, n, low, high)) return v;
  if (n == 1) return 0;
  return ((l % 2) + 2) % 2;  // mirror over two pixels
}

void copy_run(const Prim8u* from, Prim8u* to, int32_t n) {
  if (n > 0) prim_vec_copy_8u_s0(from, to, n);
}

// One block row of w + 2r bytes from a source row (row points at column 0):
// the inner bytes, then r end bytes on each side.
void block_row(Prim8u* out, const Prim8u* row, int32_t w, int r, const Border& b) {
  copy_run(row, out + r, w);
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

void constant_row(Prim8u* out, int32_t len, Prim8u value) { prim_vec_set_8u_s0(value, out, len); }

// Row block for the top (output rows 0 .. r-1) or the bottom (h-r .. h-1):
// block row i stands for row first-r+i. Rows on the inner side are real even
// above the origin, which the top strip has moved down.
void build_row_block(const Prim8u* src, ptrdiff_t step, Prim8u* block, int32_t w, int32_t h,
                     int r, bool top, const Border& b) {
  const int32_t len = w + 2 * r;
  const int32_t first = top ? 0 : h - r;
  for (int i = 0; i < 3 * r; ++i) {
    Prim8u* out = block + static_cast<ptrdiff_t>(i) * len;
    const ptrdiff_t k = static_cast<ptrdiff_t>(first) - r + i;
    if (top ? k >= 0 : k < h) {
      block_row(out, src + k * step, w, r, b);
    } else if (b.mode == prim_border_constant) {
      constant_row(out, len, b.value);
    } else {
      block_row(out, src + strip_outside(k, h, b.mode) * step, w, r, b);
    }
  }
}

// Column block for the h rows from the origin: rows -r .. h+r-1 exist in
// memory here (region rows, or rows of a side that is in memory). Columns on
// the inner side of the block are region columns even where they lie left of
// the origin, after the left strip moved it.
void build_column_block(const Prim8u* src, ptrdiff_t step, Prim8u* block, int32_t w, int32_t h,
                        int r, bool right_side, const Border& b) {
  const int cols = 3 * r;
  // Block column j stands for column first + j.
  const ptrdiff_t first = right_side ? static_cast<ptrdiff_t>(w) - 2 * r : -r;
  for (ptrdiff_t i = -r; i < h + r; ++i) {
    const Prim8u* row = src + i * step;
    Prim8u* out = block + (i + r) * cols;
    for (int j = 0; j < cols; ++j) {
      const ptrdiff_t l = first + j;
      const bool outside = right_side ? l >= w : l < 0;
      if (!outside) out[j] = row[l];
      else if (b.mode == prim_border_constant) out[j] = b.value;
      else out[j] = row[strip_outside(l, w, b.mode)];
    }
  }
}

void build_whole_copy(const Prim8u* src, ptrdiff_t step, Prim8u* block, int32_t w, int32_t h,
                      int r, const Border& b) {
  const ptrdiff_t len = static_cast<ptrdiff_t>(w) + 2 * r;
  for (ptrdiff_t k = -r; k < h + r; ++k) {
    Prim8u* out = block + (k + r) * len;
    const bool row_in = available(k, h, b.top, b.bottom);
    if (!row_in && b.mode == prim_border_constant) {
      constant_row(out, static_cast<int32_t>(len), b.value);
      continue;
    }
    const ptrdiff_t ks = row_in ? k : whole_outside(k, h, b.mode, b.top, b.bottom);
    const Prim8u* row = src + ks * step;
    for (ptrdiff_t l = -r; l < w + r; ++l) {
      Prim8u v;
      if (available(l, w, b.left, b.right)) v = row[l];
      else if (b.mode == prim_border_constant) v = b.value;
      else v = row[whole_outside(l, w, b.mode, b.left, b.right)];
      out[l + r] = v;
    }
  }
}

}  // namespace

extern "C" void prim_sobel_top_rows_s0(const Prim8u* src, int32_t srcStep, Prim8u* block,
                                       PrimSize roi, PrimBorderType borderType,
                                       Prim8u borderValue) {
  // Only the first four rows are read, so the height plays no part.
  build_row_block(src, srcStep, block, roi.width, 4, 2, true, border_of(borderType, borderValue));
}

extern "C" void prim_sobel_bottom_rows_s0(const Prim8u* src, int32_t srcStep, Prim8u* block,
                                          PrimSize roi, PrimBorderType borderType,
                                          Prim8u borderValue) {
  build_row_block(src, srcStep, block, roi.width, roi.height, 2, false,
                  border_of(borderType, borderValue));
}

extern "C" void prim_sobel_run_s0(const Prim8u* src, int32_t srcStep, Prim16s* dst,
                                  int32_t dstStep, PrimSize roi, PrimMaskSize mask,
                                  PrimBorderType borderType, Prim8u borderValue,
                                  Prim8u* buffer, int32_t kernelIndex) {
  const PrimSobelRowKernel scalar = prim_sobel_kernels_s0.scalar[kernelIndex];
  const PrimSobelRowKernel vector = prim_sobel_kernels_s0.vector[kernelIndex];
  const ptrdiff_t step = srcStep, dstep = dstStep;
  Prim8u* out = reinterpret_cast<Prim8u*>(dst);
  int32_t w = roi.width, h = roi.height;

  if ((borderType & prim_border_in_mem) != prim_border_in_mem) {
    const Border b = border_of(borderType, borderValue);
    const int r = mask == prim_mask_3x3 ? 1 : 2;
    const int32_t smaller = w < h ? w : h;
    Prim8u* q = reinterpret_cast<Prim8u*>((reinterpret_cast<uintptr_t>(buffer) + 31) &
                                          ~static_cast<uintptr_t>(31));

    if ((r == 2 && smaller < 4) || (r == 1 && smaller == 1)) {
      const int32_t len = w + 2 * r;
      build_whole_copy(src, step, q, w, h, r, b);
      scalar(q + static_cast<ptrdiff_t>(r) * len + r, len, out, dstStep, roi, mask);
      return;
    }

    const int32_t len = w + 2 * r;  // row blocks are built before any column strip
    if (!b.top) {
      if (r == 2) prim_sobel_top_rows_s0(src, srcStep, q, roi, borderType, borderValue);
      else build_row_block(src, step, q, w, h, 1, true, b);
      scalar(q + static_cast<ptrdiff_t>(r) * len + r, len, out, dstStep, PrimSize{w, r}, mask);
      src += r * step;
      out += r * dstep;
      h -= r;
      if (h <= 0) return;
    }
    if (!b.bottom) {
      if (r == 2) prim_sobel_bottom_rows_s0(src, srcStep, q, PrimSize{w, h}, borderType, borderValue);
      else build_row_block(src, step, q, w, h, 1, false, b);
      scalar(q + static_cast<ptrdiff_t>(r) * len + r, len, out + (h - r) * dstep, dstStep,
             PrimSize{w, r}, mask);
      h -= r;
      if (h <= 0) return;
    }
    const int cols = 3 * r;
    const ptrdiff_t centre = static_cast<ptrdiff_t>(r) * cols + r;
    if (!b.left) {
      build_column_block(src, step, q, w, h, r, false, b);
      scalar(q + centre, cols, out, dstStep, PrimSize{r, h}, mask);
      src += r;
      out += 2 * r;
      w -= r;
      if (w <= 0) return;
    }
    if (!b.right) {
      build_column_block(src, step, q, w, h, r, true, b);
      scalar(q + centre, cols, out + 2 * static_cast<ptrdiff_t>(w - r), dstStep, PrimSize{r, h},
             mask);
      w -= r;
      if (w <= 0) return;
    }
  }

  if (srcStep >= 16) vector(src, srcStep, out, dstStep, PrimSize{w, h}, mask);
  else scalar(src, srcStep, out, dstStep, PrimSize{w, h}, mask);
}
