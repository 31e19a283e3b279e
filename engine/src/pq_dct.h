/* DCT transforms of the engine: its integer 8x8 inverse DCT, one-block
 * wrappers over the codec's DCTs, and a floating-point N-point DCT pair. */
#ifndef PQ_DCT_H
#define PQ_DCT_H

#include <stdint.h>

#include "pq_codec.h"

#ifdef __cplusplus
extern "C" {
#endif

/* In place: 64 coefficients (row-major) become 64 samples 0..255. Any input
 * gives samples in range. Builds without SSE2 read the clip table of library
 * start. */
void pq_idct_8x8(int16_t block[64]);

/* [M_h - 1][M_v - 1]: the scaled inverse DCT giving M_h columns x M_v rows,
 * or null for a pair the codec layer does not support. */
extern const pq_codec_idct_fn pq_idct_scaled_table[8][8];

/* Output: the M_v x M_h samples in the top-left corner (value [8 * row +
 * column]), 0 elsewhere. 0, or -1 for an unsupported pair or a codec error
 * (logged; the output is then all 0). */
int jreco_idct_scale_IJG(int16_t out[64], const int16_t coefs[64], long M_h, long M_v);

/* The codec's accurate 8x8 inverse DCT of one block; 0, or -1 on a codec
 * error (output all 0). */
int pq_idct_block(int16_t out[64], const int16_t coefs[64]);

/* The forward DCT of the low bytes of `samples`, true scale. With `lowpass`
 * set only rows 0..rows_kept-1 and columns 0..cols_kept-1 are kept. */
void pq_fdct_block(int16_t out[64], const int16_t samples[64], int lowpass, int cols_kept,
                   int rows_kept);

enum { PQ_DCT_BASIS_MAX = 8 };

typedef struct pq_dct_basis {
  int n;             /* cached size; 0 before the first build */
  unsigned builds;   /* how often a basis was computed */
  double C[PQ_DCT_BASIS_MAX][PQ_DCT_BASIS_MAX];  /* orthonormal DCT-II, C[i][j] */
  double Ct[PQ_DCT_BASIS_MAX][PQ_DCT_BASIS_MAX]; /* its transpose */
} pq_dct_basis;

/* Builds the process-wide basis for n unless n is the cached size. 0, or -1
 * (nothing changes) for n above 8. n below 1 caches n and builds nothing. */
int pq_dct_basis_init(int n);
const pq_dct_basis *pq_dct_basis_get(void);

/* n x n transforms with the cached basis over rows of ints; nothing happens
 * without a basis. Forward: samples level-shifted by 128, results rounded
 * half away from zero. Inverse: +128, clamped to 0..255. */
void pq_fdct_float(int **in, int **out);
void pq_idct_float(int **in, int **out);

/* Builds the codec's sample range-limit table in the decompressor's image
 * pool and points `sample_range_limit` at it; the codec's inverse DCTs read
 * it. A codec allocation failure takes the decompressor's error exit.
 * 0, or -1 for a null decompressor. */
int pq_prepare_range_limit(j_decompress_ptr cinfo);

#ifdef __cplusplus
}
#endif

#endif
