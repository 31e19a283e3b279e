/* LOCAL FALLBACK: minimal stand-in for the primitive runtime's public header,
   replaced by the runtime's own version when it is merged. */
#ifndef PRIM_H
#define PRIM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PrimSize {
  int32_t width;
  int32_t height;
} PrimSize;

typedef int32_t PrimStatus;

enum {
  prim_ok = 0,
  prim_err_threshold = -5,
  prim_err_size = -6,
  prim_err_range = -7,
  prim_err_null_ptr = -8,
  prim_err_step = -14,
  prim_err_odd_step = -108
};

extern int32_t prim_dispatch_slot;
PrimStatus prim_dispatch_init(void);

#ifdef __cplusplus
}
#endif

#include "prim_edge.h"

#endif
