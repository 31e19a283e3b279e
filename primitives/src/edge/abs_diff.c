/* Absolute difference of two 8-bit images. Compiled once per level; the
 * vector step follows the level: 32, 16, 16, 64 and 64 bytes. */

#include <immintrin.h>
#include <stddef.h>
#include <stdint.h>

#include "prim_level.h"

#if PRIM_SLOT <= 2
/* One of the two saturating differences is always 0, so their sum is exact. */
static __m128i abs_diff_16(__m128i a, __m128i b) {
  return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
}
#else
static __m256i abs_diff_32(__m256i a, __m256i b) {
  return _mm256_sub_epi8(_mm256_max_epu8(a, b), _mm256_min_epu8(a, b));
}
#endif

#if PRIM_SLOT == 0
static int abs_diff_aligned16(const void* p) { return ((uintptr_t)p & 15) == 0; }

/* Returns the bytes done: 32 a step, then 8 a step. */
static ptrdiff_t abs_diff_row(const uint8_t* s1, const uint8_t* s2, uint8_t* d, ptrdiff_t w,
                              int aligned) {
  ptrdiff_t x = 0;
  if (aligned) {
    for (; x + 32 <= w; x += 32) {
      const __m128i* a = (const __m128i*)(s1 + x);
      const __m128i* b = (const __m128i*)(s2 + x);
      __m128i* o = (__m128i*)(d + x);
      _mm_store_si128(o, abs_diff_16(_mm_load_si128(a), _mm_load_si128(b)));
      _mm_store_si128(o + 1, abs_diff_16(_mm_load_si128(a + 1), _mm_load_si128(b + 1)));
    }
  } else {
    for (; x + 32 <= w; x += 32) {
      const __m128i* a = (const __m128i*)(s1 + x);
      const __m128i* b = (const __m128i*)(s2 + x);
      __m128i* o = (__m128i*)(d + x);
      _mm_storeu_si128(o, abs_diff_16(_mm_loadu_si128(a), _mm_loadu_si128(b)));
      _mm_storeu_si128(o + 1, abs_diff_16(_mm_loadu_si128(a + 1), _mm_loadu_si128(b + 1)));
    }
  }
  /* The 8-byte groups in the low half of an XMM register, which needs no
   * MMX state to clear afterwards. */
  for (; x + 8 <= w; x += 8) {
    const __m128i a = _mm_loadl_epi64((const __m128i*)(s1 + x));
    const __m128i b = _mm_loadl_epi64((const __m128i*)(s2 + x));
    _mm_storel_epi64((__m128i*)(d + x), abs_diff_16(a, b));
  }
  return x;
}
#elif PRIM_SLOT <= 2
/* Returns the bytes done, 16 a step. */
static ptrdiff_t abs_diff_row(const uint8_t* s1, const uint8_t* s2, uint8_t* d, ptrdiff_t w) {
  const int misaligned = (((uintptr_t)s1 | (uintptr_t)s2 | (uintptr_t)d) & 15) != 0;
  ptrdiff_t x = 0;
  if (misaligned) {
    for (; x + 16 <= w; x += 16) {
      const __m128i a = _mm_lddqu_si128((const __m128i*)(s1 + x));
      const __m128i b = _mm_lddqu_si128((const __m128i*)(s2 + x));
      _mm_storeu_si128((__m128i*)(d + x), abs_diff_16(a, b));
    }
  } else {
    for (; x + 16 <= w; x += 16) {
      const __m128i a = _mm_loadu_si128((const __m128i*)(s1 + x));
      const __m128i b = _mm_loadu_si128((const __m128i*)(s2 + x));
      _mm_storeu_si128((__m128i*)(d + x), abs_diff_16(a, b));
    }
  }
  return x;
}
#else
/* Whether the 32 bytes from p lie on the page of p's first n bytes. Only
 * then is a masked 32-byte access safe: some processors (and emulators) may
 * fault on masked-off lanes that fall on the next page. */
static int abs_diff_mask_safe(const void* p, ptrdiff_t n) {
  const uintptr_t a = (uintptr_t)p;
  return ((a + (uintptr_t)n - 1) >> 12) == ((a + 31) >> 12);
}

/* Returns the bytes done: 64 a step, one more 32-byte group, then whole
 * 4-byte groups under a lane mask. */
static ptrdiff_t abs_diff_row(const uint8_t* s1, const uint8_t* s2, uint8_t* d, ptrdiff_t w) {
  ptrdiff_t x = 0;
  for (; x + 64 <= w; x += 64) {
    const __m256i* a = (const __m256i*)(s1 + x);
    const __m256i* b = (const __m256i*)(s2 + x);
    __m256i* o = (__m256i*)(d + x);
    _mm256_storeu_si256(o, abs_diff_32(_mm256_loadu_si256(a), _mm256_loadu_si256(b)));
    _mm256_storeu_si256(o + 1, abs_diff_32(_mm256_loadu_si256(a + 1), _mm256_loadu_si256(b + 1)));
  }
  if (x + 32 <= w) {
    const __m256i a = _mm256_loadu_si256((const __m256i*)(s1 + x));
    const __m256i b = _mm256_loadu_si256((const __m256i*)(s2 + x));
    _mm256_storeu_si256((__m256i*)(d + x), abs_diff_32(a, b));
    x += 32;
  }
  const int groups = (int)((w - x) >> 2);
  const ptrdiff_t tail = 4 * (ptrdiff_t)groups;
  if (groups > 0 && abs_diff_mask_safe(s1 + x, tail) && abs_diff_mask_safe(s2 + x, tail) &&
      abs_diff_mask_safe(d + x, tail)) {
    const __m256i mask =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(groups), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i a = _mm256_maskload_epi32((const int*)(s1 + x), mask);
    const __m256i b = _mm256_maskload_epi32((const int*)(s2 + x), mask);
    _mm256_maskstore_epi32((int*)(d + x), mask, abs_diff_32(a, b));
    x += tail;
  }
  return x;
}
#endif

PrimStatus PRIM_S(prim_abs_diff_8u)(const Prim8u* src1, int32_t src1Step, const Prim8u* src2,
                                    int32_t src2Step, Prim8u* dst, int32_t dstStep,
                                    PrimSize roi) {
  if (src1 == NULL || src2 == NULL || dst == NULL) return prim_err_null_ptr;
  if (roi.width < 1 || roi.height < 1) return prim_err_size;
  if (src1Step < roi.width || src2Step < roi.width || dstStep < roi.width) return prim_err_step;

  const ptrdiff_t w = roi.width;
#if PRIM_SLOT == 0
  const int aligned = abs_diff_aligned16(src1) && abs_diff_aligned16(src2) &&
                      abs_diff_aligned16(dst) && ((src1Step | src2Step | dstStep) & 15) == 0;
#endif
  for (ptrdiff_t y = 0; y < roi.height; ++y) {
    const uint8_t* s1 = src1 + y * src1Step;
    const uint8_t* s2 = src2 + y * src2Step;
    uint8_t* d = dst + y * dstStep;
#if PRIM_SLOT == 0
    ptrdiff_t x = abs_diff_row(s1, s2, d, w, aligned);
#else
    ptrdiff_t x = abs_diff_row(s1, s2, d, w);
#endif
    for (; x < w; ++x) d[x] = (uint8_t)(s1[x] > s2[x] ? s1[x] - s2[x] : s2[x] - s1[x]);
  }
  return prim_ok;
}
