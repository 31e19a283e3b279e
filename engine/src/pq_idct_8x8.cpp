// The engine's integer 8x8 inverse DCT (Chen-Wang, 11-bit constants).
#include "pq_dct.h"
#include "pq_idct_clip.h"

#include <cstdint>

namespace {

constexpr int64_t W1 = 2841, W2 = 2676, W3 = 2408, W5 = 1609, W6 = 1108, W7 = 565;

// The column pass's result v is clamp(v + 128, 0, 255) through the clip table,
// which serves v = -255..256; anything further out is clamped first so that no
// input reads outside it.
inline int16_t clip(int64_t v) {
  int64_t i = v + 255;
  if (i < 0) i = 0;
  if (i >= PQ_IDCT_CLIP_SIZE) i = PQ_IDCT_CLIP_SIZE - 1;
  return pq_idct_clip[i];
}

// Arithmetic is 64-bit so that hostile coefficients cannot overflow; for every
// block whose intermediates fit 32 bits the results are those of 32 bits.
void idct_row(int16_t* b) {
  int64_t x1 = int64_t{b[4]} * 2048, x2 = b[6], x3 = b[2], x4 = b[1], x5 = b[7], x6 = b[5],
          x7 = b[3];
  if (!(x1 | x2 | x3 | x4 | x5 | x6 | x7)) {
    int16_t dc = static_cast<int16_t>(b[0] * 8);
    for (int i = 0; i < 8; i++) b[i] = dc;
    return;
  }
  int64_t x0 = int64_t{b[0]} * 2048 + 128;
  int64_t x8 = W7 * (x4 + x5);
  x4 = x8 + (W1 - W7) * x4;
  x5 = x8 - (W1 + W7) * x5;
  x8 = W3 * (x6 + x7);
  x6 = x8 - (W3 - W5) * x6;
  x7 = x8 - (W3 + W5) * x7;

  x8 = x0 + x1;
  x0 -= x1;
  x1 = W6 * (x3 + x2);
  x2 = x1 - (W2 + W6) * x2;
  x3 = x1 + (W2 - W6) * x3;
  x1 = x4 + x6;
  x4 -= x6;
  x6 = x5 + x7;
  x5 -= x7;

  x7 = x8 + x3;
  x8 -= x3;
  x3 = x0 + x2;
  x0 -= x2;
  x2 = (181 * (x4 + x5) + 128) >> 8;
  x4 = (181 * (x4 - x5) + 128) >> 8;

  b[0] = static_cast<int16_t>((x7 + x1) >> 8);
  b[1] = static_cast<int16_t>((x3 + x2) >> 8);
  b[2] = static_cast<int16_t>((x0 + x4) >> 8);
  b[3] = static_cast<int16_t>((x8 + x6) >> 8);
  b[4] = static_cast<int16_t>((x8 - x6) >> 8);
  b[5] = static_cast<int16_t>((x0 - x4) >> 8);
  b[6] = static_cast<int16_t>((x3 - x2) >> 8);
  b[7] = static_cast<int16_t>((x7 - x1) >> 8);
}

void idct_col(int16_t* b) {
  int64_t x1 = int64_t{b[8 * 4]} * 256, x2 = b[8 * 6], x3 = b[8 * 2], x4 = b[8 * 1],
          x5 = b[8 * 7], x6 = b[8 * 5], x7 = b[8 * 3];
  if (!(x1 | x2 | x3 | x4 | x5 | x6 | x7)) {
    int16_t v = clip((int64_t{b[0]} + 32) >> 6);
    for (int i = 0; i < 8; i++) b[8 * i] = v;
    return;
  }
  int64_t x0 = int64_t{b[0]} * 256 + 8192;
  int64_t x8 = W7 * (x4 + x5) + 4;
  x4 = (x8 + (W1 - W7) * x4) >> 3;
  x5 = (x8 - (W1 + W7) * x5) >> 3;
  x8 = W3 * (x6 + x7) + 4;
  x6 = (x8 - (W3 - W5) * x6) >> 3;
  x7 = (x8 - (W3 + W5) * x7) >> 3;

  x8 = x0 + x1;
  x0 -= x1;
  x1 = W6 * (x3 + x2) + 4;
  x2 = (x1 - (W2 + W6) * x2) >> 3;
  x3 = (x1 + (W2 - W6) * x3) >> 3;
  x1 = x4 + x6;
  x4 -= x6;
  x6 = x5 + x7;
  x5 -= x7;

  x7 = x8 + x3;
  x8 -= x3;
  x3 = x0 + x2;
  x0 -= x2;
  x2 = (181 * (x4 + x5) + 128) >> 8;
  x4 = (181 * (x4 - x5) + 128) >> 8;

  b[8 * 0] = clip((x7 + x1) >> 14);
  b[8 * 1] = clip((x3 + x2) >> 14);
  b[8 * 2] = clip((x0 + x4) >> 14);
  b[8 * 3] = clip((x8 + x6) >> 14);
  b[8 * 4] = clip((x8 - x6) >> 14);
  b[8 * 5] = clip((x0 - x4) >> 14);
  b[8 * 6] = clip((x3 - x2) >> 14);
  b[8 * 7] = clip((x7 - x1) >> 14);
}

}  // namespace

extern "C" void pq_idct_8x8(int16_t block[64]) {
  for (int r = 0; r < 8; r++) idct_row(block + 8 * r);
  for (int c = 0; c < 8; c++) idct_col(block + c);
}
