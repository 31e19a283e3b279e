/*
 * Estimates how much each tile looks like drawn rather than photographed content and derives its
 * quality threshold and STP flag. The score adds three signs: few grey levels in use, one dominant
 * level, and a large share of exactly flat pixels. All tiles share the work buffers in the
 * holder's classifier, so two tiles must not be scored at once with one holder. A tile that cannot
 * be scored is only marked as skipped; analysePicture gives it a flag later.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "search/algo_analysis.h"
#include "search/laq_engine_deps.h"
#include "search/laq_log.h"

namespace CorvoAlgo {

SyntheticClassifier_T<false>::SyntheticClassifier_T(int tileSize) {
  // One byte per interior pixel: a tile of 64 needs 62 x 62 = 3844. Sides up to 2 have no interior
  // and get empty buffers.
  const std::uint32_t side = tileSize > 2 ? static_cast<std::uint32_t>(tileSize - 2) : 0;
  bufSize = side * side;
  diffBuf.resize(bufSize);
  maxDiffBuf.resize(bufSize);
}

}  // namespace CorvoAlgo

namespace Algo {

const std::uint32_t SyntheticClassifier::Context::typeId = takeContextTypeId();

// The result lies in 0..3, as each of its three terms is capped at 1. Both buffers must hold (w -
// 2) * (h - 2) bytes.
double synthTileScore(const std::uint8_t* pixels, int w, int h, int step, std::uint8_t* diffBuf,
                      std::uint8_t* maxDiffBuf) {
  // Four partial histograms, so that runs of one value do not wait on one counter.
  std::array<std::array<std::uint32_t, 256>, 4> partial{};
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * step;
    int x = 0;
    for (; x + 4 <= w; x += 4) {
      ++partial[0][row[x]];
      ++partial[1][row[x + 1]];
      ++partial[2][row[x + 2]];
      ++partial[3][row[x + 3]];
    }
    // Takes the last w % 4 pixels of the row.
    for (; x < w; ++x) ++partial[0][row[x]];
  }
  std::array<std::uint64_t, 256> histogram{};
  for (const auto& p : partial)
    for (std::size_t v = 0; v < 256; ++v) histogram[v] += p[v];

  std::uint64_t total = 0;
  std::uint64_t peak = 0;
  std::uint64_t repeatedSum = 0;
  int repeatedBins = 0;
  for (std::uint64_t count : histogram) {
    total += count;
    peak = std::max(peak, count);
    if (count >= 2) {
      repeatedSum += count;
      ++repeatedBins;
    }
  }
  // The mean count of the levels seen at least twice. Without any, t is 0 and no level falls below
  // it.
  const double t = repeatedBins > 0 ? static_cast<double>(repeatedSum) / repeatedBins : 0.0;
  int low = 0;
  int high = 0;
  for (std::uint64_t count : histogram) {
    // Unused levels count as low. With 1024 pixels split evenly over two levels, t is 512, low 254
    // and high 2, a spread of 127.
    if (static_cast<double>(count) < t)
      ++low;
    else
      ++high;
  }

  // Largest difference of every interior pixel to its four neighbours.
  const int iw = w - 2;
  const int ih = h - 2;
  double e = 0.0;
  if (iw > 0 && ih > 0) {
    const PrimSize roi{iw, ih};
    const std::uint8_t* inner = pixels + step + 1;
    // The first difference goes straight into maxDiffBuf and so overwrites what the previous tile
    // left; the other three are merged into it.
    prim_abs_diff_8u(inner, step, inner + step, step, maxDiffBuf, iw, roi);
    prim_abs_diff_8u(inner, step, inner - step, step, diffBuf, iw, roi);
    prim_max_every_8u_inplace(diffBuf, iw, maxDiffBuf, iw, roi);
    prim_abs_diff_8u(inner, step, inner + 1, step, diffBuf, iw, roi);
    prim_max_every_8u_inplace(diffBuf, iw, maxDiffBuf, iw, roi);
    prim_abs_diff_8u(inner, step, inner - 1, step, diffBuf, iw, roi);
    prim_max_every_8u_inplace(diffBuf, iw, maxDiffBuf, iw, roi);
    int flat = 0;
    int nearFlat = 0;
    prim_count_in_range_8u(maxDiffBuf, iw, roi, &flat, 0, 0);
    prim_count_in_range_8u(maxDiffBuf, iw, roi, &nearFlat, 0, 5);
    // Flat pixels are among the nearly flat ones, so e stays in 0..1: 300 of 400 gives 0.75.
    e = nearFlat > 0 ? static_cast<double>(flat) / nearFlat : 0.0;
  }

  const double spread = high > 0 ? static_cast<double>(low) / high : 0.0;
  const double dominance = total > 0 ? static_cast<double>(peak) / (static_cast<double>(total) / 256.0) : 0.0;
  // A spread of 5.5, a dominance of 50 and e = 0.75 give 0.1 + 0.5 + 0.5 = 1.1.
  return std::min(std::max(spread - 1.5, 0.0), 40.0) / 40.0 +
         std::min(std::max(dominance - 20.0, 0.0), 60.0) / 60.0 + 2.0 * std::min(std::max(e - 0.5, 0.0), 0.5);
}

void synthTileClassify(SyntheticClassifier& holder, Tile& tile) {
  SyntheticClassifier::Context& sc = *getContext<SyntheticClassifier::Context>(tile);
  Picture& picture = *tile.picture;
  const Picture::Config& cfg = *getContext<Picture::Config>(picture);
  const int w = tile.width;
  const int h = tile.height;
  const int stc = holder.opts ? holder.opts->op_stc : picture.opts.op_stc;
  const int cond = stc > 0 && std::min(w, h) > 31 ? 1 : 0;
  laqLog("pqtrans_synthetic_classification_start() height: %d, width: %d, stc: %d, cond: %d\n", h, w, stc,
         cond);

  CorvoAlgo::SyntheticClassifier_T<false>* classifier = holder.classifier.get();
  // The tests on w and h come before the casts, since a negative difference would become a huge
  // unsigned number.
  const bool fits =
      classifier && picture.pixels && w >= 3 && h >= 3 &&
      static_cast<std::uint64_t>(w - 2) * static_cast<std::uint64_t>(h - 2) <= classifier->bufSize;
  if (stc <= 0 || std::min(w, h) < 32 || !fits) {
    // STP is not set here, so it must not be read before analysePicture has carried the flags.
    sc.skipped = true;
    sc.qualTHR = cfg.qualTHR;
    return;
  }
  sc.skipped = false;
  double c = synthTileScore(tile.pixels(), w, h, tile.step(), classifier->diffBuf.data(),
                            classifier->maxDiffBuf.data());

  double synthPenalty = 0.0;
  // Rises with the square from 0 at 0.6 to 0.2 at 2.0; a score of 1.3 gives x = 0.5 and a penalty
  // of 0.05.
  if (c > 0.6) {
    c = std::min(c, 2.0);
    const double x = (c - 0.6) / 1.4;
    synthPenalty = x * x * 0.2;
    laqLog("synthTileClassify() STP used. synthPenalty=%f\n", synthPenalty);
  }
  laqLog("synthTileClassify() synthPenalty=%f ", synthPenalty);

  // Only mode 2 adds the penalty; every other mode starts from the picture's threshold.
  if (stc == 2) {
    const double sum = synthPenalty + cfg.qualTHR;
    // The cap also lowers a picture threshold that is itself above 0.9.
    sc.qualTHR = sum > 0.9 ? 0.9 : sum;
  } else {
    sc.qualTHR = cfg.qualTHR;
  }

  if (cfg.STPperTile == 1) {
    // The cap of 2.0 on c cannot change this test, as STPThreshold is at most 0.5.
    sc.STP = c > cfg.STPThreshold ? 1 : 0;
    laqLog(
        "pqtrans_synthetic_classification() width_in_pixels[0]=%d, height_in_pixels[0]=%d, STPthreshold=%f, "
        "STP:%d\n",
        picture.width(), picture.height(), cfg.STPThreshold, sc.STP);
  } else {
    sc.STP = cfg.op_stp;
  }
}

}  // namespace Algo
