/* Entry points of the perceptual quantization search, as the pipeline calls
 * them. Every entry catches every exception of the search and reports it
 * through the error sink: 2 for memory or a value failure, 7 otherwise. */
#ifndef PQTRANS_LAQ_H
#define PQTRANS_LAQ_H

#include <jpeglib.h>
#include <stdint.h>
#include <stdio.h>

#include "pq_dct_records.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct pqtrans_laq pqtrans_laq;

/* A new search object over the decoded source, or null (error sink 2 or 7).
 * The source tables (four tables of 64, natural order) are copied; the
 * other arguments are kept and must outlive the object. coefArrays holds
 * four entries whose first is the codec's list of coefficient arrays; gYDS
 * holds four pixel planes made by a pixel-domain resize (each the
 * component's pixel width x height, row step = width), null where absent. */
pqtrans_laq* pqtrans_laq_create(pq_dct_component* components, pq_dct_header* dctHeader,
                                int m_num_quant_tables, const int srcTables[4][64],
                                j_decompress_ptr decompressor, jvirt_barray_ptr** coefArrays, uint8_t** gYDS,
                                int isUseFIODCT, int gfDCTSourceIsIQ, int* errorSink);

/* Reconstructs every component's 8-bit plane (once per object) and returns
 * the planes of components 0..2 with their sample counts (0 and null for a
 * component the image does not have). The planes stay owned by the object.
 * 0, or -1 for a null object or a failure (error sink 2 or 7). */
int pqtrans_laq_reconstruct_planes(pqtrans_laq* laq, uint8_t* planes[3], uint32_t sizes[3], int* errorSink);

/* Destroys the object; -1 for null, else 0. */
int pqtrans_laq_free(pqtrans_laq* laq);

#ifdef __cplusplus
}
#endif

#endif
