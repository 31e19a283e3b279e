/* The engine's headers must stay usable from C. */
#include "pq_array2d.h"
#include "pq_crc32.h"
#include "pq_dct_records.h"
#include "pq_fio.h"
#include "pq_idct_clip.h"
#include "pq_log.h"
#include "pq_opts.h"
#include "pq_quant_lookup.h"
#include "pq_stamps.h"
#include "pq_table_names.h"
#include "pq_util.h"
#include "pqlib.h"
#include "pqtrans.h"

int pq_c_headers_context_size(void);

/* The first error set has to stay: after 7 and then 9 the code is still 7. The result is then the
   size of pqtrans as C sees it, else -1. */
int pq_c_headers_context_size(void) {
  pqtrans ctx = {0};
  pqtrans_set_error(&ctx, 7);
  pqtrans_set_error(&ctx, 9);
  return ctx.errorCode == 7 ? (int)sizeof(pqtrans) : -1;
}
