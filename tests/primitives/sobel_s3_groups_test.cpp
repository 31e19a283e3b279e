// Every level-3 kernel group through the row driver (the group selector)
// against level 0's driver with the same kernel index and the model.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "prim_guarded.h"
#include "sobel_s3.h"
#include "sobel_s3_check.h"

using namespace sobel_test;

namespace {

class SobelS3Group : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { PRIM_SKIP_UNLESS_LEVEL(3); }
};

std::vector<int> all_borders() {
  std::vector<int> out{240, 0xF3};
  for (int rule : {1, 3, 6})
    for (int sides = 0; sides < 16; ++sides) out.push_back(rule | (sides << 4));
  return out;
}

TEST_P(SobelS3Group, MatchesLevelZeroAndModel) {
  const int index = GetParam();
  std::mt19937 rng(100 + index);
  const int sizes3[][2] = {{1, 1}, {2, 7}, {16, 3}, {17, 1}, {17, 2}, {18, 3},
                           {20, 6}, {33, 4}, {50, 9}, {97, 5}};
  const int sizes5[][2] = {{2, 2}, {3, 9}, {20, 5}, {21, 4}, {21, 5}, {22, 6},
                           {24, 7}, {40, 9}, {77, 6}};
  int n = 0;
  for (int border : all_borders()) {
    for (const auto& s : sizes3) {
      const StepKind step = StepKind(n++ % 3);
      ASSERT_TRUE(check_s3({index, s[0], s[1], 33, border, int(rng() & 255), step, n % 32,
                            n % 2 == 0},
                           rng));
    }
    if (!group_has_five(index)) continue;
    for (const auto& s : sizes5) {
      const StepKind step = StepKind(n++ % 3);
      ASSERT_TRUE(check_s3({index, s[0], s[1], 55, border, int(rng() & 255), step, n % 32,
                            n % 2 == 0},
                           rng));
    }
  }
}

// Destination offsets and images of extreme values (255 and 0 columns and
// rows), where the column values and results reach their largest magnitudes.
TEST_P(SobelS3Group, ExtremeImagesAtEveryOffset) {
  const int index = GetParam();
  std::mt19937 rng(index);
  for (int offset = 0; offset < 32; offset += 3)
    for (int mask : {33, 55}) {
      if (mask == 55 && !group_has_five(index)) continue;
      for (int border : {1, 3, 6, 0xC1, 0x33})
        for (int pattern : {1, 2})
          ASSERT_TRUE(check_s3({index, 45, 8, mask, border, offset % 2 ? 0 : 255, StepKind::wide,
                                offset, true, pattern},
                               rng));
    }
}

// The block kernels write exactly `count` results and read no byte past the
// last one their results need: the source ends there at a guard page.
TEST_P(SobelS3Group, BlockKernelWritesCountResults) {
  const int index = GetParam();
  const PrimSobelGroupS3& g = *prim_sobel_groups_s3[index];
  std::mt19937 rng(index);
  for (int mask : {33, 55}) {
    const PrimSobelBlockS3 block = mask == 33 ? g.block3 : g.block5;
    if (block == nullptr) continue;
    const int b = mask == 33 ? 1 : 2;
    for (int count = 1; count <= 15; ++count)
      for (int offset : {0, 2, 7, 30}) {
        const SourceImage img(count, 1, Margins{b, b, b, b}, count + 2 * b, false, rng, true);
        DestImage dst(count, 1, 2 * count, offset);
        block(img.origin() - b * img.step() - b, img.step(), dst.data(), count);
        ASSERT_EQ(dst.values(), model_plain(img, index, mask)) << "count " << count;
        ASSERT_EQ(dst.touched_outside(), 0u) << "count " << count;
      }
  }
}

std::string group_name(const ::testing::TestParamInfo<int>& info) {
  static const char* const names[] = {"sobel_neg_x", "sobel_y", "scharr_x", "scharr_y",
                                      "prewitt_neg_x", "prewitt_y", "", "", "sobel_xx",
                                      "sobel_yy", "sobel_x"};
  return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Groups, SobelS3Group, ::testing::Values(0, 1, 2, 3, 4, 5, 8, 9, 10),
                         group_name);

}  // namespace
