// Full-plane Sobel x and y as the search calls them (3x3 mask, replicate
// border, source step equal to the width), in megapixels per second, against
// a plain per-pixel loop measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "prim.h"
#include "sobel_bench_support.h"

namespace {

using sobel_bench::Plane;

Plane make_plane(int w, int h) {
  return Plane(w, h, sobel_bench::buffer_bytes(prim_sobel_x_buffer_size, prim_sobel_y_buffer_size,
                                               w, h));
}

// The plain reference: each output from its nine clamped neighbours.
void reference_xy(const Plane& p, Prim16s* dx, Prim16s* dy) {
  const int w = p.w, h = p.h;
  const Prim8u* s = p.luma.data();
  for (int y = 0; y < h; ++y) {
    const Prim8u* up = s + size_t(std::max(y - 1, 0)) * w;
    const Prim8u* mid = s + size_t(y) * w;
    const Prim8u* dn = s + size_t(std::min(y + 1, h - 1)) * w;
    for (int x = 0; x < w; ++x) {
      const int l = std::max(x - 1, 0), r = std::min(x + 1, w - 1);
      dx[size_t(y) * w + x] =
          Prim16s((up[r] + 2 * mid[r] + dn[r]) - (up[l] + 2 * mid[l] + dn[l]));
      dy[size_t(y) * w + x] =
          Prim16s((dn[l] + 2 * dn[x] + dn[r]) - (up[l] + 2 * up[x] + up[r]));
    }
  }
}

void filters_xy(Plane& p) { p.run(prim_sobel_x_border_8u16s, prim_sobel_y_border_8u16s); }

void BM_SobelXY(benchmark::State& state) {
  Plane p = make_plane(int(state.range(0)), int(state.range(1)));
  sobel_bench::time_pair(state, p, prim_sobel_x_border_8u16s, prim_sobel_y_border_8u16s);
}

void BM_SobelXYReference(benchmark::State& state) {
  Plane p = make_plane(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    reference_xy(p, p.dx.data(), p.dy.data());
    benchmark::DoNotOptimize(p.dx.data());
    benchmark::DoNotOptimize(p.dy.data());
    benchmark::ClobberMemory();
  }
  sobel_bench::set_rate(state, p.w, p.h);
}

#define PLANE_SIZES Args({640, 480})->Args({1920, 1080})->Args({4000, 3000})->Args({6000, 4000})
BENCHMARK(BM_SobelXY)->PLANE_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SobelXYReference)->PLANE_SIZES->Unit(benchmark::kMillisecond);

// The filters must agree with the reference, or the comparison means nothing.
bool outputs_agree() {
  Plane p = make_plane(257, 131);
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
  sobel_bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\ndispatch level %d; megapixels per second, x and y together:\n",
              prim_dispatch_get_slot());
  for (const auto& [name, rate] : reporter.rates) {
    if (name.rfind("BM_SobelXY/", 0) != 0) continue;
    const std::string ref = "BM_SobelXYReference/" + name.substr(std::string("BM_SobelXY/").size());
    auto it = reporter.rates.find(ref);
    if (it == reporter.rates.end()) {
      std::printf("  %-24s %8.1f\n", name.c_str(), rate);
      continue;
    }
    std::printf("  %-24s %8.1f   reference %8.1f   ratio %.2fx\n", name.c_str(), rate, it->second,
                rate / it->second);
  }
  sobel_bench::print_peak_memory();
  benchmark::Shutdown();
  return 0;
}
