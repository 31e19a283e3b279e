/*
 * Computes the DCT pair straight from its defining sums in double precision, slow but easy to
 * check, for the transform tests to compare against. The forward transform turns samples into
 * coefficients, and the inverse turns their top-left corner back into a smaller block. Both share
 * the same normalisation factor and keep no state.
 */
#include "dct_reference.h"

#include <cmath>

namespace pqtest {

namespace {
const double kPi = std::acos(-1.0);
double c(int u) { return u == 0 ? std::sqrt(0.5) : 1.0; }
}  // namespace

Block reference_fdct(const Block& samples) {
  Block out{};
  for (int v = 0; v < 8; v++)
    for (int u = 0; u < 8; u++) {
      double s = 0;
      for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
          s += (samples[8 * y + x] - 128) * std::cos((2 * x + 1) * u * kPi / 16) *
               std::cos((2 * y + 1) * v * kPi / 16);
      out[8 * v + u] = static_cast<int16_t>(std::lround(0.25 * c(u) * c(v) * s));
    }
  return out;
}

Block reference_scaled_idct(const Block& coefs, int cols, int rows) {
  Block out{};
  for (int y = 0; y < rows; y++)
    for (int x = 0; x < cols; x++) {
      double s = 0;
      for (int v = 0; v < rows; v++)
        for (int u = 0; u < cols; u++)
          s += c(u) * c(v) * coefs[8 * v + u] * std::cos((2 * x + 1) * u * kPi / (2.0 * cols)) *
               std::cos((2 * y + 1) * v * kPi / (2.0 * rows));
      // The factor stays 0.25 at each size, so DC alone always adds a eighth of itself.
      double p = 0.25 * s + 128;
      // Clamped before rounding, so a large sum never reaches the 16-bit cast.
      out[8 * y + x] = static_cast<int16_t>(p < 0 ? 0 : p > 255 ? 255 : std::lround(p));
    }
  return out;
}

Block random_samples(std::mt19937& rng, int lo, int hi) {
  std::uniform_int_distribution<int> d(lo, hi);
  Block b{};
  for (auto& v : b) v = static_cast<int16_t>(d(rng));
  return b;
}

}  // namespace pqtest
