// Plain row kernels of levels 1 and 2: a window of column terms slides along
// each row, one new term per output, so every needed source byte is read once
// per output row and no byte outside the footprint is read at all. They serve
// the driver's scratch layouts (column strips only 3 or 6 bytes wide) and
// sources with small or negative steps.
#include "sobel_level_s12.h"

namespace PRIM_SOBEL_NS {
namespace {

template <class K>
PRIM_SOBEL_INLINE int column_term(const Prim8u* row0, ptrdiff_t step, ptrdiff_t col) {
  int acc = 0;
  for (int i = 0; i < 2 * K::r + 1; ++i)
    if (K::vw[i] != 0) acc += K::vw[i] * row0[(i - K::r) * step + col];
  return acc;
}

template <class K>
void plain_rows(const Prim8u* src, int32_t srcStep, Prim16s* dst, int32_t dstStep, PrimSize roi) {
  constexpr int n = 2 * K::r + 1;
  const ptrdiff_t step = srcStep;
  Prim8u* out = reinterpret_cast<Prim8u*>(dst);
  for (int32_t y = 0; y < roi.height; ++y) {
    const Prim8u* row = src + static_cast<ptrdiff_t>(y) * step;
    Prim8u* d = out + static_cast<ptrdiff_t>(y) * dstStep;
    int t[n];
    for (int i = 0; i < n - 1; ++i) t[i] = column_term<K>(row, step, i - K::r);
    for (int32_t x = 0; x < roi.width; ++x) {
      t[n - 1] = column_term<K>(row, step, static_cast<ptrdiff_t>(x) + K::r);
      int v = 0;
      for (int k = 0; k < n; ++k) v += K::hw[k] * t[k];
      store_s16(d + 2 * static_cast<ptrdiff_t>(x), v);
      for (int k = 0; k < n - 1; ++k) t[k] = t[k + 1];
    }
  }
}

// P(x, y) - P(x + dx, y - 1): rows -1 and 0 only, columns x and x + dx.
void diag_rows(const Prim8u* src, int32_t srcStep, Prim16s* dst, int32_t dstStep, PrimSize roi,
               int dx) {
  Prim8u* out = reinterpret_cast<Prim8u*>(dst);
  for (int32_t y = 0; y < roi.height; ++y) {
    const Prim8u* row = src + static_cast<ptrdiff_t>(y) * srcStep;
    const Prim8u* above = row - srcStep;
    Prim8u* d = out + static_cast<ptrdiff_t>(y) * dstStep;
    for (int32_t x = 0; x < roi.width; ++x)
      store_s16(d + 2 * static_cast<ptrdiff_t>(x), row[x] - above[x + dx]);
  }
}

}  // namespace
}  // namespace PRIM_SOBEL_NS

using namespace PRIM_SOBEL_NS;

#define PRIM_SOBEL_PLAIN_TWO(name, k3, k5)                                                  \
  extern "C" void PRIM_S(name)(const Prim8u* src, int32_t srcStep, Prim16s* dst,            \
                               int32_t dstStep, PrimSize roi, PrimMaskSize mask) {           \
    if (mask == prim_mask_3x3) plain_rows<k3>(src, srcStep, dst, dstStep, roi);             \
    else plain_rows<k5>(src, srcStep, dst, dstStep, roi);                                   \
  }
#define PRIM_SOBEL_PLAIN_ONE(name, k3)                                                      \
  extern "C" void PRIM_S(name)(const Prim8u* src, int32_t srcStep, Prim16s* dst,            \
                               int32_t dstStep, PrimSize roi, PrimMaskSize) {                \
    plain_rows<k3>(src, srcStep, dst, dstStep, roi);                                        \
  }

PRIM_SOBEL_PLAIN_TWO(prim_sobel_negx_kernel, SobelNegX3, SobelNegX5)
PRIM_SOBEL_PLAIN_TWO(prim_sobel_y_kernel, SobelY3, SobelY5)
PRIM_SOBEL_PLAIN_ONE(prim_scharr_x_kernel, ScharrX)
PRIM_SOBEL_PLAIN_ONE(prim_scharr_y_kernel, ScharrY)
PRIM_SOBEL_PLAIN_ONE(prim_prewitt_negx_kernel, PrewittNegX)
PRIM_SOBEL_PLAIN_ONE(prim_prewitt_y_kernel, PrewittY)
PRIM_SOBEL_PLAIN_TWO(prim_sobel_xx_kernel, SobelXX3, SobelXX5)
PRIM_SOBEL_PLAIN_TWO(prim_sobel_yy_kernel, SobelYY3, SobelYY5)
PRIM_SOBEL_PLAIN_TWO(prim_sobel_x_kernel, SobelX3, SobelX5)

#undef PRIM_SOBEL_PLAIN_TWO
#undef PRIM_SOBEL_PLAIN_ONE

extern "C" void PRIM_S(prim_diag_diff_upleft_kernel)(const Prim8u* src, int32_t srcStep,
                                                     Prim16s* dst, int32_t dstStep, PrimSize roi,
                                                     PrimMaskSize) {
  diag_rows(src, srcStep, dst, dstStep, roi, -1);
}

extern "C" void PRIM_S(prim_diag_diff_upright_kernel)(const Prim8u* src, int32_t srcStep,
                                                      Prim16s* dst, int32_t dstStep, PrimSize roi,
                                                      PrimMaskSize) {
  diag_rows(src, srcStep, dst, dstStep, roi, 1);
}
