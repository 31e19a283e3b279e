// Per-channel sums of three- and four-channel 8-bit images. Bytes widen into
// 16-bit lanes for blocks short enough that no lane can pass 65,535; row
// totals are 64-bit, so no row length can overflow them.
#include <emmintrin.h>
#include <stdint.h>

#include "prim_level.h"
#include "stats_more_levels.h"

// Sums each channel by widening bytes into 16-bit lanes, emptying the lanes into 64-bit totals
// after each block, and converting to double last. Small images keep one set of integer totals
// throughout; larger ones add each row's totals to double accumulators. The row functions only add
// to the totals, so the caller has to clear them.
typedef uint32_t u32_any __attribute__((may_alias, aligned(1)));

// Up to this many pixels the whole image's integer totals stay below 2^31.
#define WHOLE_IMAGE_PIXELS 0x808080u
// 1024 pixels are 128 groups of 8, each adding one byte to a lane: at most 128 * 255 = 32,640.
#define C3_BLOCK_PIXELS 1024u
// Each step of 4 pixels adds two bytes to a lane, so 128 steps reach at most 128 * 510 = 65,280.
// Doubling this block would overflow.
#define C4_BLOCK_PIXELS 512u

static inline __m128i widen8(const uint8_t *p)
{
  return _mm_unpacklo_epi8(_mm_loadl_epi64((const __m128i *)(p)), _mm_setzero_si128());
}

// Adds lanes whose channels run from `first` on to the totals.
static void fold_lanes(__m128i acc, uint32_t first, uint32_t channels, uint64_t totals[4])
{
  uint16_t lanes[8];
  _mm_storeu_si128((__m128i *)(lanes), acc);
  for (uint32_t j = 0; j < 8; ++j) totals[(first + j) % channels] += lanes[j];
}

static void row_c3(const uint8_t *p, uint32_t n, uint64_t totals[4])
{
  uint32_t x = 0;
  while (n - x >= 8) {
    __m128i a0 = _mm_setzero_si128(), a1 = _mm_setzero_si128(), a2 = _mm_setzero_si128();
    // A full block is a multiple of 8 pixels, so x lands exactly on block_end; only the last block
    // can leave up to 7 pixels for the scalar loop.
    const uint32_t block_end = n - x > C3_BLOCK_PIXELS ? x + C3_BLOCK_PIXELS : n;
    for (; block_end - x >= 8; x += 8) {
      const uint8_t *q = p + 3 * (uint64_t)(x);
      a0 = _mm_add_epi16(a0, widen8(q));
      a1 = _mm_add_epi16(a1, widen8(q + 8));
      a2 = _mm_add_epi16(a2, widen8(q + 16));
    }
    fold_lanes(a0, 0, 3, totals);
    // The second vector starts at byte 8 and 8 % 3 = 2; the third starts at byte 16 and 16 % 3 =
    // 1.
    fold_lanes(a1, 2, 3, totals);
    fold_lanes(a2, 1, 3, totals);
  }
  for (; x < n; ++x)
    for (uint32_t c = 0; c < 3; ++c) totals[c] += p[3 * (uint64_t)(x) + c];
}

static void row_c4(const uint8_t *p, uint32_t n, uint64_t totals[4])
{
  const __m128i zero = _mm_setzero_si128();
  uint32_t x = 0;
  while (x < n) {
    __m128i acc = zero;
    const uint32_t block_end = n - x > C4_BLOCK_PIXELS ? x + C4_BLOCK_PIXELS : n;
    for (; block_end - x >= 4; x += 4) {
      const __m128i v = _mm_loadu_si128((const __m128i *)(p + 4 * (uint64_t)(x)));
      acc = _mm_add_epi16(acc, _mm_add_epi16(_mm_unpacklo_epi8(v, zero), _mm_unpackhi_epi8(v, zero)));
    }
    // Full blocks divide by 4, so these two tails run only in the last block. They add at most one
    // byte each to a lane, no more than the full step they stand in for.
    if (block_end - x >= 2) {
      acc = _mm_add_epi16(acc, widen8(p + 4 * (uint64_t)(x)));
      x += 2;
    }
    if (x < block_end) {
      acc = _mm_add_epi16(acc, _mm_unpacklo_epi8(_mm_cvtsi32_si128((int)(*(const u32_any *)(p + 4 * (uint64_t)(x)))), zero));
      x += 1;
    }
    fold_lanes(acc, 0, 4, totals);
  }
}

static inline __attribute__((always_inline)) void sum_image(const uint8_t *src, int32_t step, uint32_t width,
                                                            uint32_t height, uint32_t channels, double *sums,
                                                            uint32_t out_channels)
{
  // 0x808080 pixels of 255 give 2,147,483,520, just under 2^31. The 64-bit product keeps a huge
  // image from wrapping into this branch.
  if ((uint64_t)(width) * height <= WHOLE_IMAGE_PIXELS) {
    uint64_t totals[4] = {0, 0, 0, 0};
    for (uint32_t y = 0; y < height; ++y) {
      const uint8_t *p = src + (int64_t)(y) * step;
      if (channels == 3)
        row_c3(p, width, totals);
      else
        row_c4(p, width, totals);
    }
    for (uint32_t c = 0; c < out_channels; ++c) sums[c] = (double)(totals[c]);
    return;
  }
  double acc[4] = {0.0, 0.0, 0.0, 0.0};
  for (uint32_t y = 0; y < height; ++y) {
    uint64_t totals[4] = {0, 0, 0, 0};
    const uint8_t *p = src + (int64_t)(y) * step;
    if (channels == 3)
      row_c3(p, width, totals);
    else
      row_c4(p, width, totals);
    // For three channels the fourth total stays 0. Row totals are below 2^53, so each converts to
    // double exactly.
    for (uint32_t c = 0; c < 4; ++c) acc[c] += (double)(totals[c]);
  }
  for (uint32_t c = 0; c < out_channels; ++c) sums[c] = acc[c];
}

void PRIM_S(prim_sum_8u_c3_kernel)(const uint8_t *src, int32_t step, uint32_t width, uint32_t height, double sums[3])
{
  sum_image(src, step, width, height, 3, sums, 3);
}

void PRIM_S(prim_sum_8u_c4_kernel)(const uint8_t *src, int32_t step, uint32_t width, uint32_t height, double sums[4])
{
  sum_image(src, step, width, height, 4, sums, 4);
}

void PRIM_S(prim_sum_8u_ac4_kernel)(const uint8_t *src, int32_t step, uint32_t width, uint32_t height, double sums[3])
{
  // Sums four channels but hands out three, so sums[3] is never written.
  sum_image(src, step, width, height, 4, sums, 3);
}
