// Absolute difference of two 8-bit images, compiled once per processor level
// (PRIM_LEVEL); the step width follows the level: 32, 16, 16, 64, 64 bytes.

#include <immintrin.h>
#include <stddef.h>
#include <stdint.h>

#include "prim.h"
#include "prim_level.h"

namespace {

#if PRIM_LEVEL <= 2
// One of the two saturating differences is always 0, so their sum is exact.
__m128i absdiff16(__m128i a, __m128i b) {
  // OR can stand in for the sum because one operand is zero in each byte: for a = 50 and b = 200
  // the differences are 0 and 150, giving 150.
  return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
}
#endif

#if PRIM_LEVEL >= 3
__m256i absdiff32(__m256i a, __m256i b) {
  // The larger byte minus the smaller never goes below zero, so the wrapping subtraction is exact
  // over the full 0 to 255 range.
  return _mm256_sub_epi8(_mm256_max_epu8(a, b), _mm256_min_epu8(a, b));
}
#endif

#if PRIM_LEVEL == 0
bool aligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }

// Returns how many leading pixels were written; the caller finishes the rest. For w = 45 the
// 32-byte loop does one step, the 8-byte loop another, and 5 pixels remain. Passing aligned as
// true promises that all three row pointers are multiples of 16.
ptrdiff_t row_vec(const uint8_t* s1, const uint8_t* s2, uint8_t* d, ptrdiff_t w, bool aligned) {
  ptrdiff_t x = 0;
  if (aligned) {
    for (; x + 32 <= w; x += 32) {
      const __m128i* a = reinterpret_cast<const __m128i*>(s1 + x);
      const __m128i* b = reinterpret_cast<const __m128i*>(s2 + x);
      __m128i* o = reinterpret_cast<__m128i*>(d + x);
      // These load and store forms fault on an address that is not a multiple of 16, so this
      // branch depends on the caller's check.
      _mm_store_si128(o, absdiff16(_mm_load_si128(a), _mm_load_si128(b)));
      _mm_store_si128(o + 1, absdiff16(_mm_load_si128(a + 1), _mm_load_si128(b + 1)));
    }
  } else {
    for (; x + 32 <= w; x += 32) {
      const __m128i* a = reinterpret_cast<const __m128i*>(s1 + x);
      const __m128i* b = reinterpret_cast<const __m128i*>(s2 + x);
      __m128i* o = reinterpret_cast<__m128i*>(d + x);
      _mm_storeu_si128(o, absdiff16(_mm_loadu_si128(a), _mm_loadu_si128(b)));
      _mm_storeu_si128(o + 1, absdiff16(_mm_loadu_si128(a + 1), _mm_loadu_si128(b + 1)));
    }
  }
  // 8 bytes a step in the low half of an XMM register.
  for (; x + 8 <= w; x += 8) {
    // Only 8 bytes are read and the upper half is zeroed; the matching store writes only the low
    // 8, so nothing past x + 8 is touched.
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s1 + x));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s2 + x));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d + x), absdiff16(a, b));
  }
  return x;
}
#elif PRIM_LEVEL <= 2
ptrdiff_t row_vec(const uint8_t* s1, const uint8_t* s2, uint8_t* d, ptrdiff_t w) {
  // ORing the addresses leaves a low bit set if any pointer has one. The test runs per row, since
  // a step need not be a multiple of 16. Both branches compute the same bytes and differ only in
  // the load instruction.
  const bool misaligned =
      ((reinterpret_cast<uintptr_t>(s1) | reinterpret_cast<uintptr_t>(s2) |
        reinterpret_cast<uintptr_t>(d)) & 15) != 0;
  ptrdiff_t x = 0;
  if (misaligned) {
    for (; x + 16 <= w; x += 16) {
      const __m128i a = _mm_lddqu_si128(reinterpret_cast<const __m128i*>(s1 + x));
      const __m128i b = _mm_lddqu_si128(reinterpret_cast<const __m128i*>(s2 + x));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), absdiff16(a, b));
    }
  } else {
    for (; x + 16 <= w; x += 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s1 + x));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s2 + x));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), absdiff16(a, b));
    }
  }
  return x;
}
#else
// Returns the pixels done, leaving at most 3 to the caller. For w = 109 the steps cover 64, then
// 32, then three 4-byte groups, so 108 is returned.
ptrdiff_t row_vec(const uint8_t* s1, const uint8_t* s2, uint8_t* d, ptrdiff_t w) {
  ptrdiff_t x = 0;
  for (; x + 64 <= w; x += 64) {
    const __m256i* a = reinterpret_cast<const __m256i*>(s1 + x);
    const __m256i* b = reinterpret_cast<const __m256i*>(s2 + x);
    __m256i* o = reinterpret_cast<__m256i*>(d + x);
    _mm256_storeu_si256(o, absdiff32(_mm256_loadu_si256(a), _mm256_loadu_si256(b)));
    _mm256_storeu_si256(o + 1, absdiff32(_mm256_loadu_si256(a + 1), _mm256_loadu_si256(b + 1)));
  }
  // Fewer than 64 pixels remain here, so one 32-byte step is enough and fewer than 32 are left
  // after it.
  if (x + 32 <= w) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s1 + x));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s2 + x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), absdiff32(a, b));
    x += 32;
  }
  // Whole 4-byte groups under a lane mask; masked-off lanes are neither read
  // nor written.
  const int groups = static_cast<int>((w - x) >> 2);
  if (groups > 0) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // A lane is selected when its index is below groups: with groups = 3, lanes 0, 1 and 2 become
    // all ones and the other five zero.
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(groups), lanes);
    const __m256i a = _mm256_maskload_epi32(reinterpret_cast<const int*>(s1 + x), mask);
    const __m256i b = _mm256_maskload_epi32(reinterpret_cast<const int*>(s2 + x), mask);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(d + x), mask, absdiff32(a, b));
    x += 4 * static_cast<ptrdiff_t>(groups);
  }
  return x;
}
#endif

}  // namespace

// Steps are in bytes. Arguments are checked before any pixel is touched, pointers first, then
// size, then steps, so the first failing group decides the status.
extern "C" PrimStatus PRIM_SLOT(prim_abs_diff_8u)(const uint8_t* src1, int32_t src1Step,
                                                  const uint8_t* src2, int32_t src2Step,
                                                  uint8_t* dst, int32_t dstStep, PrimSize roi) {
  if (src1 == nullptr || src2 == nullptr || dst == nullptr) return prim_err_null_ptr;
  if (roi.width < 1 || roi.height < 1) return prim_err_size;
  // Since the width is at least 1 here, this also rejects zero and negative steps.
  if (src1Step < roi.width || src2Step < roi.width || dstStep < roi.width) return prim_err_step;

  const ptrdiff_t w = roi.width;
#if PRIM_LEVEL == 0
  // With aligned base pointers and steps that are multiples of 16, every row start is aligned too,
  // so a single test covers the whole image.
  const bool aligned = aligned16(src1) && aligned16(src2) && aligned16(dst) &&
                       ((src1Step | src2Step | dstStep) & 15) == 0;
#endif
  for (ptrdiff_t y = 0; y < roi.height; ++y) {
    const uint8_t* s1 = src1 + y * src1Step;
    const uint8_t* s2 = src2 + y * src2Step;
    uint8_t* d = dst + y * dstStep;
#if PRIM_LEVEL == 0
    ptrdiff_t x = row_vec(s1, s2, d, w, aligned);
#else
    ptrdiff_t x = row_vec(s1, s2, d, w);
#endif
    // Finishes the pixels row_vec left over. The bytes are promoted to int, and picking the larger
    // first keeps the difference within 0 to 255.
    for (; x < w; ++x) d[x] = static_cast<uint8_t>(s1[x] > s2[x] ? s1[x] - s2[x] : s2[x] - s1[x]);
  }
#if PRIM_LEVEL >= 3
  // Clears the upper YMM halves once after the last row, so that SSE code run by the caller does
  // not pay a transition penalty.
  _mm256_zeroupper();
#endif
  return prim_ok;
}
