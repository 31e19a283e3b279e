// The engine's integer 8x8 inverse DCT.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dct_reference.h"
#include "pq_dct.h"
#include "pq_idct_8x8_ref.h"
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

// The vector build against the 64-bit scalar one: every sample of every block
// must be the same. Returns the first block that differs, for the message.
class VectorMatchesScalar : public testing::Test {
 protected:
  pqtest::LogCapture log_;  // the scalar build reads the clip table

  static bool same(const Block& in, std::string* why) {
    Block vec = in, ref = in, pub = in;
    pq_idct_8x8_vector(vec.data());
    pq_idct_8x8_scalar(ref.data());
    pq_idct_8x8(pub.data());
    if (vec == ref && pub == ref) return true;
    std::ostringstream s;
    s << "input:";
    for (int v : in) s << ' ' << v;
    for (int i = 0; i < 64; i++)
      if (vec[i] != ref[i] || pub[i] != ref[i]) {
        s << "\nfirst difference at " << i << ": vector " << vec[i] << ", public " << pub[i]
          << ", scalar " << ref[i];
        break;
      }
    *why = s.str();
    return false;
  }
};

#define ASSERT_SAME(block)              \
  do {                                  \
    std::string why_;                   \
    ASSERT_TRUE(same(block, &why_)) << why_; \
  } while (0)

TEST_F(VectorMatchesScalar, IsTheBuildOfEveryX8664) {
#if defined(__x86_64__)
  EXPECT_EQ(pq_idct_8x8_has_vector(), 1);
#else
  GTEST_SKIP() << "no vector build off x86-64";
#endif
}

// Dequantized blocks as photos give them: a quantizer table scaled over the
// usual qualities, coefficients shrinking with frequency, most of them zero.
TEST_F(VectorMatchesScalar, RealisticBlocks) {
  static const int luma[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,
                               58, 60, 55, 14, 13,  16,  24,  40,  57, 69, 56, 14, 17,
                               22, 29, 51, 87, 80,  62,  18,  22,  37, 56, 68, 109, 103,
                               77, 24, 35, 55, 64,  81,  104, 113, 92, 49, 64, 78,  87,
                               103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
  std::mt19937 rng(20261231);
  std::uniform_int_distribution<int> quality(1, 100), dc(-1024, 1016);
  std::uniform_real_distribution<double> activity(0.5, 400.0);
  std::normal_distribution<double> unit;
  for (int trial = 0; trial < 100000; trial++) {
    const int q = quality(rng);
    const int scale = q < 50 ? 5000 / q : 200 - 2 * q;
    const double act = activity(rng);
    Block b{};
    for (int k = 0; k < 64; k++) {
      const int step = std::clamp((luma[k] * scale + 50) / 100, 1, 255);
      if (k == 0) {
        b[0] = static_cast<int16_t>(step * ((dc(rng) + step / 2) / step));
        continue;
      }
      const double coef = unit(rng) * act / (1 + k / 8 + k % 8);
      b[k] = static_cast<int16_t>(step * std::lround(coef / step));
    }
    ASSERT_SAME(b);
  }
}

// Any int16 anywhere: plain uniform values, and mixtures of zeros, extremes
// and small values, so that rows with and without AC meet huge neighbours;
// every third block with rows 4..7 zero, every fifth with only a DC and one
// row or column.
TEST_F(VectorMatchesScalar, HostileBlocks) {
  std::mt19937 rng(64);
  std::uniform_int_distribution<int> any(-32768, 32767), small(-2048, 2047), pick(0, 5);
  for (int trial = 0; trial < 200000; trial++) {
    Block b{};
    const bool mixed = trial % 2;
    const int line = static_cast<int>(rng() % 8);
    for (auto& v : b) {
      int x = any(rng);
      if (mixed) {
        switch (pick(rng)) {
          case 0: case 1: x = 0; break;
          case 2: x = 32767; break;
          case 3: x = -32768; break;
          case 4: x = small(rng); break;
          default: break;
        }
      }
      v = static_cast<int16_t>(x);
    }
    if (trial % 3 == 2) std::fill(b.begin() + 32, b.end(), int16_t{0});
    if (trial % 5 == 4)
      for (int i = 1; i < 64; i++)
        if (trial % 2 ? i / 8 != line : i % 8 != line) b[i] = 0;
    ASSERT_SAME(b);
  }
}

// Only the two extremes, in every sign pattern along rows and along columns
// (which drives each sum to its largest size), and at random.
TEST_F(VectorMatchesScalar, ExtremeSignPatterns) {
  for (int pattern = 0; pattern < 256; pattern++) {
    Block by_col{}, by_row{}, both{};
    for (int r = 0; r < 8; r++)
      for (int c = 0; c < 8; c++) {
        const bool pc = (pattern >> c) & 1, pr = (pattern >> r) & 1;
        by_col[8 * r + c] = pc ? 32767 : -32768;
        by_row[8 * r + c] = pr ? 32767 : -32768;
        both[8 * r + c] = (pc != pr) ? 32767 : -32768;
      }
    ASSERT_SAME(by_col);
    ASSERT_SAME(by_row);
    ASSERT_SAME(both);
  }
  std::mt19937 rng(7);
  for (int trial = 0; trial < 20000; trial++) {
    Block b{};
    for (auto& v : b) v = (rng() & 1) ? 32767 : -32768;
    ASSERT_SAME(b);
  }
}

// Blocks with one non-zero coefficient, alone and beside a DC, at each
// position, with values around the points where row results leave int16 (4096)
// and where the 181 products leave 32 bits (1131 in an odd position).
TEST_F(VectorMatchesScalar, SingleCoefficients) {
  ASSERT_SAME(Block{});
  std::vector<int> values;
  for (int v : {1, 2, 255, 256, 1129, 1130, 1131, 1132, 4095, 4096, 4097, 8191, 8192, 16383,
                16384, 32767}) {
    values.push_back(v);
    values.push_back(-v);
  }
  values.push_back(-32768);
  for (int pos = 0; pos < 64; pos++)
    for (int v : values)
      for (int dc : {0, -32768, -1024, 1016, 32767}) {
        Block b{};
        b[0] = static_cast<int16_t>(dc);
        b[pos] = static_cast<int16_t>(v);
        ASSERT_SAME(b);
      }
}

}  // namespace
