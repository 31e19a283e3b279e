// The quality-factor search: start values and bounds, update steps, map repair and smoothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "search/algo_mqf.h"

namespace {

using Algo::MqfLogic;

// Tries MqfLogic call by call against hand-computed numbers, then lets whole searches run over
// synthetic score curves. The constructor settles the start value and its bounds; the tile map is
// allocated and the bounds are set before the first update. An update takes a trial value with its
// score and writes back the next value to try or, with the flag raised, the final one. A score
// above the target t passes, and the search wants a small quality factor that still passes.
TEST(SearchMqf, StartAndRangeByLevelAndCoarseness) {
  struct Row {
    int q, k;
    double smqf, absMin;
    double start, lo, hi;
  };
  // The low bound is the start minus 30, held at 15 for q 0, 11 for q 1 and 10 in the other rows;
  // absMin 25 lifts 20 to 25. The high bound is the start plus 30, capped at 95, but plus 20 for
  // the starts 15 and 12.
  const Row rows[] = {
      {0, 3, -1, -1, 50, 20, 80}, {0, 1, -1, -1, 65, 35, 95}, {0, 8, -1, -1, 20, 15, 50},
      {0, 3, 90, -1, 90, 60, 95}, {1, 2, -1, -1, 36, 11, 66}, {2, 7, -1, -1, 15, 10, 35},
      {8, 8, -1, -1, 12, 10, 32}, {0, 3, -1, 25, 50, 25, 80}, {6, 20, -1, -1, 20, 10, 50},
      // No non-zero luma coefficient: the finest column.
      {0, 0, -1, -1, 65, 35, 95},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.q << " " << r.k);
    MqfLogic m(r.q, true, 1, 1, r.k, r.absMin, r.smqf, 15);
    EXPECT_DOUBLE_EQ(m.MQF, r.start);
    EXPECT_DOUBLE_EQ(m.minMQF, r.lo);
    EXPECT_DOUBLE_EQ(m.maxMQF, r.hi);
  }
  MqfLogic plain(2, false, 1, 1, 3, -1, -1, 15);
  EXPECT_DOUBLE_EQ(plain.MQF, 40);
  // The lower and upper limits are filled in by this call: 40 - 30 and 40 + 30.
  plain.pqtrans_set_min_max_MQF();
  EXPECT_DOUBLE_EQ(plain.lowerMQF, 10);
  EXPECT_DOUBLE_EQ(plain.upperMQF, 70);
  EXPECT_THROW(MqfLogic(9, true, 1, 1, 3, -1, -1, 15), std::exception);
}

MqfLogic searcher() {
  MqfLogic m(0, true, 1, 1, 3, -1, -1, 15);
  m.pqtrans_allocate_MQF_array(64, 64, 2, 2);
  m.pqtrans_set_min_max_MQF();
  return m;
}

TEST(SearchMqf, FirstStepsAndSecant) {
  const double t = 0.45, tol = 0.05;
  {
    MqfLogic m = searcher();
    double mqf = 50;
    // Starts as true so that the check below shows update clearing it.
    bool done = true;
    m.update(0, mqf, done, t + 0.2, t, tol);
    EXPECT_FALSE(done);
    EXPECT_DOUBLE_EQ(mqf, 42);  // passing: down by the first step
    mqf = 50;
    m.update(0, mqf, done, t - 0.2, t, tol);
    EXPECT_DOUBLE_EQ(mqf, 58);  // failing: up
  }
  {
    MqfLogic m = searcher();
    double mqf = 60;
    bool done = false;
    m.update(0, mqf, done, t + 0.3, t, tol);
    mqf = 52;
    m.update(1, mqf, done, t + 0.3, t, tol);
    EXPECT_DOUBLE_EQ(mqf, 48);  // both pass: 4 below the lowest
  }
  {
    MqfLogic m = searcher();
    double mqf = 40;
    bool done = false;
    m.update(0, mqf, done, t - 0.1, t, tol);
    mqf = 50;
    // The line through (40, -0.1) and (50, +0.1) crosses the target halfway, at 45.
    m.update(1, mqf, done, t + 0.1, t, tol);
    EXPECT_FALSE(done);
    EXPECT_DOUBLE_EQ(mqf, 45);  // the secant between the bracket
  }
  {
    MqfLogic m = searcher();
    double mqf = 50;
    bool done = false;
    m.update(0, mqf, done, t + 0.01, t, tol);
    EXPECT_TRUE(done);  // within the tolerance
    EXPECT_DOUBLE_EQ(mqf, 50);
  }
}

TEST(SearchMqf, LastIterationTakesTheSmallestPassingOr100) {
  const double t = 0.45, tol = 0.01;
  MqfLogic m = searcher();
  bool done = false;
  double mqf = 70;
  m.update(0, mqf, done, t + 0.2, t, tol);  // passing at 70
  // Iterations 1 to 13 fail at 31 to 43. With 15 iterations allowed, index 14 is the last, and
  // there update falls back to the passing 70 although the trial was 20.
  for (int i = 1; i < 14; ++i) {
    mqf = 30 + i;
    m.update(i, mqf, done, t - 0.2, t, tol);
  }
  mqf = 20;
  m.update(14, mqf, done, t - 0.2, t, tol);
  EXPECT_TRUE(done);
  EXPECT_DOUBLE_EQ(mqf, 70);

  MqfLogic none = searcher();
  for (int i = 0; i < 15; ++i) {
    mqf = 30 + i;
    none.update(i, mqf, done, t - 0.3, t, tol);
  }
  EXPECT_TRUE(done);
  EXPECT_DOUBLE_EQ(mqf, 100);  // nothing passed; not clamped to the bounds
}

TEST(SearchMqf, RepairSmoothingAndBlocks) {
  MqfLogic m(0, true, 1, 1, 3, -1, -1, 15);
  m.pqtrans_allocate_MQF_array(24, 24, 3, 3);
  m.tileMap = {{50, 60, -1}, {40, 70, -1}, {-1, -1, -1}};
  m.repairLastRowCol();
  // The bottom-right corner looks left, then up, before the row and column passes.
  EXPECT_EQ(m.tileMap[2][0], 40);
  EXPECT_EQ(m.tileMap[2][1], 70);
  EXPECT_EQ(m.tileMap[0][2], 60);
  EXPECT_EQ(m.tileMap[1][2], 70);
  EXPECT_EQ(m.tileMap[2][2], 70);

  m.tileMap = {{50, 60, 30}, {40, 70, 30}, {30, 30, 30}};
  // A tile takes the largest of its own value, a side neighbour less 4, and the second argument
  // less 12. Diagonals do not count: the 70 diagonal to the first tile would have made it 66, not
  // 58.
  m.smooth(true, 70);
  for (const auto& row : m.smoothedMap)
    for (double v : row) EXPECT_GE(v, 58);
  EXPECT_DOUBLE_EQ(m.smoothedMap[0][0], 58);  // max(50, 60 - 4, 70 - 12)
  EXPECT_DOUBLE_EQ(m.smoothedMap[0][1], 66);  // its neighbour 70 - 4
  EXPECT_DOUBLE_EQ(m.smoothedMap[1][1], 70);
  EXPECT_EQ(m.matrixCache.size(), 3u);  // 58, 66, 70

  m.smooth(false, 70);
  EXPECT_EQ(m.smoothedMap, m.tileMap);
  // Three by three blocks over three by three tiles, so a block reads the tile at its own row and
  // column.
  m.expandBlocks(3, 3, 8);
  EXPECT_DOUBLE_EQ(m.blockMap[1][2], 30);
  EXPECT_DOUBLE_EQ(m.blockMap[0][1], 60);
}

TEST(SearchMqf, TileStartFromNeighboursAndConfidence) {
  MqfLogic m(0, true, 1, 1, 3, -1, -1, 15);
  m.pqtrans_allocate_MQF_array(64, 64, 2, 2);
  m.tileMap = {{50, 61}, {40, -1}};
  m.tileStart(0, 1);
  EXPECT_DOUBLE_EQ(m.MQF, 50);
  m.tileStart(1, 0);
  EXPECT_DOUBLE_EQ(m.MQF, 50);
  m.tileStart(1, 1);
  EXPECT_DOUBLE_EQ(m.MQF, 51);  // (61 + 40) / 2 rounded half away
  // Half the gap between the two neighbours: (61 - 40) / 2.
  EXPECT_DOUBLE_EQ(m.firstStepSize, 10.5);

  m.pqtrans_set_min_max_MQF();
  m.confidence(m.orgMQF, 1, 1, 3);
  EXPECT_DOUBLE_EQ(m.LAQconfidence, 0.6);
  m.firstStepSize = 8;
  m.orgMQF = 50;
  m.confidence(50, 0, 0, 1);
  m.confidence(40, 0, 0, 3);
  EXPECT_DOUBLE_EQ(m.firstStepSize, 4);
  EXPECT_NEAR(m.LAQconfidence, 0.6, 1e-12);
}

// Drives one tile's search against a score curve as the run does.
struct Outcome {
  double mqf;
  // Counts calls of the curve; a value scored before is looked up and costs nothing.
  int evaluations;
  bool anyPass;
  // Holds 1000 until something passes, so read it together with anyPass.
  double smallestPass;
};

// The trial is read from m.MQF at the top of each round, so the loop relies on update leaving the
// next value there; the copy in next matters once the search has finished.
Outcome simulate(const std::function<double(double)>& curve, double t, double tol, double start) {
  MqfLogic m(0, true, 1, 1, 1, -1, start, 15);
  m.pqtrans_allocate_MQF_array(64, 64, 1, 1);
  m.pqtrans_set_min_max_MQF();
  Outcome o{0, 0, false, 1000};
  double mqf = m.MQF;
  bool finished = false;
  for (int it = 0; it < 15; ++it) {
    mqf = m.MQF;
    double score;
    if (m.visited(it, mqf)) {
      score = m.visitedScore(it, mqf);
    } else {
      score = curve(mqf);
      ++o.evaluations;
      if (score > t) {
        o.anyPass = true;
        o.smallestPass = std::min(o.smallestPass, mqf);
      }
    }
    double next = mqf;
    m.update(it, next, finished, score, t, tol);
    if (finished) {
      mqf = next;
      break;
    }
  }
  EXPECT_TRUE(finished);
  o.mqf = mqf;
  return o;
}

TEST(SearchMqf, SimulatedCurvesEndByTheRules) {
  const double t = 0.45, tol = 0.05;
  std::vector<std::function<double(double)>> curves;
  for (double c : {10.0, 30.0, 55.0, 80.0, 94.0}) {
    // At 0.004 per unit, the tolerance of 0.05 reaches 12.5 units to either side of c.
    curves.push_back([c](double x) { return 0.45 + (x - c) * 0.004; });        // shallow line
    // Scores from 0.40 to 0.50 lie between c - 0.81 and c, a band less than one unit wide.
    curves.push_back([c](double x) { return 1.0 / (1.0 + std::exp(-(x - c) / 2.0)); });  // steep sigmoid
    // No score falls within the tolerance, so the search has to end on a passing value or on 100.
    curves.push_back([c](double x) { return x < c ? 0.1 : 0.9; });             // a cliff
  }
  curves.push_back([](double) { return 0.05; });  // never passes
  curves.push_back([](double) { return 0.99; });  // always passes
  for (double start : {20.0, 50.0, 90.0})
    for (std::size_t i = 0; i < curves.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "curve " << i << " start " << start);
      const Outcome o = simulate(curves[i], t, tol, start);
      EXPECT_LE(o.evaluations, 15);
      const double s = curves[i](o.mqf);
      const bool inBand = s > t - tol;
      const bool smallestPassing = o.anyPass && std::fabs(o.mqf - o.smallestPass) < 1e-9;
      const bool hundred = !o.anyPass && o.mqf == 100;
      EXPECT_TRUE(inBand || smallestPassing || hundred) << "mqf " << o.mqf << " score " << s;
    }
}

}  // namespace
