/* Vector kernels of the same families that no code of the system calls. */
#include <immintrin.h>
#include <stddef.h>

#include "prim_level.h"

#if PRIM_SLOT <= 2

/* Smallest (largest) value and the index of its first occurrence. */
PrimStatus PRIM_S(prim_vec_min_index_32s)(const Prim32s* src, int32_t n, Prim32s* min,
                                          int32_t* index) {
  if (!src || !min || !index) return prim_err_null_ptr;
  if (n < 1) return prim_err_size;
  int32_t best = 0;
  /* Only a strictly smaller value moves the index, so ties keep the earliest: for 5, 2, 2 the
     index is 1. Starting at element 0 is valid because n is at least 1. */
  for (int32_t i = 1; i < n; ++i)
    if (src[i] < src[best]) best = i;
  *min = src[best];
  *index = best;
  return prim_ok;
}

PrimStatus PRIM_S(prim_vec_max_index_32s)(const Prim32s* src, int32_t n, Prim32s* max,
                                          int32_t* index) {
  if (!src || !max || !index) return prim_err_null_ptr;
  if (n < 1) return prim_err_size;
  int32_t best = 0;
  /* Strictly greater, so the earliest of equal maxima is kept here too. */
  for (int32_t i = 1; i < n; ++i)
    if (src[i] > src[best]) best = i;
  *max = src[best];
  *index = best;
  return prim_ok;
}

#endif

#if PRIM_SLOT >= 2

/* 256-bit stores of a repeated element; bytes is a multiple of the element. */
static void prim_store_pattern(Prim8u* d, size_t bytes, __m256i v, size_t unit) {
  /* The full stores leave i at a multiple of 32, hence on an element boundary, so the tail can
     restart the pattern from its first byte. Ten 32-bit elements take one 32-byte store and then
     two elements of 4 bytes. */
  size_t i = 0;
  for (; i + 32 <= bytes; i += 32) _mm256_storeu_si256((__m256i*)(d + i), v);
  const Prim8u* lane = (const Prim8u*)&v;
  for (; i < bytes; i += unit)
    for (size_t b = 0; b < unit; ++b) d[i + b] = lane[b];
}

/* The element count is widened before it is multiplied by the element size, so the byte count
   cannot overflow 32 bits. */
PrimStatus PRIM_S(prim_vec_set_32s)(Prim32s value, Prim32s* dst, int32_t n) {
  if (!dst) return prim_err_null_ptr;
  if (n < 1) return prim_err_size;
  prim_store_pattern((Prim8u*)dst, (size_t)n * 4u, _mm256_set1_epi32(value), 4);
  return prim_ok;
}

PrimStatus PRIM_S(prim_vec_set_16s)(Prim16s value, Prim16s* dst, int32_t n) {
  if (!dst) return prim_err_null_ptr;
  if (n < 1) return prim_err_size;
  prim_store_pattern((Prim8u*)dst, (size_t)n * 2u, _mm256_set1_epi16(value), 2);
  return prim_ok;
}

#endif

#if PRIM_SLOT == 0

/* Works in place: srcDst supplies one operand and receives the smaller of each pair. Full vectors
   go first, and the scalar loop takes the last 0 to 15 elements. */
PrimStatus prim_vec_min_every_8u_s0(const Prim8u* src, Prim8u* srcDst, int32_t n) {
  if (!src || !srcDst) return prim_err_null_ptr;
  if (n < 1) return prim_err_size;
  const size_t count = (size_t)n;
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i a = _mm_loadu_si128((const __m128i*)(src + i));
    const __m128i b = _mm_loadu_si128((const __m128i*)(srcDst + i));
    _mm_storeu_si128((__m128i*)(srcDst + i), _mm_min_epu8(a, b));
  }
  for (; i < count; ++i)
    if (src[i] < srcDst[i]) srcDst[i] = src[i];
  return prim_ok;
}

/* SSE2 has no unsigned 16-bit min or max; a saturating difference gives both. */
PrimStatus prim_vec_min_every_16u_s0(const Prim16u* src, Prim16u* srcDst, int32_t n) {
  if (!src || !srcDst) return prim_err_null_ptr;
  if (n < 1) return prim_err_size;
  const size_t count = (size_t)n;
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i a = _mm_loadu_si128((const __m128i*)(src + i));
    const __m128i b = _mm_loadu_si128((const __m128i*)(srcDst + i));
    /* The saturating difference is b - a where b is larger and 0 elsewhere. For b = 9 and a = 4
       this gives 9 - 5 = 4; for b = 4 and a = 9 it gives 4 - 0 = 4. */
    _mm_storeu_si128((__m128i*)(srcDst + i), _mm_sub_epi16(b, _mm_subs_epu16(b, a)));
  }
  for (; i < count; ++i)
    if (src[i] < srcDst[i]) srcDst[i] = src[i];
  return prim_ok;
}

PrimStatus prim_vec_max_every_16u_s0(const Prim16u* src, Prim16u* srcDst, int32_t n) {
  if (!src || !srcDst) return prim_err_null_ptr;
  if (n < 1) return prim_err_size;
  const size_t count = (size_t)n;
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i a = _mm_loadu_si128((const __m128i*)(src + i));
    const __m128i b = _mm_loadu_si128((const __m128i*)(srcDst + i));
    /* Adds to b only what a exceeds it by: a = 9 and b = 4 give 4 + 5 = 9. The sum is always one
       of the two inputs, so it cannot wrap. */
    _mm_storeu_si128((__m128i*)(srcDst + i), _mm_add_epi16(b, _mm_subs_epu16(a, b)));
  }
  for (; i < count; ++i)
    if (src[i] > srcDst[i]) srcDst[i] = src[i];
  return prim_ok;
}

/* |-32768| counts as 32767. */
PrimStatus prim_vec_min_abs_16s_s0(const Prim16s* src, int32_t n, Prim16s* min) {
  if (!src || !min) return prim_err_null_ptr;
  if (n < 1) return prim_err_size;
  /* The largest magnitude the clamp lets through, so an array holding nothing but -32768 yields
     32767. */
  int32_t best = 32767;
  for (int32_t i = 0; i < n; ++i) {
    /* Negated in 32 bits because 32768 does not fit in 16. The clamp then keeps the result within
       the output type. */
    int32_t a = src[i] < 0 ? -(int32_t)src[i] : src[i];
    if (a > 32767) a = 32767;
    if (a < best) best = a;
  }
  *min = (Prim16s)best;
  return prim_ok;
}

/* Keeps separate running minima and maxima per lane, then folds the lanes and finishes with single
   elements. Both outputs are written only at the end, after the whole source has been read. */
PrimStatus prim_vec_min_max_16s_s0(const Prim16s* src, int32_t n, Prim16s* min, Prim16s* max) {
  if (!src || !min || !max) return prim_err_null_ptr;
  if (n < 1) return prim_err_size;
  const size_t count = (size_t)n;
  /* Seeds the scalar loop when there are fewer than 8 elements; otherwise the folded lanes replace
     both values. */
  Prim16s lo = src[0], hi = src[0];
  size_t i = 0;
  if (count >= 8) {
    __m128i vlo = _mm_loadu_si128((const __m128i*)src), vhi = vlo;
    /* Leaves i at the first element no vector has covered. For 19 elements the vectors take 0 to
       15 and the scalar loop takes 16 to 18. */
    for (i = 8; i + 8 <= count; i += 8) {
      const __m128i x = _mm_loadu_si128((const __m128i*)(src + i));
      vlo = _mm_min_epi16(vlo, x);
      vhi = _mm_max_epi16(vhi, x);
    }
    Prim16s l[8], h[8];
    _mm_storeu_si128((__m128i*)l, vlo);
    _mm_storeu_si128((__m128i*)h, vhi);
    lo = l[0];
    hi = h[0];
    for (int k = 1; k < 8; ++k) {
      if (l[k] < lo) lo = l[k];
      if (h[k] > hi) hi = h[k];
    }
  }
  for (; i < count; ++i) {
    if (src[i] < lo) lo = src[i];
    if (src[i] > hi) hi = src[i];
  }
  *min = lo;
  *max = hi;
  return prim_ok;
}

#endif
