// Smallest and largest value of one-channel 8-bit images, alone and with the
// first position where it occurs.
#include <emmintrin.h>
#include <stdint.h>

#include "prim_level.h"
#include "stats_more_levels.h"

// Reduces each row into two vector accumulators and a scalar, then folds these into a single byte.
// The accumulator is started once per image and carried across rows, so the fold after a row gives
// the extreme of all rows so far. Both image scans use this to stop as soon as 0 or 255 is
// reached. The index variant also notes which row last improved the value and searches that row
// alone for the column.
typedef uint32_t u32_any __attribute__((may_alias, aligned(1)));

// Two vector accumulators and a scalar one. Bytes beyond a partial load hold
// the identity of the operation, so they never win.
typedef struct {
  __m128i a, b;
  uint8_t s;
} Acc1;

static inline __m128i op8(__m128i x, __m128i y, int is_max) { return is_max ? _mm_max_epu8(x, y) : _mm_min_epu8(x, y); }
static inline uint8_t op1(uint8_t x, uint8_t y, int is_max) { return is_max ? (x > y ? x : y) : (x < y ? x : y); }

static inline void acc1_start(Acc1 *acc, int is_max)
{
  // Start values are the neutral ones, 255 for a minimum and 0 for a maximum, so an image without
  // pixels returns them.
  acc->a = acc->b = is_max ? _mm_setzero_si128() : _mm_set1_epi8(-1);
  acc->s = is_max ? 0 : 255;
}

static inline __attribute__((always_inline)) void row1(const uint8_t *p, uint32_t n, int is_max, Acc1 *acc)
{
  const __m128i fill8 = is_max ? _mm_setzero_si128() : _mm_set_epi32(-1, -1, 0, 0);
  const __m128i fill4 = is_max ? _mm_setzero_si128() : _mm_set_epi32(-1, -1, -1, 0);
  __m128i a = acc->a, b = acc->b;
  uint8_t s = acc->s;
  uint32_t x = 0;
  const uint32_t mis = (uint32_t)((uintptr_t)(p) & 15);
  // A head is split off only if the row reaches past the next 16-byte boundary. Otherwise at most
  // 15 bytes exist and the aligned loop below cannot run, so its loads always see an aligned
  // address.
  if (mis != 0 && n > 16 - mis) {
    const uint32_t head = 16 - mis;
    // The bits of head choose the loads: an address ending in 5 gives head = 11, taken as 8 bytes
    // and 3 single ones.
    if (head & 8) {
      a = op8(a, _mm_or_si128(_mm_loadl_epi64((const __m128i *)(p)), fill8), is_max);
      x += 8;
    }
    if (head & 4) {
      b = op8(b, _mm_or_si128(_mm_cvtsi32_si128((int)(*(const u32_any *)(p + x))), fill4), is_max);
      x += 4;
    }
    for (; x < head; ++x) s = op1(s, p[x], is_max);
  }
  for (; n - x >= 32; x += 32) {
    a = op8(a, _mm_load_si128((const __m128i *)(p + x)), is_max);
    b = op8(b, _mm_load_si128((const __m128i *)(p + x + 16)), is_max);
  }
  // At most 31 bytes remain, handled as 16, 8, 4 and up to 3 singles, with no read beyond n.
  if (n - x >= 16) {
    a = op8(a, _mm_loadu_si128((const __m128i *)(p + x)), is_max);
    x += 16;
  }
  if (n - x >= 8) {
    b = op8(b, _mm_or_si128(_mm_loadl_epi64((const __m128i *)(p + x)), fill8), is_max);
    x += 8;
  }
  if (n - x >= 4) {
    a = op8(a, _mm_or_si128(_mm_cvtsi32_si128((int)(*(const u32_any *)(p + x))), fill4), is_max);
    x += 4;
  }
  for (; x < n; ++x) s = op1(s, p[x], is_max);
  acc->a = a;
  acc->b = b;
  acc->s = s;
}

static inline uint8_t fold1(const Acc1 *acc, int is_max)
{
  // Each shift halves the number of bytes that matter, 16 down to 1. Zeros shifted in stay above
  // the low byte, so they cannot turn a minimum into 0.
  __m128i m = op8(acc->a, acc->b, is_max);
  m = op8(m, _mm_srli_si128(m, 8), is_max);
  m = op8(m, _mm_srli_si128(m, 4), is_max);
  m = op8(m, _mm_srli_si128(m, 2), is_max);
  m = op8(m, _mm_srli_si128(m, 1), is_max);
  return op1((uint8_t)(_mm_cvtsi128_si32(m)), acc->s, is_max);
}

static inline __attribute__((always_inline)) uint8_t extreme(const uint8_t *src, int32_t step, uint32_t width,
                                                             uint32_t height, int is_max)
{
  const uint8_t stop = is_max ? 255 : 0;
  Acc1 acc;
  acc1_start(&acc, is_max);
  for (uint32_t y = 0; y < height; ++y) {
    row1(src + (int64_t)(y) * step, width, is_max, &acc);
    // No later byte can beat the extreme, so the remaining rows need not be read.
    if (fold1(&acc, is_max) == stop) return stop;
  }
  return fold1(&acc, is_max);
}

void PRIM_S(prim_min_8u_kernel)(const uint8_t *src, int32_t step, uint32_t width, uint32_t height, uint8_t *result)
{
  *result = extreme(src, step, width, height, 0);
}

void PRIM_S(prim_max_8u_kernel)(const uint8_t *src, int32_t step, uint32_t width, uint32_t height, uint8_t *result)
{
  *result = extreme(src, step, width, height, 1);
}

// The running extreme is never reset, so a row only becomes the best row when
// it beats every row before it: ties go to the first row, then the first byte.
static inline __attribute__((always_inline)) void extreme_index(const uint8_t *src, int32_t step, uint32_t width,
                                                                uint32_t height, uint8_t *value, int32_t *x,
                                                                int32_t *y, int is_max)
{
  const uint8_t stop = is_max ? 255 : 0;
  Acc1 acc;
  acc1_start(&acc, is_max);
  uint8_t best = is_max ? 0 : 255;
  uint32_t best_row = 0;
  for (uint32_t r = 0; r < height; ++r) {
    row1(src + (int64_t)(r) * step, width, is_max, &acc);
    const uint8_t running = fold1(&acc, is_max);
    // Row minima of 9, 4 and 4 give best_row = 1. If no row beats the start value, as in an
    // all-255 image searched for its minimum, row 0 is right too, because each of its bytes holds
    // that value.
    if (is_max ? running > best : running < best) {
      best = running;
      best_row = r;
      if (best == stop) break;
    }
  }
  // The value is certain to occur in this row provided width and height are at least 1; the
  // position relies on that.
  const uint8_t *row = src + (int64_t)(best_row) * step;
  *value = best;
  *x = (int32_t)(PRIM_S(prim_find_first_8u)(best, row, width) - row);
  *y = (int32_t)(best_row);
}

void PRIM_S(prim_min_index_8u_kernel)(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,
                                      uint8_t *value, int32_t *x, int32_t *y)
{
  extreme_index(src, step, width, height, value, x, y, 0);
}

void PRIM_S(prim_max_index_8u_kernel)(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,
                                      uint8_t *value, int32_t *x, int32_t *y)
{
  extreme_index(src, step, width, height, value, x, y, 1);
}
