// Full-plane Sobel x and y as the search calls them (3x3 mask, replicate
// border, source step equal to the width), in megapixels per second, against
// a plain per-pixel loop measured in the same run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "prim.h"

namespace {

// Rows are packed without gaps, so pixel (x, y) sits at index y * w + x in luma, dx and dy alike.
struct Plane {
  int w, h;
  std::vector<Prim8u> luma;
  std::vector<Prim16s> dx, dy;
  std::vector<Prim8u> buffer;

  Plane(int width, int height) : w(width), h(height), luma(size_t(width) * height) {
    // The fixed seed gives equal sizes equal pixels, so both benchmarks time the same input.
    std::mt19937 rng(1);
    // A gradient with noise, so neither filter sees a flat image.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        luma[size_t(y) * w + x] = Prim8u((x / 4 + y / 3 + int(rng() % 16)) & 255);
    dx.resize(luma.size());
    dy.resize(luma.size());
    int32_t sx = 0, sy = 0;
    prim_sobel_x_buffer_size({w, h}, 33, 1, 7, 1, &sx);
    prim_sobel_y_buffer_size({w, h}, 33, 1, 7, 1, &sy);
    // One buffer serves both filters because they run one after the other, so it takes the larger
    // of the two answers.
    buffer.resize(size_t(std::max(sx, sy)));
  }
};

// The plain reference: each output from its nine clamped neighbours.
void reference_xy(const Plane& p, Prim16s* dx, Prim16s* dy) {
  const int w = p.w, h = p.h;
  const Prim8u* s = p.luma.data();
  for (int y = 0; y < h; ++y) {
    // Clamping the row index repeats the edge row: at y = 0 the row above is row 0 itself.
    const Prim8u* up = s + size_t(std::max(y - 1, 0)) * w;
    const Prim8u* mid = s + size_t(y) * w;
    const Prim8u* dn = s + size_t(std::min(y + 1, h - 1)) * w;
    for (int x = 0; x < w; ++x) {
      const int l = std::max(x - 1, 0), r = std::min(x + 1, w - 1);
      // The sums run in int and the result fits 16 bits: with 0 on the left and 255 on the right
      // it is 4 * 255 = 1020.
      dx[size_t(y) * w + x] =
          Prim16s((up[r] + 2 * mid[r] + dn[r]) - (up[l] + 2 * mid[l] + dn[l]));
      dy[size_t(y) * w + x] =
          Prim16s((dn[l] + 2 * dn[x] + dn[r]) - (up[l] + 2 * up[x] + up[r]));
    }
  }
}

void filters_xy(Plane& p) {
  // The destination step is in bytes, two per output value, so a 640-pixel row advances by 1280.
  prim_sobel_x_border_8u16s(p.luma.data(), p.w, p.dx.data(), 2 * p.w, {p.w, p.h}, 33, 1, 0,
                            p.buffer.data());
  prim_sobel_y_border_8u16s(p.luma.data(), p.w, p.dy.data(), 2 * p.w, {p.w, p.h}, 33, 1, 0,
                            p.buffer.data());
}

void set_rate(benchmark::State& state, const Plane& p) {
  // The library multiplies this value by the iteration count and divides by the elapsed time. A
  // 1920x1080 plane counts as 2.0736, so 2 ms per iteration reads as 1036.8.
  state.counters["MP/s"] = benchmark::Counter(double(p.w) * p.h / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SobelXY(benchmark::State& state) {
  Plane p(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    filters_xy(p);
    benchmark::DoNotOptimize(p.dx.data());
    benchmark::DoNotOptimize(p.dy.data());
    benchmark::ClobberMemory();
  }
  set_rate(state, p);
}

void BM_SobelXYReference(benchmark::State& state) {
  Plane p(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    reference_xy(p, p.dx.data(), p.dy.data());
    benchmark::DoNotOptimize(p.dx.data());
    benchmark::DoNotOptimize(p.dy.data());
    benchmark::ClobberMemory();
  }
  set_rate(state, p);
}

#define PLANE_SIZES Args({640, 480})->Args({1920, 1080})->Args({4000, 3000})->Args({6000, 4000})
BENCHMARK(BM_SobelXY)->PLANE_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SobelXYReference)->PLANE_SIZES->Unit(benchmark::kMillisecond);

// Keeps each run's rate so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // Aggregates such as means are left out. Repetitions share a name, so the last one's rate
      // stays.
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      auto it = r.counters.find("MP/s");
      if (it != r.counters.end()) rates[r.benchmark_name()] = it->second.value;
    }
  }
  std::map<std::string, double> rates;
};

// The filters must agree with the reference, or the comparison means nothing.
bool outputs_agree() {
  // 257 is one more than 256, so vector code of any power-of-two width up to 256 has a remainder
  // to handle in each row.
  Plane p(257, 131);
  std::vector<Prim16s> rx(p.dx.size()), ry(p.dy.size());
  filters_xy(p);
  reference_xy(p, rx.data(), ry.data());
  return p.dx == rx && p.dy == ry;
}

}  // namespace

int main(int argc, char** argv) {
  if (!outputs_agree()) {
    std::fprintf(stderr, "the Sobel filters disagree with the plain reference\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\ndispatch level %d; megapixels per second, x and y together:\n",
              prim_dispatch_get_slot());
  for (const auto& [name, rate] : reporter.rates) {
    // The slash keeps BM_SobelXYReference/ out of this match. The map sorts names as text, so
    // 1920/1080 prints before 640/480.
    if (name.rfind("BM_SobelXY/", 0) != 0) continue;
    const std::string ref = "BM_SobelXYReference/" + name.substr(std::string("BM_SobelXY/").size());
    auto it = reporter.rates.find(ref);
    // A benchmark filter on the command line can leave the reference out; the rate then prints
    // alone.
    if (it == reporter.rates.end()) {
      std::printf("  %-24s %8.1f\n", name.c_str(), rate);
      continue;
    }
    std::printf("  %-24s %8.1f   reference %8.1f   ratio %.2fx\n", name.c_str(), rate, it->second,
                rate / it->second);
  }
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  // Linux gives ru_maxrss in KiB, and it is the high point of the whole process, not of one plane.
  std::printf("peak memory: %.1f MiB\n", double(use.ru_maxrss) / 1024.0);
  benchmark::Shutdown();
  return 0;
}
