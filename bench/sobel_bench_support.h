// What the Sobel benchmarks share: the plane they time the engine's call on
// (3x3 mask, replicate border, value 0, source step equal to the width), the
// timing loop, and the reporter that keeps each run's rate for the ratios.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "prim.h"

namespace sobel_bench {

using Filter = PrimStatus (*)(const Prim8u*, int32_t, Prim16s*, int32_t, PrimSize, PrimMaskSize,
                              PrimBorderType, Prim8u, Prim8u*);
using Query = PrimStatus (*)(PrimSize, PrimMaskSize, PrimDataType, PrimDataType, int32_t,
                             int32_t*);

// A gradient with noise, so neither filter sees a flat image, and the x and
// y outputs.
struct Plane {
  int w, h;
  std::vector<Prim8u> luma, buffer;
  std::vector<Prim16s> dx, dy;

  // buffer_bytes: the work buffer the filters to be run need.
  Plane(int width, int height, int32_t buffer_bytes);
  // x into dx, then y into dy, sharing the work buffer.
  void run(Filter fx, Filter fy);
};

// The larger of the two queries' work buffers for a 3x3 filter of 8u to 16s.
int32_t buffer_bytes(Query qx, Query qy, int w, int h);

// Megapixels per second of one plane per iteration.
void set_rate(benchmark::State& state, int w, int h);

// Times p.run(fx, fy) and reports the rate.
void time_pair(benchmark::State& state, Plane& p, Filter fx, Filter fy);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  std::map<std::string, double> rates;  // MP/s by benchmark name
};

void print_peak_memory();

}  // namespace sobel_bench
