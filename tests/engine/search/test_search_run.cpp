// The run through its entry point: refusals, fixed quality factors, memory shortage,
// and the invariants of the chosen tables on fixtures and photos.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "pq_alloc.h"
#include "pq_test_jpeg.h"
#include "pq_test_log.h"
#include "pq_test_photos.h"
#include "search/algo_metric.h"
#include "search/algo_mqf.h"
#include "search/laq_object.h"
#include "search/laq_quant.h"
#include "search_fixtures.h"
#include "search_run.h"

namespace {

using searchtest::DecodedSource;
using searchtest::RunValues;
using searchtest::runSearch;

const searchtest::EngineStart engineStart;

std::vector<std::uint8_t> fixture(int w, int h, pqtest::Sampling s, int quality, std::uint32_t seed = 1) {
  pqtest::JpegParams p;
  p.width = w;
  p.height = h;
  p.sampling = s;
  p.quality = quality;
  p.seed = seed;
  return pqtest::make_jpeg(p);
}

// Pairs a decoded source with the search object created from it. The destructor body frees laq
// while src is still alive, since members are destroyed only afterwards. The constructor uses
// EXPECT because ASSERT needs a function that returns void, so a failed open does not stop the
// test by itself.
struct Opened {
  explicit Opened(const std::vector<std::uint8_t>& jpeg, int fio = 0) {
    EXPECT_TRUE(src.open(jpeg)) << src.error();
    laq = src.create(fio);
    EXPECT_NE(laq, nullptr);
  }
  ~Opened() { pqtrans_laq_free(laq); }
  DecodedSource src;
  pqtrans_laq* laq = nullptr;
};

TEST(SearchRun, RefusalsGiveError7) {
  const auto jpeg = fixture(96, 64, pqtest::Sampling::S420, 90);
  struct Row {
    const char* name;
    RunValues v;
    bool zeroEntry;
  };
  RunValues global;
  // op_laq = 0 is the one change from the default values, so the refusal comes from it alone.
  global.op_laq = 0;
  const Row rows[] = {{"global mode", global, false}, {"zero table entry", {}, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    DecodedSource s;
    ASSERT_TRUE(s.open(jpeg));
    // Zeroed before create(), so the object is created from the changed table. Creation still has
    // to succeed: it is the run that refuses, for one bad entry out of 64.
    if (r.zeroEntry) s.tables[0][5] = 0;
    pqtrans_laq* laq = s.create(0);
    ASSERT_NE(laq, nullptr);
    const auto out = runSearch(laq, s, r.v);
    EXPECT_EQ(out.rc, -1);
    EXPECT_EQ(s.errorCode, 7);
    pqtrans_laq_free(laq);
  }
}

TEST(SearchRun, AnObjectRunsOnce) {
  Opened o(fixture(96, 64, pqtest::Sampling::S420, 90));
  ASSERT_EQ(runSearch(o.laq, o.src).rc, 0) << o.src.errorCode;
  // Pins the code at 0 first, so the 7 below can only come from the second run.
  EXPECT_EQ(o.src.errorCode, 0);
  EXPECT_EQ(runSearch(o.laq, o.src).rc, -1);
  EXPECT_EQ(o.src.errorCode, 7);
}

TEST(SearchRun, NoSearchedTileFollowsTheResizeRule) {
  // An 8x8 gray image has 64 pixels and a tile is searched only above 64, so nothing is left to
  // search. The run returns -1 in both blocks below; the resize value decides whether copy or skip
  // is set.
  const auto jpeg = fixture(8, 8, pqtest::Sampling::Gray, 90);
  {
    Opened o(jpeg);
    const auto out = runSearch(o.laq, o.src);
    EXPECT_EQ(out.rc, -1);
    EXPECT_EQ(o.src.errorCode, 7);
    EXPECT_EQ(out.copy, 1);
    EXPECT_EQ(out.skip, 0);
  }
  {
    DecodedSource s;
    ASSERT_TRUE(s.open(jpeg));
    pqtrans_laq* laq = s.create(1, 1);
    RunValues v;
    v.resize = 1;
    const auto out = runSearch(laq, s, v);
    EXPECT_EQ(out.rc, -1);
    EXPECT_EQ(out.skip, 1);
    EXPECT_EQ(out.copy, 0);
    pqtrans_laq_free(laq);
  }
  // Under 32 pixels but with a tile of more than 64 pixels: searched.
  Opened small(fixture(24, 24, pqtest::Sampling::Gray, 95));
  EXPECT_EQ(runSearch(small.laq, small.src).rc, 0) << small.src.errorCode;
}

TEST(SearchRun, FixedMqfIsKeptByEveryTile) {
  Opened o(fixture(256, 192, pqtest::Sampling::S420, 92));
  RunValues v;
  v.fixedMQF = 60;
  ASSERT_EQ(runSearch(o.laq, o.src, v).rc, 0);
  for (const auto& row : o.laq->mqf->tileMap)
    for (double m : row) EXPECT_EQ(m, 60);
}

// Copies of the coded planes, taken before a run quantizes them (table-file path).
std::vector<std::vector<std::int16_t>> codedPlanes(const DecodedSource& s) {
  std::vector<std::vector<std::int16_t>> planes;
  for (int ci = 0; ci < s.components(); ++ci) {
    const pq_dct_component& r = s.records[ci];
    // A run rewrites dctPlane in place, so the range is copied. Widening the first factor to
    // size_t keeps the product out of int. A 128x96 gray plane gives 16 * 12 * 64 = 12288 values.
    planes.emplace_back(r.dctPlane, r.dctPlane + static_cast<std::size_t>(r.width_in_blocks) * r.height_in_blocks * 64);
  }
  return planes;
}

TEST(SearchRun, FixedMqf100KeepsTheCoefficients) {
  struct Row {
    pqtest::Sampling s;
    int lmc;
    bool allKept;
  };
  const Row rows[] = {{pqtest::Sampling::Gray, 2, true}, {pqtest::Sampling::S420, 0, true},
                      {pqtest::Sampling::S444, 2, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.s));
    {
      const auto jpeg = fixture(128, 96, r.s, 90);
      Opened o(jpeg, 1);
      const auto before = codedPlanes(o.src);
      RunValues v;
      v.fixedMQF = 100;
      v.op_lmc = r.lmc;
      const auto out = runSearch(o.laq, o.src, v);
      ASSERT_EQ(out.rc, 0);
      EXPECT_EQ(out.mqf, 100);
      const auto after = codedPlanes(o.src);
      EXPECT_EQ(after[0], before[0]);
      const Algo::Saturation::Context* sat =
          Algo::findContext<Algo::Saturation::Context>(*o.laq->score->picture);
      // Luma was compared above without condition. In the 4:4:4 row chroma is compared only if a
      // saturation context exists and its satM is below 0.15; a null context skips it. For gray
      // the loop from 1 has nothing to do.
      if (r.allKept || (sat && sat->satM < 0.15)) {
        for (std::size_t c = 1; c < after.size(); ++c) EXPECT_EQ(after[c], before[c]);
      }
    }
  }
}

TEST(SearchRun, OutOfMemoryInThePlaneQuantizationGives2AndNoTables) {
  const auto jpeg = fixture(128, 96, pqtest::Sampling::S420, 90);
  bool sawFailure = false, sawQuantization = false;
  // One more allocation gets through on each pass, so the failing point moves step by step through
  // the run. The loop ends at the first run that completes.
  for (long skip = 0; skip < 200; ++skip) {
    Opened o(jpeg, 1);
    pqtest::LogCapture log;
    // Armed after Opened is built and disarmed straight after the run, so setup, checks and
    // cleanup keep their allocations.
    pq_test_fail_allocation_after(skip);
    const auto out = runSearch(o.laq, o.src);
    pq_test_fail_allocation_after(-1);
    if (out.rc == 0) break;
    sawFailure = true;
    sawQuantization = sawQuantization || log.contains("pqtrans_do_trs_laq() res=-1");
    EXPECT_EQ(out.rc, -1);
    EXPECT_EQ(o.src.errorCode, 2);
    for (int t = 0; t < 4; ++t)
      for (int k = 0; k < 64; ++k) EXPECT_EQ(out.tables[t][k], 0);
  }
  // Without these two checks the loop could pass having failed nothing, or having never reached
  // the quantization step.
  EXPECT_TRUE(sawFailure);
  EXPECT_TRUE(sawQuantization);
}

// The invariants of a run on one source (table-file path, so the dequantized
// blocks stay for re-scoring).
void checkInvariants(const std::vector<std::uint8_t>& jpeg) {
  Opened o(jpeg, 1);
  const auto out = runSearch(o.laq, o.src);
  // A failed ASSERT leaves only this helper, so a calling loop goes on to its next source.
  ASSERT_EQ(out.rc, 0) << o.src.errorCode;
  pqtrans_laq& laq = *o.laq;
  for (int ci = 0; ci < o.src.components(); ++ci) {
    const int t = o.src.records[ci].quant_tbl_no;
    // A quantizer step may grow, but not fall below the source's step at the same position.
    for (int k = 0; k < 64; ++k) EXPECT_GE(out.tables[t][k], o.src.tables[t][k]);
  }
  Algo::MqfLogic& mqf = *laq.mqf;
  double largest = 0;
  for (const auto& row : mqf.tileMap)
    for (double m : row) largest = std::max(largest, m);
  EXPECT_EQ(out.mqf, largest);

  Algo::Picture& picture = *laq.score->picture;
  const int T = picture.tileSet.tileSize;
  std::vector<std::int16_t> diff(static_cast<std::size_t>(T) * T);
  int checked = 0;
  for (const auto& tile : picture.tileSet.tiles) {
    if (tile->width * tile->height <= 64) continue;
    // Integer division turns the tile's pixel origin into a map cell: x = 2T falls in column 2.
    const double m = mqf.tileMap[tile->y / T][tile->x / T];
    if (m == 100) continue;
    // Order matters: the table is built from the tile's own factor, the tile is requantized with
    // it, and only then is the result scored.
    int q[64];
    Algo::calcQuantMat(q, laq.Q_src[0], true, 1, m, Algo::setCalcQmatWeight(1, m, mqf.minMQFstatic, mqf.maxMQFstatic));
    Algo::requantizeTile(laq, *tile, q);
    const double score = Algo::myJQeval(diff.data(), *tile, laq.tileBuffer.data());
    const auto* sc = Algo::findContext<Algo::SyntheticClassifier::Context>(*tile);
    ASSERT_NE(sc, nullptr);
    // The score may fall short of the tile's threshold, but by less than the tolerance.
    EXPECT_GT(score, sc->qualTHR - laq.tolerance) << "tile " << tile->x << "," << tile->y << " mqf " << m;
    ++checked;
  }
  // Fails if the skips above left no tile to score.
  EXPECT_GT(checked, 0);

  // The same source again gives the same tables and coefficients.
  Opened again(jpeg, 1);
  // A second object is needed because one object runs only once.
  const auto second = runSearch(again.laq, again.src);
  ASSERT_EQ(second.rc, 0);
  EXPECT_EQ(std::memcmp(out.tables, second.tables, sizeof out.tables), 0);
  EXPECT_EQ(codedPlanes(o.src), codedPlanes(again.src));
}

TEST(SearchRun, InvariantsOnFixtures) {
  for (auto s : {pqtest::Sampling::Gray, pqtest::Sampling::S420, pqtest::Sampling::S422, pqtest::Sampling::S444}) {
    SCOPED_TRACE(static_cast<int>(s));
    checkInvariants(fixture(320, 200, s, 92, 7));
  }
}

TEST(SearchRun, InvariantsOnPhotos) {
  const std::string dir = pqtest::photos_dir();
  if (dir.empty()) GTEST_SKIP() << "photos folder not found (looked in " << pqtest::photos_hint() << "; set PQ_PHOTOS_DIR)";
  for (const char* name : {"meadow-1280x1024-420-progressive.jpg", "pier-2560x1600-gray-q75.jpg",
                           "flow-720x1440-synthetic.jpg", "storm-1920x1280-422-q98.jpg"}) {
    SCOPED_TRACE(name);
    const std::string path = pqtest::photo_path(name);
    if (path.empty()) continue;
    checkInvariants(pqtest::read_file(path));
  }
}

}  // namespace
