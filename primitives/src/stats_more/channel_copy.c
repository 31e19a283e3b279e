// Copies between one-channel and four-channel rows, and copies of channels
// 0 to 2 that leave channel 3 of the destination as it was.
#include <emmintrin.h>
#include <stdint.h>

#include "prim_level.h"
#include "stats_more_levels.h"

// Single rows are copied between one-channel and four-channel layouts, or between four-channel
// rows with channel 3 of the destination kept. The one-to-four and four-to-one copies move eight
// pixels a step through 32-bit words of this type, which may sit at any address and alias other
// data. The two channel-3-preserving copies share blend32 once the destination is on a 16-byte
// boundary, and finish the row pixel by pixel.
typedef uint32_t u32_any __attribute__((may_alias, aligned(1)));

void PRIM_S(prim_copy_8u_c1c4_kernel)(const uint8_t *src, uint8_t *dst, uint32_t n)
{
  uint32_t i = 0;
  for (; i < n && ((uintptr_t)(src + i) & 3) != 0; ++i) dst[4 * i] = src[i];
  for (; n - i >= 8; i += 8) {
    const uint32_t a = *(const u32_any *)(src + i);
    const uint32_t b = *(const u32_any *)(src + i + 4);
    uint8_t *d = dst + 4 * i;
    // The lowest byte of the word is the first pixel: source bytes 10 20 30 40 (hex) load as
    // 0x40302010, and a >> 8 gives 20 for pixel 1. Channels 1 to 3 of the destination are not
    // touched.
    d[0] = (uint8_t)(a);
    d[4] = (uint8_t)(a >> 8);
    d[8] = (uint8_t)(a >> 16);
    d[12] = (uint8_t)(a >> 24);
    d[16] = (uint8_t)(b);
    d[20] = (uint8_t)(b >> 8);
    d[24] = (uint8_t)(b >> 16);
    d[28] = (uint8_t)(b >> 24);
  }
  for (; i < n; ++i) dst[4 * i] = src[i];
}

void PRIM_S(prim_copy_8u_c4c1_kernel)(const uint8_t *src, uint8_t *dst, uint32_t n)
{
  uint32_t i = 0;
  for (; i < n && ((uintptr_t)(dst + i) & 3) != 0; ++i) dst[i] = src[4 * i];
  for (; n - i >= 8; i += 8) {
    const uint8_t *s = src + 4 * i;
    *(u32_any *)(dst + i) = (uint32_t)(s[0]) | (uint32_t)(s[4]) << 8 | (uint32_t)(s[8]) << 16 | (uint32_t)(s[12]) << 24;
    *(u32_any *)(dst + i + 4) =
        (uint32_t)(s[16]) | (uint32_t)(s[20]) << 8 | (uint32_t)(s[24]) << 16 | (uint32_t)(s[28]) << 24;
  }
  for (; i < n; ++i) dst[i] = src[4 * i];
}

// 32 bytes per step into a 16-byte aligned destination, blending the source
// under `keep` (ones where the destination stays).
static inline __attribute__((always_inline)) void blend32(const uint8_t *src, uint8_t *dst, __m128i keep)
{
  const __m128i s0 = _mm_loadu_si128((const __m128i *)(src));
  const __m128i s1 = _mm_loadu_si128((const __m128i *)(src + 16));
  const __m128i d0 = _mm_load_si128((const __m128i *)(dst));
  const __m128i d1 = _mm_load_si128((const __m128i *)(dst + 16));
  // Kept bytes are stored back with the value just loaded, so channel 3 is rewritten, not skipped.
  _mm_store_si128((__m128i *)(dst), _mm_or_si128(_mm_and_si128(keep, d0), _mm_andnot_si128(keep, s0)));
  _mm_store_si128((__m128i *)(dst + 16), _mm_or_si128(_mm_and_si128(keep, d1), _mm_andnot_si128(keep, s1)));
}

void PRIM_S(prim_copy_8u_ac4_kernel)(const uint8_t *src, uint8_t *dst, uint32_t n)
{
  uint32_t i = 0;  // bytes, four per pixel
  // i advances by whole 4-byte pixels, so only a 4-byte aligned destination can reach a 16-byte
  // boundary; other rows go entirely through the last loop.
  if (((uintptr_t)(dst) & 3) == 0) {
    for (; i < n && ((uintptr_t)(dst + i) & 15) != 0; i += 4) {
      dst[i] = src[i];
      dst[i + 1] = src[i + 1];
      dst[i + 2] = src[i + 2];
    }
    const __m128i keep = _mm_set1_epi32((int)(0xFF000000u));
    // The i < n test matters when n is not a multiple of 4: i can then step past n, and n - i
    // would wrap to a huge value.
    for (; n - i >= 32 && i < n; i += 32) blend32(src + i, dst + i, keep);
  }
  for (; i < n; i += 4) {
    dst[i] = src[i];
    dst[i + 1] = src[i + 1];
    dst[i + 2] = src[i + 2];
  }
}

void PRIM_S(prim_copy_16s_ac4_kernel)(const int16_t *src, int16_t *dst, uint32_t n)
{
  uint32_t i = 0;  // 16-bit values, four per pixel
  if (((uintptr_t)(dst) & 7) == 0) {
    for (; i < n && ((uintptr_t)(dst + i) & 15) != 0; i += 4) {
      dst[i] = src[i];
      dst[i + 1] = src[i + 1];
      dst[i + 2] = src[i + 2];
    }
    // A source that is off a 16-byte boundary here leaves the rest of the row to the scalar loop.
    if (((uintptr_t)(src + i) & 15) == 0) {
      const __m128i keep = _mm_set1_epi64x((long long)(0xFFFF000000000000ull));
      for (; n - i >= 16 && i < n; i += 16) blend32((const uint8_t *)(src + i), (uint8_t *)(dst + i), keep);
    }
  }
  for (; i < n; i += 4) {
    dst[i] = src[i];
    dst[i + 1] = src[i + 1];
    dst[i + 2] = src[i + 2];
  }
}
