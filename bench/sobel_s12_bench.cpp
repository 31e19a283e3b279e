// The engine's Sobel call (3x3, replicate, border value 0, source step the
// width, x then y) through the level-1 and level-2 copies, against the
// level-0 copies measured in the same run: megapixels per second, ratios and
// peak memory. Levels the processor lacks are left out.
#include <benchmark/benchmark.h>
#include <cpuid.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "prim.h"
#include "sobel_s0.h"
#include "sobel_s12.h"

namespace {

using Filter = PrimStatus (*)(const Prim8u*, int32_t, Prim16s*, int32_t, PrimSize, PrimMaskSize,
                              PrimBorderType, Prim8u, Prim8u*);
using Query = PrimStatus (*)(PrimSize, PrimMaskSize, PrimDataType, PrimDataType, int32_t,
                             int32_t*);

// One level's filters together with the queries that size their work buffer, so a plane is
// prepared and run with functions of the same level.
struct Copies {
  Filter fx, fy;
  Query qx, qy;
};

// Indexed by level number, so the order 0, 1, 2 must hold.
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
  // Without CPUID leaf 1 no feature can be confirmed, and just level 0 is allowed.
  if (!__get_cpuid(1, &a, &b, &c, &d)) return level == 0;
  // ECX bits 0, 9, 19 and 20 are SSE3, SSSE3, SSE4.1 and SSE4.2; level 1 requires all four.
  const bool l1 = (c & 1) && (c >> 9 & 1) && (c >> 19 & 1) && (c >> 20 & 1);
  bool l2 = false;
  // Bit 27 says the system has enabled XGETBV and bit 28 says the processor has AVX. XGETBV faults
  // as an illegal instruction without bit 27, so this test must come first.
  if (l1 && (c >> 27 & 1) && (c >> 28 & 1)) {
    uint32_t lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    // Bits 1 and 2 mean the system saves the SSE and AVX registers: 7 & 6 is 6 and passes, 3 & 6
    // is 2 and fails.
    l2 = (lo & 6) == 6;
  }
  return level == 0 || (level == 1 && l1) || (level == 2 && l2);
}

struct Plane {
  int w, h;
  std::vector<Prim8u> luma, buffer;
  std::vector<Prim16s> dx, dy;

  Plane(int width, int height, const Copies& c)
      : w(width), h(height), luma(size_t(width) * height), dx(luma.size()), dy(luma.size()) {
    std::mt19937 rng(1);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        luma[size_t(y) * w + x] = Prim8u((x / 4 + y / 3 + int(rng() % 16)) & 255);
    int32_t sx = 0, sy = 0;
    c.qx({w, h}, 33, 1, 7, 1, &sx);
    c.qy({w, h}, 33, 1, 7, 1, &sy);
    buffer.resize(size_t(std::max(sx, sy)));
  }

  void run(const Copies& c) {
    c.fx(luma.data(), w, dx.data(), 2 * w, {w, h}, 33, 1, 0, buffer.data());
    c.fy(luma.data(), w, dy.data(), 2 * w, {w, h}, 33, 1, 0, buffer.data());
  }
};

void BM_SobelLevel(benchmark::State& state) {
  const int level = int(state.range(0));
  if (!level_runs(level)) {
    // The error mark makes the reporter drop the run, and returning here keeps the filters from
    // executing instructions the processor lacks.
    state.SkipWithError("the processor lacks this level");
    return;
  }
  Plane p(int(state.range(1)), int(state.range(2)), kCopies[level]);
  for (auto _ : state) {
    p.run(kCopies[level]);
    benchmark::DoNotOptimize(p.dx.data());
    benchmark::DoNotOptimize(p.dy.data());
    benchmark::ClobberMemory();
  }
  state.counters["MP/s"] = benchmark::Counter(double(p.w) * p.h / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
}

void planes(benchmark::internal::Benchmark* b) {
  // Three levels by four planes give twelve runs named like BM_SobelLevel/2/640/480, level first;
  // main cuts the name at that position.
  for (int level = 0; level <= 2; ++level)
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1920, 1080}, std::pair{4000, 3000},
                               std::pair{6000, 4000}})
      b->Args({level, w, h});
}

BENCHMARK(BM_SobelLevel)->Apply(planes)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      auto it = r.counters.find("MP/s");
      if (it != r.counters.end()) rates[r.benchmark_name()] = it->second.value;
    }
  }
  std::map<std::string, double> rates;
};

// The levels must agree before their speeds are compared.
bool levels_agree() {
  Plane p0(257, 131, kCopies[0]);
  p0.run(kCopies[0]);
  for (int level = 1; level <= 2; ++level) {
    // A level that cannot run is passed over, so the result then speaks for the other levels
    // alone.
    if (!level_runs(level)) continue;
    // A fresh plane has the same pixels as p0 because its generator starts from the same seed, so
    // a difference comes from the filters.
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
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Plane WxH at level k against level 0 on the same plane.
  std::printf("\nmegapixels per second, x and y together, against level 0:\n");
  for (const auto& [name, rate] : reporter.rates) {
    const std::string prefix = "BM_SobelLevel/";
    // Level 0 is the yardstick and gets no line of its own.
    if (name.rfind(prefix, 0) != 0 || name.compare(prefix.size(), 2, "0/") == 0) continue;
    // Skips one level digit and its slash: BM_SobelLevel/2/640/480 leaves 640/480. This holds
    // while levels have a single digit.
    const std::string plane = name.substr(prefix.size() + 2);
    auto ref = reporter.rates.find(prefix + "0/" + plane);
    std::printf("  level %c %-16s %8.1f", name[prefix.size()], plane.c_str(), rate);
    // A benchmark filter may have left level 0 out; the line then ends after its own rate.
    if (ref != reporter.rates.end())
      std::printf("   level 0 %8.1f   ratio %.2fx", ref->second, rate / ref->second);
    std::printf("\n");
  }
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  std::printf("peak memory: %.1f MiB\n", double(use.ru_maxrss) / 1024.0);
  benchmark::Shutdown();
  return 0;
}
