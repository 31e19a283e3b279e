// Matrices for a quality factor, the matrix weight, and the metric's identities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "search/algo_analysis.h"
#include "search/algo_metric.h"
#include "search/laq_quant.h"
#include "search_fixtures.h"

namespace {

using namespace Algo;

TEST(SearchMatrix, WeightCurve) {
  EXPECT_DOUBLE_EQ(setCalcQmatWeight(1, 20, 20, 80), 0.0);
  EXPECT_DOUBLE_EQ(setCalcQmatWeight(1, 50, 20, 80), 0.5);
  EXPECT_DOUBLE_EQ(setCalcQmatWeight(1, 80, 20, 80), 1.0);
  const double a = setCalcQmatWeight(1, 30, 20, 80), b = setCalcQmatWeight(1, 70, 20, 80);
  EXPECT_NEAR(a + b, 1.0, 1e-12);  // symmetric about the middle
  EXPECT_DOUBLE_EQ(setCalcQmatWeight(0, 30, 20, 80), 0.5);
  EXPECT_DOUBLE_EQ(setCalcQmatWeight(1, 30, 80, 80), 0.5);  // empty bounds
  EXPECT_DOUBLE_EQ(setCalcQmatWeight(1, 100, 20, 80), 0.5);  // outside
}

TEST(SearchMatrix, WorkedExamples) {
  int src[64], out[64];
  for (int& v : src) v = 10;
  calcQuantMat(out, src, true, 1, 50, 0.0);
  for (int k = 0; k < 64; ++k) {
    int want = std::max(kStdLuma[k], 10);
    if (want <= 20 && want > 10 / 0.9) want = 11;  // held at S / 0.9
    EXPECT_EQ(out[k], want) << k;
  }
  EXPECT_EQ(out[0], 11);  // 16 -> 11
  EXPECT_EQ(out[4], 24);  // beyond twice the source: stays
  int one[64];
  calcQuantMat(one, src, true, 1, 1, 0.0);
  calcQuantMat(out, src, true, 1, 0, 0.0);
  EXPECT_EQ(std::memcmp(one, out, sizeof out), 0);  // 0 counts as 1
  calcQuantMat(out, src, false, 1, 101, 0.3);
  for (int k = 0; k < 64; ++k) EXPECT_EQ(out[k], 10);
  int fine[64];
  for (int& v : fine) v = 1;
  calcQuantMat(out, fine, true, 1, 100, 0.5);
  for (int k = 0; k < 64; ++k) EXPECT_EQ(out[k], 1);  // never below 1, never finer
  calcQuantMat(out, src, false, 0, 75, 0.9);           // op_nqm 0: weight 0.5
  calcQuantMat(one, src, false, 1, 75, 0.5);
  EXPECT_EQ(std::memcmp(one, out, sizeof out), 0);
}

struct MetricPicture {
  MetricPicture(int w, int h) : opts(searchtest::defaultOpts(w, h)), picture(opts, 0.45), plane(w, h, 128) {
    picture.setPixels(plane.px.data(), plane.px.size());
    Variance::Context& var = *getContext<Variance::Context>(picture);
    allocVarianceMap(var, w, h);
  }
  pqtrans_laq_opts opts;
  Picture picture;
  searchtest::Plane plane;
};

TEST(SearchMetric, IdenticalTileScoresOne) {
  MetricPicture p(64, 64);
  std::uint32_t seed = 3;
  for (auto& v : p.plane.px) v = static_cast<std::uint8_t>(searchtest::nextRandom(seed));
  const Tile& tile = *p.picture.tileSet.tiles.at(0);
  std::vector<std::uint8_t> recon(static_cast<std::size_t>(tile.width * tile.height));
  for (int y = 0; y < tile.height; ++y)
    for (int x = 0; x < tile.width; ++x) recon[y * tile.width + x] = p.plane.at(tile.x + x, tile.y + y);
  std::vector<std::int16_t> diff(recon.size(), 7);
  JQResult r{};
  myJQevalBlck(diff.data(), r, tile.pixels(), recon.data(), tile.width, tile.height, tile.step(), 0, tile);
  EXPECT_EQ(r.qualS, 1.0);
  EXPECT_EQ(r.psnrScore, 1.0);
  EXPECT_EQ(r.blockiness, 1.0);
  EXPECT_EQ(r.texture, 1.0);
  for (std::int16_t d : diff) EXPECT_EQ(d, 0);
}

TEST(SearchMetric, PsnrVariants) {
  MetricPicture p(64, 64);
  const Tile& tile = *p.picture.tileSet.tiles.at(0);
  std::vector<std::int16_t> diff(64 * 64, 0);
  double cells[16];
  for (double& c : cells) c = 1000;
  cells[5] = 30;
  double sse = 100;
  // Synthetic, no edge map: the one erring cell decides.
  EXPECT_DOUBLE_EQ(psnrScore(diff.data(), tile, 1, sse, 64, 64, 30, 16, 16, cells), 30.0 / 50.0);
  cells[5] = 45;
  EXPECT_DOUBLE_EQ(psnrScore(diff.data(), tile, 1, sse, 64, 64, 45, 16, 16, cells), 0.9);
  // Plain: 20 log10(256 / rmse), and 1 from 50 up.
  sse = 64.0 * 64.0 * 4.0;  // rmse 2
  EXPECT_NEAR(psnrScore(diff.data(), tile, 0, sse, 64, 64, 0, 16, 16, cells), 20 * std::log10(128.0) / 50, 1e-12);

  // With an edge map: no edge byte inside the interior gives 100.
  Edge::Context& edge = *getContext<Edge::Context>(p.picture);
  edge.map = static_cast<std::uint8_t*>(std::calloc(64 * 64, 1));
  sse = 1;
  EXPECT_EQ(psnrScore(diff.data(), tile, 0, sse, 64, 64, 0, 16, 16, cells), 1.0);
  // An edge whose neighbourhood carries no error: infinite PSNR, score 1.
  edge.map[10 * 64 + 10] = 255;
  diff[40 * 64 + 40] = 50;
  EXPECT_EQ(psnrScore(diff.data(), tile, 0, sse, 64, 64, 0, 16, 16, cells), 1.0);
  diff[11 * 64 + 11] = 64;  // 64^2 / 9 -> rmse 21.33
  EXPECT_NEAR(psnrScore(diff.data(), tile, 0, sse, 64, 64, 0, 16, 16, cells),
              20 * std::log10(256 / std::sqrt(4096.0 / 9)) / 50, 1e-12);
}

TEST(SearchMetric, BlockinessAcrossBoundaries) {
  MetricPicture p(64, 64);
  Tile& tile = *p.picture.tileSet.tiles.at(0);
  std::vector<std::int16_t> diff(16 * 16, 0);
  // One column step at the horizontal boundary row 7: d1 = 4, d0 = 10, d2 = 4.
  for (int x = 0; x < 16; ++x) {
    diff[6 * 16 + x] = 0;
    diff[7 * 16 + x] = 4;
    diff[8 * 16 + x] = 14;
    diff[9 * 16 + x] = 18;
  }
  const double positions = 1 * 16 + 1 * 16;
  EXPECT_DOUBLE_EQ(blockinessScore(diff.data(), tile, 16, 16), 1.0);  // k 1.5: 12 is not below 10
  getContext<Gradient::Context>(tile)->gradient = 1.0;                  // k 1.1: 8.8 < 10
  EXPECT_DOUBLE_EQ(blockinessScore(diff.data(), tile, 16, 16), 1.0 - 16 / positions);
  EXPECT_DOUBLE_EQ(blockinessScore(diff.data(), tile, 8, 8), 1.0);  // an 8 x 8 tile has no boundary
}

TEST(SearchMetric, BlockMad) {
  const std::uint8_t px[16] = {0, 0, 0, 0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8, 8};
  EXPECT_FLOAT_EQ(blockMad(px, 4, 4), 4.0f);
}

}  // namespace

namespace {

TEST(SearchMatrix, FinalTablesOncePerTableNumber) {
  struct Row {
    int tbl[3];
    double chroma1, chroma2;
  };
  // satM 0.4 with op_lmc 2 moves 20 % of the way to the upper bound 90, and
  // the moved value carries on to the next table.
  const Row rows[] = {{{0, 1, 1}, 66.0, 66.0}, {{0, 1, 2}, 66.0, 70.8}};
  for (const Row& r : rows) {
    pq_dct_header hdr{};
    hdr.numComponents = 3;
    pq_dct_component comps[3]{};
    for (int c = 0; c < 3; ++c) comps[c].quant_tbl_no = r.tbl[c];
    pqtrans_laq laq;
    laq.dctHeader = &hdr;
    laq.components = comps;
    laq.m_num_quant_tables = 4;
    laq.op_lmc = 2;
    laq.op_nqm = 1;
    for (int t = 0; t < 4; ++t)
      for (int k = 0; k < 64; ++k) laq.Q_src[t][k] = 2 + t;
    double mqf[4] = {};
    Algo::pqtrans_recalc_final_MQF_and_quantizaton_matrix(laq, mqf, 0.4, 60.0, 90.0, 30.0);
    EXPECT_DOUBLE_EQ(mqf[0], 60.0);
    EXPECT_NEAR(mqf[r.tbl[1]], r.chroma1, 1e-9);
    EXPECT_NEAR(mqf[r.tbl[2]], r.chroma2, 1e-9);
    int want[64];
    Algo::calcQuantMat(want, laq.Q_src[1], false, 1, mqf[1], Algo::setCalcQmatWeight(1, mqf[1], 30.0, 90.0));
    EXPECT_EQ(std::memcmp(laq.Q_new[1], want, sizeof want), 0);
    // A table no component uses stays the source's.
    EXPECT_EQ(std::memcmp(laq.Q_new[3], laq.Q_src[3], sizeof want), 0);
  }
  // satM below 0.15 leaves the chroma quality factor at the image's.
  pq_dct_header hdr{};
  hdr.numComponents = 3;
  pq_dct_component comps[3]{};
  comps[1].quant_tbl_no = comps[2].quant_tbl_no = 1;
  pqtrans_laq laq;
  laq.dctHeader = &hdr;
  laq.components = comps;
  laq.op_lmc = 2;
  for (auto& t : laq.Q_src)
    for (int& v : t) v = 3;
  double mqf[4] = {};
  Algo::pqtrans_recalc_final_MQF_and_quantizaton_matrix(laq, mqf, 0.1, 60.0, 90.0, 30.0);
  EXPECT_DOUBLE_EQ(mqf[1], 60.0);
}

}  // namespace
