// Smallest and largest pixel of an 8-bit region, compiled once per level
// (PRIM_SLOT 0..4). The scan stops as soon as both 0 and 255 have been seen,
// since the result can then no longer change.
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

static uint8_t hmin16(__m128i v)
{
  // Each step folds the upper half of the bytes that still matter onto the lower half. The zeros
  // shifted in spoil only higher bytes that later steps no longer use, so byte 0 ends as the
  // minimum of all sixteen.
  v = _mm_min_epu8(v, _mm_srli_si128(v, 8));
  v = _mm_min_epu8(v, _mm_srli_si128(v, 4));
  v = _mm_min_epu8(v, _mm_srli_si128(v, 2));
  v = _mm_min_epu8(v, _mm_srli_si128(v, 1));
  return (uint8_t)(_mm_cvtsi128_si32(v));
}

static uint8_t hmax16(__m128i v)
{
  v = _mm_max_epu8(v, _mm_srli_si128(v, 8));
  v = _mm_max_epu8(v, _mm_srli_si128(v, 4));
  v = _mm_max_epu8(v, _mm_srli_si128(v, 2));
  v = _mm_max_epu8(v, _mm_srli_si128(v, 1));
  return (uint8_t)(_mm_cvtsi128_si32(v));
}

#if PRIM_SLOT <= 2

static void PRIM_S(prim_min_max_8u_kernel)(const uint8_t *src, int32_t srcStep, PrimSize roi, uint8_t *minOut,
                                                 uint8_t *maxOut)
{
  // 255 and 0 are neutral for minimum and maximum, so an accumulator that never receives a pixel
  // does not affect the result.
  __m128i min0 = _mm_set1_epi8((char)(0xFF)), min1 = min0;
  __m128i max0 = _mm_setzero_si128(), max1 = max0;
  uint32_t smin = 255, smax = 0;
  for (int32_t y = 0; y < roi.height; ++y) {
    const uint8_t *p = src + (int64_t)(y) * srcStep;
    int32_t len = roi.width;
    const int32_t d = (int32_t)((16 - ((uintptr_t)(p) & 15)) & 15);
    // A row that ends at or before the 16-byte boundary goes wholly to the scalar loop below, as
    // with 10 pixels and d = 12. Otherwise the d head pixels are taken singly and the 16-byte
    // loads that follow are aligned.
    if (len > d) {
      for (int32_t i = 0; i < d; ++i) {
        const uint32_t v = p[i];
        if (v < smin) smin = v;
        if (v > smax) smax = v;
      }
      p += d;
      len -= d;
      for (; len >= 32; len -= 32, p += 32) {
        const __m128i a = _mm_load_si128((const __m128i *)(p));
        const __m128i b = _mm_load_si128((const __m128i *)(p + 16));
        min0 = _mm_min_epu8(min0, a);
        max0 = _mm_max_epu8(max0, a);
        min1 = _mm_min_epu8(min1, b);
        max1 = _mm_max_epu8(max1, b);
      }
      if (len >= 16) {
        const __m128i a = _mm_load_si128((const __m128i *)(p));
        min0 = _mm_min_epu8(min0, a);
        max0 = _mm_max_epu8(max0, a);
        p += 16;
        len -= 16;
      }
      if (len >= 8) {
        __m128i a = _mm_loadl_epi64((const __m128i *)(p));
        // The load leaves the upper eight bytes zero, which would force the minimum to 0; doubling
        // the pixels replaces them with real values.
        a = _mm_unpacklo_epi64(a, a);
        min1 = _mm_min_epu8(min1, a);
        max1 = _mm_max_epu8(max1, a);
        p += 8;
        len -= 8;
      }
      if (len >= 4) {
        __m128i a = _mm_loadu_si32(p);
        // Repeats the four pixels across the vector, again so that no zero filler reaches the
        // minimum.
        a = _mm_shuffle_epi32(a, 0);
        min0 = _mm_min_epu8(min0, a);
        max0 = _mm_max_epu8(max0, a);
        p += 4;
        len -= 4;
      }
      const __m128i mn = _mm_min_epu8(min0, min1);
      const __m128i mx = _mm_max_epu8(max0, max1);
      // Tests the vector results only. If one extreme was found here and the other by scalar code,
      // the scan merely goes on, and the merge at the end combines them.
      if (_mm_movemask_epi8(_mm_cmpeq_epi8(mn, _mm_setzero_si128())) != 0 &&
          _mm_movemask_epi8(_mm_cmpeq_epi8(mx, _mm_set1_epi8((char)(0xFF)))) != 0) {
        *minOut = 0;
        *maxOut = 255;
        return;
      }
    }
    for (; len > 0; --len, ++p) {
      const uint32_t v = *p;
      if (v < smin) smin = v;
      if (v > smax) smax = v;
    }
    if (smin == 0 && smax == 255) break;
  }
  const uint32_t vmin = hmin16(_mm_min_epu8(min0, min1));
  const uint32_t vmax = hmax16(_mm_max_epu8(max0, max1));
  *minOut = (uint8_t)(vmin < smin ? vmin : smin);
  *maxOut = (uint8_t)(vmax > smax ? vmax : smax);
}

#else  // levels 3 and 4: start at the first pixel, overlapping 32-pixel loads

static bool saw_both_ends(__m256i mn, __m256i mx)
{
  return _mm256_movemask_epi8(_mm256_cmpeq_epi8(mn, _mm256_setzero_si256())) != 0 &&
         _mm256_movemask_epi8(_mm256_cmpeq_epi8(mx, _mm256_set1_epi8((char)(0xFF)))) != 0;
}

static void PRIM_S(prim_min_max_8u_kernel)(const uint8_t *src, int32_t srcStep, PrimSize roi, uint8_t *minOut,
                                                 uint8_t *maxOut)
{
  // The entry point has ensured a non-empty region, so src[0] is one of its pixels and is a valid
  // starting value for both extremes.
  __m256i vmin = _mm256_set1_epi8((char)(src[0]));
  __m256i vmax = vmin;
#if PRIM_SLOT == 4
  __m512i nmin = _mm512_set1_epi8((char)(src[0]));
  __m512i nmax = nmin;
#endif
  uint32_t smin = src[0], smax = src[0];
  const int32_t w = roi.width;
  for (int32_t y = 0; y < roi.height; ++y) {
    const uint8_t *p = src + (int64_t)(y) * srcStep;
    if (w >= 32) {
      const uint8_t *end = p + w;
      const uintptr_t mis = (uintptr_t)(p) & 31;
      if (mis != 0) {
        const __m256i a = _mm256_loadu_si256((const __m256i *)(p));
        vmin = _mm256_min_epu8(vmin, a);
        vmax = _mm256_max_epu8(vmax, a);
        // Moves to the next 32-byte boundary, which lies inside the block just read: with mis = 5,
        // p advances 27 and 5 pixels are read twice. Repeats do not change a minimum or maximum.
        p += 32 - mis;
      }
      for (; end - p >= 32; p += 32) {
        const __m256i a = _mm256_load_si256((const __m256i *)(p));
        vmin = _mm256_min_epu8(vmin, a);
        vmax = _mm256_max_epu8(vmax, a);
      }
      if (p < end) {
        // Reads the last 32 pixels of the row again, which stays in the row only because w is at
        // least 32. For an aligned row of 70, the loop covers pixels 0 to 63 and this load 38 to
        // 69.
        const __m256i a = _mm256_loadu_si256((const __m256i *)(end - 32));
        vmin = _mm256_min_epu8(vmin, a);
        vmax = _mm256_max_epu8(vmax, a);
      }
      if (saw_both_ends(vmin, vmax)) {
        *minOut = 0;
        *maxOut = 255;
        return;
      }
    } else {
#if PRIM_SLOT == 4
      // Tests what earlier rows have gathered, before this row is read; extremes completed by the
      // last row simply reach the final merge.
      if (_mm512_cmpeq_epu8_mask(nmin, _mm512_setzero_si512()) != 0 &&
          _mm512_cmpeq_epu8_mask(nmax, _mm512_set1_epi8((char)(0xFF))) != 0) {
        *minOut = 0;
        *maxOut = 255;
        return;
      }
      // w is 1 to 31 here, so the shift is defined, and the masked load does not touch bytes past
      // the row.
      const __mmask64 k = _cvtu64_mask64(((uint64_t)1 << w) - 1u);
      const __m512i a = _mm512_maskz_loadu_epi8(k, p);
      // The load zeroes the lanes outside k, and an unmasked minimum would take those zeros for
      // pixels; with the mask these lanes keep their old values.
      nmin = _mm512_mask_min_epu8(nmin, k, nmin, a);
      nmax = _mm512_mask_max_epu8(nmax, k, nmax, a);
#else
      if (smin == 0 && smax == 255) break;
      for (int32_t i = 0; i < w; ++i) {
        const uint32_t v = p[i];
        if (v < smin) smin = v;
        if (v > smax) smax = v;
      }
#endif
    }
  }
#if PRIM_SLOT == 4
  // All rows share one width, so just one of the two accumulator pairs has been updated. The other
  // still holds src[0], which makes merging both correct in either case.
  vmin = _mm256_min_epu8(vmin, _mm256_min_epu8(low256(nmin), high256(nmin)));
  vmax = _mm256_max_epu8(vmax, _mm256_max_epu8(low256(nmax), high256(nmax)));
#endif
  // Folds 32 lanes to 16 for the byte-wise reduction. The scalar values then join in; at slot 4
  // they are still src[0].
  const uint32_t mn = hmin16(_mm_min_epu8(_mm256_castsi256_si128(vmin), _mm256_extracti128_si256(vmin, 1)));
  const uint32_t mx = hmax16(_mm_max_epu8(_mm256_castsi256_si128(vmax), _mm256_extracti128_si256(vmax, 1)));
  *minOut = (uint8_t)(mn < smin ? mn : smin);
  *maxOut = (uint8_t)(mx > smax ? mx : smax);
}

#endif

// Both outputs stay untouched when a check fails.
PrimStatus PRIM_S(prim_min_max_8u)(const uint8_t *src, int32_t srcStep, PrimSize roi, uint8_t *min,
                                                uint8_t *max)
{
  if (src == NULL) return prim_err_null_ptr;
  if (min == NULL) return prim_err_null_ptr;
  if (max == NULL) return prim_err_null_ptr;
  if (roi.width < 1) return prim_err_size;
  if (roi.height < 1) return prim_err_size;
  PRIM_S(prim_min_max_8u_kernel)(src, srcStep, roi, min, max);
  return prim_ok;
}
