/* Test seams of the library interface: see the options record a recompress call builds, and
 * make the interface's own allocations fail. Both are process-wide and meant for tests only. */
#ifndef PQ_LIB_SEAMS_H
#define PQ_LIB_SEAMS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

struct pqtrans_opts;

typedef void (*pqlib_options_observer)(const struct pqtrans_opts* opts, void* user);

/* Called with the options record of every transcode, just before the run; null removes it. */
void pqlib_test_observe_options(pqlib_options_observer observer, void* user);

/* The next `skip` allocations of the interface succeed, the one after fails, then all succeed
 * again; a negative value turns the seam off. */
void pqlib_test_fail_allocation_after(long skip);

/* The interface's allocators, zeroed. */
void* pqlib_calloc(size_t count, size_t size);
void* pqlib_malloc(size_t size);

/* Internal: hands the options to the observer, if any. */
void pqlib_notify_options(const struct pqtrans_opts* opts);

#ifdef __cplusplus
}
#endif

#endif
