/* The encoder stage's DCT file reader: the coefficients go into new codec
 * arrays, which are handed to the compressor. Codec calls may take the
 * codec's error exit, so this file keeps to C. */
#include <errno.h>
#include <string.h>

#include "pq_table_files.h"
#include "pqlib.h"
#include "pqtrans.h"

enum { PQ_DCT_HEADER_SIZE = 8, PQ_DCT_COMPONENT_HEADER_SIZE = 14, PQ_DCT_BLOCK_BYTES = 128 };

/* What the first pass learns about one component. data_pos is where its blocks start, so the
   second pass can seek back to them. */
typedef struct pq_dct_section {
  int quant_tbl_no, h_samp, v_samp, width_px, height_px, width_blocks, height_blocks;
  int64_t data_pos;
} pq_dct_section;

/* Returns -1 so that callers can report context error 18 and leave in a single statement. */
static int pq_dct_fail(pqtrans *ctx) {
  pqtrans_set_error(ctx, 18);
  return -1;
}

static const char pq_seek_header[] = "read_dct_file - failed to seek past dct header : %s\n";
static const char pq_seek_component[] =
    "read_dct_file() Failed!!! - failed to seek past component header : %s\n";

/* The codec reads no further on a failed seek; the reason goes to the log. */
static int pq_seek_past(pqtrans *ctx, fio *f, int64_t pos, const char *format) {
  if (f->set_pos(f, pos) == 0) return 0;
  pqlib_message(0, format, f->is_mem ? "position outside the memory file" : strerror(errno));
  return pq_dct_fail(ctx);
}

/* Every section is read and checked before the codec is asked for memory, so
 * that the arrays are known to cover what the compressor will read: at least
 * the block counts the codec derives from the image size and the sampling
 * factors, and no more than the file holds. */
int pqtrans_read_dct_file(pqtrans *ctx, fio *f, j_compress_ptr cinfo) {
  if (!ctx || !f || !cinfo) return -1;
  pq_dct_section sec[PQ_DCT_FILE_MAX_COMPONENTS];

  /* The size field counts the bytes after itself, hence the position taken between it and the
     width. With the field at offset 0, the first component is at 2 + 8 = 10. */
  const int hsize = f->read_short(f);
  const int64_t pos = f->get_pos(f);
  const int width = f->read_ushort(f);
  const int height = f->read_ushort(f);
  const int color_space = f->read_short(f);
  const int count = f->read_short(f);
  if (f->read_past_end || pos < 0 || hsize < PQ_DCT_HEADER_SIZE) return pq_dct_fail(ctx);
  /* The count must also match the compressor's own, since comp_info is indexed up to it below and
     is set up by the caller. */
  if (count < 1 || count > PQ_DCT_FILE_MAX_COMPONENTS || count != cinfo->num_components) {
    pqlib_message(0, "pqtrans_read_dct_file() Failed!!! %d components, the compressor has %d\n",
                  count, cinfo->num_components);
    return pq_dct_fail(ctx);
  }
  if (pq_seek_past(ctx, f, pos + hsize, pq_seek_header) != 0) return -1;

  const int64_t file_size = f->get_size(f);
  int max_h = 1, max_v = 1;
  for (int c = 0; c < count; c++) {
    pq_dct_section *s = &sec[c];
    const int chsize = f->read_short(f);
    const int64_t cpos = f->get_pos(f);
    /* These reads must follow the file order exactly, including the two values that are dropped. */
    s->quant_tbl_no = f->read_short(f);
    (void)f->read_short(f); /* DC and AC table numbers: the codec chooses its own */
    (void)f->read_short(f);
    s->h_samp = f->read_short(f);
    s->v_samp = f->read_short(f);
    s->width_px = f->read_ushort(f);
    s->height_px = f->read_ushort(f);
    if (f->read_past_end || cpos < 0 || chsize < PQ_DCT_COMPONENT_HEADER_SIZE)
      return pq_dct_fail(ctx);
    /* The limits are the codec's own. A sampling factor of 0 would also make the rounding below
       divide by zero. */
    if (s->quant_tbl_no < 0 || s->quant_tbl_no >= NUM_QUANT_TBLS || s->h_samp < 1 ||
        s->h_samp > MAX_SAMP_FACTOR || s->v_samp < 1 || s->v_samp > MAX_SAMP_FACTOR) {
      pqlib_message(0, "pqtrans_read_dct_file() Failed!!! bad component %d header\n", c);
      return pq_dct_fail(ctx);
    }
    if (pq_seek_past(ctx, f, cpos + chsize, pq_seek_component) != 0) return -1;
    s->width_blocks = f->read_short(f);
    s->height_blocks = f->read_short(f);
    s->data_pos = f->get_pos(f);
    /* Unlike read_dct_file_trs, a component without blocks is refused here. */
    if (f->read_past_end || s->width_blocks < 1 || s->height_blocks < 1 || s->data_pos < 0)
      return pq_dct_fail(ctx);
    const int64_t bytes = (int64_t)s->width_blocks * s->height_blocks * PQ_DCT_BLOCK_BYTES;
    /* Subtracting on the right avoids adding to a file position, and the 64-bit product cannot
       overflow with 16-bit counts. */
    if (bytes > file_size - s->data_pos) {
      pqlib_message(0, "pqtrans_read_dct_file() Failed!!! component %d data is cut short\n", c);
      return pq_dct_fail(ctx);
    }
    /* Jumps over the coefficients to the next component's section; they are read in the last loop,
       once the arrays exist. */
    if (pq_seek_past(ctx, f, s->data_pos + bytes, pq_seek_component) != 0) return -1;
    if (s->h_samp > max_h) max_h = s->h_samp;
    if (s->v_samp > max_v) max_v = s->v_samp;
  }
  /* Needs the largest sampling factors of all components, so it cannot be merged into the loop
     above. */
  for (int c = 0; c < count; c++) {
    const pq_dct_section *s = &sec[c];
    /* Blocks needed across, rounded up. For an image 100 pixels wide with max_h 2, a component
       with h_samp 2 needs 200 / 16, so 13 blocks, and one with h_samp 1 needs 100 / 16, so 7. A
       file may hold more than this, but not fewer. */
    const long need_w = jdiv_round_up((long)width * s->h_samp, (long)max_h * DCTSIZE);
    const long need_h = jdiv_round_up((long)height * s->v_samp, (long)max_v * DCTSIZE);
    if (s->width_blocks < need_w || s->height_blocks < need_h) {
      pqlib_message(0,
                    "pqtrans_read_dct_file() Failed!!! component %d has %dx%d blocks, the image "
                    "needs %ldx%ld\n",
                    c, s->width_blocks, s->height_blocks, need_w, need_h);
      return pq_dct_fail(ctx);
    }
  }

  /* The compressor is changed only from here on, after all sections have passed their checks. */
  cinfo->image_width = (JDIMENSION)width;
  cinfo->image_height = (JDIMENSION)height;
  cinfo->jpeg_color_space = (J_COLOR_SPACE)color_space;
  cinfo->num_components = count;
  /* Memory from the image pool belongs to the codec and goes away with the image, so nothing is
     freed here, even on failure. */
  jvirt_barray_ptr *arrays = (jvirt_barray_ptr *)(*cinfo->mem->alloc_small)(
      (j_common_ptr)cinfo, JPOOL_IMAGE, sizeof(jvirt_barray_ptr) * (size_t)count);
  for (int c = 0; c < count; c++) {
    const pq_dct_section *s = &sec[c];
    jpeg_component_info *comp = &cinfo->comp_info[c];
    comp->quant_tbl_no = s->quant_tbl_no;
    comp->h_samp_factor = s->h_samp;
    comp->v_samp_factor = s->v_samp;
    comp->width_in_blocks = (JDIMENSION)s->width_blocks;
    comp->height_in_blocks = (JDIMENSION)s->height_blocks;
    pqlib_message(0,
                  "pqtrans_read_dct_file() comp_info #%ld: h_samp_factor=%ld v_samp_factor=%ld "
                  "width_in_blocks=%ld height_in_blocks=%ld width_in_pixels=%d,height_in_pixels=%d\n",
                  (long)c, (long)s->h_samp, (long)s->v_samp, (long)s->width_blocks,
                  (long)s->height_blocks, s->width_px, s->height_px);
    /* Sizes are rounded up to whole multiples of the sampling factors, as the compressor works in
       whole MCUs: 13 blocks with h_samp 2 become 14. TRUE asks for zeroed memory, so blocks the
       file does not supply stay 0. The last argument is the most rows one access may ask for. */
    arrays[c] = (*cinfo->mem->request_virt_barray)(
        (j_common_ptr)cinfo, JPOOL_IMAGE, TRUE,
        (JDIMENSION)jround_up((long)s->width_blocks, (long)s->h_samp),
        (JDIMENSION)jround_up((long)s->height_blocks, (long)s->v_samp), (JDIMENSION)s->v_samp);
  }
  (*cinfo->mem->realize_virt_arrays)((j_common_ptr)cinfo);
  /* Rows can be accessed only after the arrays have been realized, which is why the data is read
     in a loop of its own. */
  for (int c = 0; c < count; c++) {
    const pq_dct_section *s = &sec[c];
    if (pq_seek_past(ctx, f, s->data_pos, pq_seek_component) != 0) return -1;
    /* Uses the width stored in the file, not the rounded one, so the padding blocks at the end of
       a row are not read. */
    const int64_t row_bytes = (int64_t)s->width_blocks * PQ_DCT_BLOCK_BYTES;
    for (int j = 0; j < s->height_blocks; j++) {
      JBLOCKARRAY row =
          (*cinfo->mem->access_virt_barray)((j_common_ptr)cinfo, arrays[c], (JDIMENSION)j, 1, TRUE);
      if (f->read_buf(f, row[0], row_bytes) != row_bytes) return pq_dct_fail(ctx);
    }
  }
  /* The compressor takes the coefficients from the arrays when it finishes, so they must outlive
     this call, which the image pool ensures. The file is no longer needed by then, and closing it
     is left to the caller. */
  if (ctx->opts && (ctx->opts->op_enc || ctx->opts->op_dec)) jpeg_write_coefficients(cinfo, arrays);
  return 0;
}
