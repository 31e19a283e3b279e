// One-block wrappers over the codec's accurate DCTs.
#include <gtest/gtest.h>

#include <random>

#include "dct_reference.h"
#include "pq_dct.h"
#include "pq_test_log.h"

namespace {

using pqtest::Block;

TEST(IdctBlock, IsTheCodecsAccurateInverse) {
  pqtest::LogCapture log;
  std::mt19937 rng(5);
  for (int trial = 0; trial < 300; trial++) {
    Block coefs = pqtest::reference_fdct(pqtest::random_samples(rng, 0, 255));
    Block out{};
    ASSERT_EQ(pq_idct_block(out.data(), coefs.data()), 0);
    // The full 8x8 case of the scaled reference is the ordinary inverse; one level of difference
    // is allowed for rounding.
    Block ref = pqtest::reference_scaled_idct(coefs, 8, 8);
    for (int i = 0; i < 64; i++) ASSERT_LE(std::abs(out[i] - ref[i]), 1) << trial;
  }
  EXPECT_EQ(pq_idct_block(nullptr, Block{}.data()), -1);
}

TEST(FdctBlock, TrueScaleFromTheLowBytes) {
  std::mt19937 rng(6);
  for (int trial = 0; trial < 300; trial++) {
    Block samples = pqtest::random_samples(rng, 0, 255);
    Block ref = pqtest::reference_fdct(samples);
    Block tagged = samples;
    // The high byte is filled with junk: a sample of 200 (0xC8) becomes 0x7FC8, and the result
    // must still be that of 200.
    for (auto& v : tagged) v = static_cast<int16_t>(v | 0x7F00);  // only the low byte counts
    Block out{};
    pq_fdct_block(out.data(), tagged.data(), 0, 8, 8);
    for (int i = 0; i < 64; i++) ASSERT_LE(std::abs(out[i] - ref[i]), 1) << trial << " at " << i;
  }
}

TEST(FdctBlock, LowPassKeepsTheTopLeftCorner) {
  std::mt19937 rng(8);
  Block samples = pqtest::random_samples(rng, 0, 255);
  Block full{};
  pq_fdct_block(full.data(), samples.data(), 0, 8, 8);
  Block lp{};
  // The third argument turns the low pass on; then come the columns and rows to keep, here 2 and
  // 3.
  pq_fdct_block(lp.data(), samples.data(), 1, 2, 3);
  int nonzero = 0;
  for (int r = 0; r < 8; r++)
    for (int c = 0; c < 8; c++) {
      const int v = lp[8 * r + c];
      if (r < 3 && c < 2) {
        EXPECT_EQ(v, full[8 * r + c]);
      } else {
        EXPECT_EQ(v, 0);
      }
      nonzero += v != 0;
    }
  // Two columns by three rows leave room for at most 6 nonzero coefficients.
  EXPECT_LE(nonzero, 6);
  // With no columns or no rows nothing is kept. The block still holds the previous result, so the
  // zeros must come from the call.
  for (auto [cols, rows] : {std::pair{0, 8}, {8, 0}, {-1, -1}}) {
    pq_fdct_block(lp.data(), samples.data(), 1, cols, rows);
    EXPECT_EQ(lp, Block{});
  }
}

}  // namespace
