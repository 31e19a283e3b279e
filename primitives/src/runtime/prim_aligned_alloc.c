#include <stdlib.h>
#include <string.h>

#include "prim.h"

/* 72 spare bytes: up to 63 to reach a 64-byte boundary plus the 8 in front of
 * it that keep the system allocator's own pointer. */
void* prim_aligned_malloc(int32_t len) {
  if (len < 1 || len > 2147483575) return NULL;
  unsigned char* raw = malloc((size_t)len + 72u);
  if (!raw) return NULL;
  uintptr_t result = ((uintptr_t)raw + 71u) & ~(uintptr_t)63u;
  memcpy((unsigned char*)result - 8, &raw, sizeof raw);
  return (void*)result;
}

void prim_aligned_free(void* block) {
  if (!block) return;
  void* raw;
  memcpy(&raw, (unsigned char*)block - 8, sizeof raw);
  free(raw);
}
