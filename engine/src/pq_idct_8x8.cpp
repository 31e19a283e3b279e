// The engine's integer 8x8 inverse DCT (Chen-Wang, 11-bit constants).
#include "pq_dct.h"
#include "pq_idct_8x8_ref.h"
#include "pq_idct_clip.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int64_t W1 = 2841, W2 = 2676, W3 = 2408, W5 = 1609, W6 = 1108, W7 = 565;

// The column pass's result v is clamp(v + 128, 0, 255) through the clip table,
// which serves v = -255..256; anything further out is clamped first so that no
// input reads outside it.
inline int16_t clip(int64_t v) {
  int64_t i = v + 255;
  if (i < 0) i = 0;
  if (i >= PQ_IDCT_CLIP_SIZE) i = PQ_IDCT_CLIP_SIZE - 1;
  return pq_idct_clip[i];
}

// Arithmetic is 64-bit so that hostile coefficients cannot overflow; for every
// block whose intermediates fit 32 bits the results are those of 32 bits.
void idct_row(int16_t* b) {
  int64_t x1 = int64_t{b[4]} * 2048, x2 = b[6], x3 = b[2], x4 = b[1], x5 = b[7], x6 = b[5],
          x7 = b[3];
  if (!(x1 | x2 | x3 | x4 | x5 | x6 | x7)) {
    int16_t dc = static_cast<int16_t>(b[0] * 8);
    for (int i = 0; i < 8; i++) b[i] = dc;
    return;
  }
  int64_t x0 = int64_t{b[0]} * 2048 + 128;
  int64_t x8 = W7 * (x4 + x5);
  x4 = x8 + (W1 - W7) * x4;
  x5 = x8 - (W1 + W7) * x5;
  x8 = W3 * (x6 + x7);
  x6 = x8 - (W3 - W5) * x6;
  x7 = x8 - (W3 + W5) * x7;

  x8 = x0 + x1;
  x0 -= x1;
  x1 = W6 * (x3 + x2);
  x2 = x1 - (W2 + W6) * x2;
  x3 = x1 + (W2 - W6) * x3;
  x1 = x4 + x6;
  x4 -= x6;
  x6 = x5 + x7;
  x5 -= x7;

  x7 = x8 + x3;
  x8 -= x3;
  x3 = x0 + x2;
  x0 -= x2;
  x2 = (181 * (x4 + x5) + 128) >> 8;
  x4 = (181 * (x4 - x5) + 128) >> 8;

  b[0] = static_cast<int16_t>((x7 + x1) >> 8);
  b[1] = static_cast<int16_t>((x3 + x2) >> 8);
  b[2] = static_cast<int16_t>((x0 + x4) >> 8);
  b[3] = static_cast<int16_t>((x8 + x6) >> 8);
  b[4] = static_cast<int16_t>((x8 - x6) >> 8);
  b[5] = static_cast<int16_t>((x0 - x4) >> 8);
  b[6] = static_cast<int16_t>((x3 - x2) >> 8);
  b[7] = static_cast<int16_t>((x7 - x1) >> 8);
}

void idct_col(int16_t* b) {
  int64_t x1 = int64_t{b[8 * 4]} * 256, x2 = b[8 * 6], x3 = b[8 * 2], x4 = b[8 * 1],
          x5 = b[8 * 7], x6 = b[8 * 5], x7 = b[8 * 3];
  if (!(x1 | x2 | x3 | x4 | x5 | x6 | x7)) {
    int16_t v = clip((int64_t{b[0]} + 32) >> 6);
    for (int i = 0; i < 8; i++) b[8 * i] = v;
    return;
  }
  int64_t x0 = int64_t{b[0]} * 256 + 8192;
  int64_t x8 = W7 * (x4 + x5) + 4;
  x4 = (x8 + (W1 - W7) * x4) >> 3;
  x5 = (x8 - (W1 + W7) * x5) >> 3;
  x8 = W3 * (x6 + x7) + 4;
  x6 = (x8 - (W3 - W5) * x6) >> 3;
  x7 = (x8 - (W3 + W5) * x7) >> 3;

  x8 = x0 + x1;
  x0 -= x1;
  x1 = W6 * (x3 + x2) + 4;
  x2 = (x1 - (W2 + W6) * x2) >> 3;
  x3 = (x1 + (W2 - W6) * x3) >> 3;
  x1 = x4 + x6;
  x4 -= x6;
  x6 = x5 + x7;
  x5 -= x7;

  x7 = x8 + x3;
  x8 -= x3;
  x3 = x0 + x2;
  x0 -= x2;
  x2 = (181 * (x4 + x5) + 128) >> 8;
  x4 = (181 * (x4 - x5) + 128) >> 8;

  b[8 * 0] = clip((x7 + x1) >> 14);
  b[8 * 1] = clip((x3 + x2) >> 14);
  b[8 * 2] = clip((x0 + x4) >> 14);
  b[8 * 3] = clip((x8 + x6) >> 14);
  b[8 * 4] = clip((x8 - x6) >> 14);
  b[8 * 5] = clip((x0 - x4) >> 14);
  b[8 * 6] = clip((x3 - x2) >> 14);
  b[8 * 7] = clip((x7 - x1) >> 14);
}

#if defined(__SSE2__)
// The same transform on eight rows (then eight columns) at once, in 32-bit
// lanes, exact for every input block:
// - The paired products are folded into one multiply-add each (W1*b1 + W7*b7
//   equals W7*(b1+b7) + (W1-W7)*b1 exactly) and fit: at most (W3+W5)*32768.
// - Every sum fits as well: at most 501e6 in the row pass for int16 inputs,
//   10498*32768 = 344e6 going into the 181 products.
// - Those products do not fit: 181 * 10498 * m + 128 stays below 2^31 only
//   while the odd coefficients of a row are at most m = 1130 in magnitude
//   (the odd rows of the row results at most about 9000, as the column pass
//   scales its products down by 8). So a = 256*h + l with 0 <= l < 256 and
//   (181*a + 128) >> 8 = 181*h + ((181*l + 128) >> 8), whose parts fit. This
//   costs no more than a per-block range check with a scalar fallback would,
//   and needs neither.
// - The row pass's int16 result is bits 8..23 of its sum, taken with a shift
//   left and an arithmetic shift right, so it wraps as the scalar cast does.
// - The column pass adds 128 << 14 to its even part, giving v + 128, which
//   saturates to 0..255 in 16 bits: clip-table index clamp(v + 255, 0, 511)
//   maps to clamp(v + 128, 0, 255) for every v.
// With all AC zero both passes' formulas give their DC-only shortcuts'
// results, so a row or column needs no shortcut of its own; a whole block
// with only a DC takes the two shortcuts at once.
inline __m128i pair16(int a, int b) {
  return _mm_set1_epi32(static_cast<int>((static_cast<uint32_t>(b) << 16) |
                                         (static_cast<uint32_t>(a) & 0xffffu)));
}

inline __m128i round181(__m128i a) {
  const __m128i h = _mm_srai_epi32(a, 8);
  const __m128i l = _mm_and_si128(a, _mm_set1_epi32(255));
  __m128i t = _mm_add_epi32(h, _mm_slli_epi32(h, 2));
  t = _mm_add_epi32(t, _mm_slli_epi32(t, 3));
  t = _mm_add_epi32(h, _mm_slli_epi32(t, 2));
  const __m128i lo = _mm_srli_epi32(
      _mm_add_epi32(_mm_madd_epi16(l, _mm_set1_epi32(181)), _mm_set1_epi32(128)), 8);
  return _mm_add_epi32(t, lo);
}

inline void transpose(__m128i v[8]) {
  const __m128i a0 = _mm_unpacklo_epi16(v[0], v[1]), a1 = _mm_unpackhi_epi16(v[0], v[1]);
  const __m128i a2 = _mm_unpacklo_epi16(v[2], v[3]), a3 = _mm_unpackhi_epi16(v[2], v[3]);
  const __m128i a4 = _mm_unpacklo_epi16(v[4], v[5]), a5 = _mm_unpackhi_epi16(v[4], v[5]);
  const __m128i a6 = _mm_unpacklo_epi16(v[6], v[7]), a7 = _mm_unpackhi_epi16(v[6], v[7]);
  const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
  const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
  const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
  const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
  v[0] = _mm_unpacklo_epi64(b0, b4);
  v[1] = _mm_unpackhi_epi64(b0, b4);
  v[2] = _mm_unpacklo_epi64(b1, b5);
  v[3] = _mm_unpackhi_epi64(b1, b5);
  v[4] = _mm_unpacklo_epi64(b2, b6);
  v[5] = _mm_unpackhi_epi64(b2, b6);
  v[6] = _mm_unpacklo_epi64(b3, b7);
  v[7] = _mm_unpackhi_epi64(b3, b7);
}

// One pass over four lanes; p04, p26, p17 and p53 hold the coefficient pairs
// (0,4), (2,6), (1,7) and (5,3) of each lane interleaved. Row pass: out[k] is
// the 32-bit sum before its final shift.
template <bool Column>
inline void pass4(__m128i p04, __m128i p26, __m128i p17, __m128i p53, __m128i out[8]) {
  constexpr int scale = Column ? 256 : 2048;
  const __m128i bias = _mm_set1_epi32(Column ? 8192 + (128 << 14) : 128);
  __m128i x8 = _mm_add_epi32(_mm_madd_epi16(p04, pair16(scale, scale)), bias);
  __m128i x0 = _mm_add_epi32(_mm_madd_epi16(p04, pair16(scale, -scale)), bias);
  __m128i x3 = _mm_madd_epi16(p26, pair16(2676, 1108));
  __m128i x2 = _mm_madd_epi16(p26, pair16(1108, -2676));
  __m128i x4 = _mm_madd_epi16(p17, pair16(2841, 565));
  __m128i x5 = _mm_madd_epi16(p17, pair16(565, -2841));
  __m128i x6 = _mm_madd_epi16(p53, pair16(1609, 2408));
  __m128i x7 = _mm_madd_epi16(p53, pair16(2408, -1609));
  if constexpr (Column) {
    const __m128i four = _mm_set1_epi32(4);
    x3 = _mm_srai_epi32(_mm_add_epi32(x3, four), 3);
    x2 = _mm_srai_epi32(_mm_add_epi32(x2, four), 3);
    x4 = _mm_srai_epi32(_mm_add_epi32(x4, four), 3);
    x5 = _mm_srai_epi32(_mm_add_epi32(x5, four), 3);
    x6 = _mm_srai_epi32(_mm_add_epi32(x6, four), 3);
    x7 = _mm_srai_epi32(_mm_add_epi32(x7, four), 3);
  }
  __m128i x1 = _mm_add_epi32(x4, x6);
  x4 = _mm_sub_epi32(x4, x6);
  x6 = _mm_add_epi32(x5, x7);
  x5 = _mm_sub_epi32(x5, x7);

  x7 = _mm_add_epi32(x8, x3);
  x8 = _mm_sub_epi32(x8, x3);
  x3 = _mm_add_epi32(x0, x2);
  x0 = _mm_sub_epi32(x0, x2);
  x2 = round181(_mm_add_epi32(x4, x5));
  x4 = round181(_mm_sub_epi32(x4, x5));

  out[0] = _mm_add_epi32(x7, x1);
  out[1] = _mm_add_epi32(x3, x2);
  out[2] = _mm_add_epi32(x0, x4);
  out[3] = _mm_add_epi32(x8, x6);
  out[4] = _mm_sub_epi32(x8, x6);
  out[5] = _mm_sub_epi32(x0, x4);
  out[6] = _mm_sub_epi32(x3, x2);
  out[7] = _mm_sub_epi32(x7, x1);
}

// v[k] holds coefficient k of eight lanes; afterwards sample k of them. With
// upper_zero lanes 4..7 are all zero, and so are their results.
template <bool Column>
inline void pass8(__m128i v[8], bool upper_zero) {
  __m128i lo[8], hi[8];
  pass4<Column>(_mm_unpacklo_epi16(v[0], v[4]), _mm_unpacklo_epi16(v[2], v[6]),
                _mm_unpacklo_epi16(v[1], v[7]), _mm_unpacklo_epi16(v[5], v[3]), lo);
  if (upper_zero) {
    for (auto& h : hi) h = _mm_setzero_si128();
  } else {
    pass4<Column>(_mm_unpackhi_epi16(v[0], v[4]), _mm_unpackhi_epi16(v[2], v[6]),
                  _mm_unpackhi_epi16(v[1], v[7]), _mm_unpackhi_epi16(v[5], v[3]), hi);
  }
  for (int k = 0; k < 8; k++) {
    if constexpr (Column) {
      const __m128i s = _mm_packs_epi32(_mm_srai_epi32(lo[k], 14), _mm_srai_epi32(hi[k], 14));
      v[k] = _mm_min_epi16(_mm_max_epi16(s, _mm_setzero_si128()), _mm_set1_epi16(255));
    } else {
      v[k] = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(lo[k], 8), 16),
                             _mm_srai_epi32(_mm_slli_epi32(hi[k], 8), 16));
    }
  }
}

inline bool all_zero(__m128i v) {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xffff;
}

void idct_sse2(int16_t* block) {
  __m128i v[8];
  for (int r = 0; r < 8; r++) v[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 8 * r));
  // Photos' blocks are often DC only, or have nothing in rows 4..7.
  const __m128i upper = _mm_or_si128(_mm_or_si128(v[4], v[5]), _mm_or_si128(v[6], v[7]));
  const __m128i ac = _mm_or_si128(
      _mm_or_si128(upper, _mm_and_si128(v[0], _mm_setr_epi16(0, -1, -1, -1, -1, -1, -1, -1))),
      _mm_or_si128(v[1], _mm_or_si128(v[2], v[3])));
  if (all_zero(ac)) {
    const int dc = static_cast<int16_t>(block[0] * 8);
    const int s = ((dc + 32) >> 6) + 128;
    const __m128i fill = _mm_set1_epi16(static_cast<int16_t>(s < 0 ? 0 : (s > 255 ? 255 : s)));
    for (int r = 0; r < 8; r++) _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 8 * r), fill);
    return;
  }
  const bool upper_zero = all_zero(upper);
  transpose(v);
  pass8<false>(v, upper_zero);
  transpose(v);
  pass8<true>(v, false);
  for (int r = 0; r < 8; r++) _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 8 * r), v[r]);
}
#endif

}  // namespace

extern "C" void pq_idct_8x8_scalar(int16_t block[64]) {
  for (int r = 0; r < 8; r++) idct_row(block + 8 * r);
  for (int c = 0; c < 8; c++) idct_col(block + c);
}

#if defined(__SSE2__)
extern "C" int pq_idct_8x8_has_vector(void) { return 1; }
extern "C" void pq_idct_8x8_vector(int16_t block[64]) { idct_sse2(block); }
extern "C" void pq_idct_8x8(int16_t block[64]) { idct_sse2(block); }
#else
extern "C" int pq_idct_8x8_has_vector(void) { return 0; }
extern "C" void pq_idct_8x8_vector(int16_t block[64]) { pq_idct_8x8_scalar(block); }
extern "C" void pq_idct_8x8(int16_t block[64]) { pq_idct_8x8_scalar(block); }
#endif
