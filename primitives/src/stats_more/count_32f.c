// Count in range of float images: v counts when not (v < lower) and
// v <= upper, so NaN never counts and -0.0 equals +0.0.
#include <emmintrin.h>
#include <stdint.h>

#include "prim_level.h"
#include "stats_more_levels.h"

// In-range values are counted over an image of one, three or four float channels, the fourth being
// ignored. Vector compares yield all-ones lanes, which are added as -1, so the accumulators hold
// negated counts; pixels left over at row ends go through the scalar in_range_f into separate
// positive counters. After the last row the kernels subtract the accumulators from those counters.
// For interleaved channels, lane_bounds places each channel's limits in the lanes where its values
// land, and the final fold must use the same lane order.
static inline __m128i in_range_ps(__m128 v, __m128 lo, __m128 hi)
{
  // The not-less-than compare is true for NaN and the less-or-equal one false, so the AND rejects
  // a NaN value. A NaN lower bound excludes nothing by itself, while a NaN upper bound excludes
  // everything.
  return _mm_castps_si128(_mm_and_ps(_mm_cmpnlt_ps(v, lo), _mm_cmple_ps(v, hi)));
}

static inline uint32_t in_range_f(float v, float lo, float hi) { return !(v < lo) && v <= hi; }

// Returns one lane, not a total: the one-channel kernel adds up all four calls, the ac4 kernel
// takes one lane per channel.
static uint32_t lane_sum(__m128i acc, uint32_t lane)
{
  uint32_t lanes[4];
  _mm_storeu_si128((__m128i *)(lanes), acc);
  return lanes[lane];
}

void PRIM_S(prim_count_in_range_32f_kernel)(const float *src, int32_t step, uint32_t width, uint32_t height,
                                            uint32_t *count, const float *lower, const float *upper)
{
  const float l = *lower, h = *upper;
  const __m128 lo = _mm_set1_ps(l), hi = _mm_set1_ps(h);
  // Unsigned wraparound makes the final subtraction exact: five vector hits sum to 0xFFFFFFFB, and
  // 2 scalar hits minus that give 7.
  __m128i acc = _mm_setzero_si128();  // minus the count, per lane
  uint32_t single = 0;
  for (uint32_t y = 0; y < height; ++y) {
    // step is in bytes and signed; the 64-bit product keeps y * step from overflowing and lets a
    // negative step walk backwards through memory.
    const float *p = (const float *)((const uint8_t *)(src) + (int64_t)(y) * step);
    uint32_t x = 0;
    // Only a row that starts on a 4-byte boundary can reach a 16-byte one in whole floats, as the
    // aligned loads below need. Any other row is counted wholly by the memcpy loop.
    if (((uintptr_t)(p) & 3) == 0) {
      for (; x < width && ((uintptr_t)(p + x) & 15) != 0; ++x) single += in_range_f(p[x], l, h);
      for (; width - x >= 16; x += 16) {
        acc = _mm_add_epi32(acc, in_range_ps(_mm_load_ps(p + x), lo, hi));
        acc = _mm_add_epi32(acc, in_range_ps(_mm_load_ps(p + x + 4), lo, hi));
        acc = _mm_add_epi32(acc, in_range_ps(_mm_load_ps(p + x + 8), lo, hi));
        acc = _mm_add_epi32(acc, in_range_ps(_mm_load_ps(p + x + 12), lo, hi));
      }
      for (; width - x >= 8; x += 8) {
        acc = _mm_add_epi32(acc, in_range_ps(_mm_load_ps(p + x), lo, hi));
        acc = _mm_add_epi32(acc, in_range_ps(_mm_load_ps(p + x + 4), lo, hi));
      }
    }
    for (; x < width; ++x) {
      float v;
      __builtin_memcpy(&v, (const uint8_t *)(p + x), sizeof v);
      single += in_range_f(v, l, h);
    }
  }
  *count = single - (lane_sum(acc, 0) + lane_sum(acc, 1) + lane_sum(acc, 2) + lane_sum(acc, 3));
}

// Bounds of four lanes whose channels run from `first` on, `channels` per pixel.
static void lane_bounds(const float lower[3], const float upper[3], uint32_t first, uint32_t channels,
                        __m128 *lo, __m128 *hi)
{
  float l[4], h[4];
  for (uint32_t j = 0; j < 4; ++j) {
    // With first 1 and 3 channels the lanes hold channels 1, 2, 0, 1. With 4 channels lane 3 gets
    // the bounds 0 and 0, so it may count zeros there, but the ac4 kernel never reads that lane.
    const uint32_t c = (first + j) % channels;
    l[j] = c < 3 ? lower[c] : 0.0f;
    h[j] = c < 3 ? upper[c] : 0.0f;
  }
  *lo = _mm_loadu_ps(l);
  *hi = _mm_loadu_ps(h);
}

// Lane j of the c3 accumulators holds channel (first + j) % 3.
static void fold3(__m128i acc, uint32_t first, uint32_t minus[3])
{
  uint32_t lanes[4];
  _mm_storeu_si128((__m128i *)(lanes), acc);
  for (uint32_t j = 0; j < 4; ++j) minus[(first + j) % 3] += lanes[j];
}

static inline float load_f(const float *p)
{
  float v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

void PRIM_S(prim_count_in_range_32f_c3_kernel)(const float *src, int32_t step, uint32_t width, uint32_t height,
                                               uint32_t counts[3], const float lower[3], const float upper[3])
{
  __m128 lo0, hi0, lo1, hi1, lo2, hi2;
  // Four pixels are 12 floats, or three vectors, starting at floats 0, 4 and 8; their first
  // channels are 0, 1 and 2. The fold3 calls at the end must repeat these numbers.
  lane_bounds(lower, upper, 0, 3, &lo0, &hi0);
  lane_bounds(lower, upper, 1, 3, &lo1, &hi1);
  lane_bounds(lower, upper, 2, 3, &lo2, &hi2);
  __m128i a0 = _mm_setzero_si128(), a1 = _mm_setzero_si128(), a2 = _mm_setzero_si128();
  uint32_t single[3] = {0, 0, 0};
  for (uint32_t y = 0; y < height; ++y) {
    const float *p = (const float *)((const uint8_t *)(src) + (int64_t)(y) * step);
    uint32_t x = 0;
    if (((uintptr_t)(p) & 15) == 0) {
      for (; width - x >= 4; x += 4) {
        // The index is widened before multiplying so that 3 * x cannot wrap in 32 bits.
        const float *q = p + 3 * (uint64_t)(x);
        a0 = _mm_add_epi32(a0, in_range_ps(_mm_load_ps(q), lo0, hi0));
        a1 = _mm_add_epi32(a1, in_range_ps(_mm_load_ps(q + 4), lo1, hi1));
        a2 = _mm_add_epi32(a2, in_range_ps(_mm_load_ps(q + 8), lo2, hi2));
      }
    } else {
      for (; width - x >= 4; x += 4) {
        const float *q = p + 3 * (uint64_t)(x);
        a0 = _mm_add_epi32(a0, in_range_ps(_mm_loadu_ps(q), lo0, hi0));
        a1 = _mm_add_epi32(a1, in_range_ps(_mm_loadu_ps(q + 4), lo1, hi1));
        a2 = _mm_add_epi32(a2, in_range_ps(_mm_loadu_ps(q + 8), lo2, hi2));
      }
    }
    // At most three pixels remain; load_f copies the bytes because p need not be aligned for a
    // float.
    for (; x < width; ++x)
      for (uint32_t c = 0; c < 3; ++c) single[c] += in_range_f(load_f(p + 3 * (uint64_t)(x) + c), lower[c], upper[c]);
  }
  uint32_t minus[3] = {0, 0, 0};
  fold3(a0, 0, minus);
  fold3(a1, 1, minus);
  fold3(a2, 2, minus);
  for (uint32_t c = 0; c < 3; ++c) counts[c] = single[c] - minus[c];
}

void PRIM_S(prim_count_in_range_32f_ac4_kernel)(const float *src, int32_t step, uint32_t width, uint32_t height,
                                                uint32_t counts[3], const float lower[3], const float upper[3])
{
  __m128 lo, hi;
  lane_bounds(lower, upper, 0, 4, &lo, &hi);
  // Four-channel pixels fill a vector exactly, so lane j is channel j in every load and one
  // accumulator serves all four.
  __m128i acc = _mm_setzero_si128();
  uint32_t single[3] = {0, 0, 0};
  for (uint32_t y = 0; y < height; ++y) {
    const float *p = (const float *)((const uint8_t *)(src) + (int64_t)(y) * step);
    uint32_t x = 0;
    if (((uintptr_t)(p) & 15) == 0) {
      for (; width - x >= 4; x += 4) {
        const float *q = p + 4 * (uint64_t)(x);
        acc = _mm_add_epi32(acc, in_range_ps(_mm_load_ps(q), lo, hi));
        acc = _mm_add_epi32(acc, in_range_ps(_mm_load_ps(q + 4), lo, hi));
        acc = _mm_add_epi32(acc, in_range_ps(_mm_load_ps(q + 8), lo, hi));
        acc = _mm_add_epi32(acc, in_range_ps(_mm_load_ps(q + 12), lo, hi));
      }
    } else {
      for (; width - x >= 4; x += 4) {
        const float *q = p + 4 * (uint64_t)(x);
        acc = _mm_add_epi32(acc, in_range_ps(_mm_loadu_ps(q), lo, hi));
        acc = _mm_add_epi32(acc, in_range_ps(_mm_loadu_ps(q + 4), lo, hi));
        acc = _mm_add_epi32(acc, in_range_ps(_mm_loadu_ps(q + 8), lo, hi));
        acc = _mm_add_epi32(acc, in_range_ps(_mm_loadu_ps(q + 12), lo, hi));
      }
    }
    for (; x < width; ++x)
      for (uint32_t c = 0; c < 3; ++c) single[c] += in_range_f(load_f(p + 4 * (uint64_t)(x) + c), lower[c], upper[c]);
  }
  for (uint32_t c = 0; c < 3; ++c) counts[c] = single[c] - lane_sum(acc, c);
}
