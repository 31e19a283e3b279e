/* The same allocator at every level, so every level's table has its copy. */
#include <stddef.h>

#include "prim_level.h"

Prim8u* PRIM_S(prim_malloc_8u)(int32_t n) {
  if (n < 1) return NULL;
  return (Prim8u*)prim_aligned_malloc(n);
}

Prim16s* PRIM_S(prim_malloc_16s)(int32_t n) {
  if (n < 1 || n > 0x3FFFFFFF) return NULL;
  return (Prim16s*)prim_aligned_malloc(2 * n);
}

void PRIM_S(prim_free)(void* block) { prim_aligned_free(block); }
