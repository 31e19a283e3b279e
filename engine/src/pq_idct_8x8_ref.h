/* The two builds of the engine's integer 8x8 inverse DCT, for its tests and
 * benchmark: pq_idct_8x8 takes the vector one where the compiler targets SSE2
 * (every x86-64), the scalar one elsewhere. Both give the same samples for
 * every block. */
#ifndef PQ_IDCT_8X8_REF_H
#define PQ_IDCT_8X8_REF_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* 64-bit scalar arithmetic; reads the clip table of library start. */
void pq_idct_8x8_scalar(int16_t block[64]);

/* 1 when pq_idct_8x8_vector exists in this build. */
int pq_idct_8x8_has_vector(void);

/* SSE2; needs no table. Where the build has no vector path it is the scalar
 * one. */
void pq_idct_8x8_vector(int16_t block[64]);

#ifdef __cplusplus
}
#endif

#endif
