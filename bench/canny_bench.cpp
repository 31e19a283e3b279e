// Canny on a 24-megapixel plane (6000 x 4000) at every level that runs here,
// against the plain whole-image reference, with the engine's kind of input:
// 3x3 Sobel derivatives of an 8-bit picture and thresholds in its range.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "prim_edge_levels.h"
#include "edge_reference.h"
#include "prim.h"

namespace {

// Rows are packed without padding, so these two numbers fix all strides below: kW for the 8-bit
// output, 2 * kW bytes for the 16-bit planes. One plane is 6000 * 4000 = 24,000,000 pixels.
constexpr int kW = 6000;
constexpr int kH = 4000;
// Threshold pairs from both ends of the engine's range: few and many edges.
constexpr float kLow[2] = {11.5f, 4.5f};
// Index t picks kLow[t] and kHigh[t] together, so the arrays must keep the same order. In both
// pairs the high threshold is four times the low one (11.5 and 46, 4.5 and 18).
constexpr float kHigh[2] = {46.0f, 18.0f};

// Holds the two derivative planes and builds them in the constructor; the 8-bit picture they come
// from is dropped at its end. dy takes its size from dx, which works because members are
// initialized in declaration order.
struct Plane {
  std::vector<int16_t> dx, dy;
  Plane() : dx(static_cast<size_t>(kW) * kH), dy(dx.size()) {
    // A photo-like picture: smooth shading, discs and bars, sensor noise.
    std::vector<uint8_t> img(static_cast<size_t>(kW) * kH);
    // The fixed seed gives each run with the same standard library the same picture, so timings
    // can be compared.
    std::mt19937 rng(1);
    std::normal_distribution<float> noise(0.0f, 2.0f);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    struct Disc { float cx, cy, r, v; };
    std::vector<Disc> discs;
    // Radii run from 10 to 210 and brightness offsets from -60 to 60. The count of 400 must match
    // the modulus in the tile lookup below.
    for (int i = 0; i < 400; ++i) discs.push_back({u(rng) * kW, u(rng) * kH, 10 + u(rng) * 200, u(rng) * 120 - 60});
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        float v = 110 + 60 * std::sin(x * 0.0013f) * std::cos(y * 0.0017f);
        if ((x / 750 + y / 500) % 3 == 0) v += 25;
        for (int k = 0; k < 4; ++k) {  // a few discs per pixel, picked by tile
          // The choice depends only on the 300-pixel tile, so a pixel tests four discs instead of
          // 400. Pixel (650, 310) lies in tile (2, 1): 2 * 7 + 1 * 13 = 27, which gives discs 27,
          // 128, 229 and 330.
          const Disc& d = discs[static_cast<size_t>(((x / 300) * 7 + (y / 300) * 13 + k * 101) % 400)];
          const float ddx = x - d.cx, ddy = y - d.cy;
          if (ddx * ddx + ddy * ddy < d.r * d.r) v += d.v * 0.5f;
        }
        v += noise(rng);
        // The clamp comes before the cast because converting a float outside 0..255 to uint8_t is
        // undefined.
        img[static_cast<size_t>(y) * kW + x] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
      }
    // Coordinates outside the picture are pulled to the nearest edge pixel, so the 3x3 window also
    // works in the first and last rows and columns.
    auto at = [&](int y, int x) {
      y = y < 0 ? 0 : y >= kH ? kH - 1 : y;
      x = x < 0 ? 0 : x >= kW ? kW - 1 : x;
      return static_cast<int>(img[static_cast<size_t>(y) * kW + x]);
    };
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // The positive weights add up to 4, so each derivative stays within -1020..1020 (4 * 255)
        // and fits int16_t without clamping.
        const int gx = (at(y - 1, x + 1) + 2 * at(y, x + 1) + at(y + 1, x + 1)) -
                       (at(y - 1, x - 1) + 2 * at(y, x - 1) + at(y + 1, x - 1));
        const int gy = (at(y + 1, x - 1) + 2 * at(y + 1, x) + at(y + 1, x + 1)) -
                       (at(y - 1, x - 1) + 2 * at(y - 1, x) + at(y - 1, x + 1));
        dx[static_cast<size_t>(y) * kW + x] = static_cast<int16_t>(gx);
        dy[static_cast<size_t>(y) * kW + x] = static_cast<int16_t>(gy);
      }
  }
};

using CannyFn = PrimStatus (*)(const Prim16s*, int32_t, const Prim16s*, int32_t, Prim8u*, int32_t,
                               PrimSize, Prim32f, Prim32f, Prim8u*);
using CannySizeFn = PrimStatus (*)(PrimSize, int32_t*);
// The position in the table is the level number. kCannySize must follow the same order, since the
// benchmark uses one index for both.
constexpr CannyFn kCanny[5] = {prim_canny_16s8u_s0, prim_canny_16s8u_s1, prim_canny_16s8u_s2,
                               prim_canny_16s8u_s3, prim_canny_16s8u_s4};
constexpr CannySizeFn kCannySize[5] = {prim_canny_buffer_size_s0, prim_canny_buffer_size_s1,
                                       prim_canny_buffer_size_s2, prim_canny_buffer_size_s3,
                                       prim_canny_buffer_size_s4};

// The runtime chooses the highest level the processor runs.
int highest_level() {
  // The public entry is called before the slot is read; the size it yields is not used.
  int32_t size = 0;
  (void)prim_canny_buffer_size(PrimSize{1, 1}, &size);
  return prim_dispatch_get_slot();
}

// The function-local static is built on the first call. Both benchmarks call this before their
// timed loop, so making the picture is not measured.
const Plane& plane() {
  static const Plane p;
  return p;
}

// The library multiplies this value by the iteration count and divides by the elapsed time: 24 MP
// at 12 ms per iteration shows as 2000 MP/s.
void set_counters(benchmark::State& state) {
  state.counters["MP/s"] = benchmark::Counter(kW * static_cast<double>(kH) / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CannyLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const int t = static_cast<int>(state.range(1));
  // This test must come before any call through the level tables, as a kernel above the
  // processor's level could hit an illegal instruction.
  if (level > highest_level()) {
    state.SkipWithError("level not supported by this processor");
    return;
  }
  const Plane& p = plane();
  int32_t size = 0;
  // The work buffer size is asked from the same level that will run, because levels may need
  // different amounts.
  if (kCannySize[level](PrimSize{kW, kH}, &size) != prim_ok) {
    state.SkipWithError("buffer size refused");
    return;
  }
  Prim8u* work = prim_malloc_8u(size);
  std::vector<uint8_t> dst(static_cast<size_t>(kW) * kH);
  for (auto _ : state) {
    // The kernels take their steps in bytes, hence 2 * kW = 12000 for a row of int16_t and kW for
    // the 8-bit output.
    const PrimStatus st = kCanny[level](p.dx.data(), 2 * kW, p.dy.data(), 2 * kW,
                                                   dst.data(), kW, PrimSize{kW, kH}, kLow[t],
                                                   kHigh[t], work);
    benchmark::DoNotOptimize(st);
    // Makes the compiler treat dst and the work buffer as read, so their writes cannot be dropped.
    benchmark::ClobberMemory();
  }
  prim_free(work);
  long edges = 0;
  // Counts the nonzero output pixels of the last iteration, after timing has ended.
  for (uint8_t v : dst) edges += v != 0;
  set_counters(state);
  state.counters["work_MB"] = size / 1e6;
  state.counters["edge_%"] = 100.0 * static_cast<double>(edges) / (static_cast<double>(kW) * kH);
}
BENCHMARK(BM_CannyLevel)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->ArgNames({"level", "thresholds"})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CannyReference(benchmark::State& state) {
  const Plane& p = plane();
  const int t = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // The steps here are kW, not 2 * kW as for the kernels. The output vector is created inside
    // the loop, so its allocation is part of the reference time.
    std::vector<uint8_t> out =
        edge_test::reference_canny(p.dx.data(), kW, p.dy.data(), kW, kW, kH, kLow[t], kHigh[t]);
    benchmark::DoNotOptimize(out.data());
  }
  set_counters(state);
}
// The fixed iteration count becomes part of the run's name, and Finalize looks that name up.
// Change "iterations:2" there together with the count here.
BENCHMARK(BM_CannyReference)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("thresholds")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// Console output plus a closing table of each run's speed against the reference.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // Runs that were skipped with an error are left out, so the closing table has no ratio for
    // them. Times are stored in each run's own unit; all benchmarks here use milliseconds, so the
    // ratio needs no conversion.
    for (const Run& r : runs)
      if (!r.error_occurred) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [name, t] : times_) {
      if (name.rfind("BM_CannyLevel/", 0) != 0) continue;
      // "thresholds:" is 11 characters long, so this reads the digit right after it; a set number
      // of two digits would not work. "BM_CannyLevel/level:3/thresholds:1/real_time" gives '1' and
      // is compared with the reference run for set 1.
      const char set = name[name.find("thresholds:") + 11];
      const auto ref =
          times_.find(std::string("BM_CannyReference/thresholds:") + set + "/iterations:2/real_time");
      // The reference may be absent, for example when a command-line filter excludes it.
      if (ref == times_.end()) continue;
      std::printf("%-48s %6.2fx faster than the reference\n", name.c_str(), ref->second / t);
    }
    // Linux reports ru_maxrss in KiB. The figure covers the whole process, including the test
    // picture and the reference runs.
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("peak resident memory: %.1f MB\n", ru.ru_maxrss / 1024.0);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The reporter has to be passed to the run call, which is why main is written out here instead
  // of using BENCHMARK_MAIN.
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
