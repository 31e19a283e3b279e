/* srcDst[i] = scale(srcDst[i] + src1[i] * src2[i]). The sum needs 33 bits;
 * it is formed exactly in 64 bits, or, at scale 0, by a saturating 32-bit add
 * (the product always fits in 32 bits). */
#include <immintrin.h>
#include <stddef.h>

#include "prim_level.h"

/* Reached from prim_scaled at scale 0, for elements the vector loop left over, so the tail clamps
   just as the vector lanes do. */
static Prim32s prim_saturate(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return (Prim32s)v;
}

static Prim32s prim_scaled(int64_t s, int32_t scale) {
  if (scale == 0) return prim_saturate(s);
  /* The sum's magnitude is at most 2^31 + 2^30, so even a shift by 1 brings it into 32 bits and
     the final cast loses nothing. */
  if (scale > 0) {
    /* Round to nearest, ties to even. scale is 1..32 here. */
    int64_t q = s >> scale; /* floor */
    /* As q is the floor, r lies in 0..2^scale-1 for negative sums too. With s = -5 and scale = 1,
       q is -3 and r is 1, equal to half; q is odd, so it becomes -2. */
    const int64_t r = s - q * ((int64_t)1 << scale);
    const int64_t half = (int64_t)1 << (scale - 1);
    if (r > half || (r == half && (q & 1))) ++q;
    return (Prim32s)q;
  }
  /* Widened before negation, because -INT32_MIN does not fit in 32 bits. */
  const int64_t k = -(int64_t)scale;
  /* Zero must leave first: the next test picks a limit by sign and would turn it into INT32_MIN. */
  if (s == 0) return 0;
  /* Any nonzero sum times 2^32 or more is out of range, and a 32-bit limit may not be shifted by
     32 or more. */
  if (k >= 32) return s > 0 ? INT32_MAX : INT32_MIN;
  /* Comparing with the shifted limit avoids forming an oversized product. For k = 4 the limit is
     134217727, which still gives 2147483632; 134217728 would give 2^31 and saturates. */
  if (s > (INT32_MAX >> k)) return INT32_MAX;
  if (s < (INT32_MIN >> k)) return INT32_MIN;
  return (Prim32s)(s * ((int64_t)1 << k));
}

#if PRIM_SLOT == 0
static __m128i prim_products_lo(__m128i a, __m128i b, __m128i* hi_out) {
  /* Interleaving the low and high halves of each 16-bit product rebuilds full 32-bit products:
     elements 0 to 3 are returned, 4 to 7 go to hi_out. */
  const __m128i lo = _mm_mullo_epi16(a, b);
  const __m128i hi = _mm_mulhi_epi16(a, b);
  *hi_out = _mm_unpackhi_epi16(lo, hi);
  return _mm_unpacklo_epi16(lo, hi);
}
#endif

#if PRIM_SLOT <= 2
/* Saturating signed 32-bit add: on overflow the result takes the sign of acc. */
static __m128i prim_adds_epi32_128(__m128i acc, __m128i p) {
  const __m128i sum = _mm_add_epi32(acc, p);
  /* Overflow needs operands of equal sign and a sum of the other sign. The shift spreads that sign
     bit over the lane, since both selections below need a full mask. */
  const __m128i ovf = _mm_srai_epi32(_mm_andnot_si128(_mm_xor_si128(acc, p), _mm_xor_si128(acc, sum)), 31);
  const __m128i sat = _mm_xor_si128(_mm_srai_epi32(acc, 31), _mm_set1_epi32(INT32_MAX));
#if PRIM_SLOT == 0
  return _mm_or_si128(_mm_and_si128(ovf, sat), _mm_andnot_si128(ovf, sum));
#else
  return _mm_blendv_epi8(sum, sat, ovf);
#endif
}
#endif

/* Returns how many leading elements were done, a multiple of the vector width; the caller must
   finish the rest. */
static size_t prim_add_product_sat(const Prim16s* a, const Prim16s* b, Prim32s* acc, size_t n) {
  size_t i = 0;
#if PRIM_SLOT == 0
  for (; i + 8 <= n; i += 8) {
    __m128i p_hi;
    const __m128i p_lo = prim_products_lo(_mm_loadu_si128((const __m128i*)(a + i)),
                                     _mm_loadu_si128((const __m128i*)(b + i)), &p_hi);
    __m128i* d = (__m128i*)(acc + i);
    _mm_storeu_si128(d, prim_adds_epi32_128(_mm_loadu_si128(d), p_lo));
    _mm_storeu_si128(d + 1, prim_adds_epi32_128(_mm_loadu_si128(d + 1), p_hi));
  }
#elif PRIM_SLOT <= 2
  for (; i + 4 <= n; i += 4) {
    const __m128i x = _mm_cvtepi16_epi32(_mm_loadl_epi64((const __m128i*)(a + i)));
    const __m128i y = _mm_cvtepi16_epi32(_mm_loadl_epi64((const __m128i*)(b + i)));
    __m128i* d = (__m128i*)(acc + i);
    _mm_storeu_si128(d, prim_adds_epi32_128(_mm_loadu_si128(d), _mm_mullo_epi32(x, y)));
  }
#elif PRIM_SLOT == 3
  const __m256i max = _mm256_set1_epi32(INT32_MAX);
  for (; i + 8 <= n; i += 8) {
    const __m256i x = _mm256_cvtepi16_epi32(_mm_loadu_si128((const __m128i*)(a + i)));
    const __m256i y = _mm256_cvtepi16_epi32(_mm_loadu_si128((const __m128i*)(b + i)));
    const __m256i p = _mm256_mullo_epi32(x, y);
    __m256i* d = (__m256i*)(acc + i);
    const __m256i s0 = _mm256_loadu_si256(d);
    const __m256i sum = _mm256_add_epi32(s0, p);
    const __m256i ovf = _mm256_andnot_si256(_mm256_xor_si256(s0, p), _mm256_xor_si256(s0, sum));
    const __m256i sat = _mm256_xor_si256(_mm256_srai_epi32(s0, 31), max);
    _mm256_storeu_si256(d, _mm256_blendv_epi8(sum, sat, _mm256_srai_epi32(ovf, 31)));
  }
#else
  const __m512i max = _mm512_set1_epi32(INT32_MAX);
  for (; i + 16 <= n; i += 16) {
    const __m512i x = _mm512_cvtepi16_epi32(_mm256_loadu_si256((const __m256i*)(a + i)));
    const __m512i y = _mm512_cvtepi16_epi32(_mm256_loadu_si256((const __m256i*)(b + i)));
    const __m512i p = _mm512_mullo_epi32(x, y);
    void* d = acc + i;
    const __m512i s0 = _mm512_loadu_si512(d);
    const __m512i sum = _mm512_add_epi32(s0, p);
    const __m512i ovf = _mm512_andnot_si512(_mm512_xor_si512(s0, p), _mm512_xor_si512(s0, sum));
    /* The mask is taken from the sign bits alone, so no spreading shift is needed here. */
    const __mmask16 k = _mm512_movepi32_mask(ovf);
    const __m512i sat = _mm512_xor_si512(_mm512_srai_epi32(s0, 31), max);
    _mm512_storeu_si512(d, _mm512_mask_blend_epi32(k, sum, sat));
  }
#endif
  return i;
}

PrimStatus PRIM_S(prim_vec_add_product_16s32s)(const Prim16s* src1, const Prim16s* src2,
                                               Prim32s* srcDst, int32_t n, int32_t scale) {
  if (!src1 || !src2 || !srcDst) return prim_err_null_ptr;
  if (n < 1) return prim_err_size;
  /* Here the sum is below half of 2^scale in magnitude, so it always rounds to zero. At 32 it can
     still reach 0.75 and round to 1, hence the strict bound. */
  if (scale > 32) return PRIM_S(prim_vec_zero_32s)(srcDst, n);
  const size_t count = (size_t)n;
  size_t i = scale == 0 ? prim_add_product_sat(src1, src2, srcDst, count) : 0;
  for (; i < count; ++i)
    srcDst[i] = prim_scaled((int64_t)srcDst[i] + (int64_t)src1[i] * src2[i], scale);
  return prim_ok;
}
