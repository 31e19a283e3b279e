/* Operations on the transcoder context used by the library interface. */
#ifndef PQTRANS_API_H
#define PQTRANS_API_H

#include <stdint.h>

#include "pqtrans.h"

#ifdef __cplusplus
extern "C" {
#endif

pqtrans* pqtrans_new(void);
int pqtrans_init(pqtrans* ctx, pqtrans_opts* opts);
int pqtrans_do(pqtrans* ctx);
void pqtrans_fini(pqtrans* ctx);
void pqtrans_free(pqtrans* ctx);
int pqtrans_decode_for_session(pqtrans* ctx, uint8_t* planes[3], uint32_t sizes[3]);

#ifdef __cplusplus
}
#endif

#endif
