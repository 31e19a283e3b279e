/*
 * Rates how smooth the picture's luma is, from 0 to 1. The image is cut into 64x64 blocks of 16x16
 * cells; each block scores high when its cells deviate little from their means, and the average
 * and the best block are combined. Cell values come from the variance map when it is large enough
 * and from the pixels otherwise, so calcVarianceMap should run first.
 */
#include <algorithm>
#include <cmath>

#include "search/algo_analysis.h"
#include "search/laq_engine_deps.h"

namespace Algo {

const std::uint32_t Smoothness::Context::typeId = takeContextTypeId();

namespace {

// Mean absolute deviation of the 4x4 block at cell (r, c), from the pixels.
double cellFromPixels(const std::uint8_t* luma, int step, int r, int c) {
  // The result is the sum of 16 absolute differences divided by 16: eight pixels of 10 and eight
  // of 20 have mean 15 and give 5.
  const std::uint8_t* block = luma + static_cast<std::ptrdiff_t>(4 * r) * step + 4 * c;
  double mean = 0.0;
  prim_mean_8u(block, step, PrimSize{4, 4}, &mean);
  double dev = 0.0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) dev += std::fabs(block[y * step + x] - mean);
  return static_cast<float>(0.0625 * dev);
}

// One pixel of 30 or more anywhere in the four full-width rows is enough to make the group not
// dark.
bool groupIsDark(const std::uint8_t* luma, int width, int step, int firstRow) {
  for (int y = firstRow; y < firstRow + 4; ++y) {
    const std::uint8_t* row = luma + static_cast<std::ptrdiff_t>(y) * step;
    for (int x = 0; x < width; ++x)
      if (row[x] >= 30) return false;
  }
  return true;
}

}  // namespace

double smoothnessScore(const std::uint8_t* luma, int width, int height, int step, float* const* varianceRows,
                       bool clamp) {
  // Only whole blocks count: 200x130 pixels give 50x32 cells, hence 2 bands of 3 blocks.
  const int w4 = static_cast<int>(width * 0.25);
  const int h4 = static_cast<int>(height * 0.25);
  const int bands = h4 / 16;
  const int blocks = w4 / 16;
  const long n = static_cast<long>(bands) * blocks;
  // Images under 64 pixels on a side score 0, which also avoids dividing by n = 0 below.
  if (n == 0 || !luma) return 0.0;

  double sum = 0.0;
  float maximum = 0.0f;
  for (int b = 0; b < bands; ++b) {
    bool dark = false;
    // A single dark group drops the whole 64-row band. Its blocks still count in n, so dark bands
    // lower the average.
    for (int g = 0; g < 16 && !dark; ++g) dark = groupIsDark(luma, width, step, 64 * b + 4 * g);
    if (dark) continue;
    for (int s = 0; s < blocks; ++s) {
      double cells = 0.0;
      for (int r = 16 * b; r < 16 * b + 16; ++r)
        for (int c = 16 * s; c < 16 * s + 16; ++c)
          cells += varianceRows ? varianceRows[r][c] : cellFromPixels(luma, step, r, c);
      const double m = cells / 256.0;
      // A mean deviation of 0.25 gives 0.75; at 1 or more the block adds nothing.
      const double v = std::min(std::max(1.0 - m, 0.0), 1.0);
      sum += v;
      maximum = std::max(maximum, static_cast<float>(v));
    }
  }
  const double r = 0.25 * maximum + sum / static_cast<double>(n);
  if (!clamp) return r;
  // Stretches 0.25..0.75 to 0..1. A best block of 0.8 and an average of 0.3 give 0.2 + 0.3 = 0.5,
  // which maps to 0.5.
  return std::min(std::max((std::min(r, 1.0) - 0.25) * 2.0, 0.0), 1.0);
}

bool calcSmoothnessMes(Picture& picture) {
  Smoothness::Context& ctx = *getContext<Smoothness::Context>(picture);
  const Variance::Context* var = findContext<Variance::Context>(picture);
  const int w = picture.width();
  const int h = picture.height();
  // The map is used only when it covers every cell the score reads.
  float* const* rows = nullptr;
  if (var && var->map && var->cols >= w / 4 && var->rows >= h / 4) rows = var->map;
  // Without enough pixels the stored smoothness is left untouched, yet the call still returns
  // true.
  if (picture.pixels && picture.pixelCount >= static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
    ctx.smoothness = smoothnessScore(picture.pixels, w, h, w, rows, true);
  return true;
}

}  // namespace Algo
