/* Engine-internal hook that hands a front end what only the transcoder knows about a run:
 * its stage durations and the final MQF. Process-wide, like the log callback. */
#ifndef PQ_RUN_REPORT_H
#define PQ_RUN_REPORT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct pqtrans;

typedef struct pqtrans_run_report {
  int result;      /* the transcode's result, 0 for success */
  int64_t dec_ms;  /* decoder, transcoder and encoder stage durations in milliseconds */
  int64_t trs_ms;
  int64_t enc_ms;
  double mqf;      /* the search's final MQF, 0 when none */
  int copied;      /* 1 when the output is a copy of the source */
} pqtrans_run_report;

typedef void (*pqtrans_run_observer)(const pqtrans_run_report* report, void* user);

/* Installs the observer of every transcode run (null removes it). Set it while no engine call
 * runs. */
void pqtrans_observe_runs(pqtrans_run_observer observer, void* user);

/* Internal: reports one finished run of the context to the observer, if any. */
void pqtrans_notify_run(const struct pqtrans* ctx, int result);

#ifdef __cplusplus
}
#endif

#endif
