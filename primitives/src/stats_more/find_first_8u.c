// Searches for the first byte, or first pixel's channel 0, equal to a value.
#include <emmintrin.h>
#include <stdint.h>

#include "prim_level.h"
#include "stats_more_levels.h"

typedef uint64_t u64_any __attribute__((may_alias, aligned(1)));

// Bit i set when byte i of the eight equals the value.
static inline unsigned match8(uint64_t bytes, __m128i value)
{
  const __m128i v = _mm_cvtsi64_si128((long long)(bytes));
  return (unsigned)(_mm_movemask_epi8(_mm_cmpeq_epi8(v, value))) & 0xFFu;
}

// Index of the lowest set bit of a nonzero mask. No bit-scan builtin: GCC
// emits it as TZCNT, which no level guarantees.
static inline uint32_t lowest_bit(unsigned m)
{
  uint32_t k = 0;
  for (; (m & 1u) == 0; m >>= 1) ++k;
  return k;
}

const uint8_t *PRIM_S(prim_find_first_8u)(uint8_t value, const uint8_t *row, uint32_t len)
{
  const uint8_t *const end = row + len;
  const __m128i v = _mm_set1_epi8((char)(value));
  const uint8_t *p = row;
  if (len > 8 - ((uintptr_t)(row) & 7))
    for (; ((uintptr_t)(p) & 7) != 0; ++p)
      if (*p == value) return p;
  for (; end - p >= 8; p += 8) {
    const unsigned m = match8(*(const u64_any *)(p), v);
    if (m != 0) return p + lowest_bit(m);
  }
  for (; p < end; ++p)
    if (*p == value) return p;
  return end;
}

// Eight pixels per step: channel 0 of each gathered into one 8-byte group.
static inline __attribute__((always_inline)) void find_pixel(const uint8_t *p, uint32_t n, uint64_t value,
                                                             uint32_t *index, uint32_t size)
{
  const __m128i v = _mm_set1_epi8((char)(value));
  uint32_t i = 0;
  for (; n - i >= 8; i += 8) {
    const uint8_t *q = p + (uint64_t)(size) * i;
    const uint64_t lo = (uint64_t)(q[0]) | (uint64_t)(q[size]) << 8 | (uint64_t)(q[2 * size]) << 16 |
                        (uint64_t)(q[3 * size]) << 24;
    const uint64_t hi = (uint64_t)(q[4 * size]) | (uint64_t)(q[5 * size]) << 8 | (uint64_t)(q[6 * size]) << 16 |
                        (uint64_t)(q[7 * size]) << 24;
    const unsigned m = match8(lo | hi << 32, v);
    if (m != 0) {
      *index = i + lowest_bit(m);
      return;
    }
  }
  for (; i < n; ++i)
    if (p[(uint64_t)(size) * i] == value) break;
  *index = i;
}

void PRIM_S(prim_find_first_8u_c3)(const uint8_t *p, uint32_t n, uint64_t value, uint32_t *index)
{
  find_pixel(p, n, value, index, 3);
}

void PRIM_S(prim_find_first_8u_c4)(const uint8_t *p, uint32_t n, uint64_t value, uint32_t *index)
{
  find_pixel(p, n, value, index, 4);
}
