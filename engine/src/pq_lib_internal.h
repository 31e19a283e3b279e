/* Internal steps of the library interface shared between its files. */
#ifndef PQ_LIB_INTERNAL_H
#define PQ_LIB_INTERNAL_H

#include "pqlib.h"

#ifdef __cplusplus
extern "C" {
#endif

struct pqtrans;
struct pqtrans_opts;

/* Runs one transcode of the input with the given options record (the caller's own copy). */
int pqlib_transcode(pqlib_input* input, struct pqtrans_opts* opts, pqlib_output** out);

/* Starts a decode session; the transcoder is kept on the input on success. */
int pqlib_decode_session_start(pqlib_input* input, const struct pqtrans_opts* opts, pqlib_planes* planes);

/* Frees a transcoder with its two fios and any options it owns; null does nothing. */
void pqlib_release_transcoder(struct pqtrans* ctx);

#ifdef __cplusplus
}
#endif

#endif
