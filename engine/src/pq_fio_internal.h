/* fio pieces shared by the fio sources. */
#ifndef PQ_FIO_INTERNAL_H
#define PQ_FIO_INTERNAL_H

#include "pq_fio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The existence marker of a memory table fio (never a real stream). */
FILE* pq_fio_mem_marker(void);

/* Installs the read and write operations of the mode and the position operations of
 * the fio's current kind. */
void pq_fio_install_ops(fio* f, int mode);

/* Size of a fio whether or not operations are installed. */
int64_t pq_fio_size(fio* f);

#ifdef __cplusplus
}
#endif

#endif
