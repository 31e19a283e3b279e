/* Named time stamps of a transcoder context. */
#ifndef PQ_STAMPS_H
#define PQ_STAMPS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct pqtrans;

/* Valid indexes run from 0 to 99; a begin returns -1 once all slots are in use. */
enum { PQ_STAMP_SLOTS = 100, PQ_STAMP_NAME_SIZE = 256 };

typedef struct pq_stamp {
  char name[PQ_STAMP_NAME_SIZE];
  int64_t start;
  int64_t end;
  /* In milliseconds, end minus start; written when the stamp is ended, not when it begins. */
  int64_t delta;
  /* Nonzero from begin until a reset, dump or clear. */
  int inUse;
} pq_stamp;

int pqtrans_stamp_begin(struct pqtrans* ctx, const char* name);
void pqtrans_stamp_end(struct pqtrans* ctx, int index, int reset);
void dumpStamp(struct pqtrans* ctx, int index, int level);
void pqtrans_stamps_clear(struct pqtrans* ctx);
int pqtrans_stamp_copy(struct pqtrans* ctx, int index, pq_stamp* out);
int pqtrans_stamp_count(struct pqtrans* ctx);

#ifdef __cplusplus
}
#endif

#endif
