// Option blocks and pictures made in code for the search tests.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pqlib.h"
#include "search/algo_picture.h"
#include "search/algo_score.h"
#include "search/laq_opts.h"

namespace searchtest {

// The option block as the pipeline's defaults fill it, for a w x h image.
inline pqtrans_laq_opts defaultOpts(int w, int h) {
  pqtrans_laq_opts o{};
  o.op_quality = 0;
  o.op_tolerance = -1.0;
  o.op_qualTHR = -1.0;
  o.op_laq = 1;
  o.op_ats = 1;
  o.imageWidth = w;
  o.imageHeight = h;
  o.lumaWidthInBlocks = (w + 7) / 8;
  o.lumaHeightInBlocks = (h + 7) / 8;
  o.op_dsq = 0;
  o.op_stc = 2;
  o.op_stp = 2;
  o.op_nqm = 1;
  o.op_laqspl = 1;
  o.op_lmc = 2;
  return o;
}

inline Algo::ComponentSizes lumaOnly(int w, int h) {
  Algo::ComponentSizes s;
  s.width[0] = w;
  s.height[0] = h;
  return s;
}

// A plane of w x h pixels, row step w.
struct Plane {
  Plane(int width, int height, std::uint8_t fill = 0)
      : w(width), h(height), px(static_cast<std::size_t>(width) * height, fill) {}
  std::uint8_t& at(int x, int y) { return px[static_cast<std::size_t>(y) * w + x]; }
  int w;
  int h;
  std::vector<std::uint8_t> px;
};

// Deterministic noise.
inline std::uint32_t nextRandom(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// Library start once per test binary: the inverse DCT needs its clip table.
struct EngineStart {
  EngineStart() { pqlib_init(nullptr); }
};

}  // namespace searchtest
