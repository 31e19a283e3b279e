// Row fills with a repeated pixel of 2 to 16 bytes, read from a pattern buffer
// that holds the pixel repeated from its first byte.
#include <emmintrin.h>
#include <stdint.h>

#include "prim_level.h"
#include "stats_more_levels.h"

// The last `rem` bytes of the row ending at `end`, as whole pixels from the end
// backwards; a pixel reaching into bytes already written rewrites the same values.
static void fill_pixels_backwards(const uint8_t *pattern, uint8_t *end, uint32_t rem, uint32_t size)
{
  while (rem > 0) {
    end -= size;
    for (uint32_t i = 0; i < size; ++i) end[i] = pattern[i];
    rem = rem > size ? rem - size : 0;
  }
}

// `block` is 16 for pixel sizes dividing 16 and 48 for 3, 6 and 12: the
// smallest run of whole pixels that is also a whole number of vectors.
static inline __attribute__((always_inline)) void fill_row(const uint8_t *pattern, uint8_t *dst, uint32_t len,
                                                           uint32_t stream, uint32_t size, uint32_t block)
{
  uint8_t *const end = dst + len;
  const uint32_t step = block == 16 ? 64 : 48;
  // p0..p2 are in phase with dst throughout.
  __m128i p0 = _mm_loadu_si128((const __m128i *)(pattern));
  __m128i p1 = block == 16 ? p0 : _mm_loadu_si128((const __m128i *)(pattern + 16));
  __m128i p2 = block == 16 ? p0 : _mm_loadu_si128((const __m128i *)(pattern + 32));
  if (len >= step) {
    const uint32_t mis = (uint32_t)((uintptr_t)(dst) & 15);
    if (mis != 0) {
      const uint32_t adv = 16 - mis;
      _mm_storeu_si128((__m128i *)(dst), p0);
      dst += adv;
      len -= adv;
      // The buffer repeats the pixel, so `adv` bytes in is the phase of dst.
      const uint8_t *at = pattern + adv;
      p0 = _mm_loadu_si128((const __m128i *)(at));
      p1 = block == 16 ? p0 : _mm_loadu_si128((const __m128i *)(at + 16));
      p2 = block == 16 ? p0 : _mm_loadu_si128((const __m128i *)(at + 32));
    }
    if (stream) {
      for (; len >= step; dst += step, len -= step) {
        _mm_stream_si128((__m128i *)(dst), p0);
        _mm_stream_si128((__m128i *)(dst + 16), p1);
        _mm_stream_si128((__m128i *)(dst + 32), p2);
        if (block == 16) _mm_stream_si128((__m128i *)(dst + 48), p0);
      }
      _mm_sfence();
    } else {
      for (; len >= step; dst += step, len -= step) {
        _mm_store_si128((__m128i *)(dst), p0);
        _mm_store_si128((__m128i *)(dst + 16), p1);
        _mm_store_si128((__m128i *)(dst + 32), p2);
        if (block == 16) _mm_store_si128((__m128i *)(dst + 48), p0);
      }
    }
  }
  // Consecutive parts of the in-phase block, so every byte lands on its pixel.
  if (len >= 16) {
    _mm_storeu_si128((__m128i *)(dst), p0);
    dst += 16;
    len -= 16;
  }
  if (len >= 16) {
    _mm_storeu_si128((__m128i *)(dst), p1);
    dst += 16;
    len -= 16;
  }
  if (block == 16 && len >= 16) {
    _mm_storeu_si128((__m128i *)(dst), p2);
    len -= 16;
  }
  fill_pixels_backwards(pattern, end, len, size);
}

void PRIM_S(prim_set_pixel2_kernel)(const uint8_t *pattern, uint8_t *dst, uint32_t len, uint32_t stream)
{
  fill_row(pattern, dst, len, stream, 2, 16);
}

void PRIM_S(prim_set_pixel3_kernel)(const uint8_t *pattern, uint8_t *dst, uint32_t len, uint32_t stream)
{
  fill_row(pattern, dst, len, stream, 3, 48);
}

void PRIM_S(prim_set_pixel4_kernel)(const uint8_t *pattern, uint8_t *dst, uint32_t len, uint32_t stream)
{
  fill_row(pattern, dst, len, stream, 4, 16);
}

void PRIM_S(prim_set_pixel6_kernel)(const uint8_t *pattern, uint8_t *dst, uint32_t len, uint32_t stream)
{
  fill_row(pattern, dst, len, stream, 6, 48);
}

void PRIM_S(prim_set_pixel8_kernel)(const uint8_t *pattern, uint8_t *dst, uint32_t len, uint32_t stream)
{
  fill_row(pattern, dst, len, stream, 8, 16);
}

void PRIM_S(prim_set_pixel12_kernel)(const uint8_t *pattern, uint8_t *dst, uint32_t len, uint32_t stream)
{
  fill_row(pattern, dst, len, stream, 12, 48);
}

void PRIM_S(prim_set_pixel16_kernel)(const uint8_t *pattern, uint8_t *dst, uint32_t len, uint32_t stream)
{
  fill_row(pattern, dst, len, stream, 16, 16);
}
