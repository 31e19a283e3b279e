// Count in range of three- and four-channel 8-bit images. In-range flags add
// into 16-bit lanes, which are folded into 32-bit channel totals before any
// lane can reach 65,536, whatever the row length.
#include <emmintrin.h>
#include <stdint.h>

#include "prim_level.h"
#include "stats_more_levels.h"

// Steps between folds: c3 adds at most 1 per lane per step, ac4 at most 4.
#define C3_FOLD_STEPS 32768u
// Eight pixels put four flags into each of the 8 lanes per step, so a lane reaches at most 8192 *
// 4 = 32,768 before a fold.
#define AC4_FOLD_STEPS 8192u

// 1 in every 16-bit lane of v that lies within [lo, hi].
static inline __m128i in_range16(__m128i v, __m128i lo, __m128i hi)
{
  // The signed 16-bit compares are exact because values and bounds are zero-extended bytes, 0 to
  // 255. Both limits are inclusive, and a lower bound above the upper one matches nothing.
  const __m128i out = _mm_or_si128(_mm_cmpgt_epi16(lo, v), _mm_cmpgt_epi16(v, hi));
  return _mm_andnot_si128(out, _mm_set1_epi16(1));
}

static inline __m128i widen8(const uint8_t *p)
{
  // Loads exactly 8 bytes, so the three loads of a c3 step end at the last byte of its eighth
  // pixel.
  return _mm_unpacklo_epi8(_mm_loadl_epi64((const __m128i *)(p)), _mm_setzero_si128());
}

// Adds the lanes of `acc` (lane j holds channel (first + j) % channels) to the totals and clears it.
static void fold_lanes(__m128i *acc, uint32_t first, uint32_t channels, uint32_t totals[4])
{
  uint16_t lanes[8];
  _mm_storeu_si128((__m128i *)(lanes), *acc);
  // With first 2 and 3 channels, lanes 0 to 7 go to channels 2, 0, 1, 2, 0, 1, 2, 0. The totals
  // are 32 bits wide, so the lanes can restart from zero.
  for (uint32_t j = 0; j < 8; ++j) totals[(first + j) % channels] += lanes[j];
  *acc = _mm_setzero_si128();
}

static inline uint32_t in_range8(uint8_t v, uint8_t lo, uint8_t hi) { return v >= lo && v <= hi; }

// Bounds of lanes whose channels run from `first` on.
static void lane_bounds(const uint8_t lower[3], const uint8_t upper[3], uint32_t first, uint32_t channels,
                        __m128i *lo, __m128i *hi)
{
  int16_t l[8], h[8];
  for (uint32_t j = 0; j < 8; ++j) {
    // Channel 3 of a four-channel pixel gets the bounds 0 and 0; what it counts lands in
    // totals[3], which the ac4 kernel does not return.
    const uint32_t c = (first + j) % channels;
    l[j] = c < 3 ? lower[c] : 0;
    h[j] = c < 3 ? upper[c] : 0;
  }
  *lo = _mm_loadu_si128((const __m128i *)(l));
  *hi = _mm_loadu_si128((const __m128i *)(h));
}

void PRIM_S(prim_count_in_range_8u_c3_kernel)(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,
                                              uint32_t counts[3], const uint8_t lower[3], const uint8_t upper[3])
{
  __m128i lo0, hi0, lo1, hi1, lo2, hi2;
  // The three vectors of a step start at bytes 0, 8 and 16 of a 24-byte group, hence at channels
  // 0, 8 % 3 = 2 and 16 % 3 = 1. The fold_lanes calls must use the same order 0, 2, 1, or counts
  // would go to the wrong channels.
  lane_bounds(lower, upper, 0, 3, &lo0, &hi0);
  lane_bounds(lower, upper, 2, 3, &lo1, &hi1);
  lane_bounds(lower, upper, 1, 3, &lo2, &hi2);
  uint32_t totals[4] = {0, 0, 0, 0};
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t *p = src + (int64_t)(y) * step;
    uint32_t x = 0;
    // One pass covers at most 32,768 * 8 = 262,144 pixels; longer rows come round again with fresh
    // accumulators.
    while (width - x >= 8) {
      __m128i a0 = _mm_setzero_si128(), a1 = _mm_setzero_si128(), a2 = _mm_setzero_si128();
      for (uint32_t s = 0; s < C3_FOLD_STEPS && width - x >= 8; ++s, x += 8) {
        const uint8_t *q = p + 3 * (uint64_t)(x);
        a0 = _mm_add_epi16(a0, in_range16(widen8(q), lo0, hi0));
        a1 = _mm_add_epi16(a1, in_range16(widen8(q + 8), lo1, hi1));
        a2 = _mm_add_epi16(a2, in_range16(widen8(q + 16), lo2, hi2));
      }
      fold_lanes(&a0, 0, 3, totals);
      fold_lanes(&a1, 2, 3, totals);
      fold_lanes(&a2, 1, 3, totals);
    }
    for (; x < width; ++x)
      for (uint32_t c = 0; c < 3; ++c) totals[c] += in_range8(p[3 * (uint64_t)(x) + c], lower[c], upper[c]);
  }
  counts[0] = totals[0];
  counts[1] = totals[1];
  counts[2] = totals[2];
}

void PRIM_S(prim_count_in_range_8u_ac4_kernel)(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,
                                               uint32_t counts[3], const uint8_t lower[3], const uint8_t upper[3])
{
  __m128i lo, hi;
  lane_bounds(lower, upper, 0, 4, &lo, &hi);
  const __m128i zero = _mm_setzero_si128();
  uint32_t totals[4] = {0, 0, 0, 0};
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t *p = src + (int64_t)(y) * step;
    uint32_t x = 0;
    __m128i acc = zero;
    while (width - x >= 8) {
      for (uint32_t s = 0; s < AC4_FOLD_STEPS && width - x >= 8; ++s, x += 8) {
        const uint8_t *q = p + 4 * (uint64_t)(x);
        const __m128i v0 = _mm_loadu_si128((const __m128i *)(q));
        const __m128i v1 = _mm_loadu_si128((const __m128i *)(q + 16));
        // Each unpacked half holds two whole pixels, so lanes 0 to 3 and 4 to 7 both run through
        // channels 0 to 3, and one pair of bounds fits all halves.
        const __m128i f0 = _mm_add_epi16(in_range16(_mm_unpacklo_epi8(v0, zero), lo, hi),
                                         in_range16(_mm_unpackhi_epi8(v0, zero), lo, hi));
        const __m128i f1 = _mm_add_epi16(in_range16(_mm_unpacklo_epi8(v1, zero), lo, hi),
                                         in_range16(_mm_unpackhi_epi8(v1, zero), lo, hi));
        acc = _mm_add_epi16(acc, _mm_add_epi16(f0, f1));
      }
      fold_lanes(&acc, 0, 4, totals);
    }
    // Fewer than 8 pixels remain and acc is zero, either from the row's start or from the last
    // fold, so it can be assigned here instead of added to.
    if (width - x >= 4) {
      const __m128i v = _mm_loadu_si128((const __m128i *)(p + 4 * (uint64_t)(x)));
      acc = _mm_add_epi16(in_range16(_mm_unpacklo_epi8(v, zero), lo, hi),
                          in_range16(_mm_unpackhi_epi8(v, zero), lo, hi));
      fold_lanes(&acc, 0, 4, totals);
      x += 4;
    }
    // At most three pixels are left, and their channel 3 is not looked at.
    for (; x < width; ++x)
      for (uint32_t c = 0; c < 3; ++c) totals[c] += in_range8(p[4 * (uint64_t)(x) + c], lower[c], upper[c]);
  }
  counts[0] = totals[0];
  counts[1] = totals[1];
  counts[2] = totals[2];
}
