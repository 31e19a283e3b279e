// Scoring set-up: quality tables, tile size, tile list and the refused grid.
#include <gtest/gtest.h>

#include "search/algo_picture.h"
#include "search/algo_score.h"
#include "search/search_exceptions.h"
#include "search_fixtures.h"

namespace {

using namespace Algo;
using searchtest::defaultOpts;

// Checks how picture size and options become a tile grid, thresholds and the contexts needed for
// scoring. A Picture lays out its tiles and fills its Config during construction, so most tests
// set options, construct and then read tileSet or look up a context. Score builds a Picture of its
// own, takes threshold and tolerance from the quality level or from overrides, and prepares the
// classifier buffers. Bad input is refused by throwing from the constructor.
struct TileSizeCase {
  int w;
  int h;
  int ats;
  int dsq;
  int tileSize;
  int tilesW;
  int tilesH;
};

class SearchTileSize : public ::testing::TestWithParam<TileSizeCase> {};

TEST_P(SearchTileSize, SizeAndCounts) {
  const TileSizeCase c = GetParam();
  pqtrans_laq_opts o = defaultOpts(c.w, c.h);
  o.op_ats = c.ats;
  o.op_dsq = c.dsq;
  Picture picture(o, 0.45);
  EXPECT_EQ(picture.tileSet.tileSize, c.tileSize);
  // Counts round up, so a partly covered column or row is included: 1000 / 184 is 5.4 and gives 6,
  // 750 / 184 is 4.1 and gives 5.
  EXPECT_EQ(picture.tileSet.width_in_tiles, c.tilesW);
  EXPECT_EQ(picture.tileSet.height_in_tiles, c.tilesH);
}

// Each case lists width, height, op_ats, op_dsq, then the expected tile size and counts. With both
// options 0 the size follows the pixel count: 65,536 pixels give 32, 262,144 give 64, 1,363,148
// give 128 and one more gives 256.
INSTANTIATE_TEST_SUITE_P(
    Examples, SearchTileSize,
    ::testing::Values(TileSizeCase{32, 32, 1, 0, 32, 1, 1}, TileSizeCase{1000, 750, 1, 0, 184, 6, 5},
                      TileSizeCase{4000, 3000, 1, 0, 256, 16, 12},
                      // 1,363,149 pixels and one fewer, with the fixed size.
                      TileSizeCase{1363149, 1, 0, 0, 256, 5325, 1},
                      TileSizeCase{1363148, 1, 0, 0, 128, 10650, 1}, TileSizeCase{512, 512, 0, 0, 64, 8, 8},
                      TileSizeCase{256, 256, 0, 0, 32, 8, 8},
                      // Overlap modes: 1 keeps a multiple of 32, 2 recomputes from size1.
                      TileSizeCase{1000, 750, 1, 1, 160, 7, 5}, TileSizeCase{4000, 3000, 1, 2, 512, 8, 6}));

TEST(SearchTileGrid, SmallImageForcesOneFlagForAllTiles) {
  Picture picture(defaultOpts(32, 32), 0.45);
  const Picture::Config* cfg = findContext<Picture::Config>(picture);
  ASSERT_NE(cfg, nullptr);
  EXPECT_EQ(cfg->op_stp, 1);
  EXPECT_EQ(cfg->STPperTile, 0);
  ASSERT_EQ(picture.tileSet.tiles.size(), 1u);
  const Tile& t = *picture.tileSet.tiles[0];
  EXPECT_EQ(t.x, 0);
  EXPECT_EQ(t.y, 0);
  EXPECT_EQ(t.width, 32);
  EXPECT_EQ(t.height, 32);
}

TEST(SearchTileGrid, ColumnMajorOrderAndCutLastColumns) {
  // tileSize 32 (ats 0, under 65,537 pixels): columns at 0, 32, 64; the fourth, 4 pixels wide, has no tiles.
  pqtrans_laq_opts o = defaultOpts(100, 76);
  o.op_ats = 0;
  Picture picture(o, 0.45);
  ASSERT_EQ(picture.tileSet.tileSize, 32);
  EXPECT_EQ(picture.tileSet.width_in_tiles, 4);
  EXPECT_EQ(picture.tileSet.height_in_tiles, 3);
  const auto& tiles = picture.tileSet.tiles;
  // The counts multiply to 12, but the list holds only 9, so an index worked out from
  // width_in_tiles and height_in_tiles can run past its end.
  ASSERT_EQ(tiles.size(), 9u);
  for (std::size_t k = 0; k < tiles.size(); ++k) {
    // With three tiles in each column, k / 3 is the column and k % 3 the row: k = 5 lies at x 32,
    // y 64 and is 8 high.
    EXPECT_EQ(tiles[k]->x, 32 * static_cast<int>(k / 3)) << k;
    EXPECT_EQ(tiles[k]->y, 32 * static_cast<int>(k % 3)) << k;
    EXPECT_EQ(tiles[k]->width, 32) << k;
    // The last row is 12 pixels high and evaluated over 8.
    EXPECT_EQ(tiles[k]->height, k % 3 == 2 ? 8 : 32) << k;
  }
}

TEST(SearchTileGrid, EvaluatedAreaStaysInsideTileInEveryMode) {
  for (int ats : {0, 1})
    for (int dsq : {0, 1, 2})
      for (int side : {40, 100, 300, 700, 1500}) {
        // The extra 13 rows make the picture non-square and its height never a multiple of 8, so
        // the cut at the bottom edge is tested for each side.
        pqtrans_laq_opts o = defaultOpts(side, side + 13);
        o.op_ats = ats;
        o.op_dsq = dsq;
        Picture picture(o, 0.45);
        const int t = picture.tileSet.tileSize;
        for (const auto& tile : picture.tileSet.tiles) {
          EXPECT_LE(tile->width, t) << ats << dsq << side;
          EXPECT_LE(tile->height, t) << ats << dsq << side;
          EXPECT_LE(tile->x + tile->width, o.imageWidth);
          EXPECT_LE(tile->y + tile->height, o.imageHeight);
          // Evaluated sizes are whole 8-pixel blocks, also where the picture edge cuts a tile.
          EXPECT_EQ(tile->width % 8, 0);
          EXPECT_EQ(tile->height % 8, 0);
        }
      }
}

TEST(SearchTileGrid, OverlapModeTwoWithFixedSizeIsClamped) {
  // Fixed size doubles the tile to 64; mode 2 would evaluate 160 pixels of it.
  pqtrans_laq_opts o = defaultOpts(200, 200);
  o.op_ats = 0;
  o.op_dsq = 2;
  Picture picture(o, 0.45);
  // 200 x 200 is 40,000 pixels, which selects size 32 before the doubling.
  ASSERT_EQ(picture.tileSet.tileSize, 64);
  ASSERT_FALSE(picture.tileSet.tiles.empty());
  EXPECT_EQ(picture.tileSet.tiles[0]->width, 64);
}

TEST(SearchTileGrid, RefusedGridSetsTheCopyOrSkipFlag) {
  struct Case {
    int resize;
    int iq;
    int copy;
    int skip;
  };
  // Only a requested resize together with an IQ source sets skip; the other three combinations set
  // copy.
  for (Case c : {Case{0, 0, 1, 0}, Case{0, 1, 1, 0}, Case{1, 0, 1, 0}, Case{1, 1, 0, 1}}) {
    // Fresh sinks for each case, so a flag written by an earlier one cannot satisfy this one.
    int copy = 0;
    int skip = 0;
    int error = 0;
    // The global mode without tile counts has no usable tile.
    pqtrans_laq_opts o = defaultOpts(640, 480);
    o.op_laq = 0;
    o.resizeRequested = c.resize;
    o.gfDCTSourceIsIQ = c.iq;
    o.copySink = &copy;
    o.skipSink = &skip;
    o.errorSink = &error;
    // No Picture exists after the throw, so the caller can learn the outcome only from the
    // exception and the sinks, which must be written before it leaves the constructor.
    EXPECT_THROW(Picture(o, 0.45), Exceptions::Failure);
    EXPECT_EQ(error, 32775);
    EXPECT_EQ(copy, c.copy);
    EXPECT_EQ(skip, c.skip);
  }
}

TEST(SearchTileGrid, SyntheticThresholdFromPictureSize) {
  // Here s is the pixel count over 750,000 and the threshold is 0.1 x s: 3000 x 2500 gives 10,
  // capped to 5, hence 0.5.
  Picture small(defaultOpts(750, 1000), 0.45);  // s = 1
  EXPECT_DOUBLE_EQ(findContext<Picture::Config>(small)->STPThreshold, 0.1);
  Picture big(defaultOpts(3000, 2500), 0.45);  // s = 10: capped at 5
  EXPECT_DOUBLE_EQ(findContext<Picture::Config>(big)->STPThreshold, 0.5);
  pqtrans_laq_opts o = defaultOpts(3000, 2500);
  // Same size as the picture above, so the drop from 0.5 to 0.005 comes from this option alone;
  // qualTHR passes through unchanged.
  o.isUseFIODCT = 1;
  Picture fromFile(o, 0.45);
  EXPECT_DOUBLE_EQ(findContext<Picture::Config>(fromFile)->STPThreshold, 0.005);
  EXPECT_DOUBLE_EQ(findContext<Picture::Config>(fromFile)->qualTHR, 0.45);
}

TEST(SearchScore, ThresholdAndToleranceByLevel) {
  // Both tables are indexed by op_quality. The values do not rise or fall steadily, and levels 0
  // and 3 share the same pair, so a level cannot be recovered from its threshold.
  const double thr[] = {0.45, 0.32, 0.16, 0.45, 0.55, 0.6, 0.25, 0.24, 0.22};
  const double tol[] = {0.05, 0.06, 0.08, 0.05, 0.05, 0.05, 0.06, 0.05, 0.05};
  for (int q = 0; q < 9; ++q) {
    pqtrans_laq_opts o = defaultOpts(64, 64);
    o.op_quality = q;
    Score score(o, searchtest::lumaOnly(64, 64), 20.0, 0.6);
    EXPECT_DOUBLE_EQ(score.qualTHR, thr[q]) << q;
    EXPECT_DOUBLE_EQ(score.tolerance, tol[q]) << q;
    EXPECT_DOUBLE_EQ(score.threshold, thr[q]) << q;
    // The picture's Config holds the same starting threshold, which its tiles build on.
    EXPECT_DOUBLE_EQ(findContext<Picture::Config>(*score.picture)->qualTHR, thr[q]) << q;
  }
}

TEST(SearchScore, OverridesFromZeroUp) {
  pqtrans_laq_opts o = defaultOpts(64, 64);
  o.op_quality = 2;
  // Zero is a real override. A check for values above zero would fall back to the level 2
  // tolerance, 0.08.
  o.op_tolerance = 0.0;
  o.op_qualTHR = 0.7;
  Score score(o, searchtest::lumaOnly(64, 64), 20.0, 0.6);
  EXPECT_DOUBLE_EQ(score.tolerance, 0.0);
  EXPECT_DOUBLE_EQ(score.qualTHR, 0.7);
  EXPECT_DOUBLE_EQ(score.threshold, 0.7);
}

TEST(SearchScore, QualityLevelOutsideTablesIsRefused) {
  // The tables have nine entries, so 9 is the first index past the end and -1 the first before the
  // start; both must be refused before any lookup.
  for (int q : {-1, 9, 10, 1000}) {
    pqtrans_laq_opts o = defaultOpts(64, 64);
    o.op_quality = q;
    EXPECT_THROW(Score(o, searchtest::lumaOnly(64, 64), 20.0, 0.6), Exceptions::Failure) << q;
  }
}

TEST(SearchScore, BuildsContextsAndClassifierForTheTileSize) {
  Score score(defaultOpts(1000, 750), searchtest::lumaOnly(1000, 750), 20.0, 0.6);
  const Picture& p = *score.picture;
  const Variance::Context* var = findContext<Variance::Context>(p);
  ASSERT_NE(var, nullptr);
  EXPECT_EQ(var->cols, 250);
  // 750 / 4 is 187.5; the incomplete last row of cells is dropped.
  EXPECT_EQ(var->rows, 187);
  EXPECT_NE(findContext<Saturation::Context>(p), nullptr);
  EXPECT_NE(findContext<Smoothness::Context>(p), nullptr);
  // Construction leaves the edge context out, so code that runs before the edge map is computed
  // must expect null here.
  EXPECT_EQ(findContext<Edge::Context>(p), nullptr);
  ASSERT_TRUE(score.classifierHolder.classifier);
  // This picture size gives 184-pixel tiles, and the buffers cover the tile without its one-pixel
  // border: 184 - 2 = 182 each way.
  EXPECT_EQ(score.classifierHolder.classifier->bufSize, 182u * 182u);
  EXPECT_EQ(score.classifierHolder.classifier->diffBuf.size(), 182u * 182u);
}

}  // namespace
