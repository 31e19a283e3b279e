// Masked fill and copy: a pixel is written only where its mask byte is nonzero.
#include <emmintrin.h>
#include <stdint.h>

#include "prim_level.h"
#include "stats_more_levels.h"

// Bit i set when mask byte i of the 16 is nonzero (saturating add of 127
// carries every nonzero byte into its top bit).
static inline int mask_bits(const uint8_t *mask)
{
  // Saturation matters for large mask bytes: 200 + 127 would wrap to 71 and lose the top bit,
  // whereas here it stops at 255. A mask byte of 1 gives 128, and 0 gives 127, whose top bit is
  // clear.
  return _mm_movemask_epi8(_mm_adds_epu8(_mm_loadu_si128((const __m128i *)(mask)), _mm_set1_epi8(127)));
}

static inline __m128i mask_lanes(const uint8_t *mask)
{
  const __m128i m = _mm_loadu_si128((const __m128i *)(mask));
  return _mm_xor_si128(_mm_cmpeq_epi8(m, _mm_setzero_si128()), _mm_set1_epi8(-1));
}

// src_step 0 repeats the first source pixel (a fill); 1 walks the source (a copy).
static inline __attribute__((always_inline)) void masked_c1(const uint8_t *src, uint32_t src_step, uint8_t *dst,
                                                            uint32_t n, const uint8_t *mask)
{
  // With src_step 0 the vector loop still loads 16 bytes from src, so a fill pattern must hold 16
  // bytes, all equal to the first for the scalar and vector parts to agree.
  uint32_t i = 0;
  for (; i < n && ((uintptr_t)(dst + i) & 15) != 0; ++i)
    if (mask[i]) dst[i] = src[i * src_step];
  for (; n - i >= 16; i += 16) {
    const int bits = mask_bits(mask + i);
    if (bits == 0) continue;
    const __m128i v = _mm_loadu_si128((const __m128i *)(src + i * src_step));
    if (bits == 0xFFFF) {
      _mm_store_si128((__m128i *)(dst + i), v);
    } else {
      // Unselected bytes are written back with their old value, so the whole 16-byte block is
      // stored even if one pixel changes.
      const __m128i sel = mask_lanes(mask + i);
      const __m128i old = _mm_load_si128((const __m128i *)(dst + i));
      _mm_store_si128((__m128i *)(dst + i), _mm_or_si128(_mm_and_si128(sel, v), _mm_andnot_si128(sel, old)));
    }
  }
  for (; i < n; ++i)
    if (mask[i]) dst[i] = src[i * src_step];
}

void PRIM_S(prim_set_8u_masked_kernel)(const uint8_t *pattern, uint8_t *dst, uint32_t n, const uint8_t *mask)
{
  masked_c1(pattern, 0, dst, n, mask);
}

void PRIM_S(prim_copy_8u_masked_kernel)(const uint8_t *src, uint8_t *dst, uint32_t n, const uint8_t *mask)
{
  masked_c1(src, 1, dst, n, mask);
}

#if PRIM_SLOT == 0

static inline void put3(uint8_t *d, const uint8_t *s)
{
  d[0] = s[0];
  d[1] = s[1];
  d[2] = s[2];
}

// src_step 0: a fill from the 48-byte pattern block; 1: a copy.
static inline __attribute__((always_inline)) void masked_c3(const uint8_t *src, uint32_t src_step, uint8_t *dst,
                                                            uint32_t n, const uint8_t *mask)
{
  uint32_t i = 0;
  // A boundary is always reachable because 3 and 16 share no factor: a destination at 1 past one
  // needs five pixels, 1 + 3 * 5 = 16. Each later step moves 48 bytes and keeps the alignment.
  for (; i < n && ((uintptr_t)(dst + 3 * i) & 15) != 0; ++i)
    if (mask[i]) put3(dst + 3 * i, src + 3 * i * src_step);
  for (; n - i >= 16; i += 16) {
    int bits = mask_bits(mask + i);
    if (bits == 0) continue;
    const uint8_t *s = src + 3 * i * src_step;
    uint8_t *d = dst + 3 * i;
    if (bits == 0xFFFF) {
      // Sixteen pixels are exactly 48 bytes, so a fill can reuse the same pattern block from its
      // start at every step.
      _mm_store_si128((__m128i *)(d), _mm_loadu_si128((const __m128i *)(s)));
      _mm_store_si128((__m128i *)(d + 16), _mm_loadu_si128((const __m128i *)(s + 16)));
      _mm_store_si128((__m128i *)(d + 32), _mm_loadu_si128((const __m128i *)(s + 32)));
      continue;
    }
    // A mixed block writes only the selected pixels; a fill takes the pattern's first pixel for
    // each of them.
    for (int k = 0; k < 16; ++k)
      if (bits & (1 << k)) put3(d + 3 * k, src_step ? s + 3 * k : s);
  }
  for (; i < n; ++i)
    if (mask[i]) put3(dst + 3 * i, src + 3 * i * src_step);
}

// The name is fixed rather than built by PRIM_S, and the enclosing condition limits its definition
// to slot 0.
void prim_set_8u_c3_masked_kernel_s0(const uint8_t *pattern, uint8_t *dst, uint32_t n, const uint8_t *mask)
{
  masked_c3(pattern, 0, dst, n, mask);
}

void prim_copy_8u_c3_masked_kernel_s0(const uint8_t *src, uint8_t *dst, uint32_t n, const uint8_t *mask)
{
  masked_c3(src, 1, dst, n, mask);
}

#endif
