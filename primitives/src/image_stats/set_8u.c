// 8-bit region fill, compiled once per level (PRIM_SLOT 0..4).
// Large fills that would not fit the largest cache use non-temporal stores,
// so that clearing a big map does not evict the caller's working data.
#include <immintrin.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "prim_level.h"

#include "set_8u_levels.h"

// Streaming pays off only for fills at least as large as the largest cache.
static bool fill_streams(int64_t n, int64_t threshold)
{
  // Fills up to the threshold return here without asking for the cache size. A query that ends in
  // any status but prim_ok also selects ordinary stores, because its size is not usable.
  if (n <= threshold) return false;
  int32_t cacheBytes = 0;
  return prim_cache_size(&cacheBytes) == prim_ok && n >= cacheBytes;
}

#if PRIM_SLOT <= 2

// Writes 16 bytes at a time and then single bytes, never past p + len; a length of 0 writes
// nothing. The kernel below uses it for runs under 64 bytes and for what its 64-byte loop leaves.
static void fill_short(uint8_t *p, int64_t len, __m128i v, uint8_t value)
{
  while (len >= 16) {
    _mm_storeu_si128((__m128i *)(p), v);
    p += 16;
    len -= 16;
  }
  while (len > 0) {
    *p++ = value;
    --len;
  }
}

static void PRIM_S(prim_set_8u_kernel)(uint8_t value, uint8_t *p, int64_t len, bool stream)
{
  const __m128i v = _mm_set1_epi8((char)(value));
  if (len < 64) {
    fill_short(p, len, v, value);
    return;
  }
  const uintptr_t mis = (uintptr_t)(p) & 15;
  // One unaligned store covers the start, then p moves only to the next 16-byte boundary: with mis
  // = 5 it advances 11 bytes, and the 5 bytes written twice get the same value. The 64-byte
  // minimum above keeps this store inside the run. The stores in both loops below fault on an
  // address that is not 16-byte aligned.
  if (mis != 0) {
    _mm_storeu_si128((__m128i *)(p), v);
    p += 16 - mis;
    len -= (int64_t)(16 - mis);
  }
  if (stream) {
    for (; len >= 64; p += 64, len -= 64) {
      _mm_stream_si128((__m128i *)(p), v);
      _mm_stream_si128((__m128i *)(p + 16), v);
      _mm_stream_si128((__m128i *)(p + 32), v);
      _mm_stream_si128((__m128i *)(p + 48), v);
    }
    // Streaming stores are weakly ordered; the fence puts them ahead of any store that follows.
    _mm_sfence();
  } else {
    for (; len >= 64; p += 64, len -= 64) {
      _mm_store_si128((__m128i *)(p), v);
      _mm_store_si128((__m128i *)(p + 16), v);
      _mm_store_si128((__m128i *)(p + 32), v);
      _mm_store_si128((__m128i *)(p + 48), v);
    }
  }
  fill_short(p, len, v, value);
}

PrimStatus PRIM_S(prim_set_8u)(uint8_t value, uint8_t *dst, int32_t dstStep, PrimSize roi)
{
  if (dst == NULL) return prim_err_null_ptr;
  if (roi.width < 1) return prim_err_size;
  if (roi.height < 1) return prim_err_size;

  const int64_t n = (int64_t)(roi.width) * roi.height;
  const bool stream = fill_streams(n, 0x80000);
  // Without padding between rows the region is one run of n bytes. Otherwise each row is filled
  // alone, so the bytes between rows stay untouched.
  if (dstStep == roi.width) {
    PRIM_S(prim_set_8u_kernel)(value, dst, n, stream);
    return prim_ok;
  }
  for (int32_t y = 0; y < roi.height; ++y)
    PRIM_S(prim_set_8u_kernel)(value, dst + (int64_t)(y) * dstStep, roi.width, stream);
  return prim_ok;
}

#else  // levels 3 and 4: 32-byte stores, head to a 64-byte boundary

// Number of significant bits, 0 for 0. A product is below 2 to the sum of its factors' bit
// lengths: 1920 and 1080 take 11 bits each, so their product is below 2^22.
static int bit_length(uint32_t v)
{
  int bits = 0;
  for (; v != 0; v >>= 1) ++bits;
  return bits;
}

static void fill_row(uint8_t *p, int64_t len, uint8_t value, __m256i v, bool stream)
{
  const __m128i v16 = _mm256_castsi256_si128(v);
  int64_t head = 0;
  const uintptr_t mis = (uintptr_t)(p) & 63;
  if (mis != 0) {
    head = (int64_t)(64 - mis);
    // A run that ends before the boundary is written wholly by the head; blocks and tail are then
    // 0, so no aligned store runs.
    if (head > len) head = len;
    // head is at most 63, so its bits pick store sizes that add up to it. For mis = 27 an
    // unclamped head is 37, written as 1, 4 and 32 bytes, which moves p from offset 27 to 28, 32
    // and 64.
    if (head & 1) { *p = value; p += 1; }
    if (head & 2) { _mm_storeu_si16(p, v16); p += 2; }
    if (head & 4) { _mm_storeu_si32(p, v16); p += 4; }
    if (head & 8) { _mm_storeu_si64(p, v16); p += 8; }
    if (head & 16) { _mm_storeu_si128((__m128i *)(p), v16); p += 16; }
    if (head & 32) { _mm256_storeu_si256((__m256i *)(p), v); p += 32; }
  }
  int64_t blocks = (len - head) / 64;
  const int64_t tail = (len - head) % 64;
  if (stream) {
    for (; blocks >= 2; blocks -= 2, p += 128) {
      _mm256_stream_si256((__m256i *)(p), v);
      _mm256_stream_si256((__m256i *)(p + 32), v);
      _mm256_stream_si256((__m256i *)(p + 64), v);
      _mm256_stream_si256((__m256i *)(p + 96), v);
    }
    if (blocks) {
      _mm256_stream_si256((__m256i *)(p), v);
      _mm256_stream_si256((__m256i *)(p + 32), v);
      p += 64;
    }
  } else {
    for (; blocks >= 2; blocks -= 2, p += 128) {
      _mm256_store_si256((__m256i *)(p), v);
      _mm256_store_si256((__m256i *)(p + 32), v);
      _mm256_store_si256((__m256i *)(p + 64), v);
      _mm256_store_si256((__m256i *)(p + 96), v);
    }
    if (blocks) {
      _mm256_store_si256((__m256i *)(p), v);
      _mm256_store_si256((__m256i *)(p + 32), v);
      p += 64;
    }
  }
  if (tail & 32) { _mm256_storeu_si256((__m256i *)(p), v); p += 32; }
  if (tail & 16) { _mm_storeu_si128((__m128i *)(p), v16); p += 16; }
  if (tail & 8) { _mm_storeu_si64(p, v16); p += 8; }
  if (tail & 4) { _mm_storeu_si32(p, v16); p += 4; }
  if (tail & 2) { _mm_storeu_si16(p, v16); p += 2; }
  if (tail & 1) *p = value;
}

static void PRIM_S(prim_set_8u_kernel)(uint8_t value, uint8_t *dst, int32_t dstStep, PrimSize roi)
{
  const __m256i v = _mm256_set1_epi8((char)(value));
  // Regions whose pixel count may not fit 31 bits are filled row by row and always stream.
  const bool small = bit_length((uint32_t)(roi.width)) + bit_length((uint32_t)(roi.height)) < 32;
  const int64_t n = (int64_t)(roi.width) * roi.height;
  const bool stream = small ? fill_streams(n, 0x600000) : true;
  if (small && dstStep == roi.width) {
    fill_row(dst, n, value, v, stream);
  } else {
    for (int32_t y = 0; y < roi.height; ++y)
      fill_row(dst + (int64_t)(y) * dstStep, roi.width, value, v, stream);
  }
  // One fence after the last row serves the whole region, since fill_row issues none.
  if (stream) _mm_sfence();
}

PrimStatus PRIM_S(prim_set_8u)(uint8_t value, uint8_t *dst, int32_t dstStep, PrimSize roi)
{
  if (dst == NULL) return prim_err_null_ptr;
  if (roi.width < 1) return prim_err_size;
  if (roi.height < 1) return prim_err_size;
  PRIM_S(prim_set_8u_kernel)(value, dst, dstStep, roi);
  return prim_ok;
}

#endif
