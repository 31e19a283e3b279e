/* Largest signed 32-bit element; per-element byte maximum (level 0). */
#include <immintrin.h>
#include <stddef.h>

#include "prim_level.h"

#if PRIM_SLOT == 4
#elif PRIM_SLOT <= 1
/* SSE2 has no signed 32-bit maximum: compare and select. */
static __m128i prim_max_epi32_128(__m128i a, __m128i b) {
  /* Each lane of the comparison is all ones or all zeros, so the and/andnot pair picks a whole
     element from a or b. */
  const __m128i gt = _mm_cmpgt_epi32(a, b);
  return _mm_or_si128(_mm_and_si128(gt, a), _mm_andnot_si128(gt, b));
}
#else
static __m128i prim_max_epi32_128(__m128i a, __m128i b) { return _mm_max_epi32(a, b); }
#endif

#if PRIM_SLOT != 4
static Prim32s prim_max_of_128(__m128i m) {
  /* Folds the halves, then neighbouring lanes, until every lane holds the maximum. Lanes 1, 7, 3,
     5 become 3, 7, 3, 7 and then 7 throughout, so reading lane 0 is enough. */
  m = prim_max_epi32_128(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
  m = prim_max_epi32_128(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(m);
}
#endif

PrimStatus PRIM_S(prim_vec_max_32s)(const Prim32s* src, int32_t n, Prim32s* max) {
  if (!src || !max) return prim_err_null_ptr;
  if (n < 1) return prim_err_size;
  const size_t count = (size_t)n;
  size_t i = 0;
  /* Starting from a real element keeps all-negative input right and serves arrays too short for
     one vector. */
  Prim32s best = src[0];
#if PRIM_SLOT == 4
  if (count >= 16) {
    __m512i m = _mm512_loadu_si512((const void*)src);
    for (i = 16; i + 16 <= count; i += 16) m = _mm512_max_epi32(m, _mm512_loadu_si512((const void*)(src + i)));
    best = _mm512_reduce_max_epi32(m);
  }
#elif PRIM_SLOT == 3
  if (count >= 8) {
    __m256i m = _mm256_loadu_si256((const __m256i*)src);
    for (i = 8; i + 8 <= count; i += 8) m = _mm256_max_epi32(m, _mm256_loadu_si256((const __m256i*)(src + i)));
    /* Folds the upper four lanes onto the lower four so the 128-bit reduction can finish the job. */
    best = prim_max_of_128(_mm_max_epi32(_mm256_castsi256_si128(m), _mm256_extracti128_si256(m, 1)));
  }
#else
  if (count >= 4) {
    __m128i m = _mm_loadu_si128((const __m128i*)src);
    for (i = 4; i + 4 <= count; i += 4) m = prim_max_epi32_128(m, _mm_loadu_si128((const __m128i*)(src + i)));
    best = prim_max_of_128(m);
  }
#endif
  /* Takes the elements after the last full vector, or the whole array if no vector was loaded. */
  for (; i < count; ++i)
    if (src[i] > best) best = src[i];
  *max = best;
  return prim_ok;
}

#if PRIM_SLOT == 0

/* Writes the larger of each pair back to srcDst; unsigned byte maximum exists in SSE2, so no
   compare and select is needed. */
PrimStatus prim_vec_max_every_8u_s0(const Prim8u* src, Prim8u* srcDst, int32_t n) {
  if (!src || !srcDst) return prim_err_null_ptr;
  if (n < 1) return prim_err_size;
  const size_t count = (size_t)n;
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i a = _mm_loadu_si128((const __m128i*)(src + i));
    const __m128i b = _mm_loadu_si128((const __m128i*)(srcDst + i));
    _mm_storeu_si128((__m128i*)(srcDst + i), _mm_max_epu8(a, b));
  }
  for (; i < count; ++i)
    if (src[i] > srcDst[i]) srcDst[i] = src[i];
  return prim_ok;
}

#endif
