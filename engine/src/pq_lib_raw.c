/* Raw Y/Cb/Cr planes to JPEG, and the recompress entries that start from raw planes. */
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jpeglib.h>

#include "pq_codec.h"
#include "pq_alloc.h"
#include "pqlib.h"

/* Eight lines times the largest vertical sampling factor used here, 2. */
enum { RAW_MAX_MCU_ROWS = 16 };

/* One component's rows for one MCU row, padded to the codec's block width by repeating the
 * last sample, so the codec never reads past the caller's plane. */
typedef struct raw_rows {
  /* One block holds all rows; the entries of rows point into it and are not freed on their own. */
  JSAMPLE* storage;
  JSAMPROW rows[RAW_MAX_MCU_ROWS];
  size_t padded_width;
} raw_rows;

/* count must not exceed RAW_MAX_MCU_ROWS. After a failure storage is null, so raw_state_release
   can still be called. */
static int raw_rows_alloc(raw_rows* r, size_t padded_width, int count) {
  r->padded_width = padded_width;
  r->storage = (JSAMPLE*)pq_malloc(padded_width * (size_t)count);
  if (r->storage == NULL) return -1;
  for (int i = 0; i < count; ++i) r->rows[i] = r->storage + (size_t)i * padded_width;
  return 0;
}

/* Rows below the plane repeat its last row. With height 20 and 16 rows per call, the second call
   starts at row 16, and rows 20 to 31 are copies of row 19. */
static void raw_rows_fill(raw_rows* r, const unsigned char* plane, size_t plane_width,
                          size_t plane_height, size_t first_row, int count) {
  for (int i = 0; i < count; ++i) {
    size_t row = first_row + (size_t)i;
    if (row >= plane_height) row = plane_height - 1;
    const unsigned char* src = plane + row * plane_width;
    memcpy(r->rows[i], src, plane_width);
    /* padded_width must be at least plane_width, or the unsigned difference would wrap; the
       allocation calls pass the larger of the two. */
    memset(r->rows[i] + plane_width, src[plane_width - 1], r->padded_width - plane_width);
  }
}

/* Rounds up so that an odd side keeps its last chroma sample: 5 over 2 gives 3. */
static size_t ceil_div(size_t a, size_t b) { return (a + b - 1) / b; }

/* Lives on the heap because a longjmp may leave locals changed after setjmp with indeterminate
   values. */
struct raw_state {
  struct jpeg_compress_struct cinfo;
  struct pq_jpeg_error jerr;
  struct pq_jpeg_outbuf out;
  raw_rows comp[3];
};

/* Works at any stage, as the state starts zeroed and free accepts null. The output buffer is left
   out, since a successful run still has to take it. */
static void raw_state_release(struct raw_state* s) {
  for (int c = 0; c < 3; ++c) free(s->comp[c].storage);
  jpeg_destroy_compress(&s->cinfo);
}

/* Returns 0, -1 when the codec fails, or -2 for bad arguments or lack of memory. On success buffer
   owns the JPEG bytes and needs pqlib_buffer_release. The planes must be packed, with chroma sides
   rounded up. */
int pqlib_encode_raw_yuv(const pqlib_raw_image* raw, int codec_quality, pqlib_input* buffer) {
  if (raw == NULL || buffer == NULL || raw->y == NULL || raw->cb == NULL || raw->cr == NULL ||
      raw->width <= 0 || raw->height <= 0 || raw->subsampling < 0 || raw->subsampling > 2)
    return -2;
  struct raw_state* s = (struct raw_state*)pq_calloc(1, sizeof *s);
  if (s == NULL) return -2;

  /* Subsampling 0 halves chroma both ways (4:2:0, 16 luma rows per MCU row), 1 halves only its
     width (4:2:2, 8 rows) and 2 keeps it whole (4:4:4, 8 rows). */
  const int h_factor = raw->subsampling == 2 ? 1 : 2;
  const int v_factor = raw->subsampling == 0 ? 2 : 1;
  const int mcu_rows = 8 * v_factor;
  const size_t width = (size_t)raw->width, height = (size_t)raw->height;
  const size_t chroma_w = ceil_div(width, (size_t)h_factor);
  const size_t chroma_h = ceil_div(height, (size_t)v_factor);

  /* The handle goes along so that the result can serve directly as input to a recompress call. */
  buffer->handle = raw->handle;
  buffer->data = NULL;
  buffer->size = 0;

  /* The error handler and the jump target must exist before jpeg_create_compress, which can
     already raise an error. */
  s->cinfo.err = pq_jpeg_error_init(&s->jerr);
  if (setjmp(s->jerr.trap)) {
    int oom = pq_jpeg_is_out_of_memory(&s->jerr.pub);
    raw_state_release(s);
    pq_jpeg_outbuf_free(&s->out);
    free(s);
    return oom ? -2 : -1;
  }
  jpeg_create_compress(&s->cinfo);
  s->cinfo.image_width = (JDIMENSION)raw->width;
  s->cinfo.image_height = (JDIMENSION)raw->height;
  s->cinfo.input_components = 3;
  s->cinfo.in_color_space = JCS_YCbCr;
  jpeg_set_defaults(&s->cinfo);
  jpeg_set_colorspace(&s->cinfo, JCS_YCbCr);
  s->cinfo.raw_data_in = TRUE;
  /* Set after jpeg_set_defaults and jpeg_set_colorspace, because both write sampling factors of
     their own. */
  s->cinfo.comp_info[0].h_samp_factor = h_factor;
  s->cinfo.comp_info[0].v_samp_factor = v_factor;
  for (int c = 1; c < 3; ++c) {
    s->cinfo.comp_info[c].h_samp_factor = 1;
    s->cinfo.comp_info[c].v_samp_factor = 1;
  }
  /* Raw data is passed in already downsampled: the codec's own downsampling never runs. */
  jpeg_set_quality(&s->cinfo, codec_quality, TRUE);
  pq_jpeg_outbuf_dest(&s->cinfo, &s->out);
  jpeg_start_compress(&s->cinfo, TRUE);

  /* The block counts are known only once compression has started. A 20-wide 4:2:0 image has 3 luma
     and 2 chroma blocks across, so rows are padded from 20 to 24 and from 10 to 16. */
  const size_t luma_padded = (size_t)s->cinfo.comp_info[0].width_in_blocks * DCTSIZE;
  const size_t chroma_padded = (size_t)s->cinfo.comp_info[1].width_in_blocks * DCTSIZE;
  if (raw_rows_alloc(&s->comp[0], luma_padded < width ? width : luma_padded, mcu_rows) != 0 ||
      raw_rows_alloc(&s->comp[1], chroma_padded < chroma_w ? chroma_w : chroma_padded, 8) != 0 ||
      raw_rows_alloc(&s->comp[2], chroma_padded < chroma_w ? chroma_w : chroma_padded, 8) != 0) {
    raw_state_release(s);
    pq_jpeg_outbuf_free(&s->out);
    free(s);
    return -2;
  }
  const unsigned char* chroma[2] = {raw->cb, raw->cr};
  /* Each pass writes one MCU row. At 4:2:0 and height 20, the passes start at luma rows 0 and 16
     and at chroma rows 0 and 8. */
  for (size_t row = 0; row < height; row += (size_t)mcu_rows) {
    raw_rows_fill(&s->comp[0], raw->y, width, height, row, mcu_rows);
    for (int c = 0; c < 2; ++c)
      raw_rows_fill(&s->comp[c + 1], chroma[c], chroma_w, chroma_h, row / (size_t)v_factor, 8);
    JSAMPARRAY planes[3] = {s->comp[0].rows, s->comp[1].rows, s->comp[2].rows};
    jpeg_write_raw_data(&s->cinfo, planes, (JDIMENSION)mcu_rows);
  }
  /* Finishing flushes the last bytes into the output buffer, so it must come before the buffer is
     taken. */
  jpeg_finish_compress(&s->cinfo);
  raw_state_release(s);
  size_t size = 0;
  buffer->data = pq_jpeg_outbuf_take(&s->out, &size);
  buffer->size = size;
  free(s);
  return buffer->data != NULL ? 0 : -1;
}

/* Stores the pointers only: the planes must outlive the record. */
void pqlib_raw_image_init(pqlib_raw_image* raw, pqlib_handle handle, const unsigned char* y,
                          const unsigned char* cb, const unsigned char* cr, int width, int height,
                          int subsampling) {
  raw->handle = handle;
  raw->y = y;
  raw->cb = cb;
  raw->cr = cr;
  raw->width = width;
  raw->height = height;
  raw->subsampling = subsampling;
}

/* Here -2 means bad arguments and -1 lack of memory. */
int pqlib_raw_image_create(pqlib_handle handle, const unsigned char* y, const unsigned char* cb,
                           const unsigned char* cr, int width, int height, int subsampling,
                           pqlib_raw_image** out) {
  if (out == NULL) return -2;
  *out = NULL;
  if (handle == NULL || y == NULL || cb == NULL || cr == NULL || width <= 0 || height <= 0 ||
      subsampling < 0 || subsampling > 2)
    return -2;
  pqlib_raw_image* raw = (pqlib_raw_image*)pq_calloc(1, sizeof *raw);
  if (raw == NULL) return -1;
  pqlib_raw_image_init(raw, handle, y, cb, cr, width, height, subsampling);
  *out = raw;
  return 0;
}

void pqlib_raw_image_free(pqlib_raw_image* raw) { free(raw); }

/* The encoder's -1 is passed on and its other failures become -6. A failed encode leaves no data
   in buffer, so callers may return without releasing it. */
static int encode_raw_for_recompress(const pqlib_raw_image* raw, int codec_quality, pqlib_input* buffer) {
  pqlib_buffer_init(buffer);
  int r = pqlib_encode_raw_yuv(raw, codec_quality, buffer);
  if (r == 0) return 0;
  return r == -1 ? -1 : -6;
}

/* Encodes the planes to a temporary JPEG and recompresses that. The temporary can be released
   straight after, because the output has a buffer of its own even when the run's result is the
   source itself. */
int pqlib_recompress_raw_to_size(const pqlib_raw_image* raw, int codec_quality, int64_t width,
                                 int64_t height, int remove_metadata, int skip_highly_compressed,
                                 int quality, pqlib_output** out) {
  if (out != NULL) *out = NULL;
  pqlib_input buffer;
  int r = encode_raw_for_recompress(raw, codec_quality, &buffer);
  if (r != 0) return r;
  r = pqlib_recompress_to_size(&buffer, width, height, remove_metadata, skip_highly_compressed,
                               quality, out);
  pqlib_buffer_release(&buffer);
  return r;
}

/* Same path as pqlib_recompress_raw_to_size, with the target given as a scale in (0, 1]. */
int pqlib_recompress_raw_scaled(const pqlib_raw_image* raw, int codec_quality, int remove_metadata,
                                int skip_highly_compressed, int quality, pqlib_output** out,
                                float scale) {
  if (out != NULL) *out = NULL;
  pqlib_input buffer;
  int r = encode_raw_for_recompress(raw, codec_quality, &buffer);
  if (r != 0) return r;
  r = pqlib_recompress_scaled(&buffer, remove_metadata, skip_highly_compressed, quality, out, scale);
  pqlib_buffer_release(&buffer);
  return r;
}
