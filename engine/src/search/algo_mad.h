// Mean absolute deviation of a 4x4 pixel block, the texture measure of the variance map and of the
// metric. In integers: with s the block's sum, sum |p - s/16| / 16 = sum |16p - s| / 256 exactly,
// so this equals the floating form to the last bit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Algo {

inline float meanAbsDeviation4x4(const std::uint8_t* px, std::ptrdiff_t step) {
  int v[16];
  int sum = 0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) sum += v[4 * r + c] = px[r * step + c];
  int dev = 0;
  for (int x : v) dev += (16 * x > sum) ? 16 * x - sum : sum - 16 * x;
  return static_cast<float>(dev / 256.0);
}

}  // namespace Algo
