/*
 * Fills the shared clamp table: index 100 gives 0, 227 gives 100, 511 gives 255.
 */
#include "pq_idct_clip.h"

int16_t pq_idct_clip[PQ_IDCT_CLIP_SIZE];

extern "C" void pq_idct_init_clip(void) {
  for (int i = 0; i < PQ_IDCT_CLIP_SIZE; ++i) {
    const int v = i - 127;
    pq_idct_clip[i] = static_cast<int16_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
  }
}
