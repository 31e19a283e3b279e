// Both level-0 kernel tables, every index, against the model: also the
// indices that no filter reaches.
#include <gtest/gtest.h>

#include <random>

#include "prim.h"
#include "sobel_model.h"
#include "sobel_s0.h"

using namespace sobel_test;

namespace {

// Indices 2 to 7 have no 5x5 form of their own: called with mask 55 they are expected to give
// their 3x3 result, so check_kernel compares them with the model at 33.
bool has_five(int index) { return index <= 1 || index >= 8; }

// Runs kernel k of a table on a source holding exactly its windows.
::testing::AssertionResult check_kernel(PrimSobelRowKernel k, int index, int mask, int w, int h,
                                        int extra_step, int dst_offset, std::mt19937& rng) {
  const int r = (mask == 55 && has_five(index)) ? 2 : 1;
  const Margins m{r, r, r, r};
  const SourceImage img(w, h, m, w + 2 * r + extra_step, false, rng);
  // Each row is 2 * w bytes of 16-bit outputs plus 4 spare bytes, which leaves a gap where a write
  // past the end of a row can be noticed.
  DestImage dst(w, h, 2 * w + 4, dst_offset);
  k(img.origin(), img.step(), dst.bytes(), dst.step(), {w, h}, mask);
  const auto want = model_plain(img, index, mask == 55 && has_five(index) ? 55 : 33);
  const auto got = dst.values();
  // Values are in row order, so i = 45 at w = 20 is reported as (5, 2).
  for (std::size_t i = 0; i < want.size(); ++i)
    if (want[i] != got[i])
      return ::testing::AssertionFailure()
             << "index " << index << " mask " << mask << " " << w << "x" << h << " dst+"
             << dst_offset << ": (" << i % w << ", " << i / w << ") is " << got[i] << ", model "
             << want[i];
  if (dst.touched_outside() != 0)
    return ::testing::AssertionFailure() << "index " << index << " wrote outside its outputs";
  return ::testing::AssertionSuccess();
}

class SobelKernelIndex : public ::testing::TestWithParam<int> {};

TEST_P(SobelKernelIndex, BothTablesMatchModel) {
  const int index = GetParam();
  std::mt19937 rng(index);
  for (const bool vector : {false, true}) {
    const PrimSobelRowKernel k =
        vector ? prim_sobel_kernels_s0.vector[index] : prim_sobel_kernels_s0.scalar[index];
    // The destination offset follows from the size instead of taking a loop of its own: w = 5, h =
    // 2 gives 17 % 16 = 1, so odd addresses occur as well.
    for (int mask : {33, 55})
      for (int h = 1; h <= 3; ++h)
        for (int w = 1; w <= 40; ++w)
          for (int extra : {0, 16})
            ASSERT_TRUE(check_kernel(k, index, mask, w, h, extra, (w * 3 + h) % 16, rng))
                << (vector ? "vector" : "scalar");
  }
}

// Range excludes its end, so this runs indices 0 to 10.
INSTANTIATE_TEST_SUITE_P(AllIndices, SobelKernelIndex, ::testing::Range(0, 11));

// Every destination alignment gives the same values (heads of 0 to 7 outputs).
TEST(SobelKernels, AnyDestinationAlignment) {
  std::mt19937 rng(77);
  for (int index : {0, 1, 10})
    for (int mask : {33, 55})
      for (int offset = 0; offset < 16; ++offset)
        ASSERT_TRUE(check_kernel(prim_sobel_kernels_s0.vector[index], index, mask, 29, 2, 3,
                                 offset, rng));
}

// 255 on every window row above the centre, 0 from the centre down: the y
// kernels reach their extremes, exactly.
TEST(SobelKernels, ExtremeValues) {
  for (const bool vector : {false, true})
    for (int mask : {33, 55}) {
      const int r = mask == 33 ? 1 : 2;
      std::mt19937 rng(1);
      SourceImage img(20, 1, Margins{r, r, r, r}, 20 + 2 * r + 8, false, rng);
      // Replaces the random pixels over the whole window area, margins included, so that the
      // outputs at both ends of the row see the same columns as the middle.
      for (int k = -r; k <= r; ++k)
        for (int l = -r; l < 20 + r; ++l) img.set(l, k, k < 0 ? 255 : 0);
      DestImage dst(20, 1, 40, 0);
      const auto kernel = vector ? prim_sobel_kernels_s0.vector[1] : prim_sobel_kernels_s0.scalar[1];
      kernel(img.origin(), img.step(), dst.bytes(), dst.step(), {20, 1}, mask);
      // In 3x3 the row above weighs 1 + 2 + 1 = 4, giving -4 * 255 = -1020. In 5x5 the two rows
      // above weigh (1 + 2) * 16 = 48, giving -48 * 255 = -12240.
      for (int x = 0; x < 20; ++x) EXPECT_EQ(dst.value(x, 0), mask == 33 ? -1020 : -12240);
    }
}

TEST(SobelKernels, DiagonalDifferencesAreScalarInBothTables) {
  // These compare function pointers, not results. The unequal pairs below show that the vector
  // runs above do not just repeat the scalar kernel.
  for (int index : {6, 7})
    EXPECT_EQ(prim_sobel_kernels_s0.scalar[index], prim_sobel_kernels_s0.vector[index]);
  EXPECT_NE(prim_sobel_kernels_s0.scalar[1], prim_sobel_kernels_s0.vector[1]);
  EXPECT_NE(prim_sobel_kernels_s0.scalar[10], prim_sobel_kernels_s0.vector[10]);
}

}  // namespace
