/* The encoder stage: coefficients, tables and markers into the compressor,
 * and the engine's comment marker. Codec calls here may take the codec's
 * error exit, so this file keeps to C. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "pq_codec.h"
#include "pq_crc32.h"
#include "pq_log.h"
#include "pq_table_files.h"
#include "pqlib.h"
#include "pqtrans_stages.h"

/* Fills the output compressor in a fixed order: optional Huffman tables, coefficients,
   quantization tables, saved markers, then the comment. pqtrans_do_enc drives this and makes the
   compressor through pq_init_dstinfo when the context has none. For coefficients and quantization
   tables, a table file from pq_get_input_file takes precedence over what came from the source
   image. Nothing here finishes the compression, so the caller still has to do that. */
static int pq_starts_with(const jpeg_saved_marker_ptr m, const char *text, unsigned size) {
  return m->data_length >= size && memcmp(m->data, text, size) == 0;
}

void pq_copy_markers(struct jpeg_decompress_struct *src, struct jpeg_compress_struct *dst, int option) {
  if (!src || !dst) return;
  for (jpeg_saved_marker_ptr m = src->marker_list; m; m = m->next) {
    /* The compared 5 bytes include the terminating zero of "JFIF", so an APP0 marker starting
       "JFXX" is still copied. A marker is skipped only when the codec writes its own, which would
       otherwise give the output two. */
    if (m->marker == JPEG_APP0 && dst->write_JFIF_header && pq_starts_with(m, "JFIF", 5)) continue;
    if (m->marker == JPEG_APP0 + 14 && dst->write_Adobe_marker && pq_starts_with(m, "Adobe", 5)) continue;
    /* Option 3 differs from the others only in dropping every APP1 marker. */
    if (option == 3 && m->marker == JPEG_APP0 + 1) continue;
    /* A multi-picture index points at the pictures after the end-of-image
     * marker, which the output does not carry. */
    if (m->marker == JPEG_APP0 + 2 && pq_starts_with(m, "MPF", 4)) continue;
    jpeg_write_marker(dst, m->marker, m->data, m->data_length);
  }
}

int pq_format_com_marker(char *out, int size, const char *checksum) {
  if (!out || size < 1) return -1;
  memset(out, 0, (size_t)size);
  const int n = snprintf(out, (size_t)size, "Optimized by Pressola %s %s", pq_version_string(),
                         checksum ? checksum : "");
  /* snprintf returns the length without the terminating zero, so n equal to size already means
     truncation: with 246 bytes, 245 characters fit and 246 do not. */
  return n < 0 || n >= size ? -1 : 0;
}

/* The source markers, through a holder record when the decompressor is gone. */
static void pq_write_saved_markers(pqtrans *ctx, int option) {
  if (ctx->srcinfo) {
    pq_copy_markers(ctx->srcinfo, ctx->dstinfo, option);
    return;
  }
  /* pq_copy_markers reads nothing but marker_list from its source, so a zeroed record that was
     never set up as a decompressor is enough. It borrows the context's list and must not free it. */
  struct jpeg_decompress_struct holder;
  memset(&holder, 0, sizeof holder);
  holder.marker_list = ctx->savedMarkers;
  pq_copy_markers(&holder, ctx->dstinfo, option);
}

int pqtrans_do_enc(pqtrans *ctx) {
  if (!ctx || !ctx->opts) return -1;
  const pqtrans_opts *o = ctx->opts;
  if (!ctx->dstinfo) {
    const int r = pq_init_dstinfo(ctx);
    if (r != 0) return r;
  }
  j_compress_ptr dst = ctx->dstinfo;
  if (o->op_optimized_huffman != 0) dst->optimize_coding = TRUE;
  pqlib_message(0, "do_enc() op_optimized_huffman=%ld\n", (long)o->op_optimized_huffman);

  if (!o->op_trs && o->op_optimized_huffman == 2) {
    fio *f = pq_get_input_file(ctx, PQ_FILE_HUF);
    if (f) {
      pqlib_message(0, "do_enc - reading %s\n", f->get_io_name(f));
      const int r = pq_read_huf_tables(f, dst);
      fio_close(f);
      if (r != 0) {
        pqlib_message(0, "do_enc() Failed!!! read_huf_file() Failed!!!!\n");
        pqtrans_set_error(ctx, 37);
        return -1;
      }
    } else {
      pqlib_message(0, "do_enc - could not find input huf tables file - will use IJG's\n");
    }
  }
  /* Has to be cleared before the coefficients are supplied, because jpeg_write_coefficients writes
     the file header at once. With the flag off, pq_copy_markers lets the source's own JFIF marker
     through. */
  dst->write_JFIF_header = FALSE;

  fio *dct = pq_get_input_file(ctx, PQ_FILE_DCT);
  if (dct) {
    const char *name = dct->get_io_name(dct);
    pqlib_message(0, "do_enc - BR pqtrans_read_dct_file() %s\n", name);
    const int r = pqtrans_read_dct_file(ctx, dct, dst);
    pqlib_message(0, "do_enc - AR pqtrans_read_dct_file() %s\n", name);
    if (r != 0) pqlib_message(0, "do_enc - read_dct_file() %s Failed!!!!\n", name);
    fio_close(dct);
    if (r != 0) {
      pqtrans_set_error(ctx, 18);
      return -1;
    }
  } else {
    pqlib_message(0, "do_enc - could not find input cdt tables file - will copy from input jpeg file\n");
    /* The arrays live in the source decompressor's pool. */
    if (!ctx->srcinfo || !ctx->coefArrays[0]) {
      pqlib_message(0, "do_enc() Failed!!! the source coefficients are gone\n");
      pqtrans_set_error(ctx, 18);
      return -1;
    }
    /* The compressor only keeps a reference to these arrays and reads them when compression is
       finished, so the source decompressor must live until then. */
    jpeg_write_coefficients(dst, ctx->coefArrays[0]);
  }

  /* Exactly "0x", eight hex digits and the terminating zero: 2 + 8 + 1 = 11. */
  char checksum[11];
  memset(checksum, 0, sizeof checksum);
  uint32_t crc = 0;
  /* Tables can still change after jpeg_write_coefficients, since the codec writes them with the
     frame header when compression is finished. */
  fio *qnt = pq_get_input_file(ctx, PQ_FILE_QNT);
  if (qnt) {
    const char *name = qnt->get_io_name(qnt);
    pqlib_message(0, "pqtrans_do_enc - reading %s\n", name);
    const int r = read_qnt_file(ctx, qnt, dst, &crc);
    pqlib_message(0, "pqtrans_do_enc - AR pqtrans_read_qnt_file() %s\n", name);
    fio_close(qnt);
    if (r != 0) {
      pqlib_message(0, "do_enc() Failed!!! read_qnt_file() Failed!!!!\n");
      pqtrans_set_error(ctx, 18);
      return -1;
    }
  } else {
    pqlib_message(0, "do_enc - could not find input quantization tables file - will copy from input jpeg file\n");
    /* The checksum of the table the output carries all the same. */
    if (dst->quant_tbl_ptrs[0])
      crc = pq_crc32(0, dst->quant_tbl_ptrs[0]->quantval, sizeof dst->quant_tbl_ptrs[0]->quantval);
  }
  pqlib_message(0, "pqtrans_do_enc() - crc32=0x%.8x\n", crc);
  snprintf(checksum, sizeof checksum, "0x%.8x", crc);

  pq_write_saved_markers(ctx, o->op_rmt ? 3 : 2);

  const char *env = getenv("NODX_REMOVE_COM_MARKER");
  pqlib_message(0, "NODX_REMOVE_COM_MARKER=%s\n", env ? env : "");
  /* Leaving out the comment counts as success. A variable that is unset or not a number does not
     suppress it, as atoi gives 0 for such text. */
  if ((env && atoi(env) == 1) || o->op_write_com == 0) return 0;
  char text[PQ_COM_MARKER_SIZE];
  if (pq_format_com_marker(text, (int)sizeof text, checksum) != 0) return 0;
  /* The marker length counts the terminating zero, so the stored text is a complete C string. */
  jpeg_write_marker(dst, JPEG_COM, (const JOCTET *)text, (unsigned)strlen(text) + 1);
  return 0;
}
