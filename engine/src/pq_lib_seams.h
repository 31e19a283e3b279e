/* Test seam of the library interface: see the options record a recompress call builds.
 * Process-wide and meant for tests only. */
#ifndef PQ_LIB_SEAMS_H
#define PQ_LIB_SEAMS_H

#ifdef __cplusplus
extern "C" {
#endif

struct pqtrans_opts;

typedef void (*pqlib_options_observer)(const struct pqtrans_opts* opts, void* user);

/* Called with the options record of every transcode, just before the run; null removes it. */
void pqlib_test_observe_options(pqlib_options_observer observer, void* user);

/* Internal: hands the options to the observer, if any. */
void pqlib_notify_options(const struct pqtrans_opts* opts);

#ifdef __cplusplus
}
#endif

#endif
