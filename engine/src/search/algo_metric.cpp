/*
 * Scores a reconstructed tile against its source by combining an error term, a block-boundary term
 * and a texture term. One pass over the pixels fills the caller's difference buffer and the
 * squared errors of a grid of cells; the error and boundary terms then read that buffer instead of
 * the pixels. The texture term works on the reconstruction and the picture's variance map, and its
 * tolerance depends on the error term, so the order of the calls matters. Contexts attached to the
 * tile and picture choose between the variants of the rules.
 */
#include "search/algo_metric.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "search/algo_analysis.h"
#include "search/algo_mad.h"
#include "search/laq_log.h"

namespace Algo {

namespace {

// The difference buffer is packed: its row step is the tile width w, unlike the source pixels,
// which have their own step.
inline std::int16_t at(const std::int16_t* d, int w, int r, int c) {
  return d[static_cast<std::size_t>(r) * static_cast<std::size_t>(w) + static_cast<std::size_t>(c)];
}

// An edge-change count across one boundary position.
inline bool stepAcross(int dm1, int d0v, int d1v, int d2v, double k) {
  // The jump over the boundary must exceed k times the two jumps beside it. Differences 0, 0 | 3,
  // 5 give 2k < 3: counted at k = 1.1, not at 1.5. Equal values never count, since the comparison
  // is strict.
  const int d0 = std::abs(d1v - d0v);
  const int d1 = std::abs(d0v - dm1);
  const int d2 = std::abs(d2v - d1v);
  return (d1 + d2) * k < d0;
}

}  // namespace

// Size 4 takes the integer path, which gives the same value without a floating mean; other sizes
// are computed directly in double.
float blockMad(const std::uint8_t* px, int n, int step) {
  if (n == 4) return meanAbsDeviation4x4(px, step);
  double sum = 0.0;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) sum += px[static_cast<std::ptrdiff_t>(r) * step + c];
  const double mean = sum / (n * n);
  double dev = 0.0;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) dev += std::fabs(px[static_cast<std::ptrdiff_t>(r) * step + c] - mean);
  return static_cast<float>(dev / (n * n));
}

// Fills diff with source minus reconstruction, writes a PSNR per cell and returns the total
// squared error. It lowers the caller's lowest but never resets it, so that must start high.
double cellPsnr(std::int16_t* diff, const std::uint8_t* src, const std::uint8_t* recon, int w, int h, int cw, int ch,
                int srcStep, double* cells, double& lowest) {
  double sse = 0.0;
  const int perRow = cw > 0 ? w / cw : 0;
  for (int y0 = 0; y0 < h && ch > 0; y0 += ch) {
    double rowLowest = 100000.0;
    for (int x0 = 0; x0 < w && cw > 0; x0 += cw) {
      std::int64_t cellSSE = 0;
      const int yEnd = std::min(y0 + ch, h), xEnd = std::min(x0 + cw, w);
      for (int y = y0; y < yEnd; ++y) {
        const std::uint8_t* s = src + static_cast<std::ptrdiff_t>(y) * srcStep;
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        const std::uint8_t* r = recon + row;
        std::int16_t* d = diff + row;
        // A cell row's squares fit 32 bits: a cell is a quarter of a tile, at most 256 pixels wide.
        std::int32_t rowSSE = 0;
        for (int x = x0; x < xEnd; ++x) {
          const int v = static_cast<int>(s[x]) - static_cast<int>(r[x]);
          d[x] = static_cast<std::int16_t>(v);
          rowSSE += v * v;
        }
        cellSSE += rowSSE;
      }
      // An exact cell would divide by zero and gets 1000 instead, far above what any differing
      // cell can reach. A mean squared error of 1 gives about 48.2.
      const double p = cellSSE == 0 ? 1000.0
                                    : 20.0 * std::log10(256.0 / std::sqrt(static_cast<double>(cellSSE) / (cw * ch)));
      const int idx = (y0 / ch) * perRow + x0 / cw;
      // The caller's array holds 16 entries; cells past it still count towards lowest and the
      // total.
      if (idx >= 0 && idx < 16) cells[idx] = p;
      rowLowest = std::min(rowLowest, p);
      sse += static_cast<double>(cellSSE);
    }
    lowest = std::min(lowest, rowLowest);
  }
  return sse;
}

// Turns the error into a score up to 1, reached at 50 dB. An edge map takes precedence over the
// synthetic rule, and the plain whole-tile PSNR is the fallback. In that last case sse is
// overwritten with the root mean square error, so the caller can't use it as a total afterwards.
double psnrScore(const std::int16_t* diff, const Tile& tile, int synthetic, double& sse, int w, int h, double lowest,
                 int cw, int ch, const double* cells) {
  double P;
  const Edge::Context* edge = findContext<Edge::Context>(*tile.picture);
  if (edge && edge->map) {
    // Stays at 100, and so scores 1, when the tile has no marked pixel inside its border.
    P = 100.0;
    if (w >= 3 && h >= 3) {
      const int imW = tile.picture->width();
      // Squares of pixel differences are integers and their total stays far below 2^53, so an
      // integer total is the floating one exactly.
      std::int64_t sum = 0;
      std::int64_t counter = 0;
      // The outermost pixels are skipped so that the 3x3 window around a marked pixel stays inside
      // the tile. Windows may overlap, so a pixel near several marked ones weighs more; counter
      // grows by 9 for each window to match.
      for (int r = 1; r <= h - 2; ++r) {
        const std::uint8_t* edges =
            edge->map + static_cast<std::size_t>(tile.y + r) * static_cast<std::size_t>(imW) + tile.x;
        for (int c = 1; c <= w - 2; ++c) {
          if (edges[c] == 0) continue;
          for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
              const int d = at(diff, w, r + dr, c + dc);
              sum += d * d;
            }
          counter += 9;
        }
      }
      if (counter > 0)
        P = 20.0 * std::log10(256.0 / std::sqrt(static_cast<double>(sum) / static_cast<double>(counter)));
    }
  } else if (synthetic) {
    const double x = lowest;
    // Only cells near the worst one are averaged, and the worst is then weighed in again. With
    // cells at 30, 40 and 49 the limit is 47.5, the mean is 35 and P is 32.5, so good cells can't
    // hide a bad one.
    const double lim = std::min(2.5 * x, 47.5);
    if (x < lim) {
      const int n = (cw > 0 && ch > 0) ? (w / cw) * (h / ch) : 0;
      double s = 0.0;
      int cnt = 0;
      for (int i = 0; i < n && i < 16; ++i)
        if (cells[i] < lim) {
          s += cells[i];
          ++cnt;
        }
      const double m = cnt > 0 ? s / cnt : x;
      P = (m + x) / 2.0;
    } else {
      P = x;
    }
  } else {
    sse = std::sqrt(sse / (static_cast<double>(w) * h));
    P = 20.0 * std::log10(256.0 / sse);
  }
  return P <= 50.0 ? P / 50.0 : 1.0;
}

// Returns the share of boundary positions on the 8-pixel grid that show no step in the difference,
// or 1 when the tile has no such boundary. Working on the difference keeps steps already present
// in the source from counting.
double blockinessScore(const std::int16_t* diff, const Tile& tile, int w, int h) {
  double k = 1.5;
  const Gradient::Context* g = findContext<Gradient::Context>(tile);
  // k falls from 1.5 towards 1.1 as the gradient rises to 1, so steps are counted more readily on
  // smooth ramps, where they show most.
  if (g && g->gradient > 0.0) k = (1.0 - g->gradient) * 0.4 + 1.1;
  std::int64_t counted = 0;
  if (h > 8)
    for (int r = 7; r < h - 1; r += 8) {
      if (r + 2 >= h) {
        // The row two below lies outside the tile: only tiles whose height
        // is not a multiple of 8 reach here, and they have no such boundary.
        continue;
      }
      for (int x = 0; x < w; ++x)
        if (stepAcross(at(diff, w, r - 1, x), at(diff, w, r, x), at(diff, w, r + 1, x), at(diff, w, r + 2, x), k))
          ++counted;
    }
  // Column boundaries row by row: the count does not depend on the order, the memory walk does.
  if (w > 8)
    for (int y = 0; y < h; ++y) {
      const std::int16_t* row = diff + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
      for (int c = 7; c + 2 < w; c += 8)
        if (stepAcross(row[c - 1], row[c], row[c + 1], row[c + 2], k)) ++counted;
    }
  // A 64x64 tile has 7 boundaries each way, so 7 * 64 * 2 = 896 positions.
  const std::int64_t positions = static_cast<std::int64_t>((w - 1) / 8) * h + static_cast<std::int64_t>((h - 1) / 8) * w;
  if (positions <= 0) return 1.0;
  return 1.0 - static_cast<double>(counted) / static_cast<double>(positions);
}

// Returns the share of 4x4 cells whose deviation stays close to the source's. The band is 0.6 to
// 1.4 when the error term is above 0.9, otherwise 0.8 to 1.1. Pixels beyond the last whole cell
// are ignored.
double textureScore(const Tile& tile, int w, int h, const std::uint8_t* recon, double psnr) {
  const bool wide = psnr > 0.9;
  const double lower = wide ? static_cast<double>(0.6f) : static_cast<double>(0.8f);
  const double upper = wide ? static_cast<double>(1.4f) : static_cast<double>(1.1f);
  // Added to both sides of the ratio: a flat cell that stays flat gives 1 and is inside, without a
  // division by zero.
  const double e = static_cast<double>(0.0001f);
  const int rows = h / 4, cols = w / 4;
  if (rows <= 0 || cols <= 0) return 1.0;
  std::int64_t counted = 0;
  const Variance::Context* variance = findContext<Variance::Context>(*tile.picture);
  // The ratios of a run of cells are formed apart from the deviations, so that the divisions of
  // neighbouring cells proceed together.
  constexpr int kRun = 64;
  double num[kRun], den[kRun];
  for (int i = 0; i < rows; ++i)
    for (int j0 = 0; j0 < cols; j0 += kRun) {
      const int n = std::min(kRun, cols - j0);
      const std::uint8_t* cells = recon + static_cast<std::size_t>(4 * i) * static_cast<std::size_t>(w) + 4 * j0;
      int dev[kRun];
      deviationSums4x4Run(cells, w, n, dev);
      for (int j = 0; j < n; ++j) {
        num[j] = static_cast<double>(meanAbsDeviationOfSum(dev[j])) + e;
        den[j] = static_cast<double>(varianceAt(variance, tile, i, j0 + j)) + e;
      }
      int inside = 0;
      for (int j = 0; j < n; ++j) {
        const double ratio = num[j] / den[j];
        // The single & evaluates both comparisons and so needs no branch in the loop.
        inside += (lower < ratio) & (ratio < upper);
      }
      counted += inside;
    }
  return static_cast<double>(counted) / (static_cast<double>(rows) * cols);
}

int myJQevalBlck(std::int16_t* diff, JQResult& out, const std::uint8_t* src, const std::uint8_t* recon, int w, int h,
                 int srcStep, int synthetic, const Tile& tile) {
  double lowest = 100000.0;
  double cells[16];
  // Entries that no cell writes stay at 1000, above the limit of the synthetic rule, so they are
  // left out of its mean.
  std::fill(std::begin(cells), std::end(cells), 1000.0);
  const int cw = w / 4, ch = h / 4;
  double sse = cellPsnr(diff, src, recon, w, h, cw, ch, srcStep, cells, lowest);
  // A zero total has to leave here, since the plain PSNR would divide by it.
  if (sse == 0.0) {
    laqLog("myJQevalBlck() IDENTICAL BLOCK!\n");
    out = {1.0, 1.0, 1.0, 1.0};
    return 0;
  }
  out.blockiness = blockinessScore(diff, tile, w, h);
  out.psnrScore = psnrScore(diff, tile, synthetic, sse, w, h, lowest, cw, ch, cells);
  out.texture = textureScore(tile, w, h, recon, out.psnrScore);
  // With 0.81, 1 and 0.64 for the three terms the result is 0.729 * 1 * 0.8, about 0.583. The
  // error term weighs more than linearly, texture less.
  out.qualS = std::pow(out.psnrScore, 1.5) * out.blockiness * std::sqrt(out.texture);
  return 0;
}

double myJQeval(std::int16_t* diff, const Tile& tile, const std::uint8_t* recon) {
  // Without a classifier context the tile counts as not synthetic. The gradient measurement can
  // set STP, so it has to run before this to have an effect.
  const SyntheticClassifier::Context* sc = findContext<SyntheticClassifier::Context>(tile);
  JQResult r{};
  myJQevalBlck(diff, r, tile.pixels(), recon, tile.width, tile.height, tile.step(), sc ? sc->STP : 0, tile);
  return r.qualS;
}

}  // namespace Algo
