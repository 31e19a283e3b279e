// The engine's Sobel call (3x3, replicate, border value 0, source step the
// width, x then y) through the level-1 and level-2 copies, against the
// level-0 copies measured in the same run: megapixels per second, ratios and
// peak memory. Levels the processor lacks are left out.
#include <benchmark/benchmark.h>
#include <cpuid.h>

#include <cstdio>
#include <string>
#include <utility>

#include "prim.h"
#include "sobel_bench_support.h"
#include "sobel_s0.h"
#include "sobel_s12.h"

namespace {

using sobel_bench::Filter;
using sobel_bench::Query;

struct Copies {
  Filter fx, fy;
  Query qx, qy;
};

const Copies kCopies[] = {
    {prim_sobel_x_border_8u16s_s0, prim_sobel_y_border_8u16s_s0, prim_sobel_x_buffer_size_s0,
     prim_sobel_y_buffer_size_s0},
    {prim_sobel_x_border_8u16s_s1, prim_sobel_y_border_8u16s_s1, prim_sobel_x_buffer_size_s1,
     prim_sobel_y_buffer_size_s1},
    {prim_sobel_x_border_8u16s_s2, prim_sobel_y_border_8u16s_s2, prim_sobel_x_buffer_size_s2,
     prim_sobel_y_buffer_size_s2},
};

bool level_runs(int level) {
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return level == 0;
  const bool l1 = (c & 1) && (c >> 9 & 1) && (c >> 19 & 1) && (c >> 20 & 1);
  bool l2 = false;
  if (l1 && (c >> 27 & 1) && (c >> 28 & 1)) {
    uint32_t lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    l2 = (lo & 6) == 6;
  }
  return level == 0 || (level == 1 && l1) || (level == 2 && l2);
}

struct Plane : sobel_bench::Plane {
  Plane(int width, int height, const Copies& c)
      : sobel_bench::Plane(width, height, sobel_bench::buffer_bytes(c.qx, c.qy, width, height)) {}
  void run(const Copies& c) { sobel_bench::Plane::run(c.fx, c.fy); }
};

void BM_SobelLevel(benchmark::State& state) {
  const int level = int(state.range(0));
  if (!level_runs(level)) {
    state.SkipWithError("the processor lacks this level");
    return;
  }
  Plane p(int(state.range(1)), int(state.range(2)), kCopies[level]);
  sobel_bench::time_pair(state, p, kCopies[level].fx, kCopies[level].fy);
}

void planes(benchmark::internal::Benchmark* b) {
  for (int level = 0; level <= 2; ++level)
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1920, 1080}, std::pair{4000, 3000},
                               std::pair{6000, 4000}})
      b->Args({level, w, h});
}

BENCHMARK(BM_SobelLevel)->Apply(planes)->Unit(benchmark::kMillisecond);

// The levels must agree before their speeds are compared.
bool levels_agree() {
  Plane p0(257, 131, kCopies[0]);
  p0.run(kCopies[0]);
  for (int level = 1; level <= 2; ++level) {
    if (!level_runs(level)) continue;
    Plane p(257, 131, kCopies[level]);
    p.run(kCopies[level]);
    if (p.dx != p0.dx || p.dy != p0.dy) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!levels_agree()) {
    std::fprintf(stderr, "levels 1 and 2 disagree with level 0\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  sobel_bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Plane WxH at level k against level 0 on the same plane.
  std::printf("\nmegapixels per second, x and y together, against level 0:\n");
  for (const auto& [name, rate] : reporter.rates) {
    const std::string prefix = "BM_SobelLevel/";
    if (name.rfind(prefix, 0) != 0 || name.compare(prefix.size(), 2, "0/") == 0) continue;
    const std::string plane = name.substr(prefix.size() + 2);
    auto ref = reporter.rates.find(prefix + "0/" + plane);
    std::printf("  level %c %-16s %8.1f", name[prefix.size()], plane.c_str(), rate);
    if (ref != reporter.rates.end())
      std::printf("   level 0 %8.1f   ratio %.2fx", ref->second, rate / ref->second);
    std::printf("\n");
  }
  sobel_bench::print_peak_memory();
  benchmark::Shutdown();
  return 0;
}
