/* The processor's floating-point control and status words. */
#include <math.h>
#include <string.h>
#include <xmmintrin.h>

#include "prim.h"

uint32_t prim_fp_get_mxcsr(void) { return _mm_getcsr(); }

/* Loading a value with a reserved bit set raises a general-protection fault, so value must hold
   only bits the processor supports. */
void prim_fp_set_mxcsr(uint32_t value) { _mm_setcsr(value); }

/* Returns the previous word so that the caller can restore it with prim_fp_set_mxcsr. */
uint32_t prim_fp_set_mxcsr_default(void) {
  const uint32_t old = _mm_getcsr();
  /* Masks all six exceptions, clears their flags and rounds to nearest. */
  _mm_setcsr(0x1F80);
  return old;
}

void prim_fp_replace_mxcsr(uint32_t value, uint32_t mask) {
  _mm_setcsr((_mm_getcsr() & ~mask) | (value & mask));
}

void prim_fp_set_mxcsr_rounding(uint32_t rounding) {
  const uint32_t old = _mm_getcsr();
  /* The rounding field is bits 13 and 14: rounding 3 turns 0x1F80 into 0x7F80. Higher bits of the
     argument are dropped, so 5 acts as 1. */
  const uint32_t want = (old & ~0x6000u) | ((rounding & 3u) << 13);
  if (want != old) _mm_setcsr(want);
}

uint16_t prim_fp_get_x87_control(void) {
  uint16_t cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

void prim_fp_set_x87_control(uint16_t cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }

/* Bits outside mask keep their old value, and the load is skipped when nothing changes. */
void prim_fp_replace_x87_control(uint16_t value, uint16_t mask) {
  const uint16_t old = prim_fp_get_x87_control();
  const uint16_t want = (uint16_t)((old & ~mask) | (value & mask));
  if (want != old) prim_fp_set_x87_control(want);
}

uint16_t prim_fp_get_x87_status(void) {
  uint16_t sw;
  __asm__ volatile("fnstsw %0" : "=m"(sw));
  return sw;
}

uint16_t prim_fp_get_x87_status_clear(void) {
  uint16_t sw;
  /* Store first, then clear: the caller gets the flags as they were before fnclex wiped them. */
  __asm__ volatile("fnstsw %0\n\tfnclex" : "=m"(sw));
  return sw;
}

/* x87 control word: exception masks in bits 0-5, precision in 8-9
 * (0 24-bit, 2 53-bit, 3 64-bit), rounding in 10-11, infinity in 12. */
uint32_t prim_fp_x87_control_to_flags(uint16_t cw) {
  uint32_t f = cw & PRIM_FP_EXCEPTIONS;
  switch ((cw >> 8) & 3) {
    case 0: f |= PRIM_FP_PREC_24; break;
    case 2: f |= PRIM_FP_PREC_53; break;
    /* The reserved encoding 1 also lands here, so converting it back gives 3. */
    default: f |= PRIM_FP_PREC_64; break;
  }
  /* Rounding moves from bits 10-11 to flag bits 8-9: cw 0x0E7F has precision 2 and rounding 3,
     which adds 0x300. */
  f |= (uint32_t)((cw >> 10) & 3) << 8;
  if (cw & 0x1000) f |= PRIM_FP_INF_AFFINE;
  return f;
}

uint16_t prim_fp_flags_to_x87_control(uint32_t flags) {
  uint16_t cw = (uint16_t)(flags & PRIM_FP_EXCEPTIONS);
  switch (flags & PRIM_FP_PREC_MASK) {
    /* 24-bit precision is encoded as 0, so there is nothing to set. */
    case PRIM_FP_PREC_24: break;
    case PRIM_FP_PREC_53: cw |= 2u << 8; break;
    default: cw |= 3u << 8; break;
  }
  cw |= (uint16_t)(((flags & PRIM_FP_ROUND_MASK) >> 8) << 10);
  if (flags & PRIM_FP_INF_AFFINE) cw |= 0x1000;
  return cw;
}

/* x87 status word: exception flags in bits 0-5, the same order. */
uint32_t prim_fp_x87_status_to_flags(uint16_t sw) { return sw & PRIM_FP_EXCEPTIONS; }

/* Only exception bits survive; the condition codes and stack top come out as zero. */
uint16_t prim_fp_flags_to_x87_status(uint32_t flags) { return (uint16_t)(flags & PRIM_FP_EXCEPTIONS); }

/* Bit 6 of the MXCSR mask that FXSAVE stores (bytes 28 to 31); a zero mask
 * means the default 0xFFBF, without it. */
int prim_fp_has_daz(void) {
  /* FXSAVE writes 512 bytes and faults on an address that is not 16-byte aligned. */
  unsigned char area[512] __attribute__((aligned(16)));
  memset(area, 0, sizeof area);
  __asm__ volatile("fxsave %0" : "=m"(area));
  uint32_t mask;
  memcpy(&mask, area + 28, 4);
  /* A zero mask needs no special case, since bit 6 is clear in 0xFFBF as well. */
  return (mask >> 6) & 1u;
}

int prim_fp_is_nan(double v) { return isnan(v) ? 1 : 0; }

int prim_fp_is_finite(double v) { return isfinite(v) ? 1 : 0; }
