// Picture analysis: variance cells, saturation, smoothness and the edge map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "prim.h"
#include "search/algo_analysis.h"
#include "search/algo_score.h"
#include "search/search_exceptions.h"
#include "search_fixtures.h"

namespace {

using namespace Algo;
using searchtest::defaultOpts;
using searchtest::nextRandom;
using searchtest::Plane;

TEST(SearchVariance, CellsHoldMeanAbsoluteDeviation) {
  Picture picture(defaultOpts(64, 64), 0.45);
  Variance::Context* var = getContext<Variance::Context>(picture);
  // The map must be allocated before any tile is measured, since the tiles write into this one
  // shared map.
  ASSERT_TRUE(allocVarianceMap(*var, 64, 64));
  Plane p(64, 64, 100);
  // Cell (0, 0): checkerboard 0/200, deviation 100. Cell (0, 1): one pixel of 116 in 100s.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) p.at(x, y) = (x + y) % 2 ? 200 : 0;
  p.at(5, 2) = 116;
  picture.setPixels(p.px.data(), p.px.size());
  for (auto& tile : picture.tileSet.tiles) calcVarianceMap(*tile);
  EXPECT_FLOAT_EQ(var->map[0][0], 100.0f);
  // Sixteen pixels with a mean of (15 * 100 + 116) / 16 = 101: fifteen deviate by 1 and one by 15,
  // so the cell holds 30 / 16 = 1.875.
  EXPECT_FLOAT_EQ(var->map[0][1], static_cast<float>(0.0625 * (15 * 1.0 + 15.0)));
  EXPECT_FLOAT_EQ(var->map[3][3], 0.0f);
  const Tile& second = *picture.tileSet.tiles[1];  // origin (0, 32)
  // varianceAt takes cell coordinates inside the tile. This tile starts at pixel row 32, which is
  // map row 32 / 4 = 8.
  EXPECT_EQ(varianceAt(second, 0, 0), var->map[8][0]);
}

TEST(SearchVariance, CellsNoTileCoversStayZero) {
  // 44 wide with 32-pixel tiles: the last column of 12 pixels is evaluated over 8.
  pqtrans_laq_opts o = defaultOpts(44, 32);
  Picture picture(o, 0.45);
  Variance::Context* var = getContext<Variance::Context>(picture);
  ASSERT_TRUE(allocVarianceMap(*var, 44, 32));
  Plane p(44, 32);
  std::uint32_t s = 7;
  // Noise everywhere, so a zero cell can only mean that it was never written.
  for (auto& v : p.px) v = static_cast<std::uint8_t>(searchtest::nextRandom(s));
  picture.setPixels(p.px.data(), p.px.size());
  for (auto& tile : picture.tileSet.tiles) calcVarianceMap(*tile);
  // The second tile starts at x = 32 and is evaluated up to 39, which fills cells 8 and 9. Cell
  // 10, pixels 40 to 43, is left at its initial zero.
  EXPECT_GT(var->map[0][9], 0.0f);
  EXPECT_EQ(var->map[0][10], 0.0f);
}

// Saturation: a 16 x 16 luma patch of saturated red in a grey picture.
struct SaturationCase {
  const char* name;
  int cbW, cbH, crW, crH;  // chroma plane sizes for a 64 x 64 luma plane
  // Level of the whole luma plane. Compared with the YII of 20 used below, 76 counts as bright and
  // 10 as dark.
  std::uint8_t luma;
  double satM;
};

class SearchSaturation : public ::testing::TestWithParam<SaturationCase> {};

TEST_P(SearchSaturation, RedPatchInGrey) {
  const SaturationCase c = GetParam();
  Picture picture(defaultOpts(64, 64), 0.45);
  Plane y(64, 64, c.luma);
  picture.setPixels(y.px.data(), y.px.size());
  Plane cb(c.cbW, c.cbH, 128);
  Plane cr(c.crW, c.crH, 128);
  for (int yy = 0; yy < 16; ++yy)
    for (int x = 0; x < 16; ++x) {
      // Scales luma positions down to the chroma grid, so with subsampling several steps write the
      // same sample. Cb 85 and Cr 255 are what pure red gives in JPEG's YCbCr, with a luma of 76.
      cb.at(x * c.cbW / 64, yy * c.cbH / 64) = 85;
      cr.at(x * c.crW / 64, yy * c.crH / 64) = 255;
    }
  Saturation params;
  params.wUV = c.cbW;
  params.hUV = c.cbH;
  params.wCr = c.crW;
  params.hCr = c.crH;
  params.YII = 20.0;
  params.alpha = 0.6;
  ASSERT_TRUE(calcSaturationMes(params, picture, cb.px, cr.px));
  // Worked for 4:2:0: the patch is 8x8 chroma samples, or 16 cells of 2x2, each counting 2. That
  // is 32 against 1024 / 8 = 128, or 0.25; the dark case counts 16 and gives 0.125.
  EXPECT_NEAR(findContext<Saturation::Context>(picture)->satM, c.satM, 1e-12) << c.name;
}

// A patch covering 1/16 of the picture counts 2 per cell: Scount / (n / 8) = 0.25;
// a dark luma counts 1 per cell instead.
INSTANTIATE_TEST_SUITE_P(Layouts, SearchSaturation,
                         ::testing::Values(SaturationCase{"444", 64, 64, 64, 64, 76, 0.25},
                                           SaturationCase{"420", 32, 32, 32, 32, 76, 0.25},
                                           SaturationCase{"422", 32, 64, 32, 64, 76, 0.25},
                                           SaturationCase{"411", 16, 64, 16, 64, 76, 0.25},
                                           SaturationCase{"420 dark", 32, 32, 32, 32, 10, 0.125},
                                           SaturationCase{"Cr smaller than Cb", 64, 64, 32, 32, 76, 0.25}),
                         [](const auto& info) {
                           // GoogleTest wants names of letters, digits and underscores, so "420
                           // dark" becomes "420_dark". The cast matters because isalnum is
                           // undefined for negative char values.
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(SearchSaturation, DarkestOfTheCoveredLumaPixelsDecides) {
  // 4:2:0: one dark pixel in each 2 x 2 luma block makes the red samples class 1 (co-sited: class 2).
  Picture picture(defaultOpts(64, 64), 0.45);
  // The dark pixel sits at the odd row and column of each block. Reading only the top left pixel
  // would see 76 and double the result to 0.25.
  Plane y(64, 64, 76);
  for (int yy = 1; yy < 64; yy += 2)
    for (int x = 1; x < 64; x += 2) y.at(x, yy) = 10;
  picture.setPixels(y.px.data(), y.px.size());
  Plane cb(32, 32, 85);
  Plane cr(32, 32, 255);
  Saturation params;
  params.wUV = params.wCr = 32;
  params.hUV = params.hCr = 32;
  params.YII = 20.0;
  // Turns everything outside the top left 8x8 samples back to grey, leaving 64 red samples in 16
  // cells.
  for (int yy = 0; yy < 32; ++yy)
    for (int x = 0; x < 32; ++x)
      if (x >= 8 || yy >= 8) {
        cb.at(x, yy) = 128;
        cr.at(x, yy) = 128;
      }
  ASSERT_TRUE(calcSaturationMes(params, picture, cb.px, cr.px));
  // 16 cells of class 1 against div2 = 1024 / 8.
  EXPECT_DOUBLE_EQ(findContext<Saturation::Context>(picture)->satM, 16.0 / 128.0);
}

TEST(SearchSaturation, LastOddChromaRowAndColumnAreNotCounted) {
  Picture picture(defaultOpts(66, 66), 0.45);
  Plane y(66, 66, 76);
  picture.setPixels(y.px.data(), y.px.size());
  Plane cb(33, 33, 128);
  Plane cr(33, 33, 128);
  // Red appears only in row 32 and column 32. Cells of 2x2 cover indices 0 to 31, so the odd last
  // line has no partner and the result is exactly 0.
  for (int i = 0; i < 33; ++i) {
    cb.at(32, i) = cb.at(i, 32) = 85;
    cr.at(32, i) = cr.at(i, 32) = 255;
  }
  Saturation params;
  params.wUV = params.wCr = 33;
  params.hUV = params.hCr = 33;
  params.YII = 20.0;
  ASSERT_TRUE(calcSaturationMes(params, picture, cb.px, cr.px));
  EXPECT_EQ(findContext<Saturation::Context>(picture)->satM, 0.0);
}

TEST(SearchSaturation, NothingCountedGivesZero) {
  Picture picture(defaultOpts(64, 64), 0.45);
  Plane y(64, 64, 76);
  picture.setPixels(y.px.data(), y.px.size());
  Saturation params;
  params.YII = 20.0;
  // No chroma grid at all: 0, never 0 / 0.
  ASSERT_TRUE(calcSaturationMes(params, picture, {}, {}));
  const double satM = findContext<Saturation::Context>(picture)->satM;
  EXPECT_EQ(satM, 0.0);
  EXPECT_FALSE(std::isnan(satM));
}

TEST(SearchSaturation, DriverSkipsItWithoutBothChromaPlanes) {
  Score score(defaultOpts(64, 64), searchtest::lumaOnly(64, 64), 20.0, 0.6);
  Plane y(64, 64, 76);
  Plane cb(32, 32, 85);
  score.saturation.wUV = 32;
  score.saturation.hUV = 32;
  score.saturation.wCr = 32;
  score.saturation.hCr = 32;
  // A missing plane is not an error: the driver returns 0 and the saturation stays at 0.
  EXPECT_EQ(analysePicture(score, y.px, cb.px, {}), 0);
  EXPECT_EQ(findContext<Saturation::Context>(*score.picture)->satM, 0.0);

  // Both planes, but luma-only mode: no pass either.
  Plane cr(32, 32, 255);
  pqtrans_laq_opts o = defaultOpts(64, 64);
  o.op_lmc = 1;
  Score lumaOnly(o, searchtest::lumaOnly(64, 64), 20.0, 0.6);
  lumaOnly.saturation = score.saturation;
  EXPECT_EQ(analysePicture(lumaOnly, y.px, cb.px, cr.px), 0);
  EXPECT_EQ(findContext<Saturation::Context>(*lumaOnly.picture)->satM, 0.0);
  // The control case: the same planes with only op_lmc changed do get measured, so the zero above
  // comes from the mode. All 256 cells count 2, which would be 512 / 128 = 4, but the expected
  // score is 1.
  o.op_lmc = 2;
  Score measured(o, searchtest::lumaOnly(64, 64), 20.0, 0.6);
  measured.saturation = score.saturation;
  EXPECT_EQ(analysePicture(measured, y.px, cb.px, cr.px), 0);
  EXPECT_EQ(findContext<Saturation::Context>(*measured.picture)->satM, 1.0);
}

TEST(SearchAnalysis, LumaPlaneSmallerThanTheImageIsRefused) {
  Score score(defaultOpts(64, 64), searchtest::lumaOnly(64, 64), 20.0, 0.6);
  // One row short of the 64x64 picture. The driver reports this by throwing, not through its
  // return value.
  Plane y(64, 63, 76);
  EXPECT_THROW(analysePicture(score, y.px, {}, {}), Exceptions::Failure);
}

TEST(SearchSmoothness, FlatBrightIsOneAndSmallIsZero) {
  Plane bright(128, 128, 180);
  EXPECT_DOUBLE_EQ(smoothnessScore(bright.px.data(), 128, 128, 128, nullptr, true), 1.0);
  // With the last argument false a flat bright plane scores 1.25 instead of 1, so 1.25 is the
  // level to compare with in the later tests that pass false.
  EXPECT_DOUBLE_EQ(smoothnessScore(bright.px.data(), 128, 128, 128, nullptr, false), 1.25);
  // One pixel under the minimum side of 64 is enough for a score of 0, however tall the plane is.
  Plane narrow(63, 200, 180);
  EXPECT_EQ(smoothnessScore(narrow.px.data(), 63, 200, 63, nullptr, true), 0.0);
}

TEST(SearchSmoothness, DarkGroupsSkipBands) {
  // Rows of 29 (dark) among rows of 31: cells deviate by at most 1.
  auto picture = [](int firstDark) {
    Plane p(128, 64, 31);
    for (int y = firstDark; y < firstDark + 4; ++y)
      for (int x = 0; x < 128; ++x) p.at(x, y) = 29;
    return p;
  };
  // An aligned group of four dark rows skips the band: nothing counted.
  Plane aligned = picture(8);
  // Rows 8 to 11 form one whole group of four. The plane is only 64 rows high, so skipping its
  // single band leaves nothing to score.
  EXPECT_EQ(smoothnessScore(aligned.px.data(), 128, 64, 128, nullptr, false), 0.0);
  // The same rows straddling two groups leave the band counted.
  Plane straddling = picture(10);
  // Rows 10 to 13 put two dark rows into each of the groups 8 to 11 and 12 to 15. No group is dark
  // throughout, and the deviation of 1 around a mean of 30 still passes as smooth.
  EXPECT_GT(smoothnessScore(straddling.px.data(), 128, 64, 128, nullptr, false), 1.0);
}

TEST(SearchSmoothness, MapAndPixelsAgree) {
  Picture picture(defaultOpts(128, 128), 0.45);
  Variance::Context* var = getContext<Variance::Context>(picture);
  ASSERT_TRUE(allocVarianceMap(*var, 128, 128));
  Plane p(128, 128);
  std::uint32_t s = 3;
  // The ramp steps every 16 pixels, which are also cell borders, so inside a 4x4 cell only the
  // noise of 0 or 1 causes deviation.
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      p.at(x, y) = static_cast<std::uint8_t>(100 + (x / 16) + (searchtest::nextRandom(s) % 2));
  picture.setPixels(p.px.data(), p.px.size());
  for (auto& tile : picture.tileSet.tiles) calcVarianceMap(*tile);
  // With a map the score takes its deviations from there; with a null map it works them out from
  // the pixels. Both ways must give the same number.
  const double fromMap = smoothnessScore(p.px.data(), 128, 128, 128, var->map, false);
  const double fromPixels = smoothnessScore(p.px.data(), 128, 128, 128, nullptr, false);
  EXPECT_DOUBLE_EQ(fromMap, fromPixels);
  // The bounds keep the comparison meaningful: two scores stuck at 0 or at the flat-picture value
  // of 1.25 would agree as well.
  EXPECT_GT(fromMap, 0.25);
  EXPECT_LT(fromMap, 1.25);
}

TEST(SearchEdge, StepGivesEdgesAlongItFlatGivesNone) {
  const int w = 64;
  const int h = 48;
  Plane step(w, h, 40);
  for (int y = 0; y < h; ++y)
    for (int x = 32; x < w; ++x) step.at(x, y) = 200;
  std::uint8_t* map = nullptr;
  // On success the caller owns the map and releases it with std::free. It is set to null before
  // each call, so a stale pointer cannot pass for a result.
  ASSERT_EQ(canny(step.px.data(), w, h, &map), 0);
  ASSERT_NE(map, nullptr);
  int edges = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t v = map[y * w + x];
      EXPECT_TRUE(v == 0 || v == 255);
      if (v) {
        ++edges;
        // The step lies between columns 31 and 32, and a 3x3 gradient responds equally on both
        // sides, so either column may carry the edge.
        EXPECT_TRUE(x == 31 || x == 32) << x << "," << y;
      }
    }
  // Amounts to one edge pixel per row on average, since the step runs the full height.
  EXPECT_GE(edges, h);
  std::free(map);

  Plane flat(w, h, 90);
  map = nullptr;
  ASSERT_EQ(canny(flat.px.data(), w, h, &map), 0);
  for (int i = 0; i < w * h; ++i) ASSERT_EQ(map[i], 0);
  std::free(map);
}

// The detector run once over the whole picture, as the map is defined.
std::vector<std::uint8_t> wholePictureCanny(const Plane& p) {
  const PrimSize roi{p.w, p.h};
  const int n = p.w * p.h;
  int sizeX = 0, sizeY = 0, sizeCanny = 0;
  prim_sobel_x_buffer_size(roi, prim_mask_3x3, prim_type_8u, prim_type_16s, 1, &sizeX);
  prim_sobel_y_buffer_size(roi, prim_mask_3x3, prim_type_8u, prim_type_16s, 1, &sizeY);
  prim_canny_buffer_size(roi, &sizeCanny);
  // One scratch buffer serves all three filters in turn, so it takes the largest of their sizes.
  std::vector<std::uint8_t> work(static_cast<std::size_t>(std::max({sizeX, sizeY, sizeCanny})));
  std::vector<std::int16_t> dx(n), dy(n);
  std::vector<std::int32_t> sq(n, 0);
  // Row steps are given in bytes, hence twice the width for the 16-bit gradients.
  prim_sobel_x_border_8u16s(p.px.data(), p.w, dx.data(), 2 * p.w, roi, prim_mask_3x3, prim_border_replicate, 0,
                            work.data());
  prim_sobel_y_border_8u16s(p.px.data(), p.w, dy.data(), 2 * p.w, roi, prim_mask_3x3, prim_border_replicate, 0,
                            work.data());
  // Adds the products to what sq already holds, so sq must start at zero; after both calls it
  // contains dx * dx + dy * dy for each pixel.
  prim_vec_add_product_16s32s(dx.data(), dx.data(), sq.data(), n, 0);
  prim_vec_add_product_16s32s(dy.data(), dy.data(), sq.data(), n, 0);
  std::int32_t largest = 0;
  // The thresholds depend on the maximum of the whole picture. Taking a maximum per strip would
  // give each strip its own thresholds and a different map.
  prim_vec_max_32s(sq.data(), n, &largest);
  float low = 0.0f, high = 0.0f;
  cannyThresholds(largest, &low, &high);
  // Filled with 7, which is neither of the two map values, so a pixel the filter failed to write
  // would show up as a difference.
  std::vector<std::uint8_t> map(static_cast<std::size_t>(n), 7);
  EXPECT_EQ(prim_canny_16s8u(dx.data(), 2 * p.w, dy.data(), 2 * p.w, map.data(), p.w, roi, low, high, work.data()),
            0);
  return map;
}

TEST(SearchEdge, StripsGiveTheMapOfTheWholePicture) {
  // Heights around the strip rows, with faint rings and noise so that weak edges reach strong
  // ones across strip borders.
  for (int h : {1, 2, 3, 63, 64, 65, 66, 130, 203}) {
    for (int w : {1, 5, 37}) {
      Plane p(w, h);
      // The seed depends on the size, which gives each size its own noise and still repeats
      // exactly from run to run.
      std::uint32_t state = static_cast<std::uint32_t>(w * 1000 + h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const int ring = ((x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2)) / 97 % 3;
          // The highest value is 60 + 80 + 6 + 23 = 169, so the cast to 8 bits never wraps and
          // creates no false edges.
          p.at(x, y) = static_cast<std::uint8_t>(60 + 40 * ring + x % 7 + nextRandom(state) % 24);
        }
      std::uint8_t* map = nullptr;
      ASSERT_EQ(canny(p.px.data(), w, h, &map), 0);
      const std::vector<std::uint8_t> expected = wholePictureCanny(p);
      int differing = 0;
      // Counts the differing pixels so that a broken size fails once with its dimensions, not once
      // per pixel.
      for (int i = 0; i < w * h; ++i) differing += map[i] != expected[static_cast<std::size_t>(i)];
      EXPECT_EQ(differing, 0) << w << "x" << h;
      std::free(map);
    }
  }
}

TEST(SearchEdge, ThresholdsFromTheLargestSquaredGradient) {
  struct Case {
    std::int32_t largest;
    int t;
  };
  // The cases fit t = largest / 4000 in integer division, held between 10 and 100: 43999 gives 10,
  // 44000 gives 11, 399999 gives 99, and the extremes land on the two limits.
  for (Case c : {Case{0, 10}, Case{43999, 10}, Case{44000, 11}, Case{399999, 99}, Case{400000, 100},
                 Case{INT32_MAX, 100}}) {
    float low = 0.0f;
    float high = 0.0f;
    cannyThresholds(c.largest, &low, &high);
    // For t = 100 this is about 31.6, which makes the thresholds about 25.3 and 45.9. The factors
    // are applied in double and narrowed last, as the exact float comparison requires.
    const double u = std::pow(static_cast<double>(c.t), 0.75);
    EXPECT_EQ(low, static_cast<float>(0.8 * u)) << c.largest;
    EXPECT_EQ(high, static_cast<float>(1.45 * u)) << c.largest;
  }
}

TEST(SearchEdge, FailedPassLeavesNoMap) {
  Picture picture(defaultOpts(64, 64), 0.45);
  // Only 10 of the 64 rows the picture expects.
  Plane tooSmall(64, 10, 90);
  picture.setPixels(tooSmall.px.data(), tooSmall.px.size());
  EXPECT_FALSE(calcEdgeMap(picture));
  // The context exists even after a failed pass, so code that uses the edges must check the map
  // pointer as well as the context.
  const Edge::Context* edge = findContext<Edge::Context>(picture);
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->map, nullptr);

  std::uint8_t* map = nullptr;
  EXPECT_EQ(canny(tooSmall.px.data(), 0, 10, &map), -1);
  EXPECT_EQ(map, nullptr);
}

TEST(SearchEdge, DriverComputesMapOnlyForSmoothPictures) {
  pqtrans_laq_opts o = defaultOpts(128, 128);
  // This switch makes the driver measure smoothness. The flat plane then scores 1, and that score
  // leads on to the edge map.
  o.op_sgf[0] = 1;
  Score smooth(o, searchtest::lumaOnly(128, 128), 20.0, 0.6);
  Plane flat(128, 128, 180);
  analysePicture(smooth, flat.px, {}, {});
  EXPECT_DOUBLE_EQ(findContext<Smoothness::Context>(*smooth.picture)->smoothness, 1.0);
  ASSERT_NE(findContext<Edge::Context>(*smooth.picture), nullptr);
  EXPECT_NE(findContext<Edge::Context>(*smooth.picture)->map, nullptr);

  // Under 64 pixels on a side there are no super-blocks: smoothness 0, no map, no gradients.
  pqtrans_laq_opts low = defaultOpts(128, 56);
  low.op_sgf[0] = low.op_sgf[1] = 1;
  Score lowPicture(low, searchtest::lumaOnly(128, 56), 20.0, 0.6);
  Plane lowFlat(128, 56, 180);
  analysePicture(lowPicture, lowFlat.px, {}, {});
  EXPECT_EQ(findContext<Smoothness::Context>(*lowPicture.picture)->smoothness, 0.0);
  // No context at all here, unlike a failed pass: the edge step was never started.
  EXPECT_EQ(findContext<Edge::Context>(*lowPicture.picture), nullptr);
  for (const auto& tile : lowPicture.picture->tileSet.tiles)
    EXPECT_EQ(findContext<Gradient::Context>(*tile), nullptr);

  // The same flat picture with the switch off: smoothness keeps its 0, and without a score the
  // edge step does not run either.
  o.op_sgf[0] = 0;
  Score unmeasured(o, searchtest::lumaOnly(128, 128), 20.0, 0.6);
  analysePicture(unmeasured, flat.px, {}, {});
  EXPECT_EQ(findContext<Smoothness::Context>(*unmeasured.picture)->smoothness, 0.0);
  EXPECT_EQ(findContext<Edge::Context>(*unmeasured.picture), nullptr);
}

}  // namespace
