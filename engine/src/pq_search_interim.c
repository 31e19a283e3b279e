/* INTERIM: the pipeline's four entry points into the perceptual search, until
 * the search itself replaces this file. The run applies only the
 * highly-compressed rule and otherwise keeps the source tables, so the
 * engine re-encodes losslessly. Reading the codec's coefficient arrays may
 * take the codec's error exit, so this file keeps to C and keeps every
 * allocation in the object. */
#include <stdlib.h>
#include <string.h>

#include "pq_dct.h"
#include "pq_quant_plane.h"
#include "pq_search_api.h"
#include "pqlib.h"

/* State shared by the entry points below. The components, header, decompressor and coefficient
   arrays are borrowed and must outlive the object; the tables are a copy, and the reconstructed
   planes are owned here and freed with it. */
struct pqtrans_laq {
  pq_dct_component *components;
  pq_dct_header *header;
  int numTables;
  int tables[4][64];
  j_decompress_ptr src;
  jvirt_barray_ptr **coefArrays;
  uint8_t **planesYDS;
  int isUseFIODCT;
  int isIQ;
  int reconstructed;
  uint8_t *planes[3];
  uint32_t sizes[3];
};

/* Keeps the first error: a sink that already holds a non-zero code is left alone. */
static void pq_laq_error(int *sink, int code) {
  if (sink && *sink == 0) *sink = code;
}

/* Clamps the header's count to 0..4, so a bad count cannot drive the loops here past four
   components. */
static int pq_laq_components(const pqtrans_laq *laq) {
  const int n = laq->header->numComponents;
  return n < 0 ? 0 : (n > 4 ? 4 : n);
}

/* Null when the component names no table in 0..3; callers then multiply by 1. */
static const int *pq_laq_table(const pqtrans_laq *laq, int c) {
  const int t = laq->components[c].quant_tbl_no;
  return t >= 0 && t < 4 ? laq->tables[t] : NULL;
}

/* The 64 coefficients of one block as the source holds them, or null. The
 * third result tells whether they are dequantized already. */
static const JCOEF *pq_laq_block(const pqtrans_laq *laq, int c, int row, int col, int *dequantized) {
  const pq_dct_component *d = &laq->components[c];
  if (row >= d->height_in_blocks || col >= d->width_in_blocks) return NULL;
  /* Blocks lie row by row, 64 coefficients each: row 2, column 3 in a plane 10 blocks wide starts
     at 23 * 64 = 1472. The 64-bit cast keeps the product from overflowing int. */
  const int64_t offset = ((int64_t)row * d->width_in_blocks + col) * DCTSIZE2;
  if (laq->isUseFIODCT) {
    *dequantized = laq->isIQ;
    const int16_t *plane = laq->isIQ ? d->iqPlane : d->dctPlane;
    return plane ? plane + offset : NULL;
  }
  /* The codec may know fewer components than the header, so the index is checked before its array
     is picked. */
  if (!laq->src || !laq->coefArrays || !laq->coefArrays[0] || c >= laq->src->num_components) return NULL;
  *dequantized = 0;
  /* Requests one row for reading only. The pointer returned from it should be used before the next
     access, since the codec may swap the row out of memory. */
  JBLOCKARRAY rows = (*laq->src->mem->access_virt_barray)((j_common_ptr)laq->src, laq->coefArrays[0][c],
                                                            (JDIMENSION)row, 1, FALSE);
  return rows[0][col];
}

/* The smallest non-zero dequantized magnitude of a component; 0 when it has none. */
static long pq_laq_min_level(const pqtrans_laq *laq, int c) {
  const pq_dct_component *d = &laq->components[c];
  const int *q = pq_laq_table(laq, c);
  long best = 0;
  for (int r = 0; r < d->height_in_blocks; r++) {
    for (int b = 0; b < d->width_in_blocks; b++) {
      int deq = 0;
      const JCOEF *blk = pq_laq_block(laq, c, r, b, &deq);
      /* One unreadable block makes the whole result 0, which the highly-compressed rule treats as
         not compressed. */
      if (!blk) return 0;
      for (int k = 0; k < DCTSIZE2; k++) {
        if (blk[k] == 0) continue;
        /* A quantized -3 with step 4 counts as 12; a value that is already dequantized counts as
           it stands. */
        long v = labs((long)blk[k]) * (deq || !q ? 1 : q[k]);
        if (best == 0 || v < best) best = v;
      }
    }
  }
  return best;
}

/* Coarse quantization leaves no small dequantized levels. A smallest level of 7 or more in
   component 0 is enough alone; otherwise components 1 and 2 must both reach 11, so 6, 11 and 10
   give 0. Components without non-zero coefficients yield 0 and never pass. */
static int pq_laq_highly_compressed(const pqtrans_laq *laq) {
  const int n = pq_laq_components(laq);
  if (n < 1) return 0;
  const long y = pq_laq_min_level(laq, 0);
  if (y > 6) return 1;
  if (n < 3) return 0;
  const long cb = pq_laq_min_level(laq, 1), cr = pq_laq_min_level(laq, 2);
  return cb >= 11 && cr >= 11;
}

pqtrans_laq *pqtrans_laq_create(pq_dct_component *components, pq_dct_header *dctHeader, int m_num_quant_tables,
                                const int srcTables[4][64], j_decompress_ptr decompressor,
                                jvirt_barray_ptr **coefArrays, uint8_t **gYDS, int isUseFIODCT,
                                int gfDCTSourceIsIQ, int *errorSink) {
  if (!components || !dctHeader || !srcTables) {
    pq_laq_error(errorSink, 7);
    return NULL;
  }
  /* Zeroed memory matters: the planes start null and the reconstructed flag clear, which
     reconstruction and freeing rely on. */
  pqtrans_laq *laq = (pqtrans_laq *)calloc(1, sizeof *laq);
  if (!laq) {
    pq_laq_error(errorSink, 2);
    return NULL;
  }
  laq->components = components;
  laq->header = dctHeader;
  laq->numTables = m_num_quant_tables;
  memcpy(laq->tables, srcTables, sizeof laq->tables);
  laq->src = decompressor;
  laq->coefArrays = coefArrays;
  laq->planesYDS = gYDS;
  laq->isUseFIODCT = isUseFIODCT;
  laq->isIQ = gfDCTSourceIsIQ;
  pqlib_message(0, "pqtrans_laq_create() INTERIM: the source tables are kept\n");
  return laq;
}

int pqtrans_laq_run(pqtrans_laq *laq, int width, int height, int op_dsq, int reserved, int op_no_hc_test,
                    double op_alpha, double op_yii, double abs_min_mqf, double op_smqf, double op_tolerance,
                    double op_qual_thr, int op_shc, int mqf, int op_laq, int zero, int op_smooth_mqf,
                    int op_quality, int op_laqspl, int op_mqf_opt1, int op_mqf_opt2, int fifteen,
                    int width_in_blocks, int height_in_blocks, int op_ats, int op_stc, int op_stp, int op_nqm,
                    int op_lmc, int *errorSink, int op_search_opt, int resize, int op_mem_files, int op_sgf0,
                    int op_sgf1, double *mqfOut, double *unusedOut, int newTables[4][64], int *gfCopySrcToDst,
                    int *gfSkipTranscoding) {
  (void)op_dsq, (void)reserved, (void)op_alpha, (void)op_yii, (void)abs_min_mqf, (void)op_smqf;
  (void)op_tolerance, (void)op_qual_thr, (void)op_laq, (void)zero, (void)op_smooth_mqf, (void)op_quality;
  (void)op_laqspl, (void)op_mqf_opt1, (void)op_mqf_opt2, (void)fifteen, (void)width_in_blocks;
  (void)height_in_blocks, (void)op_ats, (void)op_stc, (void)op_stp, (void)op_nqm, (void)op_lmc;
  (void)op_search_opt, (void)op_mem_files, (void)op_sgf0, (void)op_sgf1, (void)unusedOut;
  if (!laq) return -1;
  if (gfSkipTranscoding) *gfSkipTranscoding = 0;
  /* The DCT file's coefficients are the dequantized ones: they are the
   * dequantized planes the transcoder stage quantizes back. */
  if (laq->isUseFIODCT && laq->isIQ) {
    for (int c = 0; c < pq_laq_components(laq); c++) {
      pq_dct_component *d = &laq->components[c];
      /* Negative block counts are refused before the casts to size_t below would turn them into
         huge lengths. */
      if (!d->iqPlane || !d->dctPlane || d->width_in_blocks < 0 || d->height_in_blocks < 0) {
        pq_laq_error(errorSink, 7);
        return -1;
      }
      /* This has to precede the highly-compressed test, which reads iqPlane through pq_laq_block
         when the coefficients are dequantized. */
      memcpy(d->iqPlane, d->dctPlane,
             (size_t)d->width_in_blocks * (size_t)d->height_in_blocks * DCTSIZE2 * sizeof(int16_t));
    }
  }
  /* A copy of the source would undo a resize, so a resized image with dequantized coefficients
     raises the skip flag instead of the copy flag. */
  int *flag = resize && laq->isIQ ? gfSkipTranscoding : gfCopySrcToDst;
  /* Below 32 pixels on either side the run ends with code 7, but the flag still tells the caller
     which fallback applies. */
  if (width < 32 || height < 32) {
    if (flag) *flag = 1;
    pq_laq_error(errorSink, 7);
    return -1;
  }
  if (op_shc && op_no_hc_test == 0 && pq_laq_highly_compressed(laq)) {
    pqlib_message(0, "pqtrans_laq_run() the source is already highly compressed\n");
    if (flag) *flag = 1;
    pq_laq_error(errorSink, 32807);
    return -1;
  }
  /* No new tables for dequantized coefficients: the transcoder stage quantizes
   * them back with the source tables. */
  if (laq->isUseFIODCT && laq->isIQ && gfSkipTranscoding) *gfSkipTranscoding = 1;
  if (newTables) memcpy(newTables, laq->tables, sizeof laq->tables);
  if (mqfOut) *mqfOut = mqf;
  return 0;
}

/* Decodes one component into a new 8-bit plane. Returns 0, -1 for unusable geometry or
   coefficients, or -2 when memory runs out; the caller maps these to error codes and frees the
   plane. */
static int pq_laq_plane(pqtrans_laq *laq, int c) {
  const pq_dct_component *d = &laq->components[c];
  int w = d->width_in_pixels, h = d->height_in_pixels;
  /* The header's size stands in when the component carries none. */
  if (w <= 0 || h <= 0) {
    w = laq->header->compWidth[c];
    h = laq->header->compHeight[c];
  }
  if (w <= 0 || h <= 0 || (int64_t)w * h > UINT32_MAX) return -1;
  /* The block grid must cover the plane: a width of 100 needs at least 13 blocks. */
  if ((int64_t)d->width_in_blocks * 8 < w || (int64_t)d->height_in_blocks * 8 < h) return -1;
  const int *q = pq_laq_table(laq, c);
  uint8_t *plane = (uint8_t *)malloc((size_t)w * (size_t)h);
  if (!plane) return -2;
  /* Stored before decoding, so that an early return below leaves the buffer where the caller's
     cleanup finds it. */
  laq->planes[c] = plane;
  laq->sizes[c] = (uint32_t)((int64_t)w * h);
  /* Rounds up to whole blocks: 100 pixels take 13, the last giving only 4 columns. */
  const int rows = (h + 7) / 8, cols = (w + 7) / 8;
  for (int r = 0; r < rows; r++) {
    for (int b = 0; b < cols; b++) {
      int deq = 0;
      const JCOEF *blk = pq_laq_block(laq, c, r, b, &deq);
      if (!blk) return -1;
      int16_t px[DCTSIZE2];
      for (int k = 0; k < DCTSIZE2; k++) {
        /* The product can exceed 16 bits, so it is clamped to the int16_t range before the
           in-place inverse DCT. */
        long v = (long)blk[k] * (deq || !q ? 1 : q[k]);
        px[k] = (int16_t)(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
      }
      pq_idct_8x8(px);
      /* The bounds on h and w cut off the padding of edge blocks, which would otherwise land
         outside the plane or in the next row. */
      for (int y = 0; y < 8 && r * 8 + y < h; y++)
        for (int x = 0; x < 8 && b * 8 + x < w; x++)
          plane[(size_t)(r * 8 + y) * (size_t)w + (size_t)(b * 8 + x)] = (uint8_t)px[8 * y + x];
    }
  }
  return 0;
}

/* Decodes up to three planes on the first successful call and hands out the same pointers
   afterwards. They stay owned by the object, so callers must not free them or use them after
   pqtrans_laq_free. Components the image lacks come back as null with size 0. */
int pqtrans_laq_reconstruct_planes(pqtrans_laq *laq, uint8_t *planes[3], uint32_t sizes[3], int *errorSink) {
  if (!laq) return -1;
  if (!laq->reconstructed) {
    const int n = pq_laq_components(laq);
    for (int c = 0; c < 3 && c < n; c++) {
      const int r = pq_laq_plane(laq, c);
      if (r != 0) {
        /* All or nothing: planes already decoded are dropped too, and nulling them lets a later
           call retry and keeps pqtrans_laq_free from freeing them twice. */
        for (int i = 0; i < 3; i++) {
          free(laq->planes[i]);
          laq->planes[i] = NULL;
          laq->sizes[i] = 0;
        }
        pq_laq_error(errorSink, r == -2 ? 2 : 7);
        return -1;
      }
    }
    laq->reconstructed = 1;
  }
  for (int c = 0; c < 3; c++) {
    if (planes) planes[c] = laq->planes[c];
    if (sizes) sizes[c] = laq->sizes[c];
  }
  return 0;
}

/* Releases only what the object owns; planes never decoded are null, which free accepts. */
int pqtrans_laq_free(pqtrans_laq *laq) {
  if (!laq) return -1;
  for (int c = 0; c < 3; c++) free(laq->planes[c]);
  free(laq);
  return 0;
}
