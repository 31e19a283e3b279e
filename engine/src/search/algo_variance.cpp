/*
 * Keeps one deviation value per 4x4 luma cell of a picture, written tile by tile and read back by
 * tile-relative cell. allocVarianceMap has to run first, because calcVarianceMap returns without a
 * result when the context, its map or the picture's pixels are absent.
 */
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "search/algo_analysis.h"
#include "search/algo_mad.h"
#include "search/laq_engine_deps.h"

namespace Algo {

const std::uint32_t Variance::Context::typeId = takeContextTypeId();

Variance::Context::~Context() {
  pq_free_2d_floats(map);
  map = nullptr;
}

bool allocVarianceMap(Variance::Context& ctx, int lumaWidth, int lumaHeight) {
  if (ctx.map) {
    pq_free_2d_floats(ctx.map);
    ctx.map = nullptr;
  }
  // Both counts drop to 0 before the early returns, so they cannot describe a map that was just
  // freed.
  ctx.rows = 0;
  ctx.cols = 0;
  const int cols = lumaWidth / 4;
  const int rows = lumaHeight / 4;
  // A picture under 4 pixels on a side has no cells; there is nothing to allocate.
  if (cols < 1 || rows < 1) return true;
  float** map = nullptr;
  const int n = pq_alloc_2d_floats(&map, cols, rows);
  if (n < 0 || !map || !map[0]) {
    pq_free_2d_floats(map);
    return false;
  }
  ctx.map = map;
  ctx.rows = rows;
  ctx.cols = cols;
  return true;
}

void calcVarianceMap(Tile& tile) {
  Picture& picture = *tile.picture;
  Variance::Context* ctx = findContext<Variance::Context>(picture);
  if (!ctx || !ctx->map || !picture.pixels) return;
  const std::uint8_t* base = tile.pixels();
  const int step = tile.step();
  const int r0 = tile.y / 4;
  const int c0 = tile.x / 4;
  // Cells past the right edge are cut: with 10 columns, a 16-pixel tile at x = 32 starts at cell 8
  // and keeps min(4, 10 - 8) = 2.
  const int cells = std::min(tile.width / 4, ctx->cols - c0);
  if (cells <= 0) return;
  std::vector<int> sums(static_cast<std::size_t>(cells));
  for (int i = 0; i < tile.height / 4; ++i) {
    if (r0 + i >= ctx->rows) break;
    deviationSums4x4Run(base + static_cast<std::ptrdiff_t>(4 * i) * step, step, cells, sums.data());
    for (int j = 0; j < cells; ++j) ctx->map[r0 + i][c0 + j] = meanAbsDeviationOfSum(sums[static_cast<std::size_t>(j)]);
  }
}

float varianceAt(const Tile& tile, int i, int j) {
  return varianceAt(findContext<Variance::Context>(*tile.picture), tile, i, j);
}

}  // namespace Algo
