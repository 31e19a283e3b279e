/*
 * Prepares one scoring run and then passes the planes through the analyses. The constructor
 * settles threshold and tolerance first, because the picture takes the threshold over, and sizes
 * the classifier's buffers last, from the finished grid. The analysis run attaches luma, measures
 * saturation, classifies the tiles and fills the variance map, and only then derives smoothness,
 * which decides whether the edge and gradient steps run. Results stay in the contexts of the
 * picture and its tiles.
 */
#include "search/algo_score.h"

#include <algorithm>

#include "search/laq_log.h"
#include "search/search_exceptions.h"

namespace Algo {

const double kQualityThreshold[10] = {0.45, 0.32, 0.16, 0.45, 0.55, 0.6, 0.25, 0.24, 0.22, 0.0};
const double kQualityTolerance[10] = {0.05, 0.06, 0.08, 0.05, 0.05, 0.05, 0.06, 0.05, 0.05, 0.0};

Score::Score(const pqtrans_laq_opts& options, const ComponentSizes& sizes, double YII, double alpha)
    : opts(options) {
  saturation.wUV = sizes.width[1];
  saturation.hUV = sizes.height[1];
  saturation.wCr = sizes.width[2];
  saturation.hCr = sizes.height[2];
  saturation.YII = YII;
  saturation.alpha = alpha;
  // Points at this object's own copy of the options, not the caller's, so it stays valid as long
  // as the Score does.
  classifierHolder.opts = &opts;

  // Has to come before the table reads; overrides for both values do not lift the check.
  if (opts.op_quality < 0 || opts.op_quality >= kQualityLevels)
    throw Exceptions::Failure("quality level outside the tables");
  qualTHR = kQualityThreshold[opts.op_quality];
  tolerance = kQualityTolerance[opts.op_quality];
  // A negative option means no override, so 0.0 is a real value and replaces the table entry.
  if (opts.op_tolerance >= 0.0) tolerance = opts.op_tolerance;
  if (opts.op_qualTHR >= 0.0) qualTHR = opts.op_qualTHR;
  threshold = qualTHR;
  laqLog("pqtrans_do_trs_laq() qualTHR:%f tolerance:%f", qualTHR, tolerance);

  picture = std::make_shared<Picture>(opts, threshold);

  Variance::Context& var = *getContext<Variance::Context>(*picture);
  if (!allocVarianceMap(var, sizes.width[0], sizes.height[0])) throw Exceptions::Value(0);
  getContext<Saturation::Context>(*picture);
  getContext<Smoothness::Context>(*picture);

  // Sized for a full tile; evaluated areas never exceed the tile side, so one pair of buffers
  // serves the whole grid.
  classifierHolder.classifier =
      std::make_shared<CorvoAlgo::SyntheticClassifier_T<false>>(picture->tileSet.tileSize);
}

int analysePicture(Score& score, std::span<const std::uint8_t> planeY, std::span<const std::uint8_t> planeCb,
                   std::span<const std::uint8_t> planeCr, const std::function<void()>& chromaRead) {
  Picture& picture = *score.picture;
  const std::size_t lumaPixels = static_cast<std::size_t>(std::max(picture.width(), 0)) *
                                 static_cast<std::size_t>(std::max(picture.height(), 0));
  // Every analysis reads the luma plane with the image width as its row step.
  if (!planeY.data() || planeY.size() < lumaPixels)
    throw Exceptions::Failure("luma plane smaller than the image");
  // Only the pointer is kept, so planeY must stay alive while the analyses run and for later reads
  // through the picture.
  picture.setPixels(planeY.data(), planeY.size());

  // Saturation needs both chroma planes.
  if (score.opts.op_lmc != 1 && !planeCb.empty() && !planeCr.empty())
    calcSaturationMes(score.saturation, picture, planeCb, planeCr);
  // Called even when saturation was skipped, so the caller can rely on it to release the chroma
  // planes.
  if (chromaRead) chromaRead();

  // The whole variance map is built before calcSmoothnessMes, which reads its cells across tile
  // borders.
  for (const std::shared_ptr<Tile>& tile : picture.tileSet.tiles) {
    synthTileClassify(score.classifierHolder, *tile);
    calcVarianceMap(*tile);
  }

  if (score.opts.op_sgf[0] != 0) calcSmoothnessMes(picture);

  const Smoothness::Context* smooth = findContext<Smoothness::Context>(picture);
  const double x = smooth ? smooth->smoothness : 0.0;
  // The two limits are independent: a smoothness of 0.3 runs the gradients but no edge map.
  if (x > 0.6) calcEdgeMap(picture);

  if (x > 0.1 && score.opts.op_sgf[1] != 0) {
    for (const std::shared_ptr<Tile>& tile : picture.tileSet.tiles) {
      const SyntheticClassifier::Context* sc = findContext<SyntheticClassifier::Context>(*tile);
      if (sc && sc->skipped) continue;
      GradientBlocks blocks(tile->width, tile->height);
      calcGradientMes(blocks, *tile);
    }
  }

  // A skipped tile takes the flag of the tile before it in the list.
  int carried = getContext<Picture::Config>(picture)->op_stp;
  for (const std::shared_ptr<Tile>& tile : picture.tileSet.tiles) {
    SyntheticClassifier::Context& sc = *getContext<SyntheticClassifier::Context>(*tile);
    if (sc.skipped) sc.STP = carried;
    carried = sc.STP;
  }
  return 0;
}

}  // namespace Algo
