// The level-1 and level-2 kernel tables, every index, plain and SIMD members,
// called directly: byte-identical to level 0's plain kernels and to the
// model, with sources that end at a guard page exactly where the members may
// stop reading, and destinations at every even offset.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <tuple>
#include <vector>

#include "sobel_levels_support.h"

using namespace sobel_levels;
using sobel_test::Margins;
using sobel_test::SourceImage;

namespace {

bool has_five(int index) { return index <= 1 || index >= 8; }

// The bytes a plain member may read around its block.
Margins footprint(int index, int mask) {
  if (index == 6) return Margins{1, 0, 1, 0};
  if (index == 7) return Margins{0, 1, 1, 0};
  const int r = mask == 55 && has_five(index) ? 2 : 1;
  return Margins{r, r, r, r};
}

struct KernelCase {
  int level, index, mask;
  bool simd;
  int w, h;
  int32_t step;  // negative: rows stored bottom up
  int dst_offset;
  bool guard_end;
};

std::string describe(const KernelCase& c) {
  std::ostringstream o;
  o << "level " << c.level << (c.simd ? " simd" : " plain") << " index " << c.index << " mask "
    << c.mask << " " << c.w << "x" << c.h << " srcStep " << c.step << " dst+" << c.dst_offset
    << (c.guard_end ? " (source ends at a guard page)" : " (source starts at a guard page)");
  return o.str();
}

::testing::AssertionResult check_kernel(const KernelCase& c, std::mt19937& rng) {
  const Margins m = footprint(c.index, c.mask);
  const SourceImage img(c.w, c.h, m, c.step < 0 ? -c.step : c.step, c.step < 0, rng, c.guard_end);
  const PrimSobelKernelSet& set = *copies(c.level).kernels;
  const PrimSobelKernel k = c.simd ? set.simd[c.index] : set.plain[c.index];
  Dest dst(c.w, c.h, 2 * c.w + 6, c.dst_offset);
  k(img.origin(), img.step(), dst.data(), dst.step(), {c.w, c.h}, c.mask);

  std::vector<Prim16s> out0(static_cast<std::size_t>(c.w) * c.h);
  prim_sobel_kernels_s0.scalar[c.index](img.origin(), img.step(),
                                        reinterpret_cast<Prim8u*>(out0.data()), 2 * c.w,
                                        {c.w, c.h}, c.mask);
  const auto want = sobel_test::model_plain(img, c.index, c.mask);
  const auto got = dst.values();
  for (std::size_t i = 0; i < want.size(); ++i)
    if (got[i] != want[i] || got[i] != out0[i])
      return ::testing::AssertionFailure()
             << describe(c) << ": (" << i % c.w << ", " << i / c.w << ") is " << got[i]
             << ", model " << want[i] << ", level 0 " << out0[i];
  if (!dst.untouched_outside())
    return ::testing::AssertionFailure() << describe(c) << ": wrote outside its block";
  return ::testing::AssertionSuccess();
}

class LevelKernels : public ::testing::TestWithParam<std::tuple<int, int>> {};

// Plain members down to the tightest step (the footprint's own width) and
// with negative steps; SIMD members from step 8 up. Widths 1 to 40 take short
// pieces alone, heads, up to four groups and tails.
TEST_P(LevelKernels, BothTablesMatchLevelZeroAndModel) {
  const auto [level, index] = GetParam();
  PRIM_SKIP_UNLESS_LEVEL(level);
  std::mt19937 rng(level * 11 + index);
  for (int mask : {33, 55})
    for (int h = 1; h <= 3; ++h)
      for (int w = 1; w <= 40; ++w) {
        const Margins m = footprint(index, mask);
        const int tight = m.left + w + m.right;
        const int dst_offset = 2 * ((w + h) % 8);
        for (int32_t step : {tight, tight + 3, -tight})
          for (bool end : {false, true})
            ASSERT_TRUE(
                check_kernel({level, index, mask, false, w, h, step, dst_offset, end}, rng));
        for (int32_t step : {std::max(tight, 8), std::max(tight, 16) + 1, tight + 16})
          for (bool end : {false, true})
            ASSERT_TRUE(
                check_kernel({level, index, mask, true, w, h, step, dst_offset, end}, rng));
      }
}

// Widths 8 to 24 with the first output at every even offset modulo 16 and a
// destination step that is not a multiple of 16: heads of 1 to 7, zero to
// two groups, tails.
TEST_P(LevelKernels, SimdMemberAtEveryEvenOffset) {
  const auto [level, index] = GetParam();
  PRIM_SKIP_UNLESS_LEVEL(level);
  std::mt19937 rng(level * 13 + index);
  for (int mask : {33, 55})
    for (int w = 8; w <= 24; ++w)
      for (int offset = 0; offset < 16; offset += 2) {
        const Margins m = footprint(index, mask);
        const int32_t step = std::max(m.left + w + m.right, 16);
        ASSERT_TRUE(
            check_kernel({level, index, mask, true, w, 3, step, offset, offset % 4 == 0}, rng));
      }
}

INSTANTIATE_TEST_SUITE_P(LevelsAndIndices, LevelKernels,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::Range(0, 11)),
                         [](const auto& info) {
                           return "level" + std::to_string(std::get<0>(info.param)) + "_index" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST(LevelKernelTables, DiagonalDifferencesHaveOnePlainMember) {
  for (const PrimSobelKernelSet* set : {&prim_sobel_kernels_s1, &prim_sobel_kernels_s2})
    for (int i = 0; i < prim_sobel_kernel_slots; ++i) {
      if (i == 6 || i == 7) EXPECT_EQ(set->plain[i], set->simd[i]) << i;
      else EXPECT_NE(set->plain[i], set->simd[i]) << i;
    }
  for (int i = 0; i < prim_sobel_kernel_slots; ++i) {
    EXPECT_NE(prim_sobel_kernels_s1.plain[i], prim_sobel_kernels_s2.plain[i]) << i;
    EXPECT_NE(prim_sobel_kernels_s1.simd[i], prim_sobel_kernels_s2.simd[i]) << i;
  }
}

// Values worked out by hand, for the indices no filter reaches.
struct HandCase {
  const char* what;
  int index, mask;
  int pattern;  // 0: vertical line at x 12, 1: horizontal line at y 3, 2: pixel at (12, 3),
                // 3: vertical edge from x 12 on
  int x, y, value;
};

const HandCase kHand[] = {
    {"xx line", 8, 33, 0, 12, 3, -2040},       {"xx beside line", 8, 33, 0, 11, 3, 1020},
    {"xx 5x5 line", 8, 55, 0, 12, 3, -8160},   {"xx 5x5 distance 1", 8, 55, 0, 13, 3, 0},
    {"xx 5x5 distance 2", 8, 55, 0, 10, 3, 4080}, {"yy line", 9, 33, 1, 5, 3, -2040},
    {"yy above line", 9, 33, 1, 5, 2, 1020},   {"yy 5x5 line", 9, 55, 1, 5, 3, -8160},
    {"yy 5x5 distance 1", 9, 55, 1, 5, 4, 0},  {"yy 5x5 distance 2", 9, 55, 1, 5, 1, 4080},
    {"upleft pixel", 6, 33, 2, 12, 3, 255},    {"upleft below right", 6, 55, 2, 13, 4, -255},
    {"upright pixel", 7, 33, 2, 12, 3, 255},   {"upright below left", 7, 55, 2, 11, 4, -255},
    {"scharr x edge", 2, 33, 3, 11, 3, 4080},  {"scharr x edge", 2, 55, 3, 12, 3, 4080},
    {"scharr y of vertical edge", 3, 33, 3, 12, 3, 0}, {"prewitt -x edge", 4, 33, 3, 12, 3, -765},
    {"prewitt y above line", 5, 33, 1, 5, 2, 765}, {"negx 5x5 edge", 0, 55, 3, 10, 3, -4080},
    {"negx 5x5 edge", 0, 55, 3, 11, 3, -12240},
};

TEST(LevelKernelTables, HandWorkedValues) {
  const int w = 24, h = 7;
  for (int level : {1, 2}) {
    if (!prim_test::level_available(level)) continue;
    for (const HandCase& c : kHand)
      for (bool simd : {false, true}) {
        std::mt19937 rng(0);
        SourceImage img(w, h, Margins{2, 2, 2, 2}, w + 20, false, rng);
        for (int k = -2; k < h + 2; ++k)
          for (int l = -2; l < w + 2; ++l) {
            const bool on = c.pattern == 0   ? l == 12
                            : c.pattern == 1 ? k == 3
                            : c.pattern == 2 ? l == 12 && k == 3
                                             : l >= 12;
            img.set(l, k, on ? 255 : 0);
          }
        const PrimSobelKernelSet& set = *copies(level).kernels;
        Dest dst(w, h, 2 * w, 2);
        (simd ? set.simd : set.plain)[c.index](img.origin(), img.step(), dst.data(), dst.step(),
                                                {w, h}, c.mask);
        EXPECT_EQ(dst.values()[static_cast<std::size_t>(c.y) * w + c.x], c.value)
            << "level " << level << (simd ? " simd " : " plain ") << c.what;
      }
  }
}

}  // namespace
