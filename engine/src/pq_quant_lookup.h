/* Process-wide quantization lookup: x / q rounded half away from zero. */
#ifndef PQ_QUANT_LOOKUP_H
#define PQ_QUANT_LOOKUP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  PQ_QUANT_LOOKUP_MIN_X = -1024,
  PQ_QUANT_LOOKUP_MAX_X = 1023,
  PQ_QUANT_LOOKUP_MAX_Q = 100
};

/* [x + 1024][q - 1]; read-only once built. */
extern int16_t pq_quant_lookup[2048][100];

void pq_build_quant_lookup(void);

/* Builds the lookup before its first reader, once per process; safe from any thread. Most runs
 * never quantize through it, so its 400 KB are only made resident when needed. */
void pq_quant_lookup_ready(void);

/* The same rounding computed directly, for any x and q >= 1. */
int pq_quant_divide(int x, int q);

#ifdef __cplusplus
}
#endif

#endif
