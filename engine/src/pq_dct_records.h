/* DCT header and per-component coefficient records, shared by the transcoder context,
 * the table files, the resize step and the search. */
#ifndef PQ_DCT_RECORDS_H
#define PQ_DCT_RECORDS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { PQ_DCT_MAX_COMPONENTS = 12 };

typedef struct pq_dct_header {
  int hdrSize;
  int imW;
  int imH;
  int colorSpace;
  int numComponents;
  int compWidth[4];  /* per component, pixels */
  int compHeight[4]; /* per component, pixels */
} pq_dct_header;

/* Planes hold height_in_blocks x width_in_blocks blocks of 64 coefficients, block rows
 * top to bottom, coefficients of a block in row-major order. */
typedef struct pq_dct_component {
  int hdrSize;
  int height_in_blocks;
  int width_in_blocks;
  int height_in_pixels;
  int width_in_pixels;
  int quant_tbl_no;
  int dc_tbl_no;
  int ac_tbl_no;
  int h_samp_factor;
  int v_samp_factor;
  int16_t* extraPlane; /* released together with iqPlane; the table files never touch it */
  int16_t* iqPlane;    /* dequantized coefficients */
  int16_t* dctPlane;   /* quantized coefficients, as the DCT table file carries them */
} pq_dct_component;

#ifdef __cplusplus
}
#endif

#endif
