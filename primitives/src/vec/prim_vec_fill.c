/* Zero and byte fill. The store pattern (heads, aligned blocks, streaming)
 * only changes speed: every path writes exactly the bytes named. */
#include <immintrin.h>
#include <stddef.h>

#include "prim_level.h"
#include "prim_runtime_state.h"

#if PRIM_SLOT <= 1

/* 16-byte stores in blocks of 64 after aligning the destination; streaming
 * stores when more than 512 KiB remain and the leaf-2 cache is no larger. */
static void prim_fill_bytes(Prim8u* d, size_t n, int value) {
  if (n < 16) {
    for (size_t i = 0; i < n; ++i) d[i] = (Prim8u)value;
    return;
  }
  const __m128i v = _mm_set1_epi8((char)value);
  Prim8u* const end = d + n;
  _mm_storeu_si128((__m128i*)d, v);
  d += (16 - ((uintptr_t)d & 15)) & 15;
  size_t left = (size_t)(end - d);
  int stream = 0;
  if (left > 0x80000) {
    const int64_t cache = prim_cache_leaf2_large_bytes();
    stream = cache > 0 && (size_t)cache <= left;
  }
  if (stream) {
    for (; left >= 64; left -= 64, d += 64) {
      _mm_stream_si128((__m128i*)d, v);
      _mm_stream_si128((__m128i*)(d + 16), v);
      _mm_stream_si128((__m128i*)(d + 32), v);
      _mm_stream_si128((__m128i*)(d + 48), v);
    }
    _mm_sfence();
  } else {
    for (; left >= 64; left -= 64, d += 64) {
      _mm_store_si128((__m128i*)d, v);
      _mm_store_si128((__m128i*)(d + 16), v);
      _mm_store_si128((__m128i*)(d + 32), v);
      _mm_store_si128((__m128i*)(d + 48), v);
    }
  }
  for (; left >= 16; left -= 16, d += 16) _mm_store_si128((__m128i*)d, v);
  if (left) _mm_storeu_si128((__m128i*)(end - 16), v);
}

static void prim_zero_bytes(Prim8u* d, size_t n, size_t avx_limit) {
  (void)avx_limit;
  prim_fill_bytes(d, n, 0);
}

#else

/* 256-bit stores: one unaligned head, aligned blocks, one unaligned tail. */
static void prim_fill_avx(Prim8u* d, size_t n, int value) {
  if (n < 32) {
    if (n >= 16) {
      const __m128i v = _mm_set1_epi8((char)value);
      _mm_storeu_si128((__m128i*)d, v);
      _mm_storeu_si128((__m128i*)(d + n - 16), v);
    } else {
      for (size_t i = 0; i < n; ++i) d[i] = (Prim8u)value;
    }
    return;
  }
  const __m256i v = _mm256_set1_epi8((char)value);
  Prim8u* const end = d + n;
  _mm256_storeu_si256((__m256i*)d, v);
  d += (32 - ((uintptr_t)d & 31)) & 31;
  size_t left = (size_t)(end - d);
  for (; left >= 128; left -= 128, d += 128) {
    _mm256_store_si256((__m256i*)d, v);
    _mm256_store_si256((__m256i*)(d + 32), v);
    _mm256_store_si256((__m256i*)(d + 64), v);
    _mm256_store_si256((__m256i*)(d + 96), v);
  }
  for (; left >= 32; left -= 32, d += 32) _mm256_store_si256((__m256i*)d, v);
  if (left) _mm256_storeu_si256((__m256i*)(end - 32), v);
}

/* The processor's repeated byte store, with the direction flag cleared and
 * restored. The red zone is stepped over before the flags are pushed. */
static void prim_rep_stosb(Prim8u* d, size_t n, int value) {
  __asm__ volatile(
      "lea -128(%%rsp), %%rsp\n\t"
      "pushfq\n\t"
      "cld\n\t"
      "rep stosb\n\t"
      "popfq\n\t"
      "lea 128(%%rsp), %%rsp"
      : "+D"(d), "+c"(n)
      : "a"(value)
      : "memory", "cc");
}

static void prim_zero_bytes(Prim8u* d, size_t n, size_t avx_limit) {
  if (n <= avx_limit)
    prim_fill_avx(d, n, 0);
  else
    prim_rep_stosb(d, n, 0);
}

#endif

PrimStatus PRIM_S(prim_vec_zero_8u)(Prim8u* dst, int32_t n) {
  if (!dst) return prim_err_null_ptr;
  if (n < 1) return prim_err_size;
  prim_zero_bytes(dst, (size_t)n, 0x8000);
  return prim_ok;
}

PrimStatus PRIM_S(prim_vec_zero_16s)(Prim16s* dst, int32_t n) {
  if (!dst) return prim_err_null_ptr;
  if (n < 1) return prim_err_size;
  prim_zero_bytes((Prim8u*)dst, (size_t)n * 2u, 0x200000);
  return prim_ok;
}

PrimStatus PRIM_S(prim_vec_zero_32s)(Prim32s* dst, int32_t n) {
  if (!dst) return prim_err_null_ptr;
  if (n < 1) return prim_err_size;
  prim_zero_bytes((Prim8u*)dst, (size_t)n * 4u, 0x200000);
  return prim_ok;
}

#if PRIM_SLOT <= 1

PrimStatus PRIM_S(prim_vec_set_8u)(int32_t value, Prim8u* dst, int32_t n) {
  if (!dst) return prim_err_null_ptr;
  if (n < 1) return prim_err_size;
  prim_fill_bytes(dst, (size_t)n, value & 0xFF);
  return prim_ok;
}

#else

/* Levels 3 and 4 carry level 2's byte fill, which nothing calls there.
 * Above 2 MiB and beyond the cache: 64 ordinary bytes, then streaming 32-byte
 * stores from the next 64-byte boundary, one streaming 16-byte store, and the
 * last bytes below 16 ordinary. */
static void prim_set_streaming(Prim8u* d, size_t n, int value) {
  const __m256i v = _mm256_set1_epi8((char)value);
  Prim8u* const end = d + n;
  _mm256_storeu_si256((__m256i*)d, v);
  _mm256_storeu_si256((__m256i*)(d + 32), v);
  d = (Prim8u*)(((uintptr_t)d + 64) & ~(uintptr_t)63);
  size_t left = (size_t)(end - d);
  for (; left >= 32; left -= 32, d += 32) _mm256_stream_si256((__m256i*)d, v);
  if (left >= 16) {
    _mm_stream_si128((__m128i*)d, _mm256_castsi256_si128(v));
    d += 16;
    left -= 16;
  }
  _mm_sfence();
  for (size_t i = 0; i < left; ++i) d[i] = (Prim8u)value;
}

PrimStatus PRIM_S(prim_vec_set_8u)(int32_t value, Prim8u* dst, int32_t n) {
  if (!dst) return prim_err_null_ptr;
  if (n < 1) return prim_err_size;
  value &= 0xFF;
  if (n > 0x200000) {
    int32_t cache = 0;
    if (prim_cache_size(&cache) == prim_ok && cache > 0 && n > cache) {
      prim_set_streaming(dst, (size_t)n, value);
      return prim_ok;
    }
  }
  prim_fill_avx(dst, (size_t)n, value);
  return prim_ok;
}

#endif
