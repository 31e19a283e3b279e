/* Copies of the source's coefficient blocks out of the codec's arrays. */
#ifndef PQ_COEF_ROWS_H
#define PQ_COEF_ROWS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct pqtrans;

/* Copies component `comp_index` of the source decompressor, block row by
 * block row, into `dest` (width_in_blocks x height_in_blocks blocks of 64),
 * each coefficient multiplied by the component's table value, or as stored
 * when flags[comp_index] is set and the keep-dequantized switch is off.
 * 0, or -1 for a missing source, component, array or table. */
int pq_copy_dequant_rows(struct pqtrans* ctx, int16_t* dest, int comp_index, const int* flags);

#ifdef __cplusplus
}
#endif

#endif
