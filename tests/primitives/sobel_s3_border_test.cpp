// Level-3 side-byte builders and the border-pixel fetch against the border
// rules of the model.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "prim_guarded.h"
#include "sobel_model.h"
#include "sobel_s3.h"

using namespace sobel_test;

namespace {

class SobelS3Border : public ::testing::Test {
 protected:
  void SetUp() override { PRIM_SKIP_UNLESS_LEVEL(3); }
};

// Builders of both tables at rules 1, 3 and 6, with each combination of the
// side columns in memory: the side bytes of every row, and nothing past them.
TEST_F(SobelS3Border, BuildersWriteTheSideColumns) {
  std::mt19937 rng(1);
  for (int b : {1, 2})
    for (int rule : {1, 3, 4, 6})
      for (int flags : {0x00, 0x40, 0x80, 0xC0}) {
        const int w = 21;
        const SourceImage img(w, 5, margins_of(flags, b), w + 2 * b + 1, false, rng);
        const auto* table = b == 1 ? prim_sobel_border_rows_3x3_s3 : prim_sobel_border_rows_5x5_s3;
        for (int rows = 0; rows <= 5; ++rows) {
          Prim8u left[16], right[16];
          std::memset(left, 0xA5, sizeof left);
          std::memset(right, 0xA5, sizeof right);
          table[rule](img.origin(), img.step(), w, left, right, 99, flags | 0x30, rows);
          for (int r = 0; r < rows; ++r)
            for (int i = 0; i < b; ++i) {
              // 3x3 mode 4 is the replicate builder: one pixel of mirror with the edge.
              const int mode = b == 1 && rule == 4 ? 1 : rule;
              EXPECT_EQ(left[b * r + i], border_pixel(img, i - b, r, mode | flags, 99))
                  << "b " << b << " rule " << rule << " flags " << flags << " row " << r;
              EXPECT_EQ(right[b * r + i], border_pixel(img, w + i, r, mode | flags, 99))
                  << "b " << b << " rule " << rule << " flags " << flags << " row " << r;
            }
          for (int i = b * rows; i < 16; ++i) {
            EXPECT_EQ(left[i], 0xA5) << "rows " << rows;
            EXPECT_EQ(right[i], 0xA5) << "rows " << rows;
          }
        }
      }
}

// The fetch at every position around small and larger regions, every rule
// and side combination; one- and two-pixel axes fold as at the lower levels.
TEST_F(SobelS3Border, PixelFetchFollowsTheRules) {
  std::mt19937 rng(2);
  for (int w : {1, 2, 3, 6})
    for (int h : {1, 2, 3, 5})
      for (int rule : {1, 3, 4, 6})
        for (int sides = 0; sides < 16; ++sides) {
          const int flags = sides << 4;
          const SourceImage img(w, h, margins_of(flags, 2), w + 4, false, rng);
          for (int y = -2; y < h + 2; ++y)
            for (int x = -2; x < w + 2; ++x)
              ASSERT_EQ(prim_sobel_border_pixel_s3(img.origin(), img.step(), {w, h}, x, y, rule,
                                                   flags, 42),
                        border_pixel(img, x, y, rule | flags, 42))
                  << w << "x" << h << " rule " << rule << " flags " << flags << " at (" << x
                  << ", " << y << ")";
        }
}

TEST_F(SobelS3Border, TwoPixelMirrorReadsIndexZeroAndOne) {
  std::mt19937 rng(3);
  const SourceImage img(2, 2, {}, 2, false, rng);
  auto at = [&](int x, int y) {
    return prim_sobel_border_pixel_s3(img.origin(), img.step(), {2, 2}, x, y, 3, 0, 0);
  };
  EXPECT_EQ(at(-2, 0), img.at(0, 0));
  EXPECT_EQ(at(3, 0), img.at(1, 0));
  EXPECT_EQ(at(0, -2), img.at(0, 0));
  EXPECT_EQ(at(1, 3), img.at(1, 1));
  EXPECT_EQ(at(-2, 3), img.at(0, 1));
}

TEST_F(SobelS3Border, AllSidesInMemoryReadsMemory) {
  std::mt19937 rng(4);
  const SourceImage img(3, 3, margins_of(0xF0, 2), 7, true, rng);
  for (int y = -2; y < 5; ++y)
    for (int x = -2; x < 5; ++x)
      EXPECT_EQ(prim_sobel_border_pixel_s3(img.origin(), img.step(), {3, 3}, x, y, 240, 0, 0),
                img.at(x, y));
}

}  // namespace
