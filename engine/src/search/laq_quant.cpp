/*
 * Derives quantization matrices from an MQF and a source table, and applies them either to one
 * tile as a trial or to the whole image. For the whole image,
 * pqtrans_recalc_final_MQF_and_quantizaton_matrix comes first and fills Q_new and the MQF per
 * table; pqtrans_quantize_DCTs_laq then reads both and picks a plane routine by isUseFIODCT. The
 * trial, requantizeTile, takes a finished matrix and writes pixels to tileBuffer, leaving the
 * coefficients as they were. A luma block with its own MQF is still divided by the shared table;
 * its own matrix only decides which coefficients drop to 0.
 */
#include "search/laq_quant.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pq_alloc.h"
#include "search/laq_divide.h"
#include "search/laq_log.h"
#include "search/laq_sparse.h"
#include "search/search_exceptions.h"

namespace Algo {

const int kStdLuma[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                          14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                          18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                          49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
const int kStdChroma[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                            24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                            99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                            99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

namespace {

inline double nearest(double x) { return std::round(x); }

void logMatrix(const char* title, const int m[64]) {
  laqLog("%s", title);
  for (int r = 0; r < 8; ++r) {
    char line[256];
    int at = 0;
    // Eight ints of at most 11 characters, each with a space, take 96 bytes, so the line cannot
    // outgrow its buffer.
    for (int c = 0; c < 8; ++c) at += std::snprintf(line + at, sizeof line - static_cast<std::size_t>(at), "%d ", m[8 * r + c]);
    laqLog("%s\n", line);
  }
}

int componentCount(const pqtrans_laq& laq) { return std::clamp(laq.dctHeader->numComponents, 0, 4); }

// The per-block rule: a luma block with its own lower MQF keeps only what
// its own matrix keeps, i.e. what does not round to 0 there (|c| / own < 1/2).
inline void quantizeBlock(std::int16_t* out, const std::int16_t* in, const TableDivisors& f, const int* own) {
  mapSetCoefficients(out, in, [&](int k, int c) -> std::int16_t {
    // With own 20 and a shared entry of 12, c = 9 gives 18 < 20 and is dropped, although 9 / 12
    // would round to 1; c = 10 is kept and becomes 1.
    if (own && 2 * std::abs(c) < own[k]) return 0;
    return toCoefficient(f.entry[static_cast<std::size_t>(k)].quotient(c));
  });
}

// The block's own MQF, or the image's when the block has no map entry.
inline double blockMqf(const MqfLogic* mqf, int br, int bc, double fallback) {
  // Callers compare the result with the image's MQF, so falling back means the block gets no
  // matrix of its own.
  if (!mqf || br < 0 || bc < 0 || static_cast<std::size_t>(br) >= mqf->blockMap.size()) return fallback;
  const std::vector<double>& row = mqf->blockMap[static_cast<std::size_t>(br)];
  if (static_cast<std::size_t>(bc) >= row.size()) return fallback;
  return row[static_cast<std::size_t>(bc)];
}

// No object with a destructor lives in this frame: the codec's array access
// may leave through the pipeline's error exit.
void pqtrans_quant_plane_LAQ_IJG(pqtrans_laq& laq, int ci, const int* f, bool luma, double mqf0, MqfLogic* mqf,
                                 int slot) {
  logMatrix("pqtrans_quant_plane_LAQ_IJG() Q Matrix\n======================\n", f);
  j_decompress_ptr cinfo = laq.decompressor;
  jpeg_component_info* comp = &cinfo->comp_info[ci];
  jvirt_barray_ptr array = laq.coefArrays[0][ci];
  // Holds nothing but plain numbers in a std::array, so it has no destructor to run and keeps to
  // the rule above.
  const TableDivisors divisors(f);
  // Neighbouring blocks mostly share their tile's MQF: the last lookup is kept.
  double lastV = mqf0;
  // Null matches lastV = mqf0: the first block whose MQF differs from the image's also differs
  // from lastV and so forces a lookup.
  const int* lastOwn = nullptr;
  for (JDIMENSION br = 0; br < comp->height_in_blocks; ++br) {
    JBLOCKARRAY rows =
        (*cinfo->mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(cinfo), array, br, 1, TRUE);
    for (JDIMENSION bc = 0; bc < comp->width_in_blocks; ++bc) {
      const int* own = nullptr;
      if (luma && mqf) {
        const double v = blockMqf(mqf, static_cast<int>(br), static_cast<int>(bc), mqf0);
        if (v != mqf0) {
          if (v != lastV) {
            auto it = mqf->matrixCache.find(v);
            // The cached matrices were refilled by pqtrans_quantize_DCTs_laq before this call. An
            // MQF that is not in the cache leaves the block with the shared table alone.
            lastOwn = it != mqf->matrixCache.end() ? it->second[static_cast<std::size_t>(slot)].data() : nullptr;
            lastV = v;
          }
          own = lastOwn;
        }
      }
      // Input and output are the same block, so the dequantized values are gone afterwards; the
      // row was requested as writable so that the codec keeps the change.
      quantizeBlock(rows[0][bc], rows[0][bc], divisors, own);
    }
  }
}

// A luma MQF and the matrix made from it; v is the search key and is compared exactly.
struct OwnMatrix {
  double v;
  int m[64];
};

// Quantizes iqPlane into dctPlane, leaving the source plane intact. Matrices for block MQFs are
// built when first met and kept in a list for the rest of the plane. Returns 0, or -1 with
// laq.error set to 2 when memory runs out.
int do_quant_plane_LAQ(pqtrans_laq& laq, pq_dct_component& comp, const int* src, const int* f, bool local,
                       bool luma, double mqf0, MqfLogic* mqf, double lo, double hi) {
  laqLog("do_quant_plane_LAQ() [is_LocalMQF, isLuma]=[%d,%d]", local ? 1 : 0, luma ? 1 : 0);
  logMatrix("do_quant_plane_LAQ() Q active Matrix\n======================\n", f);
  // A component without both planes counts as done, not as a failure.
  if (!comp.iqPlane || !comp.dctPlane) return 0;
  // The list of this plane's own matrices; allocated through the engine's
  // allocator so that a shortage is reported, never thrown.
  std::size_t capacity = 4, used = 0;
  OwnMatrix* list = local ? static_cast<OwnMatrix*>(pq_malloc(capacity * sizeof(OwnMatrix))) : nullptr;
  if (local && !list) {
    laq.error = 2;
    return -1;
  }
  int result = 0;
  const TableDivisors divisors(f);
  const std::int64_t rowsOfBlocks = comp.height_in_blocks, blocksPerRow = comp.width_in_blocks;
  for (std::int64_t br = 0; br < rowsOfBlocks && result == 0; ++br)
    for (std::int64_t bc = 0; bc < blocksPerRow; ++bc) {
      // Blocks lie in raster order, 64 coefficients each: with 10 blocks per row, row 2 and column
      // 3 start at 23 * 64 = 1472.
      const std::size_t at = static_cast<std::size_t>((br * blocksPerRow + bc) * 64);
      const int* own = nullptr;
      if (local && luma) {
        const double v = blockMqf(mqf, static_cast<int>(br), static_cast<int>(bc), mqf0);
        if (v != mqf0) {
          std::size_t i = 0;
          while (i < used && list[i].v != v) ++i;
          if (i == used) {
            if (used == capacity) {
              auto* grown = static_cast<OwnMatrix*>(pq_malloc(2 * capacity * sizeof(OwnMatrix)));
              // On failure list still points to the old block, which the free after the loops
              // releases. The break leaves only this row; the outer loop stops on result.
              if (!grown) {
                laq.error = 2;
                result = -1;
                break;
              }
              std::memcpy(grown, list, used * sizeof(OwnMatrix));
              std::free(list);
              list = grown;
              capacity *= 2;
            }
            list[i].v = v;
            calcQuantMat(list[i].m, src, luma, laq.op_nqm, v, setCalcQmatWeight(laq.op_nqm, v, lo, hi));
            ++used;
          }
          // Taken after any growth, since growing moves the list; the pointer serves this block
          // only.
          own = list[i].m;
        }
      }
      quantizeBlock(comp.dctPlane + at, comp.iqPlane + at, divisors, own);
    }
  std::free(list);
  return result;
}

}  // namespace

double setCalcQmatWeight(int op_nqm, double mqf, double lo, double hi) {
  if (op_nqm == 0) {
    laqLog("setCalcQmatWeight() NQM==0 [MQF,minMQF,maxMQF]=[%f,%f,%f]", mqf, lo, hi);
    return 0.5;
  }
  laqLog("setCalcQmatWeight() NQM!=0 [MQF,minMQF,maxMQF]=[%f,%f,%f]", mqf, lo, hi);
  // An empty range would divide by 0 below, so it gets an even blend.
  if (hi <= lo) {
    laqLog("setCalcQmatWeight() ERROR IN MINMQF and/or MAXMQF vals: [%f,%f]", lo, hi);
    return 0.5;
  }
  const double t = (mqf - lo) / (hi - lo);
  double w;
  if (t <= 0.5) {
    const double u = 2.0 * t;
    w = (7.0 * u - 8.5 * u * u + 3.5 * u * u * u) / 4.0;
  } else {
    const double u = 2.0 * (1.0 - t);
    w = 1.0 - (7.0 * u - 8.5 * u * u + 3.5 * u * u * u) / 4.0;
  }
  // An MQF below lo makes u negative and w fall under 0; one above hi pushes w over 1. Both end in
  // the even blend.
  if (w < 0.0 || w > 1.0) {
    laqLog("ERROR IN setCalcQmatWeight : BAD MQF values!!");
    return 0.5;
  }
  return w;
}

void calcQuantMat(int out[64], const int src[64], bool luma, int op_nqm, double mqf, double weight) {
  laqLog("calcQuantMat() alpha=%f", weight);
  // An MQF outside 0..100 means no rescaling: the source table is returned with entries raised to
  // at least 1.
  if (mqf < 0.0 || mqf > 100.0) {
    for (int k = 0; k < 64; ++k) out[k] = std::max(src[k], 1);
    return;
  }
  const double w = op_nqm == 0 ? 0.5 : weight;
  const double m = mqf == 0.0 ? 1.0 : mqf;
  // The libjpeg quality scale: 25 doubles the standard table, 50 keeps it, 75 halves it and 100
  // brings it to 0. An MQF of 0 counts as 1, which avoids a division by 0.
  const double scale = (m < 50.0 ? 5000.0 / m : 200.0 - 2.0 * m) / 100.0;
  const int* std = luma ? kStdLuma : kStdChroma;
  for (int k = 0; k < 64; ++k) {
    // Example with a standard entry of 16, source 10 and weight 0.5: MQF 40 scales by 1.25 and
    // gives 10 + 5 = 15, MQF 25 scales by 2 and gives 16 + 5 = 21.
    const double blended = nearest(std[k] * scale * (1.0 - w) + src[k] * w);
    int v = static_cast<int>(std::min(blended, 65535.0));
    // No entry gets finer than the source's.
    v = std::max(v, src[k]);
    // A step above src / 0.9 but at most twice the source falls back to src / 0.9, cut to an
    // integer. For source 10 the 15 above becomes 11, while 21 exceeds 20 and stays.
    if (v <= 2 * src[k] && v > src[k] / 0.9) v = static_cast<int>(src[k] / 0.9);
    out[k] = std::max(v, 1);
  }
}

// Renders the tile as it would look after quantizing with m. The coefficients must already be
// dequantized, the tile must start on a block corner, and tileBuffer must hold width * height
// bytes, as rows are packed at the tile's width.
void requantizeTile(pqtrans_laq& laq, const Tile& tile, const int m[64]) {
  const int w = tile.width, h = tile.height;
  const int imW = laq.dctHeader->imW, imH = laq.dctHeader->imH;
  const int br0 = tile.y / 8, br1 = (tile.y + h - 1) / 8;
  const int bc0 = tile.x / 8, bc1 = (tile.x + w - 1) / 8;
  std::uint8_t* out = laq.tileBuffer.data();
  std::int16_t block[64];
  pq_dct_component& comp = laq.components[0];
  const BlockRequantizer requantizer(m);
  // The luma plane was made by this same transform from these same coefficients, unless it came
  // from a resize: a block the matrix leaves unchanged reconstructs to the plane's own pixels.
  const std::int64_t planeW = comp.width_in_pixels, planeH = comp.height_in_pixels;
  const bool planeIsTransform = !(laq.gYDS && laq.gYDS[0]) && imW <= planeW && imH <= planeH &&
                                laq.planeY.size() >= static_cast<std::size_t>(planeW * planeH);
  for (int br = br0; br <= br1; ++br) {
    JBLOCKROW row = nullptr;
    if (laq.isUseFIODCT != 1) {
      if (br >= static_cast<int>(laq.decompressor->comp_info[0].height_in_blocks)) break;
      row = (*laq.decompressor->mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(laq.decompressor),
                                                          laq.coefArrays[0][0], static_cast<JDIMENSION>(br), 1,
                                                          FALSE)[0];
    } else if (br >= comp.height_in_blocks) {
      break;
    }
    // Pixels of this block row inside both the tile and the image.
    const int ty0 = 8 * (br - br0);
    // The last block row may reach past the image: with imH 100, row 12 starts at 96 and yields at
    // most 4 pixel rows.
    const int rows = std::min({8, h - ty0, imH - 8 * br});
    for (int bc = bc0; bc <= bc1; ++bc) {
      const std::int16_t* c;
      // A null row means that the coefficients come from iqPlane and not from the codec's array.
      if (row) {
        if (bc >= static_cast<int>(laq.decompressor->comp_info[0].width_in_blocks)) break;
        c = row[bc];
      } else {
        if (bc >= comp.width_in_blocks) break;
        c = comp.iqPlane + (static_cast<std::size_t>(br) * static_cast<std::size_t>(comp.width_in_blocks) +
                            static_cast<std::size_t>(bc)) * 64;
      }
      const bool unchanged = requantizer.apply(c, block);
      const int tx0 = 8 * (bc - bc0);
      const int cols = std::min({8, w - tx0, imW - 8 * bc});
      if (unchanged && planeIsTransform) {
        // cols can be negative for a block wholly outside the image, and as a size_t it would be
        // huge, hence the max with 0 in the copy.
        for (int r = 0; r < rows; ++r)
          std::memcpy(out + static_cast<std::size_t>(ty0 + r) * static_cast<std::size_t>(w) + static_cast<std::size_t>(tx0),
                      laq.planeY.data() + static_cast<std::size_t>(8 * br + r) * static_cast<std::size_t>(planeW) +
                          static_cast<std::size_t>(8 * bc),
                      static_cast<std::size_t>(std::max(cols, 0)));
        continue;
      }
      // Replaces the coefficients in block by samples, in place, so it has to work on the scratch
      // copy that apply wrote.
      pq_idct_8x8(block);
      for (int r = 0; r < rows; ++r) {
        std::uint8_t* dst = out + static_cast<std::size_t>(ty0 + r) * static_cast<std::size_t>(w) +
                            static_cast<std::size_t>(tx0);
        for (int cc = 0; cc < cols; ++cc) dst[cc] = static_cast<std::uint8_t>(block[8 * r + cc] & 0xff);
      }
    }
  }
}

// Checks just the tables that components refer to. pqtrans_quantize_DCTs_laq indexes by
// quant_tbl_no without a test of its own, so this has to pass before it.
void checkSourceTables(const pqtrans_laq& laq) {
  const int n = componentCount(laq);
  for (int ci = 0; ci < n; ++ci) {
    const int t = laq.components[ci].quant_tbl_no;
    if (t < 0 || t > 3) throw Exceptions::Failure("component quantization table out of range");
    for (int k = 0; k < 64; ++k)
      if (laq.Q_src[t][k] <= 0) throw Exceptions::Failure("source table with a zero entry");
  }
}

void pqtrans_recalc_final_MQF_and_quantizaton_matrix(pqtrans_laq& laq, double mqfPerTable[4], double satM,
                                                      double imageMQF, double maxMQFstatic, double minMQFstatic) {
  laqLog("pqtrans_recalc_final_MQF_and_quantizaton_matrix() m_num_quant_tables=%d", laq.m_num_quant_tables);
  // Tables that no component uses keep their source values.
  std::memcpy(laq.Q_new, laq.Q_src, sizeof laq.Q_new);
  double m = imageMQF;
  bool done[4] = {false, false, false, false};
  const int n = componentCount(laq);
  for (int i = 0; i < n; ++i) {
    const int t = laq.components[i].quant_tbl_no;
    // Each table is built once, for the first component that uses it; a table shared by luma and
    // chroma is therefore built as luma, from component 0.
    if (t < 0 || t > 3 || done[t]) continue;
    done[t] = true;
    mqfPerTable[t] = m;
    laqLog("pqtrans_recalc_final_MQF_and_quantizaton_matrix() [qantid,minMQFstatic,maxMQFstatic,MQF]=[%d,%f,%f,%f]",
           t, minMQFstatic, maxMQFstatic, m);
    if (t != 0 && laq.op_lmc != 0) {
      double a = 0.0;
      // Below 0.15 the table keeps the MQF it came with. Otherwise m moves towards maxMQFstatic:
      // with op_lmc 2, satM 0.4 gives a = 0.2, and 60 with a maximum of 80 becomes 64.
      if (satM >= 0.15) {
        a = laq.op_lmc == 2 ? satM / 2.0 : satM;
        m = m + (maxMQFstatic - m) * a;
      }
      mqfPerTable[t] = m;
      laqLog(
          "pqtrans_recalc_final_MQF_and_quantizaton_matrix() "
          "[plane,algo.MQF,satM,satMscaled,MQFforUV,YII,alpha]=[%d,%f,%f,%f,%f,%f,%f]",
          i, imageMQF, satM, a, m, laq.op_YII, laq.op_alpha);
    }
    calcQuantMat(laq.Q_new[t], laq.Q_src[t], i == 0, laq.op_nqm, mqfPerTable[t],
                 setCalcQmatWeight(laq.op_nqm, mqfPerTable[t], minMQFstatic, maxMQFstatic));
  }
}

int pqtrans_quantize_DCTs_laq(pqtrans_laq& laq, const double mqfPerTable[4], MqfLogic* mqf) {
  const int n = componentCount(laq);
  const double lo = mqf ? mqf->minMQFstatic : 0.0, hi = mqf ? mqf->maxMQFstatic : 0.0;
  const bool sharedChroma = n >= 3 && laq.components[1].quant_tbl_no == laq.components[2].quant_tbl_no;
  if (laq.isUseFIODCT != 1 && mqf) {
    // One matrix slot per distinct table: luma takes 0, and the two chroma components share 1 when
    // they share a table, else use 1 and 2. Only the codec route needs this refill, as
    // do_quant_plane_LAQ builds its own matrices.
    const int slots = n >= 3 ? (sharedChroma ? 2 : 3) : n;
    for (auto& [v, mats] : mqf->matrixCache)
      for (int s = 0; s < slots; ++s)
        calcQuantMat(mats[static_cast<std::size_t>(s)].data(), laq.Q_src[laq.components[s].quant_tbl_no], s == 0,
                     laq.op_nqm, v, setCalcQmatWeight(laq.op_nqm, v, lo, hi));
  }
  // Stays 0 when all planes succeed; each plane that runs out of memory adds -1, and the remaining
  // planes are still processed.
  int sum = 0;
  for (int ci = 0; ci < n; ++ci) {
    const bool luma = ci == 0;
    const int t = laq.components[ci].quant_tbl_no;
    const int* f = laq.Q_new[t];
    if (laq.isUseFIODCT == 1) {
      sum += do_quant_plane_LAQ(laq, laq.components[ci], laq.Q_src[t], f, luma && mqf, luma, mqfPerTable[0], mqf,
                                lo, hi);
    } else {
      const int slot = ci == 0 ? 0 : (n > 1 && sharedChroma ? 1 : ci);
      // Without shared chroma a fourth component would ask for slot 3, so the slot is held to 2.
      pqtrans_quant_plane_LAQ_IJG(laq, ci, f, luma, mqfPerTable[0], mqf, std::min(slot, 2));
    }
  }
  return sum;
}

}  // namespace Algo
