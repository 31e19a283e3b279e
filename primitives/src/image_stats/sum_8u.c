// Sum and mean of an 8-bit region, compiled once per level (PRIM_SLOT 0..4).
// The sum is exact: 64-bit accumulators, one conversion to double at the end.
#include <immintrin.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "prim_level.h"

#include "image_stats_levels.h"

#if PRIM_SLOT == 4

// One 256-bit half of a 512-bit vector (an explicit merge source keeps the
// compiler from warning about the intrinsic's undefined one).
static __m256i low256(__m512i v)
{
  return _mm512_mask_extracti64x4_epi64(_mm256_setzero_si256(), 0xFF, v, 0);
}

static __m256i high256(__m512i v)
{
  return _mm512_mask_extracti64x4_epi64(_mm256_setzero_si256(), 0xFF, v, 1);
}

#endif

#if PRIM_SLOT <= 2

// One row of len pixels (the whole region when its rows are contiguous).
uint64_t PRIM_S(prim_sum_8u_kernel)(const uint8_t *p, int64_t len)
{
  uint64_t singles = 0;
  const int64_t d = (int64_t)((16 - ((uintptr_t)(p) & 15)) & 15);
  if (len > d) {
    for (int64_t i = 0; i < d; ++i) singles += p[i];
    p += d;
    len -= d;
    const __m128i zero = _mm_setzero_si128();
    __m128i acc = zero;
    for (; len >= 16; len -= 16, p += 16)
      acc = _mm_add_epi64(acc, _mm_sad_epu8(_mm_load_si128((const __m128i *)(p)), zero));
    singles += (uint64_t)(_mm_cvtsi128_si64(acc)) +
               (uint64_t)(_mm_cvtsi128_si64(_mm_unpackhi_epi64(acc, acc)));
  }
  for (; len > 0; --len, ++p) singles += *p;
  return singles;
}

static double sum_region(const uint8_t *src, int32_t srcStep, PrimSize roi)
{
  if (srcStep == roi.width)
    return (double)(PRIM_S(prim_sum_8u_kernel)(src, (int64_t)(roi.width) * roi.height));
  uint64_t total = 0;
  for (int32_t y = 0; y < roi.height; ++y)
    total += PRIM_S(prim_sum_8u_kernel)(src + (int64_t)(y) * srcStep, roi.width);
  return (double)(total);
}

#else  // levels 3 and 4: 32 (level 3) or 64 (level 4) pixels per sum of absolute differences

uint64_t PRIM_S(prim_sum_8u_kernel)(const uint8_t *p, int64_t len)
{
  int64_t head = (int64_t)((32 - ((uintptr_t)(p) & 31)) & 31);
  if (head > len) head = len;
  uint64_t total = 0;
  for (int64_t i = 0; i < head; ++i) total += p[i];
  p += head;
  len -= head;
#if PRIM_SLOT == 4
  const __m512i zero = _mm512_setzero_si512();
  __m512i acc = zero;
  for (; len >= 64; len -= 64, p += 64)
    acc = _mm512_add_epi64(acc, _mm512_sad_epu8(_mm512_loadu_si512(p), zero));
  const __m256i acc4 = _mm256_add_epi64(low256(acc), high256(acc));
#else
  const __m256i zero = _mm256_setzero_si256();
  __m256i acc4 = zero;
  for (; len >= 32; len -= 32, p += 32)
    acc4 = _mm256_add_epi64(acc4, _mm256_sad_epu8(_mm256_load_si256((const __m256i *)(p)), zero));
#endif
  const __m128i acc2 = _mm_add_epi64(_mm256_castsi256_si128(acc4), _mm256_extracti128_si256(acc4, 1));
  total += (uint64_t)(_mm_cvtsi128_si64(acc2)) + (uint64_t)(_mm_extract_epi64(acc2, 1));
  uint32_t rest = 0;
  for (; len > 0; --len, ++p) rest += *p;
  return total + rest;
}

static double sum_region(const uint8_t *src, int32_t srcStep, PrimSize roi)
{
  uint64_t t = 0;
  if (srcStep == roi.width) {
    t = PRIM_S(prim_sum_8u_kernel)(src, (int64_t)(roi.width) * roi.height);
  } else {
    for (int32_t y = 0; y < roi.height; ++y)
      t += PRIM_S(prim_sum_8u_kernel)(src + (int64_t)(y) * srcStep, roi.width);
  }
  // Two exact 31-bit halves; equal to a direct conversion for every total below 2^53.
  return (double)((int32_t)(t >> 31)) * 2147483648.0 +
         (double)((int32_t)(t & 0x7FFFFFFF));
}

#endif

PrimStatus PRIM_S(prim_sum_8u)(const uint8_t *src, int32_t srcStep, PrimSize roi, double *sum)
{
  if (src == NULL) return prim_err_null_ptr;
  if (sum == NULL) return prim_err_null_ptr;
  if (roi.width < 1) return prim_err_size;
  if (roi.height < 1) return prim_err_size;
  *sum = sum_region(src, srcStep, roi);
  return prim_ok;
}

PrimStatus PRIM_S(prim_mean_8u)(const uint8_t *src, int32_t srcStep, PrimSize roi, double *mean)
{
  if (mean == NULL) return prim_err_null_ptr;
  double sum = 0.0;
  const PrimStatus status = PRIM_S(prim_sum_8u)(src, srcStep, roi, &sum);
  if (status != prim_ok) return status;
  *mean = sum / (double)((int64_t)(roi.width) * roi.height);
  return prim_ok;
}
