// The engine's Sobel call (x and y, 3x3 mask, replicate border, value 0,
// source step equal to the width) at level 3 and level 0, against OpenCV's
// Sobel on one thread, measured in one run. Prints megapixels per second,
// the ratios and peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "prim.h"
#include "sobel_s0.h"
#include "sobel_s3.h"

namespace {

// The engine writes dx and dy, while OpenCV reads the same pixels through src and writes cdx and
// cdy.
struct Plane {
  int w, h;
  std::vector<Prim8u> luma;
  std::vector<Prim16s> dx, dy;
  std::vector<Prim8u> buffer;
  cv::Mat src, cdx, cdy;

  Plane(int width, int height) : w(width), h(height), luma(size_t(width) * height) {
    std::mt19937 rng(1);
    // A gradient with noise, so neither filter sees a flat image.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        luma[size_t(y) * w + x] = Prim8u((x / 4 + y / 3 + int(rng() % 16)) & 255);
    dx.resize(luma.size());
    dy.resize(luma.size());
    int32_t s0 = 0;
    prim_sobel_x_buffer_size_s0({w, h}, 33, 1, 7, 1, &s0);
    buffer.resize(size_t(s0));
    // Wraps luma without copying, rows before columns. luma must keep its storage while src is in
    // use, so it must not be resized after this.
    src = cv::Mat(h, w, CV_8UC1, luma.data());
  }
};

using Filter = PrimStatus (*)(const Prim8u*, int32_t, Prim16s*, int32_t, PrimSize, PrimMaskSize,
                              PrimBorderType, Prim8u, Prim8u*);

// Both filters come from the caller, so levels 3 and 0 run through the same code on the same
// memory layout.
void run_pair(Plane& p, Filter fx, Filter fy) {
  fx(p.luma.data(), p.w, p.dx.data(), 2 * p.w, {p.w, p.h}, 33, 1, 0, p.buffer.data());
  fy(p.luma.data(), p.w, p.dy.data(), 2 * p.w, {p.w, p.h}, 33, 1, 0, p.buffer.data());
}

void run_opencv(Plane& p) {
  // Orders 1, 0 give the x derivative and 0, 1 the y. A signed 16-bit output keeps negative
  // values, which 8 unsigned bits would clip to 0. OpenCV allocates the output on the first call
  // and reuses it while size and type stay the same.
  cv::Sobel(p.src, p.cdx, CV_16S, 1, 0, 3, 1.0, 0.0, cv::BORDER_REPLICATE);
  cv::Sobel(p.src, p.cdy, CV_16S, 0, 1, 3, 1.0, 0.0, cv::BORDER_REPLICATE);
}

void set_rate(benchmark::State& state, const Plane& p) {
  state.counters["MP/s"] = benchmark::Counter(double(p.w) * p.h / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Level3(benchmark::State& state) {
  // The plane is built before the loop, so allocating and filling it stay outside the timing.
  Plane p(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    run_pair(p, prim_sobel_x_border_8u16s_s3, prim_sobel_y_border_8u16s_s3);
    benchmark::DoNotOptimize(p.dx.data());
    benchmark::DoNotOptimize(p.dy.data());
    benchmark::ClobberMemory();
  }
  set_rate(state, p);
}

void BM_Level0(benchmark::State& state) {
  Plane p(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    run_pair(p, prim_sobel_x_border_8u16s_s0, prim_sobel_y_border_8u16s_s0);
    benchmark::DoNotOptimize(p.dx.data());
    benchmark::DoNotOptimize(p.dy.data());
    benchmark::ClobberMemory();
  }
  set_rate(state, p);
}

void BM_OpenCV(benchmark::State& state) {
  Plane p(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    run_opencv(p);
    benchmark::DoNotOptimize(p.cdx.data);
    benchmark::DoNotOptimize(p.cdy.data);
    benchmark::ClobberMemory();
  }
  set_rate(state, p);
}

// Each Args adds one run whose numbers go into its name, such as BM_Level3/640/480; main relies on
// that suffix to pair the runs.
#define PLANE_SIZES Args({640, 480})->Args({1920, 1080})->Args({4000, 3000})->Args({6000, 4000})
BENCHMARK(BM_Level3)->PLANE_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level0)->PLANE_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCV)->PLANE_SIZES->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // Keeps plain timing runs, so a mean or median does not enter the table.
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      auto it = r.counters.find("MP/s");
      if (it != r.counters.end()) rates[r.benchmark_name()] = it->second.value;
    }
  }
  std::map<std::string, double> rates;
};

// All three must write the same derivatives, or the comparison means nothing.
bool outputs_agree() {
  Plane p(257, 131);
  run_opencv(p);
  // The iterators walk the elements row by row, so the copy is packed like dx and compares with it
  // directly.
  const std::vector<Prim16s> cx(p.cdx.begin<int16_t>(), p.cdx.end<int16_t>());
  const std::vector<Prim16s> cy(p.cdy.begin<int16_t>(), p.cdy.end<int16_t>());
  run_pair(p, prim_sobel_x_border_8u16s_s3, prim_sobel_y_border_8u16s_s3);
  // Checked here, before the level-0 pair overwrites dx and dy.
  if (p.dx != cx || p.dy != cy) return false;
  run_pair(p, prim_sobel_x_border_8u16s_s0, prim_sobel_y_border_8u16s_s0);
  return p.dx == cx && p.dy == cy;
}

}  // namespace

int main(int argc, char** argv) {
  int32_t probe = 0;
  prim_sobel_x_buffer_size({1, 1}, 33, 1, 7, 1, &probe);  // chooses the process's level
  // Returns success, so a machine that cannot run level 3 does not count as a failure. The test
  // must come before the first direct call to a level-3 filter, which needs AVX2.
  if (prim_dispatch_get_slot() < 3) {
    std::printf("the processor lacks AVX2: nothing to measure\n");
    return 0;
  }
  // Set before the timings because OpenCV may otherwise split an image over several threads, and
  // the ratios would then depend on the number of cores.
  cv::setNumThreads(1);
  if (!outputs_agree()) {
    std::fprintf(stderr, "level 3, level 0 and OpenCV disagree\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nmegapixels per second, x and y together (OpenCV on one thread):\n");
  for (const auto& [name, rate] : reporter.rates) {
    if (name.rfind("BM_Level3/", 0) != 0) continue;
    const std::string size = name.substr(std::string("BM_Level3/").size());
    // count is asked first because operator[] would insert an entry into the map being walked. A
    // missing run gives 0, and its ratio prints as 0.00.
    const double l0 = reporter.rates.count("BM_Level0/" + size) ? reporter.rates["BM_Level0/" + size] : 0;
    const double cv = reporter.rates.count("BM_OpenCV/" + size) ? reporter.rates["BM_OpenCV/" + size] : 0;
    // Ratios above 1 mean level 3 is faster: 3000 against 1500 prints 2.00x.
    std::printf("  %-12s level 3 %8.1f   level 0 %8.1f   OpenCV %8.1f   level 3 / OpenCV %.2fx"
                "   level 3 / level 0 %.2fx\n",
                size.c_str(), rate, l0, cv, cv > 0 ? rate / cv : 0.0, l0 > 0 ? rate / l0 : 0.0);
  }
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  // The peak covers the whole process, OpenCV's own buffers included.
  std::printf("peak memory: %.1f MiB\n", double(use.ru_maxrss) / 1024.0);
  benchmark::Shutdown();
  return 0;
}
