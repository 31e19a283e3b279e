// Per-pixel maximum of two 8-bit regions into the second, compiled once per
// level (PRIM_SLOT 0..4).
#include <immintrin.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "prim_level.h"

#include "image_stats_levels.h"

#if PRIM_SLOT == 0
// Raises each pixel of the second region to the larger of itself and its counterpart in the first.
// The entry point checks its arguments, then passes each row to prim_vec_max_every_8u_s0 at slot 0
// or to the max_row compiled for its slot. Where a max_row aligns, it aligns the destination,
// which is both loaded and stored, and reads the source unaligned.
PrimStatus prim_vec_max_every_8u_s0(const uint8_t *src, uint8_t *srcDst, int32_t n);
#endif

#if PRIM_SLOT >= 1 && PRIM_SLOT <= 3
static void max_singly(const uint8_t *s, uint8_t *d, int64_t n)
{
  for (int64_t i = 0; i < n; ++i)
    if (s[i] > d[i]) d[i] = s[i];
}
#endif

#if PRIM_SLOT == 1 || PRIM_SLOT == 2
static void max_row(const uint8_t *s, uint8_t *d, int32_t w)
{
  const int32_t a = (int32_t)((16 - ((uintptr_t)(d) & 15)) & 15);
  // Guarantees a full vector after the head and keeps the head inside the row: with w = 10 and a =
  // 12, the call below would otherwise write past the end.
  if (w < 16 + a) {
    max_singly(s, d, w);
    return;
  }
  max_singly(s, d, a);
  int32_t x = a;
  for (; w - x >= 16; x += 16) {
    __m128i *dv = (__m128i *)(d + x);
    _mm_store_si128(dv, _mm_max_epu8(_mm_loadu_si128((const __m128i *)(s + x)), _mm_load_si128(dv)));
  }
  max_singly(s + x, d + x, w - x);
}
#elif PRIM_SLOT == 3
static void max_row(const uint8_t *s, uint8_t *d, int32_t w)
{
  if (w < 32) {
    max_singly(s, d, w);
    return;
  }
  int32_t x = 0;
  // Rows of 4,481 pixels or more first step to a 32-byte boundary of d, as the aligned loads and
  // stores require; shorter ones start at once with unaligned access.
  if (w >= 0x1181) {
    x = (int32_t)((32 - ((uintptr_t)(d) & 31)) & 31);
    max_singly(s, d, x);
    for (; w - x >= 32; x += 32) {
      __m256i *dv = (__m256i *)(d + x);
      _mm256_store_si256(dv, _mm256_max_epu8(_mm256_loadu_si256((const __m256i *)(s + x)),
                                             _mm256_load_si256(dv)));
    }
  } else {
    for (; w - x >= 32; x += 32) {
      __m256i *dv = (__m256i *)(d + x);
      _mm256_storeu_si256(dv, _mm256_max_epu8(_mm256_loadu_si256((const __m256i *)(s + x)),
                                              _mm256_loadu_si256(dv)));
    }
  }
  max_singly(s + x, d + x, w - x);
}
#elif PRIM_SLOT == 4
// Up to 63 pixels through masked 32-pixel operations; bytes outside the mask are neither read nor written.
static void max_masked(const uint8_t *s, uint8_t *d, int32_t n)
{
  for (int32_t x = 0; x < n; x += 32) {
    const int32_t m = n - x < 32 ? n - x : 32;
    // A full group is handled apart because shifting a 32-bit 1 by 32 is undefined in C.
    const __mmask32 k = _cvtu32_mask32(m == 32 ? 0xFFFFFFFFu : (1u << m) - 1u);
    const __m256i a = _mm256_maskz_loadu_epi8(k, s + x);
    const __m256i b = _mm256_maskz_loadu_epi8(k, d + x);
    _mm256_mask_storeu_epi8(d + x, k, _mm256_max_epu8(a, b));
  }
}

static void max_row(const uint8_t *s, uint8_t *d, int32_t w)
{
  int32_t x = 0;
  // From 214 pixels on, the head of at most 63 pixels fits in the row and brings d to the 64-byte
  // boundary that the aligned 512-bit operations need.
  if (w >= 0xD6) {
    x = (int32_t)((64 - ((uintptr_t)(d) & 63)) & 63);
    max_masked(s, d, x);
    for (; w - x >= 64; x += 64) {
      _mm512_store_si512(d + x, _mm512_max_epu8(_mm512_loadu_si512(s + x), _mm512_load_si512(d + x)));
    }
  } else {
    for (; w - x >= 64; x += 64) {
      _mm512_storeu_si512(d + x, _mm512_max_epu8(_mm512_loadu_si512(s + x), _mm512_loadu_si512(d + x)));
    }
  }
  // Between 0 and 63 pixels remain; with 0 the loop in max_masked does not run.
  max_masked(s + x, d + x, w - x);
}
#endif

PrimStatus PRIM_S(prim_max_every_8u_inplace)(const uint8_t *src, int32_t srcStep, uint8_t *srcDst,
                                                          int32_t srcDstStep, PrimSize roi)
{
  if (src == NULL) return prim_err_null_ptr;
  if (srcDst == NULL) return prim_err_null_ptr;
  if (roi.width < 1) return prim_err_size;
  if (roi.height < 1) return prim_err_size;
  if (srcStep < 1) return prim_err_step;
  if (srcDstStep < 1) return prim_err_step;
  for (int32_t y = 0; y < roi.height; ++y) {
    const uint8_t *s = src + (int64_t)(y) * srcStep;
    uint8_t *d = srcDst + (int64_t)(y) * srcDstStep;
#if PRIM_SLOT == 0
    prim_vec_max_every_8u_s0(s, d, roi.width);
#else
    max_row(s, d, roi.width);
#endif
  }
  return prim_ok;
}
