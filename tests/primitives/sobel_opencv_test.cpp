// The level-3 filters and groups against OpenCV's Sobel and Scharr, an
// independent oracle: replicate, reflect-101 (our mirror) and constant-0
// borders, two-pixel sides included.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <random>
#include <string>
#include <vector>

#include "prim.h"
#include "prim_guarded.h"
#include "sobel_s3.h"

namespace {

struct Op {
  const char* name;
  int group;  // level 0's kernel index
  bool scharr;
  int dx, dy;
};

// Each group number must select the kernel_formula case with the same derivative as dx and dy:
// group 8 is s(-1) - 2 * s(0) + s(1), the second x derivative, beside dx = 2, dy = 0.
const Op kOps[] = {
    {"sobel x", 10, false, 1, 0}, {"sobel y", 1, false, 0, 1},  {"sobel xx", 8, false, 2, 0},
    {"sobel yy", 9, false, 0, 2}, {"scharr x", 2, true, 1, 0}, {"scharr y", 3, true, 0, 1},
};

struct Border {
  int ours, theirs;
};
// OpenCV's Sobel and Scharr take no border value and use 0 for the constant border, which is why
// ours() passes 0 as well.
const Border kBorders[] = {{prim_border_replicate, cv::BORDER_REPLICATE},
                           {prim_border_mirror, cv::BORDER_REFLECT_101},
                           {prim_border_constant, cv::BORDER_CONSTANT}};

std::vector<Prim16s> ours(const cv::Mat& src, const Op& op, int ksize, int border) {
  const int w = src.cols, h = src.rows;
  // The fill exposes an output that was never written. 0x5A5A is 23130, while the largest result
  // of these kernels is 48 * 255 = 12240, from the 5x5 first derivatives.
  std::vector<Prim16s> out(static_cast<std::size_t>(w) * h, 0x5A5A);
  // No size query is made, so these 32 bytes must cover what level 3 writes for the largest image
  // used below.
  Prim8u buf[32];
  const PrimMaskSize mask = ksize == 3 ? 33 : 55;
  const int32_t step = static_cast<int32_t>(src.step[0]);
  PrimStatus st;
  // Only the x and y filters have entries of their own; the other groups go through the group
  // runner, which takes the group number first.
  if (op.group == 10)
    st = prim_sobel_x_border_8u16s_s3(src.data, step, out.data(), 2 * w, {w, h}, mask, border, 0, buf);
  else if (op.group == 1)
    st = prim_sobel_y_border_8u16s_s3(src.data, step, out.data(), 2 * w, {w, h}, mask, border, 0, buf);
  else
    st = prim_sobel_run_group_s3(op.group, src.data, step, out.data(), 2 * w, {w, h}, mask, border,
                                 0, buf);
  EXPECT_EQ(st, prim_ok) << op.name;
  return out;
}

std::vector<Prim16s> theirs(const cv::Mat& src, const Op& op, int ksize, int border) {
  cv::Mat d;
  // Scharr kernels exist only as 3x3, so ksize has no place in this call and the callers never
  // pair Scharr with 5.
  if (op.scharr) cv::Scharr(src, d, CV_16S, op.dx, op.dy, 1.0, 0.0, border);
  else cv::Sobel(src, d, CV_16S, op.dx, op.dy, ksize, 1.0, 0.0, border);
  std::vector<Prim16s> out;
  for (int y = 0; y < d.rows; ++y)
    for (int x = 0; x < d.cols; ++x) out.push_back(d.at<int16_t>(y, x));
  return out;
}

TEST(SobelOpenCV, LevelThreeAgreesWithSobelAndScharr) {
  PRIM_SKIP_UNLESS_LEVEL(3);
  cv::setNumThreads(1);
  std::mt19937 rng(7);
  const int sizes[][2] = {{1, 1}, {2, 2},  {2, 9},   {9, 2},   {3, 5},   {16, 2},  {17, 2},
                          {20, 4}, {21, 5}, {2, 30}, {30, 2}, {40, 17}, {64, 33}, {333, 97}};
  for (const auto& s : sizes) {
    // The sizes are width then height, while cv::Mat takes rows first.
    cv::Mat src(s[1], s[0], CV_8UC1);
    for (int y = 0; y < src.rows; ++y)
      for (int x = 0; x < src.cols; ++x) src.at<uint8_t>(y, x) = static_cast<uint8_t>(rng());
    for (const Op& op : kOps)
      for (int ksize : {3, 5}) {
        if (op.scharr && ksize == 5) continue;
        for (const Border& b : kBorders)
          ASSERT_EQ(ours(src, op, ksize, b.ours), theirs(src, op, ksize, b.theirs))
              << op.name << " ksize " << ksize << " border " << b.ours << " " << s[0] << "x"
              << s[1];
      }
  }
}

// A row step wider than the row, as in a region of a larger image.
TEST(SobelOpenCV, RegionOfALargerImage) {
  PRIM_SKIP_UNLESS_LEVEL(3);
  std::mt19937 rng(8);
  cv::Mat whole(60, 90, CV_8UC1);
  for (int y = 0; y < whole.rows; ++y)
    for (int x = 0; x < whole.cols; ++x) whole.at<uint8_t>(y, x) = static_cast<uint8_t>(rng());
  // OpenCV's filters read a submatrix's neighbours from its parent matrix unless told to isolate
  // it. The clone has no parent, so both sides extend the same 41x23 pixels by the border rule.
  const cv::Mat roi = whole(cv::Rect(5, 7, 41, 23)).clone();
  for (const Op& op : kOps)
    for (const Border& b : kBorders) {
      // Sobel runs only with the 5x5 mask here; the sizes test above covers 3x3 too.
      const int ksize = op.scharr ? 3 : 5;
      ASSERT_EQ(ours(roi, op, ksize, b.ours), theirs(roi, op, ksize, b.theirs)) << op.name;
    }
}

}  // namespace
