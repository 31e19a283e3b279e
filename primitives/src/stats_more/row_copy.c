// Plain row copy between rows that do not overlap.
#include <emmintrin.h>
#include <stdint.h>

#include "prim_level.h"
#include "stats_more_levels.h"

// Copies len bytes, aligning the destination first when the row is long enough, then moving
// 64-byte blocks and finally a short tail. The source may have any alignment. The stream flag
// selects non-temporal stores for the blocks only.
typedef uint64_t u64_any __attribute__((may_alias, aligned(1)));
typedef uint32_t u32_any __attribute__((may_alias, aligned(1)));
typedef uint16_t u16_any __attribute__((may_alias, aligned(1)));

void PRIM_S(prim_copy_8u_kernel)(const uint8_t *src, uint8_t *dst, uint32_t len, uint32_t stream)
{
  if (len >= 64) {
    const uint32_t mis = (uint32_t)((uintptr_t)(dst) & 15);
    if (mis != 0) {
      const uint32_t adv = 16 - mis;
      // Writes 16 bytes but advances by 1 to 15, so the next store rewrites some bytes with equal
      // values. The stores below need the alignment gained here.
      _mm_storeu_si128((__m128i *)(dst), _mm_loadu_si128((const __m128i *)(src)));
      src += adv;
      dst += adv;
      len -= adv;
    }
    if (stream) {
      for (; len >= 64; src += 64, dst += 64, len -= 64) {
        const __m128i a = _mm_loadu_si128((const __m128i *)(src));
        const __m128i b = _mm_loadu_si128((const __m128i *)(src + 16));
        const __m128i c = _mm_loadu_si128((const __m128i *)(src + 32));
        const __m128i d = _mm_loadu_si128((const __m128i *)(src + 48));
        _mm_stream_si128((__m128i *)(dst), a);
        _mm_stream_si128((__m128i *)(dst + 16), b);
        _mm_stream_si128((__m128i *)(dst + 32), c);
        _mm_stream_si128((__m128i *)(dst + 48), d);
      }
      // Non-temporal stores are weakly ordered; the fence puts them before any later store.
      _mm_sfence();
    } else {
      for (; len >= 64; src += 64, dst += 64, len -= 64) {
        const __m128i a = _mm_loadu_si128((const __m128i *)(src));
        const __m128i b = _mm_loadu_si128((const __m128i *)(src + 16));
        const __m128i c = _mm_loadu_si128((const __m128i *)(src + 32));
        const __m128i d = _mm_loadu_si128((const __m128i *)(src + 48));
        _mm_store_si128((__m128i *)(dst), a);
        _mm_store_si128((__m128i *)(dst + 16), b);
        _mm_store_si128((__m128i *)(dst + 32), c);
        _mm_store_si128((__m128i *)(dst + 48), d);
      }
    }
  }
  // Fewer than 64 bytes remain. A tail of 13 goes as 8 + 4 + 1, the bits of len choosing the last
  // moves.
  for (; len >= 8; src += 8, dst += 8, len -= 8) *(u64_any *)(dst) = *(const u64_any *)(src);
  if (len & 4) {
    *(u32_any *)(dst) = *(const u32_any *)(src);
    src += 4;
    dst += 4;
  }
  if (len & 2) {
    *(u16_any *)(dst) = *(const u16_any *)(src);
    src += 2;
    dst += 2;
  }
  if (len & 1) *dst = *src;
}
