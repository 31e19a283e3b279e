/* The encoder stage's quantization table reader: into the compressor's
 * tables. Codec allocations may take the codec's error exit, so this file
 * keeps to C. */
#include <string.h>

#include "pq_crc32.h"
#include "pq_table_files.h"
#include "pqlib.h"
#include "pqtrans.h"

/* A table is read into a local array and checked before the compressor's slot is touched, so a
   short table or one with a 0 leaves its slot unchanged, while tables stored earlier in the loop
   stay. A count of 0 succeeds and leaves crc unwritten. */
int read_qnt_file(pqtrans *ctx, fio *f, j_compress_ptr cinfo, uint32_t *crc) {
  if (!ctx || !f || !cinfo) return -1;
  const int count = f->read_short(f);
  if (f->read_past_end || count < 0 || count > PQ_TABLE_MAX_TABLES) {
    pqlib_message(8, "File %s has bad number of tables %d. should be between 0 and %d\n",
                  ctx->src_jpeg_fio ? ctx->src_jpeg_fio->get_io_name(ctx->src_jpeg_fio) : "",
                  count, PQ_TABLE_MAX_TABLES);
    pqtrans_set_error(ctx, 32795);
    return -1;
  }
  for (int i = 0; i < count; i++) {
    UINT16 values[DCTSIZE2];
    if (f->read_buf(f, values, sizeof values) != (int64_t)sizeof values) {
      pqlib_message(0, "read_qnt_file() Failed!!! table %d is cut short\n", i);
      pqtrans_set_error(ctx, 18);
      return -1;
    }
    for (int k = 0; k < DCTSIZE2; k++) {
      if (values[k] == 0) {
        pqlib_message(0, "read_qnt_file() Failed!!! table %d holds a 0\n", i);
        pqtrans_set_error(ctx, 18);
        return -1;
      }
    }
    if (!cinfo->quant_tbl_ptrs[i]) cinfo->quant_tbl_ptrs[i] = jpeg_alloc_quant_table((j_common_ptr)cinfo);
    JQUANT_TBL *t = cinfo->quant_tbl_ptrs[i];
    memcpy(t->quantval, values, sizeof values);
    if (ctx->opts && ctx->opts->op_keep_dequantized)
      for (int k = 0; k < DCTSIZE2; k++) t->quantval[k] = 1;
    /* libjpeg leaves out of the output any table marked as sent, so a reused slot must be marked
       unsent. */
    t->sent_table = FALSE;
    /* Taken after the possible overwrite with ones, so the checksum covers table 0 as the
       compressor holds it. */
    if (i == 0 && crc) *crc = pq_crc32(0, t->quantval, sizeof t->quantval);
  }
  return 0;
}
