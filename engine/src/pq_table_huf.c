/* Huffman table files: a DC list then an AC list, each a count and per table
 * 16 code-length counts and the symbols. Codec allocations may take the
 * codec's error exit, so this file keeps to C. */
#include "pq_table_files.h"
#include "pqlib.h"
#include "pqtrans.h"

enum { PQ_HUF_MAX_SYMBOLS = 256 };

/* Adds up the codes of length 1 to 16, which gives the number of entries used in huffval. bits[0]
   does not count. Counts of 2 for length 2 and 3 for length 3 give 5 symbols. */
int pq_huf_value_count(const JHUFF_TBL *table) {
  if (!table) return 0;
  int sum = 0;
  for (int i = 1; i <= 16; i++) sum += table->bits[i];
  return sum;
}

/* Writes the tables up to the first null entry, so a list of table, null, table is written with a
   count of 1. The caller keeps the file open and closes it. */
int pq_write_huf_list(fio *f, JHUFF_TBL **list) {
  if (!f || !list) return -1;
  int count = 0;
  while (count < PQ_TABLE_MAX_TABLES && list[count]) count++;
  int bad = f->print(f, "Number of tables: ");
  bad |= f->write_short(f, count);
  f->item_type = FIO_ITEM_U8;
  for (int i = 0; i < count; i++) {
    int symbols = pq_huf_value_count(list[i]);
    /* huffval has 256 entries, while 16 byte-sized counts could add up to 4080; the limit keeps
       write_buf inside the table. */
    if (symbols > PQ_HUF_MAX_SYMBOLS) symbols = PQ_HUF_MAX_SYMBOLS;
    bad |= f->print(f, "Table %d:\n", i);
    bad |= f->print(f, "Bits:\n");
    f->item_fmt = "%5d";
    bad |= f->write_buf(f, &list[i]->bits[1], 16);
    bad |= f->print(f, "Huffman values:\n");
    f->item_fmt = "%02x ";
    bad |= f->write_buf(f, list[i]->huffval, symbols);
  }
  return bad ? -1 : 0;
}

/* Dumps the source's DC list and then its AC list, the order pq_read_huf_tables relies on. A
   missing source is reported like a file that fails to open, with context error 38. */
int pq_dump_huf_tables(pqtrans *ctx) {
  if (!ctx || !ctx->opts) return -1;
  fio *f = ctx->srcinfo
               ? pq_open_file(ctx, PQ_FILE_HUF, PQ_ROLE_INP, ctx->opts->op_file_mode, PQ_IO_WRITE)
               : NULL;
  if (!f) {
    pqtrans_set_error(ctx, 38);
    return -1;
  }
  int bad = f->print(f, "cinfo->dc_huff_tbl_ptrs:\n");
  bad |= pq_write_huf_list(f, ctx->srcinfo->dc_huff_tbl_ptrs);
  bad |= f->print(f, "cinfo->ac_huff_tbl_ptrs:\n");
  bad |= pq_write_huf_list(f, ctx->srcinfo->ac_huff_tbl_ptrs);
  /* Closes the file even after a failed write, except for a memory file when the encoder stage is
     enabled. */
  if (!f->is_mem || !ctx->opts->op_enc) fio_close(f);
  if (bad) {
    pqlib_message(0, "pq_dump_huf_tables() Failed!!! write error\n");
    pqtrans_set_error(ctx, 38);
    return -1;
  }
  return 0;
}

/* Each table is read and checked in local buffers before it is installed. If table 2 is bad,
   tables 0 and 1 have already been replaced, while list entries from 2 on are untouched. */
int read_huf_file(fio *f, JHUFF_TBL **list, j_compress_ptr cinfo) {
  if (!f || !list || !cinfo) return -1;
  const int count = f->read_short(f);
  /* As unsigned, a negative count becomes very large and fails the same comparison. */
  if (f->read_past_end || (unsigned)count > PQ_TABLE_MAX_TABLES) {
    pqlib_message(0, "read_huf_file - bad number of tables %d. should be between 0 and %d\n", count,
                  PQ_TABLE_MAX_TABLES);
    return -1;
  }
  for (int i = 0; i < count; i++) {
    UINT8 bits[17];
    UINT8 values[PQ_HUF_MAX_SYMBOLS];
    bits[0] = 0;
    if (f->read_buf(f, &bits[1], 16) != 16) {
      pqlib_message(0, "read_huf_file - table %d is cut short\n", i);
      return -1;
    }
    int symbols = 0;
    for (int k = 1; k <= 16; k++) symbols += bits[k];
    /* The codec's table has room for 256 symbols. */
    if (symbols > PQ_HUF_MAX_SYMBOLS) {
      pqlib_message(0, "read_huf_file - table %d has %d symbols. should be at most %d\n", i,
                    symbols, PQ_HUF_MAX_SYMBOLS);
      return -1;
    }
    if (f->read_buf(f, values, symbols) != symbols) {
      pqlib_message(0, "read_huf_file - table %d is cut short\n", i);
      return -1;
    }
    /* An existing table is overwritten in place. A new one is owned by the codec, so it is not
       freed here. */
    if (!list[i]) list[i] = jpeg_alloc_huff_table((j_common_ptr)cinfo);
    for (int k = 0; k <= 16; k++) list[i]->bits[k] = bits[k];
    for (int k = 0; k < symbols; k++) list[i]->huffval[k] = values[k];
    /* Tells the compressor that the table has not been written yet, so that it goes into the
       output. */
    list[i]->sent_table = FALSE;
  }
  return 0;
}

/* The second call continues where the first stopped, so the order cannot be swapped. The DC tables
   stay replaced if the AC list fails. */
int pq_read_huf_tables(fio *f, j_compress_ptr cinfo) {
  if (!cinfo) return -1;
  if (read_huf_file(f, cinfo->dc_huff_tbl_ptrs, cinfo) != 0) return -1;
  return read_huf_file(f, cinfo->ac_huff_tbl_ptrs, cinfo);
}
