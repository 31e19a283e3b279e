// Sum and mean of an 8-bit region, compiled once per level (PRIM_SLOT 0..4).
// The sum is exact: 64-bit accumulators, one conversion to double at the end.
#include <immintrin.h>
#include <stddef.h>
#include <stdint.h>

#include "prim_level.h"

#include "image_stats_levels.h"

// Adds n pixels, n below 64 (below 32 at levels 0 to 2), in pieces of 32,
// 16, 8 and 4 pixels into the 64-bit lanes of acc and returns the last one to
// three pixels' sum; never reads past p + n. A 4x4 or 8x8 block is nothing
// but such pieces, and its lanes are folded once per region.
static inline __attribute__((always_inline)) uint64_t sum_pieces(const uint8_t *p, int64_t n, __m128i *acc)
{
  const __m128i zero = _mm_setzero_si128();
#if PRIM_SLOT >= 3
  if (n & 32) {
    const __m256i s = _mm256_sad_epu8(_mm256_loadu_si256((const __m256i *)p), _mm256_setzero_si256());
    *acc = _mm_add_epi64(*acc, _mm_add_epi64(_mm256_castsi256_si128(s), _mm256_extracti128_si256(s, 1)));
    p += 32;
  }
#endif
  if (n & 16) {
    *acc = _mm_add_epi64(*acc, _mm_sad_epu8(_mm_loadu_si128((const __m128i *)p), zero));
    p += 16;
  }
  if (n & 8) {
    *acc = _mm_add_epi64(*acc, _mm_sad_epu8(_mm_loadl_epi64((const __m128i *)p), zero));
    p += 8;
  }
  if (n & 4) {
    *acc = _mm_add_epi64(*acc, _mm_sad_epu8(_mm_loadu_si32(p), zero));
    p += 4;
  }
  uint64_t s = 0;
  if (n & 2) {
    s = (uint64_t)p[0] + p[1];
    p += 2;
  }
  if (n & 1) s += p[0];
  return s;
}

static uint64_t fold_lanes(__m128i acc)
{
  return (uint64_t)_mm_cvtsi128_si64(acc) + (uint64_t)_mm_cvtsi128_si64(_mm_unpackhi_epi64(acc, acc));
}

#if PRIM_SLOT <= 2

// One row of len pixels (the whole region when its rows are contiguous):
// the pixels up to the next 16-byte boundary, then 16 at a time, then the
// rest. Lane sums go into acc, the single pixels' sum is returned.
static inline __attribute__((always_inline)) uint64_t PRIM_S(prim_sum_8u_kernel)(const uint8_t *p, int64_t len,
                                                                                 __m128i *acc)
{
  const int64_t d = (int64_t)((16 - ((uintptr_t)p & 15)) & 15);
  if (len <= d) return sum_pieces(p, len, acc);
  uint64_t singles = sum_pieces(p, d, acc);
  p += d;
  len -= d;
  const __m128i zero = _mm_setzero_si128();
  for (; len >= 16; len -= 16, p += 16)
    *acc = _mm_add_epi64(*acc, _mm_sad_epu8(_mm_load_si128((const __m128i *)p), zero));
  return singles + sum_pieces(p, len, acc);
}

static inline __attribute__((always_inline)) double sum_region(const uint8_t *src, int32_t srcStep, PrimSize roi)
{
  __m128i acc = _mm_setzero_si128();
  uint64_t total = 0;
  if (srcStep == roi.width) {
    total = PRIM_S(prim_sum_8u_kernel)(src, (int64_t)roi.width * roi.height, &acc);
  } else {
    for (int32_t y = 0; y < roi.height; ++y)
      total += PRIM_S(prim_sum_8u_kernel)(src + (int64_t)y * srcStep, roi.width, &acc);
  }
  return (double)(total + fold_lanes(acc));
}

#else  // levels 3 and 4: 32 (level 3) or 64 (level 4) pixels per sum of absolute differences

// One row: the pixels up to the next 32-byte boundary, then whole blocks,
// then what is left.
static inline __attribute__((always_inline)) uint64_t PRIM_S(prim_sum_8u_kernel)(const uint8_t *p, int64_t len,
                                                                                 __m128i *acc)
{
  int64_t head = (int64_t)((32 - ((uintptr_t)p & 31)) & 31);
  if (head >= len) return sum_pieces(p, len, acc);
  uint64_t singles = sum_pieces(p, head, acc);
  p += head;
  len -= head;
  if (len >= 32) {
#if PRIM_SLOT == 4
    const __m512i zero = _mm512_setzero_si512();
    __m512i wide = zero;
    for (; len >= 64; len -= 64, p += 64)
      wide = _mm512_add_epi64(wide, _mm512_sad_epu8(_mm512_loadu_si512(p), zero));
    const __m256i acc4 = _mm256_add_epi64(_mm512_mask_extracti64x4_epi64(_mm256_setzero_si256(), 0xFF, wide, 0),
                                          _mm512_mask_extracti64x4_epi64(_mm256_setzero_si256(), 0xFF, wide, 1));
#else
    const __m256i zero = _mm256_setzero_si256();
    __m256i acc4 = zero;
    for (; len >= 32; len -= 32, p += 32)
      acc4 = _mm256_add_epi64(acc4, _mm256_sad_epu8(_mm256_load_si256((const __m256i *)p), zero));
#endif
    *acc = _mm_add_epi64(*acc, _mm_add_epi64(_mm256_castsi256_si128(acc4), _mm256_extracti128_si256(acc4, 1)));
  }
  return singles + sum_pieces(p, len, acc);
}

static inline __attribute__((always_inline)) double sum_region(const uint8_t *src, int32_t srcStep, PrimSize roi)
{
  __m128i acc = _mm_setzero_si128();
  uint64_t t = 0;
  if (srcStep == roi.width) {
    t = PRIM_S(prim_sum_8u_kernel)(src, (int64_t)roi.width * roi.height, &acc);
  } else {
    for (int32_t y = 0; y < roi.height; ++y)
      t += PRIM_S(prim_sum_8u_kernel)(src + (int64_t)y * srcStep, roi.width, &acc);
  }
  t += fold_lanes(acc);
  // Two exact 31-bit halves; equal to a direct conversion for every total below 2^53.
  return (double)(int32_t)(t >> 31) * 2147483648.0 + (double)(int32_t)(t & 0x7FFFFFFF);
}

#endif

// The entry's checks, shared by the sum and the mean so that the mean's call
// stays inside this file.
static PrimStatus sum_checked(const uint8_t *src, int32_t srcStep, PrimSize roi, double *sum)
{
  if (src == NULL) return prim_err_null_ptr;
  if (sum == NULL) return prim_err_null_ptr;
  if (roi.width < 1) return prim_err_size;
  if (roi.height < 1) return prim_err_size;
  *sum = sum_region(src, srcStep, roi);
  return prim_ok;
}

PrimStatus PRIM_S(prim_sum_8u)(const uint8_t *src, int32_t srcStep, PrimSize roi, double *sum)
{
  return sum_checked(src, srcStep, roi, sum);
}

PrimStatus PRIM_S(prim_mean_8u)(const uint8_t *src, int32_t srcStep, PrimSize roi, double *mean)
{
  if (mean == NULL) return prim_err_null_ptr;
  double sum = 0.0;
  const PrimStatus status = sum_checked(src, srcStep, roi, &sum);
  if (status != prim_ok) return status;
  *mean = sum / (double)((int64_t)roi.width * roi.height);
  return prim_ok;
}
