/* Included by every level file. PRIM_SLOT is set by the build (0..4). */
#ifndef PRIM_LEVEL_H
#define PRIM_LEVEL_H

#include "prim.h"

#ifndef PRIM_SLOT
#error "level files are compiled with PRIM_SLOT set by pq_prim_family"
#endif

#define PRIM_S_JOIN2(name, k) name##_s##k
#define PRIM_S_JOIN(name, k) PRIM_S_JOIN2(name, k)
/* The level-suffixed name of a kernel in the file being compiled. */
#define PRIM_S(name) PRIM_S_JOIN(name, PRIM_SLOT)

#endif
