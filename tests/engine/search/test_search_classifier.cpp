// Synthetic-image classifier, tile gradient statistics and the flag hand-on.
#include <gtest/gtest.h>

#include <cmath>

#include "search/algo_analysis.h"
#include "search/algo_score.h"
#include "search_fixtures.h"

namespace {

using namespace Algo;
using searchtest::defaultOpts;
using searchtest::Plane;

double scoreOf(Plane& p) {
  std::vector<std::uint8_t> diff(static_cast<std::size_t>(p.w - 2) * (p.h - 2));
  std::vector<std::uint8_t> maxDiff(diff.size());
  return synthTileScore(p.px.data(), p.w, p.h, p.w, diff.data(), maxDiff.data());
}

TEST(SearchClassifier, UniformTileScoresThreeNoiseAboutZero) {
  Plane uniform(32, 32, 77);
  EXPECT_DOUBLE_EQ(scoreOf(uniform), 3.0);

  Plane noise(64, 64);
  std::uint32_t s = 11;
  for (auto& v : noise.px) v = static_cast<std::uint8_t>(searchtest::nextRandom(s));
  EXPECT_LT(scoreOf(noise), 0.05);
}

TEST(SearchClassifier, FlatnessTermCountsExactlyFlatPixels) {
  // Two values in large halves: a step line is near-flat at most 5 only when the step is small.
  Plane halves(32, 32, 100);
  for (int y = 16; y < 32; ++y)
    for (int x = 0; x < 32; ++x) halves.at(x, y) = 103;
  Plane wide(32, 32, 100);
  for (int y = 16; y < 32; ++y)
    for (int x = 0; x < 32; ++x) wide.at(x, y) = 200;
  // Small step: the step rows are near-flat but not flat, so E < 1.
  EXPECT_LT(scoreOf(halves), scoreOf(wide));
}

// A picture with one 32 x 32 tile of the given content and classification mode.
struct OneTile {
  OneTile(int stc, std::uint8_t value, int side = 32) : plane(side, side, value) {
    pqtrans_laq_opts o = defaultOpts(side, side);
    o.op_stc = stc;
    score = std::make_unique<Score>(o, searchtest::lumaOnly(side, side), 20.0, 0.6);
  }
  Tile& tile() { return *score->picture->tileSet.tiles.at(0); }
  SyntheticClassifier::Context& classify() {
    score->picture->setPixels(plane.px.data(), plane.px.size());
    synthTileClassify(score->classifierHolder, tile());
    return *findContext<SyntheticClassifier::Context>(tile());
  }
  Plane plane;
  std::unique_ptr<Score> score;
};

TEST(SearchClassifier, ThresholdByMode) {
  // Uniform tile: c = 3, capped at 2, penalty 0.2 on the picture's 0.45.
  OneTile mode2(2, 50);
  SyntheticClassifier::Context& sc2 = mode2.classify();
  EXPECT_FALSE(sc2.skipped);
  EXPECT_DOUBLE_EQ(sc2.qualTHR, 0.45 + 0.2);

  // Mode 1 classifies but adds nothing: the tile starts from the picture's threshold.
  OneTile mode1(1, 50);
  SyntheticClassifier::Context& sc1 = mode1.classify();
  EXPECT_FALSE(sc1.skipped);
  EXPECT_DOUBLE_EQ(sc1.qualTHR, 0.45);

  OneTile off(0, 50);
  SyntheticClassifier::Context& sc0 = off.classify();
  EXPECT_TRUE(sc0.skipped);
  EXPECT_DOUBLE_EQ(sc0.qualTHR, 0.45);
}

TEST(SearchClassifier, PenaltyThresholdIsCappedAtNineTenths) {
  OneTile t(2, 50);
  getContext<Picture::Config>(*t.score->picture)->qualTHR = 0.8;
  EXPECT_DOUBLE_EQ(t.classify().qualTHR, 0.9);
}

TEST(SearchClassifier, TilesUnderThirtyTwoPixelsAreSkipped) {
  Score score(defaultOpts(64, 64), searchtest::lumaOnly(64, 64), 20.0, 0.6);
  Plane p(64, 64, 50);
  score.picture->setPixels(p.px.data(), p.px.size());
  for (int side : {31, 32}) {
    Tile tall(score.picture.get(), 0, 0, 32, side);
    Tile wide(score.picture.get(), 0, 0, side, 32);
    synthTileClassify(score.classifierHolder, tall);
    synthTileClassify(score.classifierHolder, wide);
    EXPECT_EQ(findContext<SyntheticClassifier::Context>(tall)->skipped, side == 31);
    EXPECT_EQ(findContext<SyntheticClassifier::Context>(wide)->skipped, side == 31);
  }
}

TEST(SearchClassifier, PerTileFlagFollowsTheScoreThreshold) {
  // 32 x 32 pictures force the flag per picture (op_stp 1); a large picture keeps per-tile flags.
  pqtrans_laq_opts o = defaultOpts(640, 640);
  Score score(o, searchtest::lumaOnly(640, 640), 20.0, 0.6);
  const Picture::Config& cfg = *findContext<Picture::Config>(*score.picture);
  ASSERT_EQ(cfg.STPperTile, 1);
  Plane p(640, 640);
  std::uint32_t s = 5;
  for (auto& v : p.px) v = static_cast<std::uint8_t>(searchtest::nextRandom(s));
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) p.at(x, y) = 60;
  analysePicture(score, p.px, {}, {});
  const auto& tiles = score.picture->tileSet.tiles;
  EXPECT_EQ(findContext<SyntheticClassifier::Context>(*tiles.front())->STP, 1);
  EXPECT_EQ(findContext<SyntheticClassifier::Context>(*tiles.back())->STP, 0);
}

TEST(SearchClassifier, SkippedTilesInheritTheFlag) {
  pqtrans_laq_opts o = defaultOpts(640, 640);
  o.op_stc = 0;
  o.op_stp = 2;
  Score score(o, searchtest::lumaOnly(640, 640), 20.0, 0.6);
  Plane p(640, 640, 50);
  analysePicture(score, p.px, {}, {});
  for (const auto& tile : score.picture->tileSet.tiles) {
    const SyntheticClassifier::Context* sc = findContext<SyntheticClassifier::Context>(*tile);
    ASSERT_NE(sc, nullptr);
    EXPECT_TRUE(sc->skipped);
    EXPECT_EQ(sc->STP, 2);
    EXPECT_DOUBLE_EQ(sc->qualTHR, 0.45);
  }
}

// A 16 x 16 tile: block 0 spans 200..202, block 1 (right) is far away, block 2 (below) is flat at b.
double gradientWithBelow(std::uint8_t below) {
  pqtrans_laq_opts o = defaultOpts(16, 16);
  Picture picture(o, 0.45);
  Plane p(16, 16, 20);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) p.at(x, y) = x == 0 && y == 0 ? 202 : 200;
  for (int y = 8; y < 16; ++y)
    for (int x = 0; x < 8; ++x) p.at(x, y) = below;
  picture.setPixels(p.px.data(), p.px.size());
  Tile tile(&picture, 0, 0, 16, 16);
  GradientBlocks blocks(16, 16);
  calcGradientMes(blocks, tile);
  EXPECT_EQ(blocks.range[0], 2);
  return findContext<Gradient::Context>(tile)->gradient;
}

TEST(SearchGradient, StepBoundaries) {
  // d = range + 1 is a step; d = range and d = 2 x range + 10 are not.
  EXPECT_DOUBLE_EQ(gradientWithBelow(203), 1.0);  // d = 3
  EXPECT_DOUBLE_EQ(gradientWithBelow(202), 0.0);  // d = 2
  EXPECT_DOUBLE_EQ(gradientWithBelow(213), 1.0);  // d = 13
  EXPECT_DOUBLE_EQ(gradientWithBelow(214), 0.0);  // d = 14
}

TEST(SearchGradient, RaisesThresholdAndSetsFlag) {
  OneTile t(2, 50, 32);
  // Horizontal bands of 8 rows, one level apart at each block boundary: every flat pair steps.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      t.plane.at(x, y) = static_cast<std::uint8_t>(100 + 3 * (y / 8) + 3 * (x / 8));
  SyntheticClassifier::Context& sc = t.classify();
  const double before = sc.qualTHR;
  const int stpBefore = sc.STP;
  GradientBlocks blocks(32, 32);
  calcGradientMes(blocks, t.tile());
  const double g = findContext<Gradient::Context>(t.tile())->gradient;
  ASSERT_GT(g, 0.2);
  EXPECT_EQ(sc.STP, 1);
  EXPECT_NEAR(sc.qualTHR, std::min(before + std::min(0.25 * g * g, 0.15), 0.9), 1e-12);
  (void)stpBefore;
}

TEST(SearchGradient, SingleRowOfBlocksHasNoMeanTerm) {
  pqtrans_laq_opts o = defaultOpts(64, 8);
  Picture picture(o, 0.45);
  Plane p(64, 8, 120);
  picture.setPixels(p.px.data(), p.px.size());
  Tile tile(&picture, 0, 0, 64, 8);
  GradientBlocks blocks(64, 8);
  calcGradientMes(blocks, tile);
  const double g = findContext<Gradient::Context>(tile)->gradient;
  EXPECT_FALSE(std::isnan(g));
  EXPECT_EQ(g, 0.0);
}

}  // namespace
