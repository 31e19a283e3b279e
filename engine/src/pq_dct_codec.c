/* One-block wrappers over the codec's DCT routines. */
#include "pq_dct.h"

#include <string.h>

#include "pqlib.h"

#define PQ_IDCT_NONE ((pq_codec_idct_fn)0)

/* Indexed [M_h - 1][M_v - 1]: M_h columns by M_v rows of output. */
const pq_codec_idct_fn pq_idct_scaled_table[8][8] = {
    /* M_h = 1 */ {jpeg_idct_1x1, pq_jpeg_idct_1x2, PQ_IDCT_NONE, PQ_IDCT_NONE, PQ_IDCT_NONE,
                   PQ_IDCT_NONE, PQ_IDCT_NONE, PQ_IDCT_NONE},
    /* M_h = 2 */ {pq_jpeg_idct_2x1, pq_jpeg_idct_2x2, PQ_IDCT_NONE, pq_jpeg_idct_2x4,
                   PQ_IDCT_NONE, PQ_IDCT_NONE, PQ_IDCT_NONE, PQ_IDCT_NONE},
    /* M_h = 3 */ {PQ_IDCT_NONE, PQ_IDCT_NONE, jpeg_idct_3x3, PQ_IDCT_NONE, PQ_IDCT_NONE,
                   pq_jpeg_idct_3x6, PQ_IDCT_NONE, PQ_IDCT_NONE},
    /* M_h = 4 */ {PQ_IDCT_NONE, pq_jpeg_idct_4x2, PQ_IDCT_NONE, pq_jpeg_idct_4x4, PQ_IDCT_NONE,
                   PQ_IDCT_NONE, PQ_IDCT_NONE, pq_jpeg_idct_4x8},
    /* M_h = 5 */ {PQ_IDCT_NONE, PQ_IDCT_NONE, PQ_IDCT_NONE, PQ_IDCT_NONE, jpeg_idct_5x5,
                   PQ_IDCT_NONE, PQ_IDCT_NONE, PQ_IDCT_NONE},
    /* M_h = 6 */ {PQ_IDCT_NONE, PQ_IDCT_NONE, pq_jpeg_idct_6x3, PQ_IDCT_NONE, PQ_IDCT_NONE,
                   jpeg_idct_6x6, PQ_IDCT_NONE, PQ_IDCT_NONE},
    /* M_h = 7 */ {PQ_IDCT_NONE, PQ_IDCT_NONE, PQ_IDCT_NONE, PQ_IDCT_NONE, PQ_IDCT_NONE,
                   PQ_IDCT_NONE, jpeg_idct_7x7, PQ_IDCT_NONE},
    /* M_h = 8 */ {PQ_IDCT_NONE, PQ_IDCT_NONE, PQ_IDCT_NONE, pq_jpeg_idct_8x4, PQ_IDCT_NONE,
                   PQ_IDCT_NONE, PQ_IDCT_NONE, jpeg_idct_islow},
};

/* Runs one codec inverse DCT with unit multipliers on a temporary
 * decompressor. Keeps no object with a destructor: it arms a setjmp trap. */
static int pq_run_codec_idct(pq_codec_idct_fn idct, int16_t out[64], const int16_t coefs[64]) {
  struct jpeg_decompress_struct cinfo;
  struct pq_jpeg_error jerr;
  jpeg_component_info comp;
  /* Multipliers of 1 leave the coefficients as given, so the caller must pass them already
     dequantized. */
  pq_codec_idct_mult ones[DCTSIZE2];
  JCOEF block[DCTSIZE2];
  JSAMPLE samples[DCTSIZE][DCTSIZE];
  JSAMPROW rows[DCTSIZE];

  memset(out, 0, DCTSIZE2 * sizeof(int16_t));
  /* A zeroed record has a null mem, so the trap's jpeg_destroy_decompress has nothing to free if
     creation fails before the memory manager exists. */
  memset(&cinfo, 0, sizeof(cinfo));
  memset(&comp, 0, sizeof(comp));
  /* A scaled routine writes only its own corner of the samples; the rest must be 0 here to reach
     out as 0. */
  memset(samples, 0, sizeof(samples));
  for (int i = 0; i < DCTSIZE2; i++) {
    ones[i] = 1;
    block[i] = coefs[i];
  }
  for (int r = 0; r < DCTSIZE; r++) rows[r] = samples[r];
  comp.dct_table = ones;
  comp.DCT_scaled_size = DCTSIZE;

  /* The error manager and its trap must be in place before jpeg_create_decompress, which can
     itself take the error exit; creation keeps err while clearing the other fields. */
  cinfo.err = pq_jpeg_error_init(&jerr);
  if (setjmp(jerr.trap)) {
    jpeg_destroy_decompress(&cinfo);
    memset(out, 0, DCTSIZE2 * sizeof(int16_t));
    return -1;
  }
  jpeg_create_decompress(&cinfo);
  /* No header is read here, so the codec never builds this table itself. It needs the pools made
     by creation and must exist before the transform, which clamps through it. */
  pq_prepare_range_limit(&cinfo);
  (*idct)(&cinfo, &comp, block, rows, 0);
  jpeg_destroy_decompress(&cinfo);

  for (int r = 0; r < DCTSIZE; r++)
    for (int c = 0; c < DCTSIZE; c++) out[r * DCTSIZE + c] = samples[r][c];
  return 0;
}

int jreco_idct_scale_IJG(int16_t out[64], const int16_t coefs[64], long M_h, long M_v) {
  pq_codec_idct_fn idct = PQ_IDCT_NONE;
  /* The range test guards the index. M_h = 2, M_v = 4 picks entry [1][3], pq_jpeg_idct_2x4, while
     2 by 3 finds a null entry and is refused like an out-of-range size. */
  if (M_h >= 1 && M_h <= 8 && M_v >= 1 && M_v <= 8) idct = pq_idct_scaled_table[M_h - 1][M_v - 1];
  if (!idct) {
    pqlib_message(0, "jreco_idct_scale_IJG() Error!!! Illegal downscale [M_h,M_v]=[%ld,%ld]\n", M_h,
                  M_v);
    if (out) memset(out, 0, DCTSIZE2 * sizeof(int16_t));
    return -1;
  }
  if (!out || !coefs) return -1;
  return pq_run_codec_idct(idct, out, coefs);
}

int pq_idct_block(int16_t out[64], const int16_t coefs[64]) {
  if (!out || !coefs) return -1;
  return pq_run_codec_idct(jpeg_idct_islow, out, coefs);
}

void pq_fdct_block(int16_t out[64], const int16_t samples[64], int lowpass, int cols_kept,
                   int rows_kept) {
  JSAMPLE bytes[DCTSIZE2];
  short coefs[DCTSIZE2];
  /* Only the low byte is used, without clamping: 256 becomes 0 and -1 becomes 255. */
  for (int i = 0; i < DCTSIZE2; i++) bytes[i] = (JSAMPLE)(samples[i] & 0xFF);
  pq_jpeg_fdct_8x8(bytes, coefs);
  for (int r = 0; r < DCTSIZE; r++) {
    for (int c = 0; c < DCTSIZE; c++) {
      int keep = !lowpass || (r < rows_kept && c < cols_kept);
      /* The shift removes the codec's factor of 8. A flat block of 255 is 127 after centring, its
         DC leaves the codec as 64 * 127 = 8128, and 1016 is stored. Negative values round down: -9
         gives -2. */
      out[r * DCTSIZE + c] = keep ? (int16_t)(coefs[r * DCTSIZE + c] >> 3) : 0;
    }
  }
}
