/* Byte copy of non-overlapping ranges. Levels 3 and 4 carry level 2's
 * copy, which nothing calls there. */
#include <immintrin.h>
#include <stddef.h>

#include "prim_level.h"
#include "prim_runtime_state.h"

static void prim_copy_small(const Prim8u* s, Prim8u* d, size_t n) {
  for (size_t i = 0; i < n; ++i) d[i] = s[i];
}

#if PRIM_SLOT == 0

/* 16-byte stores in blocks of 128 after aligning the destination; streaming
 * when more than 128 KiB remain and exceed half the leaf-2 cache. */
static void prim_copy_bytes(const Prim8u* s, Prim8u* d, size_t n) {
  /* The wider path stores a whole 16 bytes at each end, so shorter ranges must go byte by byte. */
  if (n < 16) {
    prim_copy_small(s, d, n);
    return;
  }
  const Prim8u* const send = s + n;
  Prim8u* const dend = d + n;
  /* This unaligned store covers the up to 15 bytes skipped to reach alignment. For a destination
     ending in 5, head is 11, and bytes 11 to 15 are simply written twice with the same values. */
  _mm_storeu_si128((__m128i*)d, _mm_loadu_si128((const __m128i*)s));
  const size_t head = (16 - ((uintptr_t)d & 15)) & 15;
  s += head;
  d += head;
  size_t left = n - head;
  int stream = 0;
  if (left > 0x20000) {
    const int64_t cache = prim_cache_leaf2_large_bytes();
    /* A cache size of zero or less counts as unknown and keeps ordinary stores. */
    stream = cache > 0 && left > (size_t)cache / 2;
  }
  for (; left >= 128; left -= 128, s += 128, d += 128) {
    for (int k = 0; k < 128; k += 16) {
      const __m128i x = _mm_loadu_si128((const __m128i*)(s + k));
      if (stream)
        _mm_stream_si128((__m128i*)(d + k), x);
      else
        _mm_store_si128((__m128i*)(d + k), x);
    }
  }
  /* Streaming stores are weakly ordered; the fence makes them visible before any store that
     follows. */
  if (stream) _mm_sfence();
  for (; left >= 16; left -= 16, s += 16, d += 16)
    _mm_store_si128((__m128i*)d, _mm_loadu_si128((const __m128i*)s));
  /* The last 1 to 15 bytes are covered by 16 bytes ending exactly at the range's end. This
     overlaps bytes already copied and stays inside the range because n is at least 16. */
  if (left) _mm_storeu_si128((__m128i*)(dend - 16), _mm_loadu_si128((const __m128i*)(send - 16)));
}

#elif PRIM_SLOT == 1

/* Source misaligned by OFF (4, 8 or 12) against an aligned destination:
 * aligned loads joined by the byte-align instruction. Only aligned blocks
 * that lie wholly inside the source range are read. */
#define PRIM_COPY_ALIGNR(OFF)                                                   \
  static size_t prim_copy_alignr_##OFF(const Prim8u* s, Prim8u* d, size_t n) {       \
    const Prim8u* a = s + (16 - (OFF));                                         \
    size_t done = 0;                                                            \
    if (n < 16 - (OFF) + 32) return 0;                                          \
    _mm_store_si128((__m128i*)d, _mm_loadu_si128((const __m128i*)s));           \
    done = 16;                                                                  \
    __m128i prev = _mm_load_si128((const __m128i*)a);                           \
    while ((size_t)(a + 32 - s) <= n) {                                         \
      const __m128i next = _mm_load_si128((const __m128i*)(a + 16));            \
      _mm_store_si128((__m128i*)(d + done), _mm_alignr_epi8(next, prev, (OFF))); \
      prev = next;                                                              \
      a += 16;                                                                  \
      done += 16;                                                               \
    }                                                                           \
    return done;                                                                \
  }
/* The byte-align count must be a compile-time constant, hence one function per offset. With 4, the
   first aligned load is at s + 12, and joining it with the next block from byte 4 yields s + 16 to
   s + 31, which goes to d + 16. The result is the number of bytes done, or 0 when the range is too
   short. */
PRIM_COPY_ALIGNR(4)
PRIM_COPY_ALIGNR(8)
PRIM_COPY_ALIGNR(12)

static void prim_copy_blocks_up(const Prim8u* s, Prim8u* d, size_t blocks) {
  /* Both pointers must be 16-byte aligned, as the loads and stores here fault otherwise. */
  for (size_t i = 0; i < blocks; ++i, s += 64, d += 64)
    for (int k = 0; k < 64; k += 16)
      _mm_store_si128((__m128i*)(d + k), _mm_load_si128((const __m128i*)(s + k)));
}

static void prim_copy_blocks_down(const Prim8u* s, Prim8u* d, size_t blocks) {
  /* Testing before the decrement lets the unsigned index end at block 0 and makes zero blocks a
     no-op. */
  for (size_t i = blocks; i-- > 0;)
    for (int k = 48; k >= 0; k -= 16)
      _mm_store_si128((__m128i*)(d + 64 * i + k), _mm_load_si128((const __m128i*)(s + 64 * i + k)));
}

/* From 1 MiB and half the leaf-2 cache: chunks of 256 KiB whose source is
 * touched once per 64 bytes and then copied with streaming stores. */
static void prim_copy_streaming(const Prim8u* s, Prim8u* d, size_t n) {
  /* Chunks are cut to multiples of 64, so the destination stays aligned for streaming. For 262244
     bytes the chunks are 262144 and 64, and the last 36 bytes are copied singly. */
  while (n >= 64) {
    size_t chunk = n < 0x40000 ? n : 0x40000;
    chunk &= ~(size_t)63;
    /* The volatile read keeps the compiler from dropping a load whose value is unused. */
    for (size_t i = 0; i < chunk; i += 64) (void)*(const volatile Prim8u*)(s + i);
    for (size_t i = 0; i < chunk; i += 16)
      _mm_stream_si128((__m128i*)(d + i), _mm_loadu_si128((const __m128i*)(s + i)));
    s += chunk;
    d += chunk;
    n -= chunk;
  }
  _mm_sfence();
  prim_copy_small(s, d, n);
}

/* Aligns the destination first, then picks the method by size and by the source's remaining
   misalignment. Each method reports how far it got in done, and the shared loops at the end finish
   from there. */
static void prim_copy_bytes(const Prim8u* s, Prim8u* d, size_t n) {
  if (n < 64) {
    prim_copy_small(s, d, n);
    return;
  }
  const Prim8u* const send = s + n;
  Prim8u* const dend = d + n;
  _mm_storeu_si128((__m128i*)d, _mm_loadu_si128((const __m128i*)s));
  const size_t head = (16 - ((uintptr_t)d & 15)) & 15;
  s += head;
  d += head;
  size_t left = n - head;
  /* Tested before the alignment cases because the streaming copy loads unaligned and finishes the
     whole range, tail included. */
  if (left >= 0x100000) {
    const int64_t cache = prim_cache_leaf2_large_bytes();
    if (cache > 0 && left >= (size_t)cache / 2) {
      prim_copy_streaming(s, d, left);
      return;
    }
  }
  size_t done = 0;
  const unsigned off = (unsigned)((uintptr_t)s & 15);
  if (off == 0) {
    const size_t blocks = left / 64;
    /* Compares positions within a 4 KiB page. When the source is slightly ahead, a descending copy
       would load addresses whose low 12 bits match recent stores, which can stall the loads, so
       that case goes upwards. The second test catches the wrap: source offset 16 and destination
       offset 4080 give -4064, which is 32 ahead. */
    const long dpage = (long)((uintptr_t)s & 4095) - (long)((uintptr_t)d & 4095);
    if ((dpage > 0 && dpage <= 160) || dpage < -3936)
      prim_copy_blocks_up(s, d, blocks);
    else
      prim_copy_blocks_down(s, d, blocks);
    done = blocks * 64;
  } else if (off == 4) {
    done = prim_copy_alignr_4(s, d, left);
  } else if (off == 8) {
    done = prim_copy_alignr_8(s, d, left);
  } else if (off == 12) {
    done = prim_copy_alignr_12(s, d, left);
  }
  /* Offsets other than 0, 4, 8 and 12 arrive with done at 0 and are copied entirely here; the
     others leave only their remainder. */
  for (; left - done >= 16; done += 16)
    _mm_store_si128((__m128i*)(d + done), _mm_loadu_si128((const __m128i*)(s + done)));
  if (done < left)
    _mm_storeu_si128((__m128i*)(dend - 16), _mm_loadu_si128((const __m128i*)(send - 16)));
}

#else

/* Repeated string moves of unit bytes (8, 4, 2 or 1), direction flag cleared
 * and restored, red zone stepped over. */
#define PRIM_REP_MOVS(NAME, INSN)                                                \
  static void NAME(const Prim8u* s, Prim8u* d, size_t count) {                   \
    __asm__ volatile("lea -128(%%rsp), %%rsp\n\t"                                \
                     "pushfq\n\t"                                                \
                     "cld\n\t"                                                   \
                     "rep " INSN "\n\t"                                          \
                     "popfq\n\t"                                                 \
                     "lea 128(%%rsp), %%rsp"                                     \
                     : "+S"(s), "+D"(d), "+c"(count)                             \
                     :                                                           \
                     : "memory", "cc");                                          \
  }
/* The count is in units of the instruction, not bytes. The registers change only this function's
   parameters, so the caller's pointers still mark the start of the moved range. */
PRIM_REP_MOVS(prim_rep_movsq, "movsq")
PRIM_REP_MOVS(prim_rep_movsl, "movsl")
PRIM_REP_MOVS(prim_rep_movsw, "movsw")
PRIM_REP_MOVS(prim_rep_movsb, "movsb")

static void prim_copy_avx(const Prim8u* s, Prim8u* d, size_t n) {
  if (n < 32) {
    /* Two 16-byte moves that may overlap cover 16 to 31 bytes: for n = 20 they write bytes 0 to 15
       and 4 to 19. */
    if (n >= 16) {
      const __m128i a = _mm_loadu_si128((const __m128i*)s);
      const __m128i b = _mm_loadu_si128((const __m128i*)(s + n - 16));
      _mm_storeu_si128((__m128i*)d, a);
      _mm_storeu_si128((__m128i*)(d + n - 16), b);
    } else {
      prim_copy_small(s, d, n);
    }
    return;
  }
  const Prim8u* const send = s + n;
  Prim8u* const dend = d + n;
  _mm256_storeu_si256((__m256i*)d, _mm256_loadu_si256((const __m256i*)s));
  const size_t head = (32 - ((uintptr_t)d & 31)) & 31;
  s += head;
  d += head;
  size_t left = n - head;
  for (; left >= 32; left -= 32, s += 32, d += 32)
    _mm256_store_si256((__m256i*)d, _mm256_loadu_si256((const __m256i*)s));
  /* At least 32 bytes were requested, so stepping back 32 from the end never leaves the range. */
  if (left)
    _mm256_storeu_si256((__m256i*)(dend - 32), _mm256_loadu_si256((const __m256i*)(send - 32)));
}

static void prim_copy_bytes(const Prim8u* s, Prim8u* d, size_t n) {
  /* Below 32 KiB the vector loop is used; from there on, the repeated string move. */
  if (n < 0x8000) {
    prim_copy_avx(s, d, n);
    return;
  }
  /* Equal low address bits mean one head aligns both pointers. For addresses ending in 3 and B the
     difference ends in 8, so the unit is 8 and a head of 5 bytes aligns both. */
  const uintptr_t diff = (uintptr_t)s ^ (uintptr_t)d;
  size_t unit = 1;
  if ((diff & 7) == 0)
    unit = 8;
  else if ((diff & 3) == 0)
    unit = 4;
  else if ((diff & 1) == 0)
    unit = 2;
  const size_t head = (unit - ((uintptr_t)d & (unit - 1))) & (unit - 1);
  prim_copy_small(s, d, head);
  s += head;
  d += head;
  n -= head;
  const size_t units = n / unit;
  switch (unit) {
    case 8: prim_rep_movsq(s, d, units); break;
    case 4: prim_rep_movsl(s, d, units); break;
    case 2: prim_rep_movsw(s, d, units); break;
    default: prim_rep_movsb(s, d, units); break;
  }
  /* Fewer than unit bytes remain; with unit 1 there are none. */
  const size_t moved = units * unit;
  prim_copy_small(s + moved, d + moved, n - moved);
}

#endif

/* Rejects null pointers before looking at the length, so the copy routines can rely on at least
   one byte. */
PrimStatus PRIM_S(prim_vec_copy_8u)(const Prim8u* src, Prim8u* dst, int32_t n) {
  if (!src || !dst) return prim_err_null_ptr;
  if (n < 1) return prim_err_size;
  prim_copy_bytes(src, dst, (size_t)n);
  return prim_ok;
}
