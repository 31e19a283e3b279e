/*
 * Searches, tile by tile, for the smallest MQF whose score exceeds a threshold, then turns the
 * tile results into a map per 8x8 block. The search treats score as rising with MQF: a passing
 * score moves it down, a failing one up. A tile starts from its neighbours' values, gets its
 * limits, and is refined by repeated updates that share one history array; the distance between
 * start and result then tunes the first step for later tiles. When the tiles are done, the map is
 * repaired, smoothed and expanded in that order, each stage reading the one before.
 */
#include "search/algo_mqf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "search/laq_log.h"
#include "search/search_exceptions.h"

namespace Algo {

namespace {

// These tables are indexed by the quality level, 0 to 8, which the constructor checks before it
// reads them.
constexpr double kStart[9] = {65, 45, 40, 65, 65, 65, 45, 40, 40};
constexpr double kFloor[9] = {15, 10, 10, 15, 15, 15, 10, 10, 10};
constexpr double kBelow[9] = {30, 25, 20, 30, 30, 30, 25, 20, 20};
constexpr double kAbove[9] = {30, 30, 20, 30, 30, 30, 30, 20, 20};
constexpr double kLower[9] = {35, 15, 10, 35, 35, 35, 15, 10, 10};
constexpr double kUpper[9] = {95, 75, 70, 95, 95, 95, 75, 70, 70};
// Rows come from coarsenessRow, columns from k - 1. The first column equals kStart for the same
// quality, so k = 1 changes nothing.
constexpr double kStartByCoarseness[3][8] = {{65, 60, 50, 40, 32, 26, 22, 20},
                                             {45, 36, 34, 32, 30, 24, 20, 20},
                                             {40, 32, 26, 24, 22, 20, 15, 12}};

int coarsenessRow(int q) {
  switch (q) {
    case 1:
    case 6:
      return 1;
    case 2:
    case 7:
    case 8:
      return 2;
    default:
      return 0;
  }
}

}  // namespace

// k is clamped to the eight columns, so any value is accepted: quality 1 with k = 3 gives 34, and
// k = 20 reads the last column.
double startMqf(int quality, int k) {
  k = std::clamp(k, 1, 8);
  return kStartByCoarseness[coarsenessRow(quality)][k - 1];
}

// A negative op_smqf or absMin means not given. With laqspl the start also fixes a window: quality
// 1 and k = 3 start at 34, with limits max(34 - 25, 10) = 10 and min(34 + 30, 95) = 64. A given
// absMin replaces the lower limit outright, without the floor.
MqfLogic::MqfLogic(int q, bool spl, int sec, int secCoarse, int minIQSymbol, double absMin, double op_smqf,
                   int maxIter)
    : quality(q), laqspl(spl), absMinMQF(absMin), secant(sec), secantCoarse(secCoarse), maxIter_(maxIter) {
  if (q < 0 || q > 8) throw Exceptions::Failure("quality level outside the tables");
  // Checked before the history is sized, because a negative count would turn into a huge size_t.
  if (maxIter < 1) throw Exceptions::Failure("no evaluation allowed");
  MQF = kStart[q];
  if (op_smqf >= 0.0) MQF = op_smqf;
  if (laqspl) {
    // A source without any non-zero luma coefficient starts at the finest column.
    const int k = std::min(std::max(minIQSymbol, 1), 8);
    MQF = startMqf(q, k);
    if (op_smqf >= 0.0) MQF = op_smqf;
    minMQF = std::max(MQF - kBelow[q], kFloor[q]);
    if (absMinMQF >= 0.0) minMQF = absMinMQF;
    maxMQF = std::min(MQF + kAbove[q], 95.0);
    laqLog("pqtrans_init_MQF() op_laqspl=1, [op_quality,minMQF,maxMQF,newMQF]=[%d,%f,%f,%f]n", q, minMQF, maxMQF,
           MQF);
  } else {
    laqLog("pqtrans_init_MQF() op_laqspl=0, [op_quality,newMQF]=[%d,%f]n", q, MQF);
  }
  prevval.assign(static_cast<std::size_t>(maxIter), {0.0, 0.0});
}

// Sizes the three maps and resets their contents. In tileMap, -1 marks a tile without a value,
// which repairLastRowCol looks for.
bool MqfLogic::pqtrans_allocate_MQF_array(int lumaWidth, int lumaHeight, int widthInTiles, int heightInTiles) {
  laqLog("pqtrans_allocate_MQF_array() BR get2DmemD() width_in_tiles, height_in_tiles=%d,%d", widthInTiles,
         heightInTiles);
  width_in_tiles = std::max(widthInTiles, 0);
  height_in_tiles = std::max(heightInTiles, 0);
  const std::size_t W = static_cast<std::size_t>(width_in_tiles), H = static_cast<std::size_t>(height_in_tiles);
  tileMap.assign(H, std::vector<double>(W, -1.0));
  smoothedMap.assign(H, std::vector<double>(W, 0.0));
  // The extra column and row cover a partial block at the edge: a width of 1001 gives 126 columns.
  // They also keep the map from being empty.
  const std::size_t bw = static_cast<std::size_t>(std::max(lumaWidth, 0) / 8) + 1;
  const std::size_t bh = static_cast<std::size_t>(std::max(lumaHeight, 0) / 8) + 1;
  blockMap.assign(bh, std::vector<double>(bw, 0.0));
  laqLog("not doing pqtrans_allocate_MQF_array() AR get2DmemI()");
  return true;
}

// Predicts MQF from the tiles above and to the left, so tiles must be handled in row order with
// their results already in tileMap. The top-left tile has neither and gets 0.
void MqfLogic::tileStart(int row, int col) {
  const auto R = static_cast<std::size_t>(row), C = static_cast<std::size_t>(col);
  MQF = 0.0;
  if (row == 0) {
    if (col > 0) MQF = tileMap[0][C - 1];
    return;
  }
  const double up = tileMap[R - 1][C];
  if (col == 0) {
    MQF = up;
    return;
  }
  const double left = tileMap[R][C - 1];
  // With 40 above and 47 to the left the start is 44. In coarse mode the first step becomes at
  // least 3.5, half their distance, so one step can span the disagreement.
  MQF = std::round((up + left) / 2.0);
  if (secantCoarse != 0) firstStepSize = std::max(firstStepSize, std::fabs(up - left) / 2.0);
}

// Without laqspl the limits come from the tables and the first step is reset to 8. With it the
// step tuned by confidence is kept, and the current MQF is saved as the prediction that confidence
// compares against, so MQF must already hold the start value.
void MqfLogic::pqtrans_set_min_max_MQF() {
  if (!laqspl) {
    lowerMQF = kLower[quality];
    if (absMinMQF >= 0.0) lowerMQF = absMinMQF;
    upperMQF = kUpper[quality];
    firstStepSize = 8.0;
  } else {
    orgMQF = MQF;
    lowerMQF = minMQF;
    upperMQF = maxMQF;
  }
  minMQFstatic = lowerMQF;
  maxMQFstatic = upperMQF;
}

// Values within 0.01 count as the same, which spares an evaluation.
bool MqfLogic::visited(int num_iter, double mqf) const {
  for (int i = 0; i < num_iter && i < maxIter_; ++i)
    if (std::fabs(prevval[static_cast<std::size_t>(i)].first - mqf) < 0.01) return true;
  return false;
}

// Returns 0 for a value not found, which looks like a real score of 0, so ask visited first.
double MqfLogic::visitedScore(int num_iter, double mqf) const {
  for (int i = 0; i < num_iter && i < maxIter_; ++i)
    if (std::fabs(prevval[static_cast<std::size_t>(i)].first - mqf) < 0.01)
      return prevval[static_cast<std::size_t>(i)].second;
  return 0.0;
}

// Returns 100 if no earlier entry scored strictly above t.
double MqfLogic::smallestPassing(int num_iter, double t) const {
  double m = 100.0;
  bool any = false;
  for (int i = 0; i < num_iter; ++i) {
    const auto& [x, s] = prevval[static_cast<std::size_t>(i)];
    if (s > t && (!any || x < m)) {
      m = x;
      any = true;
    }
  }
  return m;
}

// The current point arrives as arguments because the history holds only the num_iter earlier ones.
// The result is the next value to try, or the final one when finished is set; update takes the
// return value in both cases.
double MqfLogic::secantStep(int num_iter, double mqf, double score, double t, bool& finished, double& chosen) const {
  bool allAbove = score > t, allBelow = score < t;
  double lowest = mqf, highest = mqf;
  for (int i = 0; i < num_iter; ++i) {
    const auto& [x, s] = prevval[static_cast<std::size_t>(i)];
    allAbove = allAbove && s > t;
    allBelow = allBelow && s < t;
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
  }
  // With all scores on one side of t there is no bracket yet, so the search goes 4 past the
  // outermost value tried. The caller applies the limits.
  if (allAbove) return lowest - 4.0;
  if (allBelow) return highest + 4.0;

  double xp = -1, fp = -1, xf = -1, ff = -1;
  // Finds the most recent earlier point on the wanted side of t, to pair with the current point on
  // the other side.
  auto latest = [&](bool passing, double& x, double& f) {
    for (int i = num_iter - 1; i >= 0; --i) {
      const auto& [xi, si] = prevval[static_cast<std::size_t>(i)];
      if (passing ? si > t : si < t) {
        x = xi;
        f = si - t;
        return;
      }
    }
  };
  if (score >= t) {
    xp = mqf;
    fp = score - t;
    latest(false, xf, ff);
  } else {
    xf = mqf;
    ff = score - t;
    latest(true, xp, fp);
  }
  if (xp == -1 || xf == -1) laqLog("updateMQFsecant2() a==-1 || b==-1");

  // A bracket this narrow ends the search. The current point is not in the history yet, so it is
  // compared separately.
  if (std::fabs(xf - xp) < (secantCoarse != 0 ? 0.5 : 0.1)) {
    finished = true;
    chosen = smallestPassing(num_iter, t);
    if (score > t) chosen = std::min(chosen, mqf);
    laqLog("updateMQFsecant2() AR min_mqf_prevval_with_valid_score() qualTHR=%f *pQFn=%f", t, chosen);
    return chosen;
  }
  // The line through both points is solved for a score of t. With 40 at +0.05 and 32 at -0.03 it
  // gives 35. A result outside the bracket or too close to the value just tried is replaced by the
  // midpoint, here 36, so that the bracket keeps shrinking.
  const double xn = (fp != ff) ? (fp * xf - ff * xp) / (fp - ff) : (xp + xf) / 2.0;
  if (xf <= xn && xn <= xp && std::fabs(mqf - xn) >= (secantCoarse != 0 ? 1.0 : 0.5)) return xn;
  return (xp + xf) / 2.0;
}

// Takes the score of mqf and replaces mqf with the next value to try, or with the final one when
// finished is set. num_iter counts from 0 and must rise by one per call, since it is also the
// number of history entries in use.
void MqfLogic::update(int num_iter, double& mqf, bool& finished, double score, double t, double tol) {
  const bool last = num_iter == maxIter_ - 1;
  sizeprevval = num_iter;
  finished = false;
  double chosen = mqf;
  if (std::fabs(score - t) < tol) {
    finished = true;
  } else if (last) {
    finished = true;
    const double m = smallestPassing(num_iter, t);
    std::string line;
    for (int i = 0; i < num_iter; ++i) {
      char item[40];
      std::snprintf(item, sizeof item, "%f,", prevval[static_cast<std::size_t>(i)].first);
      line += item;
    }
    laqLog("min_mqf_prevval_with_valid_score() sizeprevval=%d %sMQF: %f,", num_iter, line.c_str(), mqf);
    chosen = score > t ? std::min(mqf, m) : m;
  } else {
    double next;
    // A secant needs two points, so the first evaluation moves by the fixed step.
    if (num_iter == 0 || secant == 0)
      next = score < t ? mqf + firstStepSize : mqf - firstStepSize;
    else
      next = secantStep(num_iter, mqf, score, t, finished, chosen);
    // The inner max keeps the bounds in order when a given absolute minimum lies above the upper
    // limit; std::clamp is undefined for reversed bounds.
    chosen = std::clamp(next, lowerMQF, std::max(lowerMQF, upperMQF));
  }
  laqLog(
      "pqtrans_do_trs_laq() AR updateMQFsecant2() [num_iter,score,MQF,islastIter,finished, "
      "qualTHR,tolerance]=[%d,%f,%f,%d,%d,%f,%f]",
      num_iter, score, chosen, last ? 1 : 0, finished ? 1 : 0, t, tol);
  // Stored only after the choice above, because the helpers expect the history to end before the
  // current point.
  if (num_iter >= 0 && num_iter < maxIter_)
    prevval[static_cast<std::size_t>(num_iter)] = {finished ? chosen : mqf, score};
  mqf = chosen;
  MQF = chosen;
}

// Adapts the first step to how well the prediction worked. An exact hit raises the confidence and
// leaves the step alone; otherwise the confidence drops.
void MqfLogic::confidence(double m, int col, int row, int evaluations) {
  if (m == orgMQF) {
    LAQconfidence = std::min(LAQconfidence + 0.1, 0.9);
    laqLog("pq_trans_do_trs_laq() #2 LAQconfidence=%f", LAQconfidence);
    return;
  }
  if (row == 0 && col == 0) {
    firstStepSize /= 2.0;
  } else if (evaluations > 2) {
    const double d = std::fabs(orgMQF - m);
    const double c = std::max(LAQconfidence, 0.5);
    // With a step of 8 and a confidence of 0.6, a result 5 away shrinks the step to 4.8, while one
    // 12 away widens it to about 13.3. The small margin treats a distance equal to the step, apart
    // from rounding, as within it.
    if (d < firstStepSize || std::fabs(d - firstStepSize) < 0.000002)
      firstStepSize *= c;
    else
      firstStepSize /= c;
  }
  LAQconfidence = std::max(LAQconfidence - 0.1, 0.1);
  laqLog("pq_trans_do_trs_laq() #3 firstStepSize=%f LAQconfidence=%f", firstStepSize, LAQconfidence);
}

void MqfLogic::repairLastRowCol() {
  const int W = width_in_tiles, H = height_in_tiles;
  if (W < 1 || H < 1) return;
  auto& m = tileMap;
  const auto w1 = static_cast<std::size_t>(W - 1), h1 = static_cast<std::size_t>(H - 1);
  // The corner goes first so that it prefers its left neighbour; the row pass below would fill it
  // from above.
  if (H >= 2 && W >= 2 && m[h1][w1] == -1) {
    if (m[h1][w1 - 1] != -1)
      m[h1][w1] = m[h1][w1 - 1];
    else if (m[h1 - 1][w1] != -1)
      m[h1][w1] = m[h1 - 1][w1];
  }
  if (H >= 2)
    for (std::size_t c = 0; c <= w1; ++c)
      if (m[h1][c] == -1) m[h1][c] = m[h1 - 1][c];
  // Runs after the row pass, so the corner can still take a left neighbour that was only just
  // filled.
  if (W >= 2)
    for (std::size_t r = 0; r <= h1; ++r)
      if (m[r][w1] == -1) m[r][w1] = m[r][w1 - 1];
}

// Raises a tile that lies more than 4 below its highest direct neighbour or more than 12 below the
// image value; nothing is lowered. With a tile at 20, a neighbour at 40 and an image value of 45
// the result is max(20, 36, 33) = 36. Reading tileMap and writing smoothedMap keeps a raise from
// spreading further.
void MqfLogic::smooth(bool enabled, double imageMQF) {
  const int W = width_in_tiles, H = height_in_tiles;
  for (int r = 0; r < H; ++r)
    for (int c = 0; c < W; ++c) {
      const double self = tileMap[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      double v = self;
      if (enabled) {
        auto at = [&](int rr, int cc) {
          // Outside the map counts as 0, so a border never raises a tile.
          if (rr < 0 || cc < 0 || rr >= H || cc >= W) return 0.0;
          return tileMap[static_cast<std::size_t>(rr)][static_cast<std::size_t>(cc)];
        };
        const double n = std::max({at(r - 1, c), at(r + 1, c), at(r, c - 1), at(r, c + 1)});
        v = std::max({self, n - 4.0, imageMQF - 12.0});
      }
      smoothedMap[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = v;
      // Gives every distinct value a fresh cache entry; equal tiles share one.
      matrixCache[v] = {};
    }
}

void MqfLogic::expandBlocks(int widthInBlocks, int heightInBlocks, int tileSize) {
  if (tileSize <= 0 || height_in_tiles < 1 || width_in_tiles < 1) return;
  for (int i = 0; i < heightInBlocks && static_cast<std::size_t>(i) < blockMap.size(); ++i)
    for (int j = 0; j < widthInBlocks && static_cast<std::size_t>(j) < blockMap[0].size(); ++j) {
      // Block 40 starts at pixel 320, so with tiles of 256 it falls in tile 1. Blocks past the
      // last tile take that tile's value.
      const int r = std::min((8 * i) / tileSize, height_in_tiles - 1);
      const int c = std::min((8 * j) / tileSize, width_in_tiles - 1);
      blockMap[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
          smoothedMap[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    }
}

// The title is used as the format string and receives the two map dimensions, so its conversions
// must fit two ints.
void MqfLogic::logMap(const std::vector<std::vector<double>>& map, const char* title) const {
  laqLog(title, width_in_tiles, height_in_tiles);
  for (const auto& row : map) {
    std::string line;
    for (double v : row) {
      char item[32];
      std::snprintf(item, sizeof item, "%#.2f\t", v);
      line += item;
    }
    laqLog("%s\n", line.c_str());
  }
}

}  // namespace Algo
