/* Kernels of the resize step over one component's 8-bit plane (row-major,
 * rows back to back): resampling to an exact size, DCT-domain low-pass and
 * halving passes, and the conversion of a plane into 8x8 coefficient blocks. */
#ifndef PQ_RESAMPLE_H
#define PQ_RESAMPLE_H

#include <stdint.h>

#include <stddef.h>
#include <stdio.h>

#include <jpeglib.h>

#include "pq_codec.h"
#include "pq_resize_plan.h"

#ifdef __cplusplus
extern "C" {
#endif

struct pqtrans;

/* Per axis: an integer ratio in / out of 2 averages two neighbours, anything
 * else takes the sample at the same index (the last one beyond the source). */
void BL_x2_color_component(uint8_t* dst, const uint8_t* src, long in_w, long in_h, long out_w,
                           long out_h);

void bilinear_resize(uint8_t* dst, const uint8_t* src, double in_w, double in_h, double out_w,
                     double out_h);

/* Lanczos resize through MagickCore, or through our own resampler for planes
 * beyond its limits. 0; 30 when MagickCore ran out of memory or resources;
 * 13 for any other failure or bad sizes. The destination is always written:
 * on failure it is filled by the bilinear resampler. */
int resize_lanczos_image(const uint8_t* src, uint8_t* dst, long in_w, long in_h, long out_w,
                         long out_h);

/* Our own separable Lanczos (a = 3) resampler. 0, or 13 for bad sizes, 30
 * when its work memory cannot be had. */
int pq_lanczos_resize_own(const uint8_t* src, uint8_t* dst, long in_w, long in_h, long out_w,
                          long out_h);

/* 1 when MagickCore takes a plane of this size under its current limits. */
int pq_magick_accepts(long width, long height);

/* Starts MagickCore once per process; safe from any thread. */
void pq_magick_start(void);

void fdct_lpf_idct_component(uint8_t* plane, long width, long height, int isLPF, int M_h_LPF,
                             int M_v_LPF);

/* In place; 0, or -1 (the plane unchanged) when the work plane cannot be had
 * or the stages do not fit the plane. */
int multi_stage_fdct_idct(uint8_t* plane, long width, long height, int num_div_h, int num_div_v,
                          int first_h, int first_v, int comp_index, const dct_ds* plan);

/* The plane (width x height) as wib x hib blocks, the last row and column
 * repeated past the plane's edge. With `qtable` each coefficient is divided
 * by its entry (natural order) and rounded half away from zero. */
void pq_fdct_plane(int16_t* coefs, const uint8_t* plane, long width, long height, long wib,
                   long hib, const UINT16* qtable);

/* The component's target plane into its output coefficients, quantized with
 * the source table when the plan keeps it quantized. 0, or -1 with error 2. */
int fdct_color_component(struct pqtrans* ctx, int16_t* coefs, const uint8_t* plane,
                         int comp_index, const struct jpeg_decompress_struct* src,
                         const dct_ds* plan);

/* A codec scaled inverse DCT that runs without a decompressor of its own:
 * a fixed range-limit table and the 16-bit multipliers of one table. */
typedef struct pq_idct_runner {
  struct jpeg_decompress_struct cinfo;
  jpeg_component_info comp;
  pq_codec_idct_mult mult[DCTSIZE2];
  JSAMPLE range[5 * (MAXJSAMPLE + 1) + CENTERJSAMPLE];
} pq_idct_runner;

/* `quantval` null: unit multipliers. Values above 32767 saturate. */
void pq_idct_runner_init(pq_idct_runner* r, const UINT16* quantval);

/* The M_v rows x M_h columns of one block into the top-left corner of
 * `out` (row step 8). -1 for a pair without a transform. */
int pq_idct_runner_block(pq_idct_runner* r, const JCOEF* coefs, int M_h, int M_v,
                         uint8_t out[DCTSIZE2]);

#ifdef __cplusplus
}
#endif

#endif
