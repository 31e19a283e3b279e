// Count of the pixels of an 8-bit region inside an inclusive value range,
// compiled once per level (PRIM_SLOT 0..4). The pixels are counted in narrow
// vector lanes that are folded into the total before they can overflow.
#include <immintrin.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "prim_level.h"

#include "image_stats_levels.h"

#if PRIM_SLOT <= 2

// Sum of eight unsigned 16-bit lanes.
static uint32_t fold_u16(__m128i c)
{
  // Interleaving with zero widens the lanes to 32 bits before they are added, so the sum may pass
  // 65,535. The two shuffles then fold four lanes to two and two to one.
  const __m128i zero = _mm_setzero_si128();
  __m128i s = _mm_add_epi32(_mm_unpacklo_epi16(c, zero), _mm_unpackhi_epi16(c, zero));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
  return (uint32_t)(_mm_cvtsi128_si32(s));
}

// Adds 1 to each 16-bit lane whose pixel lies in [lo, hi].
static __m128i count_group8(__m128i cnt, const uint8_t *p, __m128i lo, __m128i hi)
{
  // Once widened, pixels stay within 0 to 255, so the signed 16-bit minimum and maximum order them
  // correctly.
  const __m128i x = _mm_unpacklo_epi8(_mm_loadl_epi64((const __m128i *)(p)), _mm_setzero_si128());
  // Clamping leaves a pixel unchanged exactly when it is in range: with bounds 10 and 20, 15 stays
  // 15 and compares equal, while 25 becomes 20 and does not. Equal lanes hold -1, so subtracting
  // them adds 1.
  const __m128i inside = _mm_cmpeq_epi16(x, _mm_min_epi16(_mm_max_epi16(x, lo), hi));
  return _mm_sub_epi16(cnt, inside);
}

// One row. A 16-bit lane takes four pixels per 32-pixel block, so the lanes are
// folded at least every 16,380 blocks (524,160 pixels) and never wrap.
static uint32_t PRIM_S(prim_count_in_range_8u_kernel)(const uint8_t *p, int64_t len, uint8_t lower,
                                                            uint8_t upper)
{
  const __m128i lo = _mm_set1_epi16(lower);
  const __m128i hi = _mm_set1_epi16(upper);
  uint32_t total = 0;
  for (;;) {
    __m128i cnt = _mm_setzero_si128();
    int64_t blocks = len / 32;
    // The cap leaves headroom: 16,380 blocks bring a lane to 65,520 at most, and the 16-pixel step
    // below can add 2 more before the fold.
    if (blocks > 16380) blocks = 16380;
    for (int64_t b = 0; b < blocks; ++b, p += 32) {
      cnt = count_group8(cnt, p, lo, hi);
      cnt = count_group8(cnt, p + 8, lo, hi);
      cnt = count_group8(cnt, p + 16, lo, hi);
      cnt = count_group8(cnt, p + 24, lo, hi);
    }
    len -= blocks * 32;
    // Fewer than 32 pixels left means that this is the last round. A 70-pixel row takes two blocks
    // and leaves 6 pixels for the scalar loop; a row beyond the cap goes round again with cleared
    // lanes.
    if (len < 32) {
      if (len >= 16) {
        cnt = count_group8(cnt, p, lo, hi);
        cnt = count_group8(cnt, p + 8, lo, hi);
        p += 16;
        len -= 16;
      }
      total += fold_u16(cnt);
      break;
    }
    total += fold_u16(cnt);
  }
  for (; len > 0; --len, ++p)
    total += (*p >= lower && *p <= upper) ? 1u : 0u;
  return total;
}

// The checks come before any pixel is read, and count is left untouched when one of them fails.
PrimStatus PRIM_S(prim_count_in_range_8u)(const uint8_t *src, int32_t srcStep, PrimSize roi,
                                                       int32_t *count, uint8_t lower, uint8_t upper)
{
  if (src == NULL) return prim_err_null_ptr;
  if (count == NULL) return prim_err_null_ptr;
  if (srcStep < 1) return prim_err_step;
  if (roi.width < 1) return prim_err_size;
  if (roi.height < 1) return prim_err_size;
  if (lower > upper) return prim_err_range;

  uint32_t total = 0;
  for (int32_t y = 0; y < roi.height; ++y)
    total += PRIM_S(prim_count_in_range_8u_kernel)(src + (int64_t)(y) * srcStep, roi.width, lower, upper);
  *count = (int32_t)(total);
  return prim_ok;
}

#else  // levels 3 and 4: thirty-two 8-bit lanes folded every 255 blocks

static uint64_t sum_u64x4(__m256i v)
{
  const __m128i s = _mm_add_epi64(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  return (uint64_t)(_mm_cvtsi128_si64(s)) + (uint64_t)(_mm_extract_epi64(s, 1));
}

#if PRIM_SLOT == 3
static uint32_t sum_u32x8(__m256i v)
{
  __m128i s = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
  return (uint32_t)(_mm_cvtsi128_si32(s));
}
#endif

// Splits each run into a head up to the next 32-byte boundary, aligned 32-pixel blocks and a tail
// of under 32 pixels. Slot 3 counts heads singly and tails in groups of eight, then singly; slot 4
// uses masked loads for both. The arguments must already be checked.
static uint32_t PRIM_S(prim_count_in_range_8u_kernel)(const uint8_t *src, int32_t srcStep, PrimSize roi,
                                                            uint8_t lower, uint8_t upper)
{
  const __m256i lo = _mm256_set1_epi8((char)(lower));
  const __m256i hi = _mm256_set1_epi8((char)(upper));
  const __m256i zero = _mm256_setzero_si256();
#if PRIM_SLOT == 3
  const __m256i lo32 = _mm256_set1_epi32(lower);
  const __m256i hi32 = _mm256_set1_epi32(upper);
  __m256i groups = zero;  // 32-bit lanes of the 8-pixel tail groups
  uint32_t singles = 0;
#else
  __m256i edges = zero;  // 8-bit lanes of the masked heads and tails, folded every row
#endif

  int64_t len = roi.width;
  int32_t rows = roi.height;
  // Rows without padding form one contiguous run, so head and tail are handled once: 640 by 480
  // with step 640 becomes 307,200 pixels. The OR can stay within 0x8000 only if both sizes do,
  // which limits the product to 2^30.
  if (srcStep == roi.width && (roi.width | roi.height) <= 0x8000) {
    len = (int64_t)(roi.width) * roi.height;
    rows = 1;
  }

  __m256i wide = zero;  // 64-bit lanes of the folded block counts
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t *p = src + (int64_t)(y) * srcStep;
    int64_t rest = len;
    int64_t head = (int64_t)((32 - ((uintptr_t)(p) & 31)) & 31);
    // A short row may end before the boundary; the head then takes all of it and no blocks or tail
    // remain.
    if (head > rest) head = rest;
#if PRIM_SLOT == 4
    if (head > 0) {
      // head is 1 to 31 here, so the shift is defined; 5 gives 0x1F. The first compare is masked
      // too, since the zeroed lanes outside k would otherwise count as pixels when lower is 0.
      const __mmask32 k = _cvtu32_mask32((1u << head) - 1u);
      const __m256i x = _mm256_maskz_loadu_epi8(k, p);
      const __mmask32 in = _mm256_mask_cmp_epu8_mask(k, x, lo, _MM_CMPINT_NLT) & _mm256_cmp_epu8_mask(x, hi, _MM_CMPINT_LE);
      edges = _mm256_sub_epi8(edges, _mm256_movm_epi8(in));
    }
    p += head;
#else
    for (int64_t i = 0; i < head; ++i, ++p)
      singles += (*p >= lower && *p <= upper) ? 1u : 0u;
#endif
    rest -= head;

    int64_t blocks = rest / 32;
    rest -= blocks * 32;
    while (blocks > 0) {
      // A block adds at most 1 to an 8-bit lane, so 255 blocks just fit. A run of 600 blocks takes
      // passes of 255, 255 and 90.
      const int64_t pass = blocks > 255 ? 255 : blocks;
      __m256i cnt = zero;
      for (int64_t b = 0; b < pass; ++b, p += 32) {
        // The aligned load relies on the head having moved p to a 32-byte boundary.
        const __m256i x = _mm256_load_si256((const __m256i *)(p));
        cnt = _mm256_sub_epi8(cnt, _mm256_cmpeq_epi8(x, _mm256_min_epu8(_mm256_max_epu8(x, lo), hi)));
      }
      // The sum of absolute differences from zero adds up each group of eight byte lanes into one
      // 64-bit lane.
      wide = _mm256_add_epi64(wide, _mm256_sad_epu8(cnt, zero));
      blocks -= pass;
    }

#if PRIM_SLOT == 4
    if (rest > 0) {
      const __mmask32 k = _cvtu32_mask32((1u << rest) - 1u);
      const __m256i x = _mm256_maskz_loadu_epi8(k, p);
      const __mmask32 in = _mm256_mask_cmp_epu8_mask(k, x, lo, _MM_CMPINT_NLT) & _mm256_cmp_epu8_mask(x, hi, _MM_CMPINT_LE);
      edges = _mm256_sub_epi8(edges, _mm256_movm_epi8(in));
    }
    // A row adds at most 2 to a lane of edges, one from the head and one from the tail, so folding
    // here keeps the bytes from wrapping however many rows there are.
    wide = _mm256_add_epi64(wide, _mm256_sad_epu8(edges, zero));
    edges = zero;
#else
    for (; rest >= 8; rest -= 8, p += 8) {
      const __m256i x = _mm256_cvtepu8_epi32(_mm_loadl_epi64((const __m128i *)(p)));
      groups = _mm256_sub_epi32(groups, _mm256_cmpeq_epi32(x, _mm256_min_epi32(_mm256_max_epi32(x, lo32), hi32)));
    }
    for (; rest > 0; --rest, ++p)
      singles += (*p >= lower && *p <= upper) ? 1u : 0u;
#endif
  }
#if PRIM_SLOT == 3
  return (uint32_t)sum_u64x4(wide) + sum_u32x8(groups) + singles;
#else
  return (uint32_t)sum_u64x4(wide);
#endif
}

// Makes the same checks in the same order as the entry point for the lower slots, so a call with
// several bad arguments gets the same status at every level.
PrimStatus PRIM_S(prim_count_in_range_8u)(const uint8_t *src, int32_t srcStep, PrimSize roi,
                                                       int32_t *count, uint8_t lower, uint8_t upper)
{
  if (src == NULL) return prim_err_null_ptr;
  if (count == NULL) return prim_err_null_ptr;
  if (srcStep < 1) return prim_err_step;
  if (roi.width < 1) return prim_err_size;
  if (roi.height < 1) return prim_err_size;
  if (lower > upper) return prim_err_range;
  *count = (int32_t)(PRIM_S(prim_count_in_range_8u_kernel)(src, srcStep, roi, lower, upper));
  return prim_ok;
}

#endif
