/* Two-dimensional arrays: a row-pointer array over one zero-filled block. */
#ifndef PQ_ARRAY2D_H
#define PQ_ARRAY2D_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Each returns the element count (row_length x row_count), or -1 when memory runs out
 * or a dimension is not positive. On a failed block allocation *out keeps the row array,
 * which the matching free releases. */
int64_t pq_alloc_2d_bytes(uint8_t*** out, int row_length, int row_count);
int64_t pq_alloc_2d_ints(int32_t*** out, int row_length, int row_count);
int64_t pq_alloc_2d_floats(float*** out, int row_length, int row_count);
int64_t pq_alloc_2d_doubles(double*** out, int row_length, int row_count);

void pq_free_2d_bytes(uint8_t** rows);
void pq_free_2d_ints(int32_t** rows);
void pq_free_2d_floats(float** rows);
void pq_free_2d_doubles(double** rows);

#ifdef __cplusplus
}
#endif

#endif
