/*
 * Builds the noisy test plane, times a pair of filters on it and collects the rates, with the
 * filters passed in as pointers so that callers choose which copies to compare. A caller gets the
 * work-buffer size from buffer_bytes and constructs a Plane with it. Then time_pair runs x and y
 * once per iteration and sets the counter that RatioReporter later stores by name.
 */
#include "sobel_bench_support.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace sobel_bench {

// dx and dy take their size from luma, which works because the class declares luma first and
// members initialise in declaration order.
Plane::Plane(int width, int height, int32_t buffer_bytes)
    : w(width),
      h(height),
      luma(size_t(width) * height),
      buffer(size_t(buffer_bytes)),
      dx(luma.size()),
      dy(luma.size()) {
  std::mt19937 rng(1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      luma[size_t(y) * w + x] = Prim8u((x / 4 + y / 3 + int(rng() % 16)) & 255);
}

void Plane::run(Filter fx, Filter fy) {
  fx(luma.data(), w, dx.data(), 2 * w, {w, h}, 33, 1, 0, buffer.data());
  fy(luma.data(), w, dy.data(), 2 * w, {w, h}, 33, 1, 0, buffer.data());
}

int32_t buffer_bytes(Query qx, Query qy, int w, int h) {
  int32_t sx = 0, sy = 0;
  qx({w, h}, 33, 1, 7, 1, &sx);
  qy({w, h}, 33, 1, 7, 1, &sy);
  return std::max(sx, sy);
}

void set_rate(benchmark::State& state, int w, int h) {
  state.counters["MP/s"] =
      benchmark::Counter(double(w) * h / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void time_pair(benchmark::State& state, Plane& p, Filter fx, Filter fy) {
  for (auto _ : state) {
    p.run(fx, fy);
    benchmark::DoNotOptimize(p.dx.data());
    benchmark::DoNotOptimize(p.dy.data());
    benchmark::ClobberMemory();
  }
  set_rate(state, p.w, p.h);
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& r : runs) {
    if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
    auto it = r.counters.find("MP/s");
    if (it != r.counters.end()) rates[r.benchmark_name()] = it->second.value;
  }
}

void print_peak_memory() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  std::printf("peak memory: %.1f MiB\n", double(use.ru_maxrss) / 1024.0);
}

}  // namespace sobel_bench
