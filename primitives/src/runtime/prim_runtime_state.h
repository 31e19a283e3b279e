/* Process-wide state of the runtime, shared by its own files, the
 * dispatchers and the level-0 and level-1 vector kernels. */
#ifndef PRIM_RUNTIME_STATE_H
#define PRIM_RUNTIME_STATE_H

#include "prim.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The chosen level; -1 until the set-up has run. Written once, atomically. */
extern int32_t prim_dispatch_slot;
extern PrimCpuFeatures prim_enabled_features;

/* The leaf-2 cache size for the streaming decisions of the level-0 and
 * level-1 fills and copies: asked anew on every call (vendor "GenuineIntel"
 * only), restricted to descriptors of 512 KiB and more; 0 when unknown. */
int64_t prim_cache_leaf2_large_bytes(void);

#ifdef __cplusplus
}
#endif

#endif
