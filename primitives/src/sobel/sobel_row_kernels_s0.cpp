// Level-0 Sobel row kernels: every kernel of the two tables is a separable
// mask, a vertical weight per window row forming one profile per column and a
// horizontal weight per profile. The vector forms use SSE2 only and read only
// the bytes of the output windows, so they are safe for any row step.
#include "prim_level.h"
#include "sobel_s0.h"

#if PRIM_SLOT != 0
#error "these are the level-0 copies"
#endif

#include <emmintrin.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace {

// vw[i] weighs window row i - r, hw[k] the profile of column x - r + k.
struct NegX3 { static constexpr int r = 1; static constexpr int vw[3] = {1, 2, 1};
  static constexpr int hw[3] = {1, 0, -1}; };
struct NegX5 { static constexpr int r = 2; static constexpr int vw[5] = {1, 4, 6, 4, 1};
  static constexpr int hw[5] = {1, 2, 0, -2, -1}; };
struct Y3 { static constexpr int r = 1; static constexpr int vw[3] = {-1, 0, 1};
  static constexpr int hw[3] = {1, 2, 1}; };
struct Y5 { static constexpr int r = 2; static constexpr int vw[5] = {-1, -2, 0, 2, 1};
  static constexpr int hw[5] = {1, 4, 6, 4, 1}; };
struct ScharrX { static constexpr int r = 1; static constexpr int vw[3] = {3, 10, 3};
  static constexpr int hw[3] = {-1, 0, 1}; };
struct ScharrY { static constexpr int r = 1; static constexpr int vw[3] = {-1, 0, 1};
  static constexpr int hw[3] = {3, 10, 3}; };
struct PrewittNegX { static constexpr int r = 1; static constexpr int vw[3] = {1, 1, 1};
  static constexpr int hw[3] = {1, 0, -1}; };
struct PrewittY { static constexpr int r = 1; static constexpr int vw[3] = {-1, 0, 1};
  static constexpr int hw[3] = {1, 1, 1}; };
struct XX3 { static constexpr int r = 1; static constexpr int vw[3] = {1, 2, 1};
  static constexpr int hw[3] = {1, -2, 1}; };
struct XX5 { static constexpr int r = 2; static constexpr int vw[5] = {1, 4, 6, 4, 1};
  static constexpr int hw[5] = {1, 0, -2, 0, 1}; };
struct YY3 { static constexpr int r = 1; static constexpr int vw[3] = {1, -2, 1};
  static constexpr int hw[3] = {1, 2, 1}; };
struct YY5 { static constexpr int r = 2; static constexpr int vw[5] = {1, 0, -2, 0, 1};
  static constexpr int hw[5] = {1, 4, 6, 4, 1}; };
struct X3 { static constexpr int r = 1; static constexpr int vw[3] = {1, 2, 1};
  static constexpr int hw[3] = {-1, 0, 1}; };
struct X5 { static constexpr int r = 2; static constexpr int vw[5] = {1, 4, 6, 4, 1};
  static constexpr int hw[5] = {-1, -2, 0, 2, 1}; };

// Byte stores: the destination may sit at any address.
inline void store_s16(Prim8u* p, int v) {
  const int16_t s = static_cast<int16_t>(v);
  memcpy(p, &s, sizeof s);
}

template <class K>
inline int profile(const Prim8u* c, ptrdiff_t step, ptrdiff_t col) {
  int acc = 0;
  for (int i = 0; i < 2 * K::r + 1; ++i)
    if (K::vw[i] != 0) acc += K::vw[i] * c[(i - K::r) * step + col];
  return acc;
}

// Outputs x0 .. x1-1 of one row; c is the source pixel of output 0.
template <class K>
void scalar_span(const Prim8u* c, ptrdiff_t step, Prim8u* d, int32_t x0, int32_t x1) {
  constexpr int n = 2 * K::r + 1;
  int p[n];
  for (int i = 0; i < n - 1; ++i) p[i] = profile<K>(c, step, x0 - K::r + i);
  for (int32_t x = x0; x < x1; ++x) {
    p[n - 1] = profile<K>(c, step, x + K::r);
    int out = 0;
    for (int k = 0; k < n; ++k) out += K::hw[k] * p[k];
    store_s16(d + 2 * static_cast<ptrdiff_t>(x), out);
    for (int k = 0; k < n - 1; ++k) p[k] = p[k + 1];
  }
}

template <class K>
void scalar_rows(const Prim8u* src, int32_t srcStep, Prim8u* dst, int32_t dstStep, PrimSize roi) {
  for (int32_t y = 0; y < roi.height; ++y)
    scalar_span<K>(src + static_cast<ptrdiff_t>(y) * srcStep, srcStep,
                   dst + static_cast<ptrdiff_t>(y) * dstStep, 0, roi.width);
}

// acc + w * v in 16-bit lanes; the sums wrap, but every output fits in 16
// bits, so the low halves are exact.
template <int W>
inline __m128i mul_add(__m128i acc, __m128i v) {
  if constexpr (W == 1) return _mm_add_epi16(acc, v);
  else if constexpr (W == -1) return _mm_sub_epi16(acc, v);
  else if constexpr (W == 2) return _mm_add_epi16(acc, _mm_slli_epi16(v, 1));
  else if constexpr (W == -2) return _mm_sub_epi16(acc, _mm_slli_epi16(v, 1));
  else if constexpr (W == 4) return _mm_add_epi16(acc, _mm_slli_epi16(v, 2));
  else return _mm_add_epi16(acc, _mm_mullo_epi16(v, _mm_set1_epi16(static_cast<short>(W))));
}

// Profiles of the 8 columns col .. col+7, one 8-byte load per weighted row.
template <class K, int I = 0>
inline __m128i vprofile(const Prim8u* c, ptrdiff_t step, ptrdiff_t col, __m128i acc) {
  if constexpr (I == 2 * K::r + 1) {
    return acc;
  } else {
    if constexpr (K::vw[I] != 0) {
      const __m128i bytes =
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c + (I - K::r) * step + col));
      acc = mul_add<K::vw[I]>(acc, _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
    }
    return vprofile<K, I + 1>(c, step, col, acc);
  }
}

// Bytes n .. n+15 of the 32-byte pair (a, b), SSE2's stand-in for a byte align.
template <int N>
inline __m128i align(__m128i a, __m128i b) {
  if constexpr (N == 0) return a;
  else if constexpr (N == 16) return b;
  else return _mm_or_si128(_mm_srli_si128(a, N), _mm_slli_si128(b, 16 - N));
}

// a holds the profiles of columns x0+r-8 .. x0+r-1, b those of x0+r .. x0+r+7;
// output x0+i needs columns x0+i-r .. x0+i+r, lanes 8-2r+i+k of (a, b).
template <class K, int J = 0>
inline __m128i combine(__m128i a, __m128i b, __m128i acc) {
  if constexpr (J == 2 * K::r + 1) {
    return acc;
  } else {
    if constexpr (K::hw[J] != 0) acc = mul_add<K::hw[J]>(acc, align<2 * (8 - 2 * K::r + J)>(a, b));
    return combine<K, J + 1>(a, b, acc);
  }
}

template <class K>
void vector_rows(const Prim8u* src, int32_t srcStep, Prim8u* dst, int32_t dstStep, PrimSize roi) {
  constexpr int r = K::r;
  const int32_t w = roi.width;
  const ptrdiff_t step = srcStep;
  for (int32_t y = 0; y < roi.height; ++y) {
    const Prim8u* c = src + static_cast<ptrdiff_t>(y) * srcStep;
    Prim8u* d = dst + static_cast<ptrdiff_t>(y) * dstStep;
    int32_t x = 0;
    // Head up to the next 16-byte boundary, so the group stores line up.
    const uintptr_t addr = reinterpret_cast<uintptr_t>(d);
    if ((addr & 14u) != 0) {
      int32_t a = 8 - static_cast<int32_t>((addr / 2) % 8);
      if (a > w) a = w;
      scalar_span<K>(c, step, d, 0, a);
      x = a;
    }
    if (x + 8 <= w) {
      // Only the top 2r lanes of the first left group are used; loading from
      // x - r keeps every read inside the row's windows.
      __m128i left = vprofile<K>(c, step, x - r, _mm_setzero_si128());
      left = _mm_slli_si128(left, 2 * (8 - 2 * r));
      for (; x + 8 <= w; x += 8) {
        const __m128i right = vprofile<K>(c, step, x + r, _mm_setzero_si128());
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * static_cast<ptrdiff_t>(x)),
                         combine<K>(left, right, _mm_setzero_si128()));
        left = right;
      }
    }
    if (x < w) scalar_span<K>(c, step, d, x, w);
  }
}

void diag_rows(const Prim8u* src, int32_t srcStep, Prim8u* dst, int32_t dstStep, PrimSize roi,
               int dx) {
  for (int32_t y = 0; y < roi.height; ++y) {
    const Prim8u* c = src + static_cast<ptrdiff_t>(y) * srcStep;
    const Prim8u* above = c - srcStep;
    Prim8u* d = dst + static_cast<ptrdiff_t>(y) * dstStep;
    for (int32_t x = 0; x < roi.width; ++x)
      store_s16(d + 2 * static_cast<ptrdiff_t>(x), c[x] - above[x + dx]);
  }
}

}  // namespace

#define PRIM_SOBEL_TWO_FORMS(name, k3, k5)                                                   \
  extern "C" void prim_sobel_row_##name##_s0(const Prim8u* src, int32_t srcStep, Prim8u* dst, \
                                             int32_t dstStep, PrimSize roi, PrimMaskSize mask) { \
    if (mask == prim_mask_3x3) scalar_rows<k3>(src, srcStep, dst, dstStep, roi);             \
    else scalar_rows<k5>(src, srcStep, dst, dstStep, roi);                                   \
  }                                                                                          \
  extern "C" void prim_sobel_row_##name##_vec_s0(const Prim8u* src, int32_t srcStep,          \
                                                 Prim8u* dst, int32_t dstStep, PrimSize roi,  \
                                                 PrimMaskSize mask) {                         \
    if (mask == prim_mask_3x3) vector_rows<k3>(src, srcStep, dst, dstStep, roi);             \
    else vector_rows<k5>(src, srcStep, dst, dstStep, roi);                                   \
  }

#define PRIM_SOBEL_ONE_FORM(name, k3)                                                        \
  extern "C" void prim_sobel_row_##name##_s0(const Prim8u* src, int32_t srcStep, Prim8u* dst, \
                                             int32_t dstStep, PrimSize roi, PrimMaskSize) {   \
    scalar_rows<k3>(src, srcStep, dst, dstStep, roi);                                        \
  }                                                                                          \
  extern "C" void prim_sobel_row_##name##_vec_s0(const Prim8u* src, int32_t srcStep,          \
                                                 Prim8u* dst, int32_t dstStep, PrimSize roi,  \
                                                 PrimMaskSize) {                              \
    vector_rows<k3>(src, srcStep, dst, dstStep, roi);                                        \
  }

PRIM_SOBEL_TWO_FORMS(negx, NegX3, NegX5)
PRIM_SOBEL_TWO_FORMS(y, Y3, Y5)
PRIM_SOBEL_ONE_FORM(scharr_x, ScharrX)
PRIM_SOBEL_ONE_FORM(scharr_y, ScharrY)
PRIM_SOBEL_ONE_FORM(prewitt_negx, PrewittNegX)
PRIM_SOBEL_ONE_FORM(prewitt_y, PrewittY)
PRIM_SOBEL_TWO_FORMS(xx, XX3, XX5)
PRIM_SOBEL_TWO_FORMS(yy, YY3, YY5)
PRIM_SOBEL_TWO_FORMS(x, X3, X5)

#undef PRIM_SOBEL_TWO_FORMS
#undef PRIM_SOBEL_ONE_FORM

extern "C" void prim_sobel_row_diag_left_s0(const Prim8u* src, int32_t srcStep, Prim8u* dst,
                                            int32_t dstStep, PrimSize roi, PrimMaskSize) {
  diag_rows(src, srcStep, dst, dstStep, roi, -1);
}

extern "C" void prim_sobel_row_diag_right_s0(const Prim8u* src, int32_t srcStep, Prim8u* dst,
                                             int32_t dstStep, PrimSize roi, PrimMaskSize) {
  diag_rows(src, srcStep, dst, dstStep, roi, 1);
}

extern "C" const PrimSobelKernelTables prim_sobel_kernels_s0 = {
    {prim_sobel_row_negx_s0, prim_sobel_row_y_s0, prim_sobel_row_scharr_x_s0,
     prim_sobel_row_scharr_y_s0, prim_sobel_row_prewitt_negx_s0, prim_sobel_row_prewitt_y_s0,
     prim_sobel_row_diag_left_s0, prim_sobel_row_diag_right_s0, prim_sobel_row_xx_s0,
     prim_sobel_row_yy_s0, prim_sobel_row_x_s0},
    {prim_sobel_row_negx_vec_s0, prim_sobel_row_y_vec_s0, prim_sobel_row_scharr_x_vec_s0,
     prim_sobel_row_scharr_y_vec_s0, prim_sobel_row_prewitt_negx_vec_s0,
     prim_sobel_row_prewitt_y_vec_s0, prim_sobel_row_diag_left_s0, prim_sobel_row_diag_right_s0,
     prim_sobel_row_xx_vec_s0, prim_sobel_row_yy_vec_s0, prim_sobel_row_x_vec_s0},
};
