// The search object: one per transcoder context.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "search/algo_score.h"
#include "search/laq_engine_deps.h"
#include "search/laq_opts.h"
#include "search/pqtrans_laq.h"

namespace Algo {
class MqfLogic;
}

struct pqtrans_laq {
  int error = 0;  // 0 none, 2 out of memory, 32807 already highly compressed
  int* errorSink = nullptr;
  pqtrans_laq_opts opts{};
  std::shared_ptr<Algo::Score> score;
  std::shared_ptr<Algo::MqfLogic> mqf;
  std::vector<std::uint8_t> planeY;
  std::vector<std::uint8_t> planeCb;
  std::vector<std::uint8_t> planeCr;
  std::vector<std::uint8_t> tileBuffer;
  int op_no_hc_test = 0;
  int op_shc = 0;
  int fixedMQF = 0;
  int op_laq = 0;
  int op_smooth_mqf = 0;
  int op_quality = 0;
  int op_laqspl = 0;
  double op_abs_min_mqf = 0.0;
  int op_secant = 0;
  int op_secant_coarse = 0;
  double op_smqf = 0.0;
  std::int16_t minIQSymbol[4] = {0, 0, 0, 0};
  int maxIter = 0;
  double tolerance = 0.0;
  int lumaWidthInBlocks = 0;
  int lumaHeightInBlocks = 0;
  int op_nqm = 0;
  int op_lmc = 0;
  int isUseFIODCT = 0;
  int resizeRequested = 0;
  int gfDCTSourceIsIQ = 0;
  double op_alpha = 0.0;
  double op_YII = 0.0;
  std::uint8_t** gYDS = nullptr;
  pq_dct_component* components = nullptr;
  pq_dct_header* dctHeader = nullptr;
  j_decompress_ptr decompressor = nullptr;
  jvirt_barray_ptr** coefArrays = nullptr;
  int Q_src[4][64] = {};
  int Q_new[4][64] = {};
  int Q_cand[64] = {};
  int m_num_quant_tables = 0;
  int* copySink = nullptr;
  int* skipSink = nullptr;
  int imageWidth = 0;
  int imageHeight = 0;
  int op_dsq = 0;
  int op_ats = 0;
  int op_stc = 0;
  int op_stp = 0;
  bool ran = false;  // a run quantizes the coefficients: it happens once
  // Set once the coefficients are dequantized: a second pass would multiply again.
  bool reconstructed = false;
};

// Source reconstruction: dequantizes every component in place, measures
// minIQSymbol and fills the planes. With allPlanes false and op_lmc 1 only
// component 0 gets a plane. Does nothing after the first call. Returns 0.
int pqtrans_reconstruct_source(pqtrans_laq& laq, bool allPlanes);

// True for a source already too coarsely quantized to gain from the search;
// then sets the copy flag, or the skip flag for a resized dequantized source.
bool pqtrans_classify_highly_compressed(const std::int16_t minIQSymbol[4], int resizeRequested,
                                        int gfDCTSourceIsIQ, int* gfCopySrcToDst, int* gfSkipTranscoding);

// Pixel sizes of the components, from the DCT header.
Algo::ComponentSizes pqtrans_component_sizes(const pqtrans_laq& laq);
