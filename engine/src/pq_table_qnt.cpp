// Quantization table files written by the decoder and transcoder stages and
// read by the transcoder stage. Binary form: count, then 64 16-bit values per
// table in natural order.

#include "pq_table_files.h"
#include "pqlib.h"
#include "pqtrans.h"

namespace {

// A file on disk is closed after writing; a memory file stays open for the
// next stage unless none follows.
void finish_write(fio* f, bool keep_memory_file) {
  if (!f->is_mem || !keep_memory_file) fio_close(f);
}

// The reader refuses tables with a zero entry, since a quantization step of 0 cannot be divided
// by.
bool has_zero(const uint16_t* table) {
  for (int k = 0; k < 64; k++)
    if (table[k] == 0) return true;
  return false;
}

}  // namespace

// Writes the decoder's tables in the input role, where the transcoder stage looks first. A missing
// source or a failed open or write sets context error 26.
extern "C" int pqtrans_write_qnt_file(pqtrans* ctx) {
  if (!ctx || !ctx->opts) return -1;
  fio* f = ctx->srcinfo ? pq_open_file(ctx, PQ_FILE_QNT, PQ_ROLE_INP, ctx->opts->op_file_mode,
                                       PQ_IO_WRITE)
                        : nullptr;
  if (!f) {
    pqtrans_set_error(ctx, 26);
    return -1;
  }
  // Counting stops at the first null pointer, so tables after a gap are not written.
  int count = 0;
  while (count < PQ_TABLE_MAX_TABLES && ctx->srcinfo->quant_tbl_ptrs[count]) count++;
  pqlib_message(0, "pqtrans_write_qnt_file() num_tables=%d\n", count);

  int bad = f->print(f, "Number of tables: ");
  bad |= f->write_short(f, count);
  f->item_fmt = "%7d";
  f->item_type = FIO_ITEM_U16;
  for (int i = 0; i < count && !bad; i++) {
    bad |= f->print(f, "Table %d:\n", i);
    // 64 values of 2 bytes each make 128 bytes.
    bad |= f->write_buf(f, ctx->srcinfo->quant_tbl_ptrs[i]->quantval, 128);
  }
  // The file is kept only in memory and only if a transcoder or encoder stage follows. It is
  // released before bad is tested, so failures take the same path.
  finish_write(f, ctx->opts->op_trs || ctx->opts->op_enc);
  if (bad) {
    pqlib_message(0, "pqtrans_write_qnt_file() Failed!!! write error\n");
    pqtrans_set_error(ctx, 26);
    return -1;
  }
  return 0;
}

// Takes the tables as one flat array of 64 * count ints. A count of 0 is valid, even with a null
// array, and writes just the count.
extern "C" int write_qnt_file_trs(pqtrans* ctx, int count, const int* tables) {
  if (!ctx || !ctx->opts) return -1;
  if (count < 0 || count > PQ_TABLE_MAX_TABLES || (count > 0 && !tables)) {
    pqlib_message(0, "write_qnt_file_trs() Failed!!! bad number of tables %d\n", count);
    pqtrans_set_error(ctx, 25);
    return -1;
  }
  fio* f = pq_open_file(ctx, PQ_FILE_QNT, PQ_ROLE_OUT, ctx->opts->op_file_mode, PQ_IO_WRITE);
  if (!f) {
    pqtrans_set_error(ctx, 25);
    return -1;
  }
  int bad = f->print(f, "Number of tables: ");
  bad |= f->write_short(f, count);
  for (int i = 0; i < count && !bad; i++) {
    pqlib_message(0, "write_qnt_file_trs() Table %d:\n-----------------\n", i);
    bad |= f->print(f, "Table %d:\n", i);
    // Table i starts at value 64 * i, so table 2 starts at 128.
    const int* t = tables + 64 * i;
    for (int r = 0; r < 8; r++) {
      for (int c = 0; c < 8; c++) {
        // The source values are ints, so they are written one by one as 16-bit values instead of
        // as a block of memory.
        bad |= f->write_short(f, t[8 * r + c]);
        pqlib_message(0, "%ld ", long{t[8 * r + c]});
      }
      pqlib_message(0, "\n");
    }
  }
  // Only the encoder stage can still need this file, so op_trs plays no part here.
  finish_write(f, ctx->opts->op_enc);
  if (bad) {
    pqlib_message(0, "write_qnt_file_trs() Failed!!! write error\n");
    pqtrans_set_error(ctx, 25);
    return -1;
  }
  return 0;
}

// Reads all tables into a local buffer first, so tables and count_out are unchanged on failure.
// tables needs room for 4 * 64 = 256 ints, as the count is known only after reading. A missing
// file, a bad count or a bad table sets context error 28.
extern "C" int read_qnt_file_direct(pqtrans* ctx, int* tables, int* count_out) {
  if (!ctx || !tables || !count_out) return -1;
  fio* f = pq_get_input_file(ctx, PQ_FILE_QNT);
  if (!f) {
    pqtrans_set_error(ctx, 28);
    pqlib_message(0,
                  "do_trs() Failed!!! - could not find input quantization tables file \n");
    return -1;
  }
  pqlib_message(0, "do_trs - reading %s\n", f->get_io_name(f));
  const int count = f->read_short(f);
  // Must come before the loop, because raw has room for four tables.
  if (f->read_past_end || count < 0 || count > PQ_TABLE_MAX_TABLES) {
    pqlib_message(0,
                  "read_qnt_file_direct - bad number of tables %d. should be between 0 and %d\n",
                  count, PQ_TABLE_MAX_TABLES);
    fio_close(f);
    pqtrans_set_error(ctx, 28);
    return -1;
  }
  uint16_t raw[PQ_TABLE_MAX_TABLES][64];
  for (int i = 0; i < count; i++) {
    const bool whole = f->read_buf(f, raw[i], sizeof raw[i]) == static_cast<int64_t>(sizeof raw[i]);
    // The zero test runs only when the whole table was read, so it does not look at unfilled
    // values.
    if (!whole || has_zero(raw[i])) {
      pqlib_message(0, "read_qnt_file_direct - table %d is cut short or holds a 0\n", i);
      fio_close(f);
      pqtrans_set_error(ctx, 28);
      return -1;
    }
  }
  // All data is in raw by now; the error paths above close the file themselves.
  fio_close(f);
  for (int i = 0; i < count; i++) {
    pqlib_message(0, "Q Table [%ld]\n=============\n", long{i});
    for (int r = 0; r < 8; r++) {
      for (int c = 0; c < 8; c++) {
        // Rows of eight in a flat array: table 1, row 2, column 3 lands at 64 + 16 + 3 = 83.
        tables[64 * i + 8 * r + c] = raw[i][8 * r + c];
        pqlib_message(0, "%ld ", long{raw[i][8 * r + c]});
      }
      pqlib_message(0, "\n");
    }
  }
  *count_out = count;
  return 0;
}
