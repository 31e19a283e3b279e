// The public Sobel filters against the extend-then-correlate model, over
// border modes with every combination of sides in memory, both masks, small
// and larger regions and source steps below and above 16 and negative.
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "prim.h"
#include "sobel_filter_check.h"
#include "sobel_s0.h"

using namespace sobel_test;

namespace {

// Expands a low-nibble mode into the sixteen border codes that share it, with bits 4 to 7 running
// through the sixteen sets of sides in memory: mode 3 gives 0x03, 0x13, 0x23 and so on up to 0xF3.
std::vector<int> borders_of_mode(int mode) {
  // 240 is 0xF0, so its four side bits are already set, and OR-ing in more sides would only yield
  // the same code sixteen times.
  if (mode == 240) return {240};
  std::vector<int> out;
  for (int sides = 0; sides < 16; ++sides) out.push_back(mode | (sides << 4));
  return out;
}

class SobelSweep : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(SobelSweep, SmallRegionsMatchModel) {
  const auto [mask, mode] = GetParam();
  // The seed depends on the parameters alone, so a failing instance draws the same values when it
  // is run by itself.
  std::mt19937 rng(mask * 1000 + mode);
  for (int border : borders_of_mode(mode))
    for (int h = 1; h <= 12; ++h)
      for (int w = 1; w <= 12; ++w)
        for (StepKind step : {StepKind::tight, StepKind::wide, StepKind::negative}) {
          // The last two fields come from the size rather than from the generator, so they cycle
          // through 0 to 15 and 0 to 31 as the loops advance; w 3 and h 2 give 9 and 17.
          const FilterCase c{w, h, mask, border, static_cast<int>(rng() & 255), step,
                             (w + 3 * h) % 16, (5 * w + h) % 32};
          // A fatal assertion ends the test at the first mismatch; a mode with sixteen borders has
          // 6912 cases here, and one fault could otherwise print thousands of failures.
          ASSERT_TRUE(check_public(c, rng));
        }
}

TEST_P(SobelSweep, LargerRegionsMatchModel) {
  const auto [mask, mode] = GetParam();
  std::mt19937 rng(mask * 7 + mode);
  // The long thin shapes matter as much as the large ones: 3 x 250 and 250 x 3 leave a 5x5 mask an
  // interior just one pixel thick when no side is in memory.
  const int sizes[][2] = {{37, 23}, {64, 9}, {9, 64}, {100, 41}, {16, 16},
                          {17, 5},  {250, 3}, {3, 250}, {4, 130}, {131, 4}};
  for (int border : borders_of_mode(mode))
    for (const auto& s : sizes)
      for (StepKind step : {StepKind::wide, StepKind::negative, StepKind::tight}) {
        const FilterCase c{s[0], s[1], mask, border, static_cast<int>(rng() & 255), step,
                           (s[0] + s[1]) % 16, s[0] % 32};
        ASSERT_TRUE(check_public(c, rng));
      }
}

INSTANTIATE_TEST_SUITE_P(MasksAndModes, SobelSweep,
                         ::testing::Combine(::testing::Values(33, 55),
                                            ::testing::Values(1, 3, 6, 240)),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and needs them unique, hence forms such as mask33_border240.
                           return "mask" + std::to_string(std::get<0>(info.param)) + "_border" +
                                  std::to_string(std::get<1>(info.param));
                         });

// Mode 4 is refused by the entries but known to the driver and its builders.
TEST(SobelDriver, EdgeRepeatingMirrorMatchesModel) {
  std::mt19937 rng(4);
  // Gives the driver the call shape of a public filter so that check_filters can take it. The
  // status is fixed at prim_ok, so it says nothing about the arguments.
  auto run_x = [](const Prim8u* src, int32_t srcStep, Prim16s* dst, int32_t dstStep, PrimSize roi,
                  PrimMaskSize mask, PrimBorderType border, Prim8u value, Prim8u* buffer) {
    prim_sobel_run_s0(src, srcStep, dst, dstStep, roi, mask, border, value, buffer,
                      prim_sobel_index_x);
    return PrimStatus{prim_ok};
  };
  auto run_y = [](const Prim8u* src, int32_t srcStep, Prim16s* dst, int32_t dstStep, PrimSize roi,
                  PrimMaskSize mask, PrimBorderType border, Prim8u value, Prim8u* buffer) {
    prim_sobel_run_s0(src, srcStep, dst, dstStep, roi, mask, border, value, buffer,
                      prim_sobel_index_y);
    return PrimStatus{prim_ok};
  };
  for (int mask : {33, 55})
    for (int border : borders_of_mode(4))
      for (int h = 1; h <= 9; ++h)
        for (int w = 1; w <= 9; ++w) {
          const FilterCase c{w, h, mask, border, 0, StepKind::wide, w % 4, h % 32};
          ASSERT_TRUE(check_filters(c, rng, run_x, run_y, prim_sobel_x_buffer_size_s0,
                                    prim_sobel_y_buffer_size_s0));
        }
}

// Sides in memory on all four sides make the mode nibble irrelevant.
TEST(SobelFilters, AllSidesInMemoryIgnoresMode) {
  std::mt19937 rng(240);
  for (int mask : {33, 55}) {
    const int r = mask == 33 ? 1 : 2;
    // The step is one byte more than a row with its margins: 32 for the 3x3 mask, 34 for the 5x5.
    const SourceImage img(29, 11, margins_of(240, r), 29 + 2 * r + 1, false, rng);
    DestImage ref(29, 11, 58, 0), dst(29, 11, 58, 0);
    // One byte is enough because no border rows are built when all four sides are in memory. The
    // pointer still has to be non-null.
    Prim8u buf[1] = {0};
    ASSERT_EQ(prim_sobel_y_border_8u16s(img.origin(), img.step(), ref.data(), ref.step(), {29, 11},
                                        mask, 240, 9, buf),
              prim_ok);
    for (int border : {0xF1, 0xF3, 0xF6}) {
      ASSERT_EQ(prim_sobel_y_border_8u16s(img.origin(), img.step(), dst.data(), dst.step(),
                                          {29, 11}, mask, border, 9, buf),
                prim_ok);
      EXPECT_EQ(dst.values(), ref.values()) << "border " << border;
    }
  }
}

}  // namespace
