// Fill and statistics kernels on a 24-megapixel plane: the search's call
// pattern (min/max of every 8x8 block, mean of every 4x4 block) and
// whole-plane throughput, per level, each against a plain scalar reference
// run right after each kernel pass (counter x_scalar: reference time over
// kernel time).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "image_stats_levels.h"
#include "prim.h"
#include "set_8u_levels.h"

namespace {

// Rows are packed, so kW is also the byte step passed to every kernel. Both sides divide evenly by
// 8 and 4, and the block loops cover the whole plane.
constexpr int32_t kW = 6000;
constexpr int32_t kH = 4000;

// A photo-like plane: smooth gradients plus noise, inside 16..235 so that the
// min/max scan cannot stop early.
const std::vector<Prim8u> &plane()
{
  // Built once on first use and then shared read-only by the benchmarks. The seed is fixed, so
  // every level sees the same pixels.
  static const std::vector<Prim8u> p = [] {
    std::vector<Prim8u> v(size_t{kW} * kH);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(-12, 12);
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        // The gradients add at most 149 and 29, so values run from 28 to 230 and the clamp is only
        // a guard. The pixel at (3000, 2000) gets 40 + 75 + 15 = 130, give or take 12.
        int val = 40 + (x * 150) / kW + (y * 30) / kH + noise(rng);
        v[size_t(y) * kW + size_t(x)] = static_cast<Prim8u>(val < 16 ? 16 : (val > 235 ? 235 : val));
      }
    return v;
  }();
  return p;
}

bool level_runs_here(int k)
{
  // Fills in the processor data that the queries below read.
  __builtin_cpu_init();
  switch (k) {
    case 0: return true;
    case 1: return __builtin_cpu_supports("sse4.2");
    case 2: return __builtin_cpu_supports("avx");
    case 3:
      // Every listed extension must be present, as a kernel of this level may use any of them.
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("fma");
    default:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
  }
}

// Runs the kernel pass as the timed iteration and the reference pass right
// after it, so that both see the same machine load; x_scalar is the
// reference's total time over the kernel's.
void run_against_reference(benchmark::State &state, const std::function<void()> &kernel,
                           const std::function<void()> &reference)
{
  // Sums over all iterations, so the counters below are ratios of totals and not averages of
  // single ratios.
  double kernelSeconds = 0, referenceSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    kernel();
    const auto t1 = std::chrono::steady_clock::now();
    reference();
    const auto t2 = std::chrono::steady_clock::now();
    const double k = std::chrono::duration<double>(t1 - t0).count();
    // Only the kernel's time is reported to the library, which needs UseManualTime at
    // registration. The reference pass still lengthens the run but does not show in its time.
    state.SetIterationTime(k);
    kernelSeconds += k;
    referenceSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  // With 24 megapixels per pass, 10 iterations in 0.1 s of kernel time give 2400.
  state.counters["Mpx_per_s"] = double(kW) * kH * 1e-6 * double(state.iterations()) / kernelSeconds;
  // A kernel pass of 2 ms against a reference pass of 30 ms gives 15; below 1 the kernel is the
  // slower one.
  state.counters["x_scalar"] = referenceSeconds / kernelSeconds;
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  // ru_maxrss is in KiB on Linux and is the high-water mark of the whole process, so it never
  // falls from one benchmark to the next.
  state.counters["peak_MiB"] = double(ru.ru_maxrss) / 1024.0;
}

// ---- scalar references ----------------------------------------------------

// Keeps the references from being inlined or specialised into the loops that time them
// (clang has no noipa; noinline is its nearest).
#if defined(__clang__)
#define PQ_BENCH_OPAQUE __attribute__((noinline))
#else
#define PQ_BENCH_OPAQUE __attribute__((noipa))
#endif

PQ_BENCH_OPAQUE void ref_min_max(const Prim8u *p, int32_t step, int32_t w, int32_t h, Prim8u *mn, Prim8u *mx)
{
  // Starting from the opposite ends of the range lets the first pixel replace both. An empty area
  // would return 255 and 0.
  Prim8u a = 255, b = 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // The row offset is computed in 64 bits, so y * step cannot overflow int32_t on larger
      // planes.
      const Prim8u v = p[int64_t{y} * step + x];
      a = v < a ? v : a;
      b = v > b ? v : b;
    }
  *mn = a;
  *mx = b;
}

PQ_BENCH_OPAQUE double ref_mean(const Prim8u *p, int32_t step, int32_t w, int32_t h)
{
  // A plane of 24 million pixels can add up to 6.12e9, more than 32 bits hold.
  uint64_t s = 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) s += p[int64_t{y} * step + x];
  return double(s) / (double(w) * h);
}

// One pass makes 750 * 500 = 375,000 calls, the same blocks in the same order as the kernel pass
// it is compared with.
void ref_blocks_min_max()
{
  const Prim8u *p = plane().data();
  for (int32_t by = 0; by + 8 <= kH; by += 8)
    for (int32_t bx = 0; bx + 8 <= kW; bx += 8) {
      Prim8u mn, mx;
      ref_min_max(p + int64_t{by} * kW + bx, kW, 8, 8, &mn, &mx);
      benchmark::DoNotOptimize(mn);
      benchmark::DoNotOptimize(mx);
    }
}

// One pass makes 1500 * 1000 = 1,500,000 calls on 16 pixels each, so the cost of the call itself
// weighs heavily here.
void ref_blocks_mean()
{
  const Prim8u *p = plane().data();
  for (int32_t by = 0; by + 4 <= kH; by += 4)
    for (int32_t bx = 0; bx + 4 <= kW; bx += 4) {
      double m = ref_mean(p + int64_t{by} * kW + bx, kW, 4, 4);
      benchmark::DoNotOptimize(m);
    }
}

// ---- the level table --------------------------------------------------------

struct Level {
  // The types are taken from the level 0 functions, so a level whose signature differs fails to
  // compile in the table.
  decltype(&prim_set_8u_s0) set;
  decltype(&prim_count_in_range_8u_s0) count;
  decltype(&prim_min_max_8u_s0) minMax;
  decltype(&prim_sum_8u_s0) sum;
  decltype(&prim_mean_8u_s0) mean;
  decltype(&prim_max_every_8u_inplace_s0) maxEvery;
};

// Pastes the level number onto each name. The initializers are positional and must follow the
// order of Level's members.
#define PQ_LEVEL_ROW(k)                                                                                 \
  Level{prim_set_8u_s##k, prim_count_in_range_8u_s##k, prim_min_max_8u_s##k, prim_sum_8u_s##k,          \
        prim_mean_8u_s##k, prim_max_every_8u_inplace_s##k}
const Level kLevels[5] = {PQ_LEVEL_ROW(0), PQ_LEVEL_ROW(1), PQ_LEVEL_ROW(2), PQ_LEVEL_ROW(3), PQ_LEVEL_ROW(4)};
#undef PQ_LEVEL_ROW

// Level -1 is the public dispatcher (the process's own level).
bool skip_level(benchmark::State &state, int k)
{
  // -1 is never skipped, but it is no index into kLevels either; a benchmark registered with it
  // has to handle it itself.
  if (k >= 0 && !level_runs_here(k)) {
    state.SkipWithError("level not available on this processor");
    return true;
  }
  return false;
}

void BM_Blocks8x8MinMax(benchmark::State &state)
{
  const int k = int(state.range(0));
  if (skip_level(state, k)) return;
  // The function is chosen once, outside the timed pass. With -1 the calls go through the public
  // entry, so the difference from the same level called directly is the cost of dispatch.
  const auto fn = k < 0 ? prim_min_max_8u : kLevels[k].minMax;
  const Prim8u *p = plane().data();
  run_against_reference(
      state,
      [&] {
    for (int32_t by = 0; by + 8 <= kH; by += 8)
      for (int32_t bx = 0; bx + 8 <= kW; bx += 8) {
        Prim8u mn, mx;
        fn(p + int64_t{by} * kW + bx, kW, {8, 8}, &mn, &mx);
        // Marks the results as used after each block, so that no call can be removed as dead.
        benchmark::DoNotOptimize(mn);
        benchmark::DoNotOptimize(mx);
      }
      },
      ref_blocks_min_max);
}

void BM_Blocks4x4Mean(benchmark::State &state)
{
  const int k = int(state.range(0));
  if (skip_level(state, k)) return;
  // As with the 8x8 blocks, -1 selects the public function and must not reach the table.
  const auto fn = k < 0 ? prim_mean_8u : kLevels[k].mean;
  const Prim8u *p = plane().data();
  run_against_reference(
      state,
      [&] {
    for (int32_t by = 0; by + 4 <= kH; by += 4)
      for (int32_t bx = 0; bx + 4 <= kW; bx += 4) {
        double m;
        fn(p + int64_t{by} * kW + bx, kW, {4, 4}, &m);
        benchmark::DoNotOptimize(m);
      }
      },
      ref_blocks_mean);
}

void BM_PlaneMinMax(benchmark::State &state)
{
  const int k = int(state.range(0));
  if (skip_level(state, k)) return;
  const Prim8u *p = plane().data();
  run_against_reference(
      state,
      [&] {
    Prim8u mn, mx;
    // Indexes the table directly, so this benchmark may only be registered with levels_only; -1
    // would read before the first row.
    kLevels[k].minMax(p, kW, {kW, kH}, &mn, &mx);
    benchmark::DoNotOptimize(mn);
    benchmark::DoNotOptimize(mx);
      },
      [p] {
    Prim8u mn, mx;
    ref_min_max(p, kW, kW, kH, &mn, &mx);
    benchmark::DoNotOptimize(mn);
    benchmark::DoNotOptimize(mx);
  });
}

void BM_PlaneSum(benchmark::State &state)
{
  const int k = int(state.range(0));
  if (skip_level(state, k)) return;
  const Prim8u *p = plane().data();
  run_against_reference(
      state,
      [&] {
    double s;
    kLevels[k].sum(p, kW, {kW, kH}, &s);
    benchmark::DoNotOptimize(s);
      },
      [p] {
    // The reference computes the mean, not the sum. The one extra division does not count against
    // 24 million additions.
    double m = ref_mean(p, kW, kW, kH);
    benchmark::DoNotOptimize(m);
  });
}

void BM_PlaneCountInRange(benchmark::State &state)
{
  const int k = int(state.range(0));
  if (skip_level(state, k)) return;
  const Prim8u *p = plane().data();
  run_against_reference(
      state,
      [&] {
    int32_t n;
    // The bounds are 0 and 100. Pixels are unsigned, so the reference only needs to test the upper
    // one.
    kLevels[k].count(p, kW, {kW, kH}, &n, 0, 100);
    benchmark::DoNotOptimize(n);
      },
      [p] {
    int32_t n = 0;
    for (size_t i = 0; i < size_t{kW} * kH; ++i) n += p[i] <= 100 ? 1 : 0;
    benchmark::DoNotOptimize(n);
  });
}

// One buffer serves both writing benchmarks. Nothing may rely on its contents from an earlier
// benchmark, which is why BM_PlaneMaxEvery fills it first.
std::vector<Prim8u> &scratch_plane()
{
  static std::vector<Prim8u> s(size_t{kW} * kH);
  return s;
}

void BM_PlaneMaxEvery(benchmark::State &state)
{
  const int k = int(state.range(0));
  if (skip_level(state, k)) return;
  const Prim8u *p = plane().data();
  std::vector<Prim8u> &d = scratch_plane();
  // 128 lies inside the picture's range, so some pixels win and others lose. After the first
  // kernel pass d already holds the maxima; later passes do the same loads, comparisons and stores
  // without changing a value.
  std::memset(d.data(), 128, d.size());
  run_against_reference(
      state,
      [&] {
    kLevels[k].maxEvery(p, kW, d.data(), kW, {kW, kH});
    benchmark::ClobberMemory();
      },
      [p, &d] {
    for (size_t i = 0; i < d.size(); ++i) d[i] = p[i] > d[i] ? p[i] : d[i];
    benchmark::ClobberMemory();
  });
}

void BM_PlaneSet(benchmark::State &state)
{
  const int k = int(state.range(0));
  if (skip_level(state, k)) return;
  std::vector<Prim8u> &d = scratch_plane();
  run_against_reference(
      state,
      [&] {
    kLevels[k].set(0, d.data(), kW, {kW, kH});
    benchmark::ClobberMemory();
      },
      [&d] {
    // volatile forces one store per byte; otherwise the compiler could turn the loop into a memset
    // and the reference would no longer be a plain scalar loop.
    volatile Prim8u *q = d.data();
    for (size_t i = 0; i < d.size(); ++i) q[i] = 0;
  });
}

// For benchmarks that can handle -1: registers levels 0 to 4 and then the dispatcher.
void levels_and_dispatcher(benchmark::internal::Benchmark *b)
{
  b->ArgName("level");
  for (int k = 0; k <= 4; ++k) b->Arg(k);
  b->Arg(-1);
}

// For benchmarks that index kLevels without checking for -1.
void levels_only(benchmark::internal::Benchmark *b)
{
  b->ArgName("level");
  for (int k = 0; k <= 4; ++k) b->Arg(k);
}

// UseManualTime belongs to every registration here, because run_against_reference sets the
// iteration time itself. Without it the reported time would include the reference pass.
BENCHMARK(BM_Blocks8x8MinMax)->Apply(levels_and_dispatcher)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blocks4x4Mean)->Apply(levels_and_dispatcher)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaneMinMax)->Apply(levels_only)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaneSum)->Apply(levels_only)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaneCountInRange)->Apply(levels_only)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaneMaxEvery)->Apply(levels_only)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaneSet)->Apply(levels_only)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
