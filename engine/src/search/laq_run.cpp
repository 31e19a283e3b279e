// The run: score set-up, source reconstruction, per-tile search, final
// tables and plane quantization.
#include <algorithm>
#include <cstring>
#include <new>

#include "pq_search_api.h"
#include "search/algo_metric.h"
#include "search/algo_mqf.h"
#include "search/laq_log.h"
#include "search/laq_object.h"
#include "search/laq_quant.h"
#include "search/search_exceptions.h"

namespace {

// Sinks are optional: with a null pointer the value is dropped.
void setSink(int* sink, int value) {
  if (sink) *sink = value;
}

// Part of the pipeline's rule for an image the search cannot handle: the
// resized dequantized source is quantized back, anything else is copied.
void refuseUnsearchable(pqtrans_laq& laq) {
  if (laq.resizeRequested == 1 && laq.gfDCTSourceIsIQ == 1)
    setSink(laq.skipSink, 1);
  else
    setSink(laq.copySink, 1);
}

// Reports laq.error, so the caller must set it first. Failures that come this way return normally
// and keep their own code, while exceptions get theirs in the entry point.
int fail(pqtrans_laq& laq) {
  setSink(laq.errorSink, laq.error);
  return -1;
}

// Needs laq.score, whose tolerance it takes over. Reconstructs the source and then applies the
// compression test; -1 means the search must not go on and laq.error is set.
int pqtrans_do_trs_init(pqtrans_laq& laq) {
  laq.tolerance = laq.score->tolerance;
  Algo::laqLog("pqtrans_do_trs_init() opts:\nlaq=%d\ndsq=%d\nats=%d\nstp=%d\nnqm=%d\nstc=%d\nlaqspl=%d\nlmc=%d\nsmqf=%f",
               laq.op_laq, laq.op_dsq, laq.op_ats, laq.op_stp, laq.op_nqm, laq.op_stc, laq.op_laqspl, laq.op_lmc,
               laq.op_smqf);
  // Cleared before the classification below, which may set it.
  setSink(laq.skipSink, 0);
  Algo::laqLog("op_abs_min_mqf=%ld", static_cast<long>(laq.op_abs_min_mqf));
  // Fills minIQSymbol, which the test below and the set-up of MqfLogic both read.
  pqtrans_reconstruct_source(laq, false);
  // The test runs only with op_no_hc_test at 0 and op_shc non-zero. A positive result has already
  // set the copy or skip sink, so only the error code is left to record.
  if (laq.op_no_hc_test == 0 && laq.op_shc != 0 &&
      pqtrans_classify_highly_compressed(laq.minIQSymbol, laq.resizeRequested, laq.gfDCTSourceIsIQ, laq.copySink,
                                         laq.skipSink)) {
    laq.error = 32807;
    return -1;
  }
  return 0;
}

// Finds the MQF of one tile: each round builds a candidate matrix from the current MQF, quantizes
// the tile with it, scores the result and lets mqf.update choose what comes next. The outcome goes
// into tileMap and raises imageMQF if larger. diff is scratch space of one full tile, shared by
// all tiles.
void searchTile(pqtrans_laq& laq, Algo::MqfLogic& mqf, Algo::Tile& tile, std::int16_t* diff, int row, int col,
                double& imageMQF) {
  if (row != 0 || col != 0) mqf.tileStart(row, col);
  mqf.pqtrans_set_min_max_MQF();
  const Algo::SyntheticClassifier::Context* sc = Algo::findContext<Algo::SyntheticClassifier::Context>(tile);
  // A tile without a classifier context is searched with a threshold of 0.
  const double threshold = sc ? sc->qualTHR : 0.0;
  bool finished = false;
  double score = 0.0;
  int evaluations = 0;
  double MQF = mqf.MQF;
  for (int num_iter = 0; num_iter < laq.maxIter;) {
    // The next candidate is read back from mqf.MQF on every round, unless a non-zero fixedMQF
    // overrides it.
    MQF = laq.fixedMQF != 0 ? laq.fixedMQF : mqf.MQF;
    // A value tried before reuses its stored score, which saves the quantization and the
    // evaluation and does not count in evaluations.
    if (mqf.visited(num_iter, MQF)) {
      score = mqf.visitedScore(num_iter, MQF);
      Algo::laqLog("do_trs_laq() num_iter:%ld MQF:%#.2f qualS:%f - PREVIOUSLY VISITED", static_cast<long>(num_iter),
                   MQF, score);
    } else {
      const double w = Algo::setCalcQmatWeight(laq.op_nqm, MQF, mqf.minMQFstatic, mqf.maxMQFstatic);
      // The candidate is derived from the source table of component 0, so the search judges luma
      // only.
      Algo::calcQuantMat(laq.Q_cand, laq.Q_src[laq.components[0].quant_tbl_no], true, laq.op_nqm, MQF, w);
      ++evaluations;
      Algo::requantizeTile(laq, tile, laq.Q_cand);
      // Reads the pixels requantizeTile has just left in tileBuffer, so the two calls must stay in
      // this order.
      score = Algo::myJQeval(diff, tile, laq.tileBuffer.data());
      Algo::laqLog("qualS=%f", score);
    }
    // update may replace next; the new value is taken over only when it also reports the search as
    // finished. If maxIter runs out first, the last value tried stands.
    double next = MQF;
    mqf.update(num_iter, next, finished, score, threshold, laq.tolerance);
    if (finished) {
      MQF = next;
      break;
    }
    // With a fixed value, further rounds would repeat the same evaluation, so one is enough.
    if (laq.fixedMQF != 0) break;
    ++num_iter;
  }
  // A fixed quality factor is kept whatever the update step chose.
  if (laq.fixedMQF != 0) MQF = laq.fixedMQF;
  Algo::laqLog("do_trs_laq() selected MQF[v,h]=MQF[%ld,%ld]=%#.2f", static_cast<long>(row), static_cast<long>(col),
               MQF);
  if (laq.op_laqspl != 0) mqf.confidence(MQF, col, row, evaluations);
  mqf.MQF = MQF;
  mqf.tileMap[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = MQF;
  // The image's value is the largest of its tiles: tiles at 1.5, 2.25 and 2.0 give 2.25.
  imageMQF = std::max(imageMQF, MQF);
}

// Runs the whole search in a fixed order: score, reconstruction, MQF state, picture analysis,
// tiles, map repair and smoothing, final tables, plane quantization. Returns 0, or -1 with the
// error sink set; input that does not fit is thrown to the entry point. mqfOut and tablesOut are
// written only on success and may be null.
int pqtrans_do_trs_laq(pqtrans_laq& laq, int* gfCopySrcToDst, int* gfSkipTranscoding, double* mqfOut,
                       int tablesOut[4][64]) {
  laq.copySink = gfCopySrcToDst;
  laq.skipSink = gfSkipTranscoding;
  // The global mode has no tile counts to work with.
  if (laq.op_laq != 1) throw Exceptions::Failure("only the per-tile search is supported");
  Algo::checkSourceTables(laq);

  // Created before the set-up step, which takes its tolerance from here.
  laq.score = std::make_shared<Algo::Score>(laq.opts, pqtrans_component_sizes(laq), laq.op_YII, laq.op_alpha);
  Algo::Picture& picture = *laq.score->picture;
  const int T = picture.tileSet.tileSize;
  // Sized for a full T x T tile once and reused for each tile of the search.
  laq.tileBuffer.assign(static_cast<std::size_t>(T) * static_cast<std::size_t>(T), 0);

  if (pqtrans_do_trs_init(laq) != 0) return fail(laq);

  // Has to follow the set-up step, because minIQSymbol[0] is filled by the reconstruction there.
  laq.mqf = std::make_shared<Algo::MqfLogic>(laq.op_quality, laq.op_laqspl != 0, laq.op_secant, laq.op_secant_coarse,
                                             laq.minIQSymbol[0], laq.op_abs_min_mqf, laq.op_smqf, laq.maxIter);
  Algo::MqfLogic& mqf = *laq.mqf;
  // The map is sized in tiles, while the image size is passed in pixels: 8 per luma block.
  if (!mqf.pqtrans_allocate_MQF_array(8 * laq.lumaWidthInBlocks, 8 * laq.lumaHeightInBlocks,
                                      picture.tileSet.width_in_tiles, picture.tileSet.height_in_tiles)) {
    Algo::laqLog("pqtrans_do_trs_laq() pqtrans_allocate_MQF_array() failed !!!");
    laq.error = 2;
    return fail(laq);
  }

  // Only the saturation measure reads the chroma planes; the edge map is made after it.
  Algo::analysePicture(*laq.score, laq.planeY, laq.planeCb, laq.planeCr, [&laq] {
    // Swapping with an empty vector gives the memory back at once; clear() would keep the
    // capacity.
    std::vector<std::uint8_t>().swap(laq.planeCb);
    std::vector<std::uint8_t>().swap(laq.planeCr);
  });
  std::vector<std::int16_t> diff(static_cast<std::size_t>(T) * static_cast<std::size_t>(T), 0);

  double imageMQF = 0.0;
  int searched = 0;
  for (const std::shared_ptr<Algo::Tile>& tile : picture.tileSet.tiles) {
    // Tiles of at most 64 pixels are not searched: 8 x 8 = 64 is left out, 16 x 5 = 80 is not.
    if (tile->width * tile->height <= 64) {
      Algo::laqLog("algo.qcrop_height*algo.qcrop_width <= 64");
      continue;
    }
    // Tile origins are pixel positions; dividing by the tile size gives the map cell. With T =
    // 128, a tile at x = 256, y = 128 is row 1, column 2.
    const int row = tile->y / T, col = tile->x / T;
    // Tiles outside the MQF map are passed over, since the result is stored in tileMap by these
    // indices.
    if (row >= mqf.height_in_tiles || col >= mqf.width_in_tiles) continue;
    searchTile(laq, mqf, *tile, diff.data(), row, col, imageMQF);
    ++searched;
  }
  // Without a searched tile, imageMQF is still 0 and no tables can be derived, so the image is
  // refused.
  if (searched == 0) {
    Algo::laqLog("pqtrans_do_trs_laq() no tile was searched");
    refuseUnsearchable(laq);
    laq.error = 7;
    return fail(laq);
  }

  mqf.logMap(mqf.tileMap, "\nMQF result of image tiles %d:%d\n");
  // Runs after all tiles are searched and before smoothing, so that smoothing works on the
  // repaired map.
  mqf.repairLastRowCol();
  mqf.logMap(mqf.tileMap, "\nMQF result of image tiles after handle last row/col %d:%d\n");
  if (laq.op_smooth_mqf != 0)
    Algo::laqLog("\npqtrans_do_trs_laq_gaq() op_smooth_mqf=1 => smooth MQF's\n");
  else
    Algo::laqLog("\npqtrans_do_trs_laq_gaq() op_smooth_mqf=0 => dont smooth MQF's\n");
  mqf.smooth(laq.op_smooth_mqf != 0, imageMQF);
  mqf.logMap(mqf.smoothedMap, "\nMQF result of smoothed image tiles %d:%d\n");
  // Turns the tile map into values per luma block, which the plane quantization uses through mqf.
  mqf.expandBlocks(laq.lumaWidthInBlocks, laq.lumaHeightInBlocks, T);

  const Algo::Saturation::Context* sat = Algo::findContext<Algo::Saturation::Context>(picture);
  // Every table starts from the image's MQF; the next call may set them apart, and the
  // quantization reads the result.
  double mqfPerTable[4] = {imageMQF, imageMQF, imageMQF, imageMQF};
  Algo::pqtrans_recalc_final_MQF_and_quantizaton_matrix(laq, mqfPerTable, sat ? sat->satM : 0.0, imageMQF,
                                                        mqf.maxMQFstatic, mqf.minMQFstatic);
  Algo::laqLog("pq_trans_do_trs_laq() algo.Q_new[0]");
  // Uses Q_new, so the final tables must have been filled by the call above.
  const int res = Algo::pqtrans_quantize_DCTs_laq(laq, mqfPerTable, &mqf);
  Algo::laqLog("pqtrans_do_trs_laq() res=%d", res);
  if (res != 0) {
    // Out of memory while quantizing: no tables go out, and the caller may retry.
    laq.error = 2;
    return fail(laq);
  }
  if (mqfOut) *mqfOut = imageMQF;
  // The size is taken from Q_new because tablesOut is a pointer here, and its sizeof would be that
  // of the pointer.
  if (tablesOut) std::memcpy(tablesOut, laq.Q_new, sizeof laq.Q_new);
  return 0;
}

}  // namespace

extern "C" int pqtrans_laq_run(pqtrans_laq* laq, int width, int height, int op_dsq, int reserved, int op_no_hc_test,
                               double op_alpha, double op_yii, double abs_min_mqf, double op_smqf, double op_tolerance,
                               double op_qual_thr, int op_shc, int mqf, int op_laq, int zero, int op_smooth_mqf,
                               int op_quality, int op_laqspl, int op_mqf_opt1, int op_mqf_opt2, int fifteen,
                               int width_in_blocks, int height_in_blocks, int op_ats, int op_stc, int op_stp,
                               int op_nqm, int op_lmc, int* errorSink, int op_search_opt, int resize, int op_mem_files,
                               int op_sgf0, int op_sgf1, double* mqfOut, double* unusedOut, int newTables[4][64],
                               int* gfCopySrcToDst, int* gfSkipTranscoding) {
  (void)reserved, (void)zero, (void)op_search_opt, (void)op_mem_files, (void)unusedOut;
  // A null object returns -1 without touching any sink.
  if (!laq) return -1;
  setSink(gfSkipTranscoding, 0);
  try {
    // The pass that ran the search releases the coefficients it quantized.
    if (laq->ran) throw Exceptions::Failure("the search object has already run");
    // Set before any work, so a run that fails also uses the object up. A second call throws and
    // ends with error 7.
    laq->ran = true;
    laq->errorSink = errorSink;
    laq->imageWidth = width;
    laq->imageHeight = height;
    laq->op_dsq = op_dsq;
    laq->op_no_hc_test = op_no_hc_test;
    laq->op_alpha = op_alpha;
    laq->op_YII = op_yii;
    laq->op_abs_min_mqf = abs_min_mqf;
    laq->op_smqf = op_smqf;
    laq->op_shc = op_shc;
    // 0 lets the search choose; any other value is used for every tile.
    laq->fixedMQF = mqf;
    laq->op_laq = op_laq;
    laq->op_smooth_mqf = op_smooth_mqf;
    laq->op_quality = op_quality;
    laq->op_laqspl = op_laqspl;
    laq->op_secant = op_mqf_opt1;
    laq->op_secant_coarse = op_mqf_opt2;
    // Upper limit of search rounds per tile. At 0 the loop does not run, and a tile keeps the MQF
    // it starts with.
    laq->maxIter = fifteen;
    laq->lumaWidthInBlocks = width_in_blocks;
    laq->lumaHeightInBlocks = height_in_blocks;
    laq->op_ats = op_ats;
    laq->op_stc = op_stc;
    laq->op_stp = op_stp;
    laq->op_nqm = op_nqm;
    laq->op_lmc = op_lmc;
    laq->resizeRequested = resize;

    // The score is built from this second set of options, so a setting present in both places has
    // to be changed in both. Tolerance and quality threshold are stored only here.
    pqtrans_laq_opts& o = laq->opts;
    o.op_quality = op_quality;
    o.op_tolerance = op_tolerance;
    o.op_qualTHR = op_qual_thr;
    o.op_laq = op_laq;
    o.op_ats = op_ats;
    o.imageWidth = width;
    o.imageHeight = height;
    o.lumaWidthInBlocks = width_in_blocks;
    o.lumaHeightInBlocks = height_in_blocks;
    o.op_dsq = op_dsq;
    o.op_stc = op_stc;
    o.op_stp = op_stp;
    o.op_nqm = op_nqm;
    o.op_laqspl = op_laqspl;
    o.op_lmc = op_lmc;
    o.resizeRequested = resize;
    // These two come from the object's creation, not from the arguments of this call.
    o.gfDCTSourceIsIQ = laq->gfDCTSourceIsIQ;
    o.isUseFIODCT = laq->isUseFIODCT;
    o.copySink = gfCopySrcToDst;
    o.skipSink = gfSkipTranscoding;
    o.errorSink = errorSink;
    o.op_sgf[0] = op_sgf0;
    o.op_sgf[1] = op_sgf1;
    laq->score.reset();
    laq->mqf.reset();
    return pqtrans_do_trs_laq(*laq, gfCopySrcToDst, gfSkipTranscoding, mqfOut, newTables);
  } catch (const std::bad_alloc&) {
    setSink(errorSink, 2);
  } catch (const Exceptions::Value&) {
    setSink(errorSink, 2);
  } catch (...) {
    setSink(errorSink, 7);
  }
  return -1;
}
