/* Decompressor set-up the engine expects of the codec, and its forward DCT. */
#include "pq_codec.h"

#include <stdint.h>

void pq_jpeg_core_output_dimensions(j_decompress_ptr cinfo) {
  if (!cinfo) return;
  uint64_t num = cinfo->scale_num;
  uint64_t den = cinfo->scale_denom;
  /* A zero denominator counts as scale 1/1, for which the loop below stops at n = 8. */
  if (den == 0) num = den = 1;
  /* The smallest n/8 with n/8 >= scale_num/scale_denom, at most 16/8. */
  int n = 1;
  while (n < 16 && num * DCTSIZE > den * (uint64_t)n) n++;
  /* Rounds up so that a partial last column still counts: width 101 with n = 4 gives 404 / 8,
     stored as 51. */
  cinfo->output_width = (JDIMENSION)jdiv_round_up((long)cinfo->image_width * n, DCTSIZE);
  cinfo->output_height = (JDIMENSION)jdiv_round_up((long)cinfo->image_height * n, DCTSIZE);
  cinfo->min_DCT_scaled_size = n;
  if (cinfo->comp_info) {
    for (int ci = 0; ci < cinfo->num_components; ci++) cinfo->comp_info[ci].DCT_scaled_size = n;
  }
}

void pq_jpeg_save_all_markers(j_decompress_ptr cinfo) {
  if (!cinfo) return;
  /* A marker's 16-bit length includes its own two bytes, so a limit of 0xFFFF cuts none short. */
  jpeg_save_markers(cinfo, JPEG_COM, 0xFFFF);
  for (int m = 0; m < 16; m++) jpeg_save_markers(cinfo, JPEG_APP0 + m, 0xFFFF);
}

void pq_jpeg_fdct_8x8(const JSAMPLE samples[64], short coefs[64]) {
  pq_codec_dctelem block[DCTSIZE2];
  /* The forward DCT takes samples centred on zero, so 0..255 becomes -128..127. */
  for (int i = 0; i < DCTSIZE2; i++) block[i] = (pq_codec_dctelem)(samples[i] - CENTERJSAMPLE);
  jpeg_fdct_islow(block);
  for (int i = 0; i < DCTSIZE2; i++) coefs[i] = block[i];
}
