// Double-precision DCT references and random blocks for the transform tests.
#pragma once

#include <array>
#include <cstdint>
#include <random>

namespace pqtest {

using Block = std::array<int16_t, 64>;

// The JPEG 8x8 forward DCT of samples (level-shifted by 128), true scale, rounded.
Block reference_fdct(const Block& samples);

// The scaled inverse of the top-left rows x cols coefficients, giving cols x rows
// samples (value [8 * row + column], 0 elsewhere), with the JPEG normalisation (DC
// level kept), +128 and rounding; clamped to 0..255.
Block reference_scaled_idct(const Block& coefs, int cols, int rows);

// Random samples in lo..hi.
Block random_samples(std::mt19937& rng, int lo, int hi);

}  // namespace pqtest
