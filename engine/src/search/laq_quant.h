// Quantization matrices for an MQF, tile re-quantization for an evaluation,
// the final tables and the quantization of the coefficient planes.
#pragma once

#include "search/algo_picture.h"
#include "search/algo_mqf.h"
#include "search/laq_object.h"

namespace Algo {

extern const int kStdLuma[64];
extern const int kStdChroma[64];

// Blend weight in [0, 1] of the source table for mqf within [lo, hi].
double setCalcQmatWeight(int op_nqm, double mqf, double lo, double hi);
// Never finer than the source table; every entry at least 1.
void calcQuantMat(int out[64], const int src[64], bool luma, int op_nqm, double mqf, double weight);

// The tile's luma blocks quantized with m, as pixels in laq.tileBuffer
// (row step = tile width).
void requantizeTile(pqtrans_laq& laq, const Tile& tile, const int m[64]);

// Fills Q_new (by table number) and the per-table MQF from imageMQF.
void pqtrans_recalc_final_MQF_and_quantizaton_matrix(pqtrans_laq& laq, double mqfPerTable[4], double satM,
                                                      double imageMQF, double maxMQFstatic, double minMQFstatic);
// Quantizes every component with Q_new; luma blocks whose own MQF is below
// the image's drop what their own matrix drops. mqf may be null (no per-block map).
int pqtrans_quantize_DCTs_laq(pqtrans_laq& laq, const double mqfPerTable[4], MqfLogic* mqf);

// Source tables used by the components must have no zero entry.
void checkSourceTables(const pqtrans_laq& laq);

}  // namespace Algo
