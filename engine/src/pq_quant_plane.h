/* Quantization of a component's dequantized plane and release of its planes. */
#ifndef PQ_QUANT_PLANE_H
#define PQ_QUANT_PLANE_H

#include "pq_dct_records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Quantizes comp->iqPlane into comp->dctPlane with the 64 table values of
 * `qmatrix` (row-major), rounding halves away from zero. Only merge factors 0
 * are supported. 0, or -1 (nothing written) for a missing plane or matrix, a
 * table value below 1, a bad block count or non-zero merge factors. */
int do_quant_plane(const int* qmatrix, void* unused, pq_dct_component* comp, int merge_h,
                   int merge_v);

/* Free and clear, for every component of the header, the dequantized plane and
 * the plane kept beside it / the coefficient and dequantized planes. */
void free_dct_IQ_comp(const pq_dct_header* hdr, pq_dct_component* comps);
void free_dct_comp(const pq_dct_header* hdr, pq_dct_component* comps);

#ifdef __cplusplus
}
#endif

#endif
