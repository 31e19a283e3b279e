/* The engine's allocators for its own records. A test seam can make one chosen allocation fail,
 * so the statuses that only allocation failures reach can be tested. */
#ifndef PQ_ALLOC_H
#define PQ_ALLOC_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

void* pq_calloc(size_t count, size_t size);
void* pq_malloc(size_t size);

/* Tests only, process-wide: the next `skip` allocations succeed, the one after fails, then all
 * succeed again; a negative value turns the seam off. */
void pq_test_fail_allocation_after(long skip);

#ifdef __cplusplus
}
#endif

#endif
