/*
 * Measures how much of a tile is smooth ramp and stores the result, from 0 to 1, in the tile's
 * Gradient context. Each 8x8 block is first reduced to its extremes and relative range, then flat
 * blocks are compared with the neighbours below and to the right. A result above 0.2 also changes
 * the tile's SyntheticClassifier context, whose STP later selects the PSNR rule in the metric.
 */
#include <algorithm>
#include <cstdlib>

#include "search/algo_analysis.h"
#include "search/laq_engine_deps.h"

namespace Algo {

const std::uint32_t Gradient::Context::typeId = takeContextTypeId();

GradientBlocks::GradientBlocks(int tileWidth, int tileHeight)
    : nbx(std::max(tileWidth / 8, 0)), nby(std::max(tileHeight / 8, 0)) {
  const std::size_t n = static_cast<std::size_t>(nbx) * static_cast<std::size_t>(nby);
  minv.resize(n);
  maxv.resize(n);
  range.resize(n);
  ratio.resize(n);
}

namespace {

// A step between two flat neighbours: their facing extremes differ by more
// than the block's own range but not by much more.
bool isGentleStep(const GradientBlocks& b, int k, int other) {
  // A block of range 2 accepts d from 3 to 13.
  const int d = std::max(std::abs(b.maxv[k] - b.minv[other]), std::abs(b.minv[k] - b.maxv[other]));
  return b.range[k] < d && d < 2 * b.range[k] + 10;
}

}  // namespace

void calcGradientMes(GradientBlocks& blocks, Tile& tile) {
  if (!tile.picture->pixels) return;
  const int nbx = std::min(blocks.nbx, tile.width / 8);
  const int nby = std::min(blocks.nby, tile.height / 8);
  const std::uint8_t* base = tile.pixels();
  const int step = tile.step();
  for (int by = 0; by < nby; ++by)
    for (int bx = 0; bx < nbx; ++bx) {
      // Indexed by the grid's own width, not the tile's, so a narrower tile leaves the rest of
      // each row unused.
      const int k = by * blocks.nbx + bx;
      const std::uint8_t* block = base + static_cast<std::ptrdiff_t>(8 * by) * step + 8 * bx;
      prim_min_max_8u(block, step, PrimSize{8, 8}, &blocks.minv[k], &blocks.maxv[k]);
      blocks.range[k] = blocks.maxv[k] - blocks.minv[k];
      // The small terms avoid 0/0, and give an all-zero block ratio 1, hence not flat. Extremes
      // 100 and 103 give about 0.015, which is flat.
      blocks.ratio[k] = (blocks.range[k] + 0.0001) / (blocks.minv[k] + blocks.maxv[k] + 0.0001);
    }

  double sum = 0.0;
  double most = 0.0;
  if (nbx >= 2 && nby >= 2) {
    for (int by = 0; by < nby - 1; ++by)
      for (int bx = 0; bx < nbx - 1; ++bx) {
        const int k = by * blocks.nbx + bx;
        if (!(blocks.ratio[k] < 0.02)) continue;
        double s = 0.0;
        const int below = k + blocks.nbx;
        if (blocks.ratio[below] < 0.02 && isGentleStep(blocks, k, below)) s = 0.75;
        const int right = k + 1;
        if (blocks.ratio[right] < 0.02 && isGentleStep(blocks, k, right)) s = std::min(s + 0.75, 1.0);
        sum += s;
        most = std::max(most, s);
      }
  }
  // A single row or column of blocks has no pairs, and so no mean term.
  const double pairs = static_cast<double>(nby - 1) * static_cast<double>(nbx - 1);
  const double mean = nbx >= 2 && nby >= 2 ? 3.0 * sum / pairs : 0.0;
  // One 0.75 among 49 pairs gives 0.225 + 0.046 - 0.25, about 0.02, so an isolated step hardly
  // counts.
  const double gradient = std::min(std::max(0.3 * most + mean - 0.25, 0.0), 1.0);
  getContext<Gradient::Context>(tile)->gradient = gradient;

  if (gradient > 0.2) {
    SyntheticClassifier::Context& sc = *getContext<SyntheticClassifier::Context>(tile);
    sc.STP = 1;
    const double g = 0.5 * gradient;
    // A gradient of 0.4 adds 0.04 to the threshold; from about 0.78 on the cap of 0.15 holds.
    const double p = std::min(std::max(g * g, 0.0), 0.15);
    const double raised = sc.qualTHR + p;
    sc.qualTHR = raised > 0.9 ? 0.9 : raised;
  }
}

}  // namespace Algo
