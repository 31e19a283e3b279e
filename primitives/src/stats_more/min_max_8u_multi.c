// Smallest and largest values of three- and four-channel 8-bit images and
// rows. Bytes beyond a partial load hold the identity of the operation.
#include <emmintrin.h>
#include <stdint.h>

#include "prim_level.h"
#include "stats_more_levels.h"

// Keeps a running minimum or maximum in byte lanes and folds those lanes into one value per
// channel. Three-channel data passes through a start, row and fold sequence on one accumulator
// struct; four-channel data needs only a single vector, because 16 bytes hold exactly four such
// pixels. The is_max flag, 0 or 1, picks the operation and must be the same at each stage, or the
// start values and fills of one operation would decide the result of the other. Image functions
// walk rows by a signed step in bytes, while the row functions take one run of n pixels.
typedef uint32_t u32_any __attribute__((may_alias, aligned(1)));

static inline __m128i op8(__m128i x, __m128i y, int is_max) { return is_max ? _mm_max_epu8(x, y) : _mm_min_epu8(x, y); }
static inline uint8_t op1(uint8_t x, uint8_t y, int is_max) { return is_max ? (x > y ? x : y) : (x < y ? x : y); }
// 0 can never raise a maximum and 255 can never lower a minimum, so lanes that receive no data
// leave the result alone.
static inline __m128i identity(int is_max) { return is_max ? _mm_setzero_si128() : _mm_set1_epi8(-1); }
// ORed onto an 8-byte load, whose upper half is zero. For a minimum those zeros would win, so they
// become 255; for a maximum zero is already neutral.
static inline __m128i fill8(int is_max) { return is_max ? _mm_setzero_si128() : _mm_set_epi32(-1, -1, 0, 0); }
static inline __m128i fill4(int is_max) { return is_max ? _mm_setzero_si128() : _mm_set_epi32(-1, -1, -1, 0); }
// Reads exactly 4 bytes at any alignment and zeroes the other 12, which fill4 then neutralises.
static inline __m128i load4(const uint8_t *p) { return _mm_cvtsi32_si128((int)(*(const u32_any *)(p))); }

// ---- three channels: 8 pixels as three 8-byte blocks, then one 4-pixel block, then single pixels

typedef struct {
  // b0, b1 and b2 take bytes 0-7, 8-15 and 16-23 of each 8-pixel group, b4 the 12 bytes of a
  // 4-pixel block, s the single pixels. Groups start on a pixel boundary, so a lane keeps its
  // channel from row to row.
  __m128i b0, b1, b2, b4;
  uint8_t s[3];
} Acc3;

static inline void acc3_start(Acc3 *acc, int is_max)
{
  acc->b0 = acc->b1 = acc->b2 = acc->b4 = identity(is_max);
  acc->s[0] = acc->s[1] = acc->s[2] = is_max ? 0 : 255;
}

static inline __attribute__((always_inline)) void row3(const uint8_t *p, uint32_t n, int is_max, Acc3 *acc)
{
  const __m128i f8 = fill8(is_max);
  __m128i b0 = acc->b0, b1 = acc->b1, b2 = acc->b2;
  uint32_t x = 0;
  // x never exceeds n, so n - x cannot wrap, whereas x + 8 could near the top of the 32-bit range.
  // A row of 15 pixels runs as 8 + 4 + 3 singles and reads exactly 45 bytes.
  for (; n - x >= 8; x += 8) {
    const uint8_t *q = p + 3 * (uint64_t)(x);
    b0 = op8(b0, _mm_or_si128(_mm_loadl_epi64((const __m128i *)(q)), f8), is_max);
    b1 = op8(b1, _mm_or_si128(_mm_loadl_epi64((const __m128i *)(q + 8)), f8), is_max);
    b2 = op8(b2, _mm_or_si128(_mm_loadl_epi64((const __m128i *)(q + 16)), f8), is_max);
  }
  acc->b0 = b0;
  acc->b1 = b1;
  acc->b2 = b2;
  if (n - x >= 4) {
    const uint8_t *q = p + 3 * (uint64_t)(x);
    // 8 + 4 bytes make up the four pixels without reading past them; only the top 4 bytes are left
    // to fill.
    const __m128i v = _mm_unpacklo_epi64(_mm_loadl_epi64((const __m128i *)(q)), load4(q + 8));
    const __m128i f12 = is_max ? _mm_setzero_si128() : _mm_set_epi32(-1, 0, 0, 0);
    acc->b4 = op8(acc->b4, _mm_or_si128(v, f12), is_max);
    x += 4;
  }
  for (; x < n; ++x)
    for (uint32_t c = 0; c < 3; ++c) acc->s[c] = op1(acc->s[c], p[3 * (uint64_t)(x) + c], is_max);
}

// Leaves the accumulator unchanged, so it can run after any row and accumulation can go on. With
// no pixels seen, out receives the start values: 255 for a minimum, 0 for a maximum.
static inline void fold3(const Acc3 *acc, int is_max, uint8_t out[3])
{
  uint8_t b[4][16];
  _mm_storeu_si128((__m128i *)(b[0]), acc->b0);
  _mm_storeu_si128((__m128i *)(b[1]), acc->b1);
  _mm_storeu_si128((__m128i *)(b[2]), acc->b2);
  _mm_storeu_si128((__m128i *)(b[3]), acc->b4);
  for (uint32_t c = 0; c < 3; ++c) out[c] = acc->s[c];
  // Byte j of block k holds channel (8k + j) % 3; the 4-pixel block starts at channel 0.
  for (uint32_t k = 0; k < 3; ++k)
    for (uint32_t j = 0; j < 8; ++j) out[(8 * k + j) % 3] = op1(out[(8 * k + j) % 3], b[k][j], is_max);
  for (uint32_t j = 0; j < 12; ++j) out[j % 3] = op1(out[j % 3], b[3][j], is_max);
}

// ---- four channels: 4 pixels per step, then 2, then 1, into one accumulator

static inline __attribute__((always_inline)) __m128i row4(const uint8_t *p, uint32_t n, int is_max, __m128i acc)
{
  uint32_t x = 0;
  // Byte j of the accumulator belongs to channel j % 4 in each of the three load sizes, which is
  // why they can share it. Seven pixels run as 4 + 2 + 1.
  for (; n - x >= 4; x += 4) acc = op8(acc, _mm_loadu_si128((const __m128i *)(p + 4 * (uint64_t)(x))), is_max);
  if (n - x >= 2) {
    acc = op8(acc, _mm_or_si128(_mm_loadl_epi64((const __m128i *)(p + 4 * (uint64_t)(x))), fill8(is_max)), is_max);
    x += 2;
  }
  if (x < n) acc = op8(acc, _mm_or_si128(load4(p + 4 * (uint64_t)(x)), fill4(is_max)), is_max);
  return acc;
}

// The four channel results, channel 0 in the low byte.
static inline uint32_t fold4(__m128i acc, int is_max)
{
  // Folds pixels 2 and 3 onto 0 and 1, then pixel 1 onto 0. The shifts bring zeros into the upper
  // bytes, which spoil a minimum there, but only the low 4 bytes are returned and no such zero
  // reaches them.
  acc = op8(acc, _mm_srli_si128(acc, 8), is_max);
  acc = op8(acc, _mm_srli_si128(acc, 4), is_max);
  return (uint32_t)(_mm_cvtsi128_si32(acc));
}

// ---- images

// Scans stop once every channel holds the extreme: the result can no longer change.
static inline __attribute__((always_inline)) void extreme3(const uint8_t *src, int32_t step, uint32_t width,
                                                           uint32_t height, uint8_t out[3], int is_max)
{
  const uint8_t stop = is_max ? 255 : 0;
  Acc3 acc;
  acc3_start(&acc, is_max);
  for (uint32_t y = 0; y < height; ++y) {
    // The 64-bit product keeps a negative step and offsets beyond 2 GB correct. out is written
    // inside this loop, so it holds a result only if height is at least 1.
    row3(src + (int64_t)(y) * step, width, is_max, &acc);
    fold3(&acc, is_max, out);
    if (out[0] == stop && out[1] == stop && out[2] == stop) return;
  }
}

// `channels` is the mask of the channels taking part (0xFFFFFF for ac4).
static inline __attribute__((always_inline)) uint32_t extreme4(const uint8_t *src, int32_t step, uint32_t width,
                                                               uint32_t height, uint32_t channels, int is_max)
{
  // A finished minimum is 0 under the mask, a finished maximum equals the mask itself.
  const uint32_t stop = is_max ? channels : 0;
  __m128i acc = identity(is_max);
  uint32_t r = fold4(acc, is_max);
  for (uint32_t y = 0; y < height; ++y) {
    acc = row4(src + (int64_t)(y) * step, width, is_max, acc);
    r = fold4(acc, is_max);
    // With the mask 0xFFFFFF, a maximum of 0x12FFFFFF ends the scan although the fourth channel is
    // only at 0x12. That channel may therefore be incomplete in the returned value.
    if ((r & channels) == stop) break;
  }
  return r;
}

static inline void put3(uint8_t out[3], uint32_t r)
{
  // Drops the fourth byte, which the ac4 scans may leave unfinished, and writes just the 3 bytes
  // that result has room for.
  out[0] = (uint8_t)(r);
  out[1] = (uint8_t)(r >> 8);
  out[2] = (uint8_t)(r >> 16);
}

void PRIM_S(prim_min_8u_c3_kernel)(const uint8_t *src, int32_t step, uint32_t width, uint32_t height, uint8_t result[3])
{
  extreme3(src, step, width, height, result, 0);
}

void PRIM_S(prim_max_8u_c3_kernel)(const uint8_t *src, int32_t step, uint32_t width, uint32_t height, uint8_t result[3])
{
  extreme3(src, step, width, height, result, 1);
}

// The result goes out as one 32-bit store; on little-endian x86 the low byte, channel 0, lands in
// result[0]. The unaligned type lets result sit at any address.
void PRIM_S(prim_min_8u_c4_kernel)(const uint8_t *src, int32_t step, uint32_t width, uint32_t height, uint8_t result[4])
{
  *(u32_any *)(result) = extreme4(src, step, width, height, 0xFFFFFFFFu, 0);
}

void PRIM_S(prim_max_8u_c4_kernel)(const uint8_t *src, int32_t step, uint32_t width, uint32_t height, uint8_t result[4])
{
  *(u32_any *)(result) = extreme4(src, step, width, height, 0xFFFFFFFFu, 1);
}

void PRIM_S(prim_min_8u_ac4_kernel)(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,
                                    uint8_t result[3])
{
  put3(result, extreme4(src, step, width, height, 0xFFFFFFu, 0));
}

void PRIM_S(prim_max_8u_ac4_kernel)(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,
                                    uint8_t result[3])
{
  put3(result, extreme4(src, step, width, height, 0xFFFFFFu, 1));
}

void PRIM_S(prim_min_max_8u_c3_kernel)(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,
                                       uint8_t min[3], uint8_t max[3])
{
  Acc3 lo, hi;
  acc3_start(&lo, 0);
  acc3_start(&hi, 1);
  // Both passes finish a row before the next one starts. There is no early stop here, so one fold
  // after the loop is enough, and an empty image yields 255 and 0.
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t *p = src + (int64_t)(y) * step;
    row3(p, width, 0, &lo);
    row3(p, width, 1, &hi);
  }
  fold3(&lo, 0, min);
  fold3(&hi, 1, max);
}

static inline __attribute__((always_inline)) void min_max4(const uint8_t *src, int32_t step, uint32_t width,
                                                           uint32_t height, uint32_t channels, uint32_t *min,
                                                           uint32_t *max)
{
  __m128i lo = identity(0), hi = identity(1);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t *p = src + (int64_t)(y) * step;
    lo = row4(p, width, 0, lo);
    hi = row4(p, width, 1, hi);
    // Both extremes must be final before leaving: a minimum of 0 in each selected channel says
    // nothing about the maximum, and the other way round.
    if ((fold4(lo, 0) & channels) == 0 && (fold4(hi, 1) & channels) == channels) break;
  }
  *min = fold4(lo, 0);
  *max = fold4(hi, 1);
}

void PRIM_S(prim_min_max_8u_c4_kernel)(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,
                                       uint8_t min[4], uint8_t max[4])
{
  uint32_t lo, hi;
  min_max4(src, step, width, height, 0xFFFFFFFFu, &lo, &hi);
  *(u32_any *)(min) = lo;
  *(u32_any *)(max) = hi;
}

void PRIM_S(prim_min_max_8u_ac4_kernel)(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,
                                        uint8_t min[3], uint8_t max[3])
{
  uint32_t lo, hi;
  min_max4(src, step, width, height, 0xFFFFFFu, &lo, &hi);
  put3(min, lo);
  put3(max, hi);
}

// ---- rows

void PRIM_S(prim_vec_min_8u_c3)(const uint8_t *src, uint32_t n, uint8_t result[3])
{
  Acc3 acc;
  acc3_start(&acc, 0);
  // n counts pixels, so 3 * n bytes are read.
  row3(src, n, 0, &acc);
  fold3(&acc, 0, result);
}

void PRIM_S(prim_vec_max_8u_c3)(const uint8_t *src, uint32_t n, uint8_t result[3])
{
  Acc3 acc;
  acc3_start(&acc, 1);
  row3(src, n, 1, &acc);
  fold3(&acc, 1, result);
}

void PRIM_S(prim_vec_min_8u_c4)(const uint8_t *src, uint32_t n, uint8_t result[4])
{
  *(u32_any *)(result) = fold4(row4(src, n, 0, identity(0)), 0);
}

void PRIM_S(prim_vec_max_8u_c4)(const uint8_t *src, uint32_t n, uint8_t result[4])
{
  *(u32_any *)(result) = fold4(row4(src, n, 1, identity(1)), 1);
}

void PRIM_S(prim_vec_min_8u_ac4)(const uint8_t *src, uint32_t n, uint8_t result[3])
{
  // The fourth byte of each pixel is loaded and compared like the others, then discarded by put3.
  put3(result, fold4(row4(src, n, 0, identity(0)), 0));
}

void PRIM_S(prim_vec_max_8u_ac4)(const uint8_t *src, uint32_t n, uint8_t result[3])
{
  put3(result, fold4(row4(src, n, 1, identity(1)), 1));
}
