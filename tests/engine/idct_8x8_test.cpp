// The engine's integer 8x8 inverse DCT.
#include <gtest/gtest.h>

#include <random>

#include "dct_reference.h"
#include "pq_dct.h"
#include "pq_test_log.h"

namespace {

using pqtest::Block;

Block idct(Block b) {
  pq_idct_8x8(b.data());
  return b;
}

Block dc_only(int dc) {
  Block b{};
  b[0] = static_cast<int16_t>(dc);
  return b;
}

TEST(Idct8x8, DcOnlyBlocks) {
  pqtest::LogCapture log;  // library start builds the clip table
  struct Case {
    int dc;
    int sample;
  };
  for (const Case& c : {Case{0, 128}, Case{8, 129}, Case{-1024, 0}, Case{1016, 255},
                        Case{-8, 127}, Case{2047, 255}, Case{-2048, 0}, Case{2100, 255},
                        Case{-2100, 0}}) {
    Block out = idct(dc_only(c.dc));
    for (int i = 0; i < 64; i++) ASSERT_EQ(out[i], c.sample) << "dc " << c.dc << " at " << i;
  }
}

// As in IEEE 1180: random pixel blocks, their rounded forward DCT, and the
// double-precision inverse as the reference.
TEST(Idct8x8, MatchesTheDoubleReferenceWithinOneLevel) {
  pqtest::LogCapture log;
  std::mt19937 rng(1180);
  struct Range {
    int lo, hi;
  };
  for (const Range& r : {Range{0, 255}, Range{123, 132}, Range{0, 20}, Range{230, 255}}) {
    int worst = 0;
    long total_error = 0;
    for (int trial = 0; trial < 5000; trial++) {
      Block coefs = pqtest::reference_fdct(pqtest::random_samples(rng, r.lo, r.hi));
      Block ref = pqtest::reference_scaled_idct(coefs, 8, 8);
      Block out = idct(coefs);
      for (int i = 0; i < 64; i++) {
        worst = std::max(worst, std::abs(out[i] - ref[i]));
        total_error += std::abs(out[i] - ref[i]);
      }
    }
    EXPECT_LE(worst, 1) << r.lo << ".." << r.hi;
    EXPECT_LT(total_error / (5000.0 * 64), 0.06) << r.lo << ".." << r.hi;
  }
}

// Huge coefficients: whatever the samples, they stay in range, and the
// sanitizer tree shows that nothing outside the block and the clip table is
// read or written and no arithmetic overflows.
TEST(Idct8x8, HostileBlocksStayInRange) {
  pqtest::LogCapture log;
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> any(-32768, 32767);
  std::uniform_int_distribution<int> pick(0, 3);
  for (int trial = 0; trial < 20000; trial++) {
    Block b{};
    for (auto& v : b) {
      switch (pick(rng)) {
        case 0: v = 0; break;
        case 1: v = 32767; break;
        case 2: v = -32768; break;
        default: v = static_cast<int16_t>(any(rng));
      }
    }
    Block out = idct(b);
    for (int i = 0; i < 64; i++) ASSERT_TRUE(out[i] >= 0 && out[i] <= 255) << trial;
  }
  Block ac{};
  ac[1] = 32767;
  ac[8] = -32768;
  Block out = idct(ac);
  for (int v : out) EXPECT_TRUE(v >= 0 && v <= 255);
}

}  // namespace
