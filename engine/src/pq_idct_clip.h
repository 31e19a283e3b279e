/* Clip table of the integer IDCT: T[i] = clamp(i - 127, 0, 255). */
#ifndef PQ_IDCT_CLIP_H
#define PQ_IDCT_CLIP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { PQ_IDCT_CLIP_SIZE = 512 };

/* Built by library start, read-only afterwards. */
extern int16_t pq_idct_clip[PQ_IDCT_CLIP_SIZE];

void pq_idct_init_clip(void);

#ifdef __cplusplus
}
#endif

#endif
