// The search's integer shortcuts against the floating forms they replace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "search/algo_mad.h"
#include "search/laq_divide.h"
#include "search/laq_sparse.h"

namespace {

using namespace Algo;

// Runs the search's integer, grouped and bit-mask routines on chosen edge values and seeded random
// input, and compares them with slower references. Division and requantizing are checked against
// std::round on doubles, and 4 x 4 deviations against a floating sum and a plain integer version.
// The coefficient mask is compared with one built by a simple loop. Each test seeds its own
// generator or uses fixed values, so a failure repeats with the same numbers and no test depends
// on another.
TEST(SearchArithmetic, RoundingDivisorMatchesFloatingRoundingForEveryCoefficient) {
  // These sit at and beside powers of two, around the 16-bit limit and at 2^20, where an integer
  // replacement for division is most likely to be off by one.
  std::vector<int> divisors = {1, 2, 3, 5, 7, 8, 9, 255, 256, 257, 1000, 4095, 32767, 32768, 65534, 65535,
                               65536, 99999, (1 << 20) - 1, 1 << 20};
  std::mt19937 rng(7);
  for (int i = 0; i < 150; ++i) divisors.push_back(1 + static_cast<int>(rng() % 65535));
  for (int m : divisors) {
    const RoundingDivisor d(m);
    for (int c = INT16_MIN; c <= INT16_MAX; ++c) {
      // The cast keeps the fraction for std::round: 5 / 2 gives 2.5 and then 3, where int division
      // would already have cut it to 2.
      const int want = static_cast<int>(std::round(static_cast<double>(c) / m));
      if (d.quotient(c) != want) {
        ADD_FAILURE() << c << " / " << m << " gave " << d.quotient(c) << ", want " << want;
        // Leaves only the coefficient loop, so a bad divisor is reported once and the remaining
        // divisors still run.
        break;
      }
    }
  }
}

TEST(SearchArithmetic, RoundingDivisorOutOfRangeEntries) {
  // A zero or negative entry divides as 1; an entry beyond 2^20 rounds every coefficient to 0.
  for (int m : {0, -3}) EXPECT_EQ(RoundingDivisor(m).quotient(-1234), -1234);
  for (int c : {INT16_MIN, -1, 0, 1, INT16_MAX}) EXPECT_EQ(RoundingDivisor(INT32_MAX).quotient(c), 0);
  // Halves go away from zero.
  EXPECT_EQ(RoundingDivisor(2).quotient(3), 2);
  EXPECT_EQ(RoundingDivisor(2).quotient(-3), -2);
  EXPECT_EQ(RoundingDivisor(2).quotient(1), 1);
  EXPECT_EQ(RoundingDivisor(2).quotient(-1), -1);
}

TEST(SearchArithmetic, BlockRequantizerMatchesTheFloatingForm) {
  std::mt19937 rng(9);
  // Divides, rounds and multiplies back, then clamps because the product can leave 16 bits: c
  // 32767 with m 2 rounds to 16384, gives 32768 and is stored as 32767.
  const auto expected = [](int c, int m) {
    const double v = m * std::round(static_cast<double>(c) / m);
    return static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
  };
  for (int t = 0; t < 400; ++t) {
    int m[64];
    for (int k = 0; k < 64; ++k) {
      switch (t % 4) {
        case 0: m[k] = 1 + static_cast<int>(rng() % 255); break;        // 8-bit tables
        case 1: m[k] = 1 + static_cast<int>(rng() % 65535); break;      // 16-bit tables
        case 2: m[k] = k % 2 ? 1 : 65535; break;                          // the extremes
        // A coefficient over 70000 stays below one half, so entry 5 must come out as 0 while its
        // neighbours divide by 1 to 4.
        default: m[k] = k == 5 ? 70000 : 1 + static_cast<int>(rng() % 4); break;  // past 16 bits
      }
    }
    const BlockRequantizer requantizer(m);
    for (int b = 0; b < 50; ++b) {
      std::int16_t c[64], out[64];
      for (int k = 0; k < 64; ++k) {
        const unsigned pick = rng() % 8;
        // Three eighths zeros, one eighth extremes and the rest random bits, so zero handling and
        // the clamp are both exercised.
        c[k] = pick < 3 ? 0 : pick == 3 ? (rng() % 2 ? INT16_MIN : INT16_MAX) : static_cast<std::int16_t>(rng());
      }
      if (b == 0) std::fill(std::begin(c) + 8, std::end(c), std::int16_t{0});  // empty rows
      bool same = true;
      for (int k = 0; k < 64; ++k) same &= expected(c[k], m[k]) == c[k];
      // The return value tells whether the whole block came through unchanged. With m 2, a 4 stays
      // 4, but a 3 becomes 4 and makes the result false.
      ASSERT_EQ(requantizer.apply(c, out), same);
      for (int k = 0; k < 64; ++k) ASSERT_EQ(out[k], expected(c[k], m[k])) << "c " << c[k] << " m " << m[k];
    }
  }
}

// Mean absolute deviation from the block mean. One 255 among fifteen zeros has mean 15.9375,
// deviations summing to 478.125 and a result of 29.8828125. These steps are exact in double, as
// they only divide small integers by 16.
double floatingDeviation(const std::uint8_t* px, int step) {
  double sum = 0.0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) sum += px[r * step + c];
  const double mean = sum / 16;
  double dev = 0.0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) dev += std::fabs(px[r * step + c] - mean);
  return dev / 16;
}

TEST(SearchArithmetic, FourByFourDeviationEqualsFloatingForm) {
  constexpr int kStep = 7;  // rows not packed: the block is read through its step
  std::vector<std::vector<std::uint8_t>> blocks;
  auto filled = [](auto value) {
    // The three spare bytes in each row stay 0, so reading the all-255 block as if it were packed
    // would change its deviation.
    std::vector<std::uint8_t> b(4 * kStep, 0);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) b[static_cast<std::size_t>(r * kStep + c)] = value(r, c);
    return b;
  };
  blocks.push_back(filled([](int, int) { return 0; }));
  blocks.push_back(filled([](int, int) { return 255; }));
  // The checkerboard gives the largest possible result: mean 127.5, with every pixel 127.5 away
  // from it.
  blocks.push_back(filled([](int r, int c) { return (r + c) % 2 ? 255 : 0; }));
  blocks.push_back(filled([](int r, int c) { return r == 0 && c == 0 ? 255 : 0; }));
  blocks.push_back(filled([](int r, int c) { return r == 3 && c == 3 ? 0 : 255; }));
  std::mt19937 rng(11);
  for (int i = 0; i < 20000; ++i) {
    const int base = static_cast<int>(rng() % 256), spread = 1 + static_cast<int>(rng() % 256);
    blocks.push_back(filled([&](int, int) { return static_cast<std::uint8_t>(std::min<unsigned>(255u, static_cast<unsigned>(base) + static_cast<unsigned>(rng() % static_cast<unsigned>(spread)))); }));
  }
  for (const auto& b : blocks) {
    const double want = floatingDeviation(b.data(), kStep);
    ASSERT_EQ(deviationSum4x4(b.data(), kStep), deviationSum4x4Plain(b.data(), kStep));
    // Exact equality holds because the result is a multiple of 1/256 no larger than 127.5, which a
    // float represents without rounding.
    ASSERT_EQ(meanAbsDeviation4x4(b.data(), kStep), static_cast<float>(want));
  }
}

TEST(SearchArithmetic, RunsOfBlocksMatchSingleBlocks) {
  // Rows exactly as wide as the run: the grouped reads stay inside them.
  std::mt19937 rng(5);
  for (int n = 1; n <= 9; ++n) {
    const int step = 4 * n;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(4 * step));
    for (auto& p : rows) p = static_cast<std::uint8_t>(rng() % 3 ? rng() % 256 : (rng() % 2) * 255);
    std::vector<int> sums(static_cast<std::size_t>(n));
    deviationSums4x4Run(rows.data(), step, n, sums.data());
    for (int j = 0; j < n; ++j) ASSERT_EQ(sums[j], deviationSum4x4Plain(rows.data() + 4 * j, step)) << n << " " << j;
  }
}

TEST(SearchArithmetic, NonZeroCoefficientsMarksExactlyTheSetOnes) {
  std::int16_t block[64] = {};
  EXPECT_EQ(nonZeroCoefficients(block), 0u);
  for (int k = 0; k < 64; ++k) {
    // 1 sets only the lowest bit and INT16_MIN only the highest, so a test that looked at one byte
    // of the coefficient would miss one of them.
    block[k] = k % 2 ? INT16_MIN : 1;
    EXPECT_EQ(nonZeroCoefficients(block), std::uint64_t{1} << k) << k;
    // Clearing it again keeps exactly one coefficient set in the next round.
    block[k] = 0;
  }
  std::mt19937 rng(3);
  for (int i = 0; i < 1000; ++i) {
    std::uint64_t want = 0;
    for (int k = 0; k < 64; ++k) {
      block[k] = rng() % 3 ? 0 : static_cast<std::int16_t>(rng());
      if (block[k]) want |= std::uint64_t{1} << k;
    }
    ASSERT_EQ(nonZeroCoefficients(block), want);
    std::uint64_t seen = 0;
    // Rebuilds the mask from the indices handed over; a missed or extra index would make the two
    // differ.
    forEachBit(want, [&](int k) { seen |= std::uint64_t{1} << k; });
    ASSERT_EQ(seen, want);
  }
}

}  // namespace
