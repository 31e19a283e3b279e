// SIMD row kernels of levels 1 and 2: eight outputs a step in the 16-bit lanes
// of a 128-bit register. A column vector holds the column terms of 8
// consecutive source columns (8 bytes of each weighted row, zero-extended and
// combined); byte alignment of two neighbouring vectors gives the terms
// shifted by 1 to 4 columns, so each term is formed once per output row.
// Level 1 compiles this with SSE4.1's zero-extension and SSSE3's byte
// alignment, level 2 with their VEX forms; both stay on 128-bit registers.
//
// The lanes wrap, but every output fits 16 bits, so the low halves are exact
// and equal the plain kernels' values.
//
// Reads: the bottom source row of an output row is never read past its last
// needed byte (the last group loads only its 2 or 4 needed bytes of it, and a
// short piece an 8-byte run that ends there, shifted into place); the rows
// above may be read up to 7 bytes past it. Only the bottom row is read before
// its first needed column, by at most 5 (3x3) or 3 (5x5) bytes. With a source
// step of 8 or more every byte read lies between the block neighbourhood's
// first and last byte.
#include "sobel_level_s12.h"

#include <smmintrin.h>
#include <tmmintrin.h>

namespace PRIM_SOBEL_NS {
namespace {

PRIM_SOBEL_INLINE __m128i widen(__m128i bytes) { return _mm_cvtepu8_epi16(bytes); }

PRIM_SOBEL_INLINE __m128i load8(const Prim8u* p) {
  return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

PRIM_SOBEL_INLINE __m128i load4(const Prim8u* p) {
  int32_t v;
  memcpy(&v, p, sizeof v);
  return _mm_cvtsi32_si128(v);
}

PRIM_SOBEL_INLINE __m128i load2(const Prim8u* p) {
  uint16_t v;
  memcpy(&v, p, sizeof v);
  return _mm_cvtsi32_si128(v);
}

// acc + W * v.
template <int W>
PRIM_SOBEL_INLINE __m128i add_weighted(__m128i acc, __m128i v) {
  if constexpr (W == 1) return _mm_add_epi16(acc, v);
  else if constexpr (W == -1) return _mm_sub_epi16(acc, v);
  else if constexpr (W == 2) return _mm_add_epi16(acc, _mm_add_epi16(v, v));
  else if constexpr (W == -2) return _mm_sub_epi16(acc, _mm_add_epi16(v, v));
  else if constexpr (W == 4) return _mm_add_epi16(acc, _mm_slli_epi16(v, 2));
  else if constexpr (W == -4) return _mm_sub_epi16(acc, _mm_slli_epi16(v, 2));
  else return _mm_add_epi16(acc, _mm_mullo_epi16(v, _mm_set1_epi16(static_cast<short>(W))));
}

// Column terms of 8 columns from the rows above the bottom one; p is the
// first column's byte in output row 0.
template <class K, int I = 0>
PRIM_SOBEL_INLINE __m128i upper_terms(const Prim8u* p, ptrdiff_t step, __m128i acc) {
  if constexpr (I == 2 * K::r) {
    return acc;
  } else {
    if constexpr (K::vw[I] != 0)
      acc = add_weighted<K::vw[I]>(acc, widen(load8(p + (I - K::r) * step)));
    return upper_terms<K, I + 1>(p, step, acc);
  }
}

// Adds the bottom row's bytes (already in the low lanes of `bytes`).
template <class K>
PRIM_SOBEL_INLINE __m128i with_bottom(__m128i upper, __m128i bytes) {
  return add_weighted<K::vw[2 * K::r]>(upper, widen(bytes));
}

template <class K>
PRIM_SOBEL_INLINE __m128i full_terms(const Prim8u* p, ptrdiff_t step) {
  return with_bottom<K>(upper_terms<K>(p, step, _mm_setzero_si128()), load8(p + K::r * step));
}

// Terms of columns c + N/2 .. c + N/2 + 7 from the pair a (columns c ..
// c + 7) and b (the next 8).
template <int N>
PRIM_SOBEL_INLINE __m128i shifted(__m128i a, __m128i b) {
  if constexpr (N == 0) return a;
  else return _mm_alignr_epi8(b, a, N);
}

// The 8 outputs whose windows start at the columns of a.
template <class K, int J = 0>
PRIM_SOBEL_INLINE __m128i outputs(__m128i a, __m128i b, __m128i acc) {
  if constexpr (J == 2 * K::r + 1) {
    return acc;
  } else {
    if constexpr (K::hw[J] != 0) acc = add_weighted<K::hw[J]>(acc, shifted<2 * J>(a, b));
    return outputs<K, J + 1>(a, b, acc);
  }
}

// The lowest n (1..7) lanes, 4, 2 and 1 at a time.
PRIM_SOBEL_INLINE void store_lanes(Prim8u* d, __m128i v, int32_t n) {
  if (n & 4) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), v);
    v = _mm_srli_si128(v, 8);
    d += 8;
  }
  if (n & 2) {
    const int32_t two = _mm_cvtsi128_si32(v);
    memcpy(d, &two, sizeof two);
    v = _mm_srli_si128(v, 4);
    d += 4;
  }
  if (n & 1) {
    const uint16_t one = static_cast<uint16_t>(_mm_cvtsi128_si32(v));
    memcpy(d, &one, sizeof one);
  }
}

// n (1..7) outputs; p is the byte of the first needed column (c - r) in the
// piece's output row. The piece needs n + 2r columns: the first vector holds
// the first 8, a second one the rest when there are more.
template <class K>
PRIM_SOBEL_INLINE void short_piece(const Prim8u* p, ptrdiff_t step, Prim8u* d, int32_t n) {
  constexpr int r = K::r;
  const int32_t cols = n + 2 * r;
  const Prim8u* bottom = p + r * step;
  __m128i low_bytes;
  if (cols >= 8) {
    low_bytes = load8(bottom);
  } else {
    // The 8 bytes ending at the last needed one, moved down to the first.
    low_bytes = _mm_srl_epi64(load8(bottom + cols - 8), _mm_cvtsi32_si128(8 * (8 - cols)));
  }
  const __m128i a = with_bottom<K>(upper_terms<K>(p, step, _mm_setzero_si128()), low_bytes);
  __m128i b = _mm_setzero_si128();
  if (cols > 8) {
    __m128i high_bytes;
    if constexpr (r == 1) {
      high_bytes = _mm_cvtsi32_si128(bottom[8]);
    } else {
      // The 4 bytes ending at the last needed one; keep the cols - 8 needed.
      high_bytes = _mm_srl_epi32(load4(bottom + cols - 4), _mm_cvtsi32_si128(8 * (12 - cols)));
    }
    b = with_bottom<K>(upper_terms<K>(p + 8, step, _mm_setzero_si128()), high_bytes);
  }
  store_lanes(d, outputs<K>(a, b, _mm_setzero_si128()), n);
}

using Piece = void (*)(const Prim8u*, int32_t, Prim16s*, int32_t);

// Outputs x .. x+n-1 of a row as a short piece: the 3x3 ones here, the 5x5
// ones by the piece function of the index.
template <class K, Piece piece5>
PRIM_SOBEL_INLINE void piece_of_row(const Prim8u* row, ptrdiff_t step, Prim8u* d, int32_t x,
                                    int32_t n) {
  constexpr int r = K::r;
  if constexpr (r == 1) {
    short_piece<K>(row + x - r, step, d + 2 * static_cast<ptrdiff_t>(x), n);
  } else {
    piece5(row + x - r - r * step, static_cast<int32_t>(step),
           reinterpret_cast<Prim16s*>(d + 2 * static_cast<ptrdiff_t>(x)), n);
  }
}

// One row: head up to the next 16-byte boundary of the output, groups of 8,
// tail.
template <class K, Piece piece5>
PRIM_SOBEL_INLINE void simd_row(const Prim8u* row, ptrdiff_t step, Prim8u* d, int32_t w) {
  constexpr int r = K::r;
  int32_t x = 0;
  const int32_t mis = static_cast<int32_t>(reinterpret_cast<uintptr_t>(d) & 0xE);
  if (mis != 0) {
    const int32_t n = 8 - mis / 2 < w ? 8 - mis / 2 : w;
    piece_of_row<K, piece5>(row, step, d, 0, n);
    x = n;
  }
  int32_t groups = (w - x) / 8;
  if (groups > 0) {
    __m128i a = full_terms<K>(row + x - r, step);
    for (; groups > 1; --groups, x += 8) {
      const __m128i b = full_terms<K>(row + x - r + 8, step);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * static_cast<ptrdiff_t>(x)),
                       outputs<K>(a, b, _mm_setzero_si128()));
      a = b;
    }
    // The last group needs only the first 2r columns of b; of the bottom
    // row exactly those are loaded.
    const Prim8u* p = row + x - r + 8;
    const __m128i bottom = r == 1 ? load2(p + r * step) : load4(p + r * step);
    const __m128i b = with_bottom<K>(upper_terms<K>(p, step, _mm_setzero_si128()), bottom);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * static_cast<ptrdiff_t>(x)),
                     outputs<K>(a, b, _mm_setzero_si128()));
    x += 8;
  }
  if (x < w) piece_of_row<K, piece5>(row, step, d, x, w - x);
}

template <class K, Piece piece5 = nullptr>
PRIM_SOBEL_INLINE void simd_rows(const Prim8u* src, int32_t srcStep, Prim16s* dst,
                                 int32_t dstStep, PrimSize roi) {
  Prim8u* out = reinterpret_cast<Prim8u*>(dst);
  for (int32_t y = 0; y < roi.height; ++y)
    simd_row<K, piece5>(src + static_cast<ptrdiff_t>(y) * srcStep, srcStep,
                        out + static_cast<ptrdiff_t>(y) * dstStep, roi.width);
}

template <class K>
PRIM_SOBEL_INLINE void piece_at(const Prim8u* topLeft, int32_t srcStep, Prim16s* dst, int32_t n) {
  short_piece<K>(topLeft + K::r * static_cast<ptrdiff_t>(srcStep), srcStep,
                 reinterpret_cast<Prim8u*>(dst), n);
}

}  // namespace
}  // namespace PRIM_SOBEL_NS

using namespace PRIM_SOBEL_NS;

#define PRIM_SOBEL_SIMD_TWO(name, k3, k5)                                                   \
  extern "C" void PRIM_S(name##_piece_simd)(const Prim8u* topLeft, int32_t srcStep,          \
                                            Prim16s* dst, int32_t n) {                       \
    piece_at<k5>(topLeft, srcStep, dst, n);                                                  \
  }                                                                                          \
  extern "C" void PRIM_S(name##_kernel_simd)(const Prim8u* src, int32_t srcStep, Prim16s* dst, \
                                             int32_t dstStep, PrimSize roi, PrimMaskSize mask) { \
    if (mask == prim_mask_3x3) simd_rows<k3>(src, srcStep, dst, dstStep, roi);              \
    else simd_rows<k5, PRIM_S(name##_piece_simd)>(src, srcStep, dst, dstStep, roi);         \
  }
#define PRIM_SOBEL_SIMD_ONE(name, k3)                                                       \
  extern "C" void PRIM_S(name##_kernel_simd)(const Prim8u* src, int32_t srcStep, Prim16s* dst, \
                                             int32_t dstStep, PrimSize roi, PrimMaskSize) {  \
    simd_rows<k3>(src, srcStep, dst, dstStep, roi);                                          \
  }

PRIM_SOBEL_SIMD_TWO(prim_sobel_negx, SobelNegX3, SobelNegX5)
PRIM_SOBEL_SIMD_TWO(prim_sobel_y, SobelY3, SobelY5)
PRIM_SOBEL_SIMD_ONE(prim_scharr_x, ScharrX)
PRIM_SOBEL_SIMD_ONE(prim_scharr_y, ScharrY)
PRIM_SOBEL_SIMD_ONE(prim_prewitt_negx, PrewittNegX)
PRIM_SOBEL_SIMD_ONE(prim_prewitt_y, PrewittY)
PRIM_SOBEL_SIMD_TWO(prim_sobel_xx, SobelXX3, SobelXX5)
PRIM_SOBEL_SIMD_TWO(prim_sobel_yy, SobelYY3, SobelYY5)
PRIM_SOBEL_SIMD_TWO(prim_sobel_x, SobelX3, SobelX5)

#undef PRIM_SOBEL_SIMD_TWO
#undef PRIM_SOBEL_SIMD_ONE

extern "C" const PrimSobelKernelSet PRIM_S(prim_sobel_kernels) = {
    {PRIM_S(prim_sobel_negx_kernel), PRIM_S(prim_sobel_y_kernel), PRIM_S(prim_scharr_x_kernel),
     PRIM_S(prim_scharr_y_kernel), PRIM_S(prim_prewitt_negx_kernel), PRIM_S(prim_prewitt_y_kernel),
     PRIM_S(prim_diag_diff_upleft_kernel), PRIM_S(prim_diag_diff_upright_kernel),
     PRIM_S(prim_sobel_xx_kernel), PRIM_S(prim_sobel_yy_kernel), PRIM_S(prim_sobel_x_kernel)},
    {PRIM_S(prim_sobel_negx_kernel_simd), PRIM_S(prim_sobel_y_kernel_simd),
     PRIM_S(prim_scharr_x_kernel_simd), PRIM_S(prim_scharr_y_kernel_simd),
     PRIM_S(prim_prewitt_negx_kernel_simd), PRIM_S(prim_prewitt_y_kernel_simd),
     PRIM_S(prim_diag_diff_upleft_kernel), PRIM_S(prim_diag_diff_upright_kernel),
     PRIM_S(prim_sobel_xx_kernel_simd), PRIM_S(prim_sobel_yy_kernel_simd),
     PRIM_S(prim_sobel_x_kernel_simd)},
};
