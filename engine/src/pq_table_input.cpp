// Which table file a stage reads.
#include "pq_table_files.h"
#include "pqlib.h"
#include "pqtrans.h"

extern "C" fio* pq_get_input_file(pqtrans* ctx, int type_flag) {
  if (!ctx || !ctx->opts) return nullptr;
  // Any stage other than STATE_TRS takes the encoder's order, output role first.
  const bool trs = ctx->stage == STATE_TRS;
  const char* stage = trs ? "STATE_TRS" : "STATE_ENC";
  const int first = trs ? PQ_ROLE_INP : PQ_ROLE_OUT;
  const int second = trs ? PQ_ROLE_OUT : PQ_ROLE_INP;
  pqlib_message(0, "pq_get_input_file() %s BR pq_open_file()\n", stage);
  // Opened in binary mode whatever op_file_mode says, so a file written only as text is not what
  // this looks for.
  fio* f = pq_open_file(ctx, type_flag, first, FIO_MODE_BIN, PQ_IO_READ);
  pqlib_message(0, "pq_get_input_file() %s AR pq_open_file()\n", stage);
  if (!f) f = pq_open_file(ctx, type_flag, second, FIO_MODE_BIN, PQ_IO_READ);
  return f;
}
