// Canny edge detector: argument checks, the behaviours at the thresholds and
// plateaus, the work-buffer size, and agreement of every level with a
// whole-image reference.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "edge_levels.h"
#include "edge_reference.h"
#include "prim_guarded.h"
#include "prim.h"

namespace {

using prim_test::GuardedBuffer;
using prim_test::GuardedImage;
using Placement = prim_test::GuardedBuffer::Placement;
using edge_test::kCanny;
using edge_test::kCannySize;
using edge_test::level_runs_here;
using edge_test::reference_canny;

constexpr uint8_t kJunk = 0x3C;  // region bytes before a call, which it must overwrite
constexpr uint8_t kPad = 0x5D;   // outside the region in the plain vectors of the check table

// Derivative images, output and work buffer in guarded memory, each ending
// at an inaccessible page; the bytes around them and between the output rows
// are canaries.
struct CannyCall {
  int w, h;
  // The steps are kept beside the buffers because set, run and reference all find their rows with
  // them.
  int dxStep, dyStep, dstStep;  // bytes
  GuardedBuffer dx, dy;
  GuardedImage dst;
  GuardedBuffer work;

  // The last derivative row is allocated without step padding, so that the buffer ends with its
  // final pixel. With width 4, height 3 and step 14 that is 28 + 8 = 36 bytes, and reading one
  // element further hits the inaccessible page.
  CannyCall(int w_, int h_, int dxStep_, int dyStep_, int dstStep_, int32_t workBytes)
      : w(w_), h(h_), dxStep(dxStep_), dyStep(dyStep_), dstStep(dstStep_),
        dx(static_cast<size_t>(dxStep_) * (h_ - 1) + 2 * static_cast<size_t>(w_), 0, Placement::end),
        dy(static_cast<size_t>(dyStep_) * (h_ - 1) + 2 * static_cast<size_t>(w_), 0, Placement::end),
        dst(w_, h_, dstStep_, 0, Placement::end),
        work(static_cast<size_t>(workBytes), 0, Placement::end) {
    // Starting from zero lets a test set only the cells that matter.
    std::memset(dx.data(), 0, dx.size());
    std::memset(dy.data(), 0, dy.size());
    // The work buffer starts with arbitrary contents, so a kernel that expects it zeroed gives a
    // wrong map.
    prim_test::fill_pattern(work.span(), static_cast<uint32_t>(workBytes));
  }

  // dx and dy images may start at any even address; go through memcpy.
  void set(int y, int x, int16_t gx, int16_t gy) {
    std::memcpy(dx.data() + static_cast<size_t>(y) * dxStep + 2 * static_cast<size_t>(x), &gx, 2);
    std::memcpy(dy.data() + static_cast<size_t>(y) * dyStep + 2 * static_cast<size_t>(x), &gy, 2);
  }

  PrimStatus run(edge_test::CannyFn fn, float low, float high) {
    // Refilled on each run because one object serves several levels; otherwise an old map could
    // hide pixels that were not written. The work buffer is left as the previous run left it.
    for (int y = 0; y < h; ++y) std::memset(dst.row(y), kJunk, static_cast<size_t>(w));
    const PrimStatus st = fn(reinterpret_cast<const Prim16s*>(dx.data()), dxStep,
                             reinterpret_cast<const Prim16s*>(dy.data()), dyStep, dst.data(),
                             dstStep, PrimSize{w, h}, low, high, work.data());
    // These are EXPECT checks, so the status still reaches the caller, which decides whether to go
    // on.
    EXPECT_TRUE(dst.canaries_intact()) << "written outside the output region";
    EXPECT_TRUE(work.canaries_intact()) << "written outside the work buffer";
    EXPECT_TRUE(dx.canaries_intact() && dy.canaries_intact()) << "derivatives touched";
    return st;
  }

  // The output region, rows packed.
  std::vector<uint8_t> region() {
    std::vector<uint8_t> out;
    for (int y = 0; y < h; ++y) out.insert(out.end(), dst.row(y), dst.row(y) + w);
    return out;
  }

  std::vector<uint8_t> reference(float low, float high) {
    // Packed copies keep the reference free of step and alignment handling.
    std::vector<int16_t> px(static_cast<size_t>(w) * h), py(px.size());
    for (int y = 0; y < h; ++y) {
      std::memcpy(&px[static_cast<size_t>(y) * w], dx.data() + static_cast<size_t>(y) * dxStep,
                  2 * static_cast<size_t>(w));
      std::memcpy(&py[static_cast<size_t>(y) * w], dy.data() + static_cast<size_t>(y) * dyStep,
                  2 * static_cast<size_t>(w));
    }
    // Both packed images have a step of w here, counted in elements and not in bytes as in the
    // kernels.
    return reference_canny(px.data(), w, py.data(), w, w, h, low, high);
  }
};

int32_t buffer_size(int w, int h) {
  // The size comes from the public function, so the guarded work buffer is exactly as large as a
  // caller would make it.
  int32_t size = 0;
  EXPECT_EQ(prim_canny_buffer_size(PrimSize{w, h}, &size), prim_ok);
  return size;
}

std::vector<int> levels_here() {
  std::vector<int> out;
  for (int k = 0; k < 5; ++k)
    if (level_runs_here(k)) out.push_back(k);
  return out;
}

// Small pictures given as text: each cell "gx,gy" or "." for zero.
struct MapCase {
  const char* name;
  int w, h;
  // Cells left out count as zero, since CannyCall clears the derivatives; the all-zero case gives
  // no rows at all.
  std::vector<std::vector<std::pair<int, int>>> grad;  // [y][x] = {dx, dy}
  float low, high;
  std::vector<std::string> expected;  // '#' edge, '.' none
};

// The magnitude is |dx| + |dy|, and both thresholds must be exceeded, not just met. The pair {5,
// 3} has magnitude 8: an edge with high 7.5, none with high 8. Beside a strong pixel and with low
// 4, magnitude 5 joins the edge and 4 does not. On a horizontal or vertical plateau the first
// pixel wins the tie, while on a diagonal a tie removes both.
std::vector<MapCase> map_cases() {
  const std::pair<int, int> o{0, 0};
  return {
      {"1x1 above high is an edge", 1, 1, {{{5, 3}}}, 2.0f, 7.5f, {"#"}},
      {"1x1 equal to high is no edge", 1, 1, {{{5, 3}}}, 2.0f, 8.0f, {"."}},
      {"1x1 low equal to high, candidate is strong", 1, 1, {{{5, 3}}}, 7.0f, 7.0f, {"#"}},
      {"1x1 equal to low is no candidate", 1, 1, {{{5, 3}}}, 8.0f, 8.0f, {"."}},
      {"low 0 passes magnitude 1", 1, 1, {{{0, 1}}}, 0.0f, 0.0f, {"#"}},
      {"weak equal to low beside a strong pixel stays 0", 3, 3,
       {{o, o, o}, {o, {0, 20}, {0, 4}}, {o, o, o}}, 4.0f, 10.0f, {"...", ".#.", "..."}},
      {"weak just above low beside a strong pixel is an edge", 3, 3,
       {{o, o, o}, {o, {0, 20}, {0, 5}}, {o, o, o}}, 4.0f, 10.0f, {"...", ".##", "..."}},
      {"weak equal to high is a candidate, not strong", 2, 1, {{{0, 10}, {0, 20}}}, 4.0f, 10.0f,
       {"##"}},
      {"horizontal plateau keeps the left pixel", 4, 1, {{o, {9, 0}, {9, 0}, o}}, 1.0f, 5.0f,
       {".#.."}},
      {"vertical plateau keeps the upper pixel", 1, 4, {{o}, {{0, 9}}, {{0, 9}}, {o}}, 1.0f, 5.0f,
       {".", "#", ".", "."}},
      {"diagonal plateau keeps neither", 3, 3,
       {{{6, 6}, o, o}, {o, {6, 6}, o}, {o, o, {6, 6}}}, 1.0f, 5.0f, {"...", "...", "..."}},
      {"anti-diagonal plateau keeps neither", 3, 3,
       {{o, o, {6, -6}}, {o, {6, -6}, o}, {{6, -6}, o, o}}, 1.0f, 5.0f, {"...", "...", "..."}},
      {"border pixels compare with zero outside", 3, 1, {{{0, 9}, o, {9, 0}}}, 1.0f, 5.0f, {"#.#"}},
      {"weak touching a strong pixel at a corner is an edge", 3, 3,
       {{{20, 0}, o, o}, {o, {6, 0}, o}, {o, o, o}}, 4.0f, 10.0f, {"#..", ".#.", "..."}},
      {"edge grows through a chain of corner contacts", 4, 4,
       {{{20, 0}, o, o, o}, {o, {6, 0}, o, o}, {o, o, {6, 0}, o}, {o, o, o, {6, 0}}}, 4.0f, 10.0f,
       {"#...", ".#..", "..#.", "...#"}},
      {"weak chain without a strong pixel stays 0", 4, 3,
       {{{6, 0}, o, {6, 0}, o}, {o, {6, 0}, o, {6, 0}}, {o, o, o, o}}, 4.0f, 10.0f,
       {"....", "....", "...."}},
      {"all-zero derivatives", 5, 4, {}, 0.0f, 0.0f, {".....", ".....", ".....", "....."}},
      {"extreme derivatives", 2, 1, {{{-32768, -32768}, {-32768, 32767}}}, 100.0f, 200.0f, {"##"}},
  };
}

TEST(Canny, EdgeCasesAtEveryLevel) {
  for (const MapCase& c : map_cases()) {
    for (int level : levels_here()) {
      SCOPED_TRACE(std::string(c.name) + " at level " + std::to_string(level));
      // The three steps differ on purpose: dx has six bytes of row padding, dy has none, and dst
      // has three, so mixing up two steps moves pixels to wrong places.
      CannyCall call(c.w, c.h, 2 * c.w + 6, 2 * c.w, c.w + 3, buffer_size(c.w, c.h));
      for (size_t y = 0; y < c.grad.size(); ++y)
        for (size_t x = 0; x < c.grad[y].size(); ++x)
          call.set(static_cast<int>(y), static_cast<int>(x),
                   static_cast<int16_t>(c.grad[y][x].first), static_cast<int16_t>(c.grad[y][x].second));
      ASSERT_EQ(call.run(kCanny[level], c.low, c.high), prim_ok);
      const std::vector<uint8_t> got = call.region();
      std::string text;
      for (int y = 0; y < c.h; ++y) {
        // The map may hold only 0 and 255. Another value prints as a question mark, which no
        // expected text contains.
        for (int x = 0; x < c.w; ++x) text += got[static_cast<size_t>(y) * c.w + x] == 255 ? '#' : (got[static_cast<size_t>(y) * c.w + x] == 0 ? '.' : '?');
        text += '\n';
      }
      std::string want;
      for (const std::string& row : c.expected) want += row + '\n';
      EXPECT_EQ(text, want);
      // Holds the reference to the same hand-written maps; the random tests rely on it as their
      // only source of truth.
      EXPECT_EQ(got, call.reference(c.low, c.high)) << "reference disagrees with the table";
    }
  }
}

TEST(Canny, ChecksInOrderAndWriteNothing) {
  // Comparisons with NaN are false, so the tests for a negative low and for low above high both
  // let it through.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Check {
    const char* name;
    bool nullDx, nullDy, nullDst, nullBuf;
    int w, h, dxStep, dyStep, dstStep;
    float low, high;
    PrimStatus want;
  };
  // Several rows break two rules and so fix the order: pointers, size, short step, odd step,
  // thresholds. A dx step of 7 for width 4 is both short and odd and must be reported as short.
  // Negative zero is not less than zero, so it passes.
  const Check checks[] = {
      {"null dx", true, false, false, false, 4, 3, 8, 8, 4, 1, 2, prim_err_null_ptr},
      {"null dy", false, true, false, false, 4, 3, 8, 8, 4, 1, 2, prim_err_null_ptr},
      {"null dst", false, false, true, false, 4, 3, 8, 8, 4, 1, 2, prim_err_null_ptr},
      {"null buffer", false, false, false, true, 4, 3, 8, 8, 4, 1, 2, prim_err_null_ptr},
      {"null before size", true, false, false, false, 0, 3, 8, 8, 4, 1, 2, prim_err_null_ptr},
      {"width 0", false, false, false, false, 0, 3, 8, 8, 4, 1, 2, prim_err_size},
      {"height 0", false, false, false, false, 4, 0, 8, 8, 4, 1, 2, prim_err_size},
      {"negative width", false, false, false, false, -4, 3, 8, 8, 4, 1, 2, prim_err_size},
      {"size before step", false, false, false, false, 0, 3, 1, 1, 0, 1, 2, prim_err_size},
      {"dx step one short, odd", false, false, false, false, 4, 3, 7, 8, 4, 1, 2, prim_err_step},
      {"dy step short", false, false, false, false, 4, 3, 8, 6, 4, 1, 2, prim_err_step},
      {"dst step short", false, false, false, false, 4, 3, 8, 8, 3, 1, 2, prim_err_step},
      {"step before threshold", false, false, false, false, 4, 3, 8, 8, 3, -1, 2, prim_err_step},
      {"odd dx step", false, false, false, false, 4, 3, 9, 8, 4, 1, 2, prim_err_odd_step},
      {"odd dy step", false, false, false, false, 4, 3, 8, 11, 4, 1, 2, prim_err_odd_step},
      {"odd step before threshold", false, false, false, false, 4, 3, 9, 8, 4, -1, 2, prim_err_odd_step},
      {"negative low", false, false, false, false, 4, 3, 8, 8, 4, -0.5f, 2, prim_err_threshold},
      {"low above high", false, false, false, false, 4, 3, 8, 8, 4, 3, 2, prim_err_threshold},
      {"low of -0.0 passes", false, false, false, false, 4, 3, 8, 8, 4, -0.0f, 2, prim_ok},
      {"NaN low passes", false, false, false, false, 4, 3, 8, 8, 4, nan, 2, prim_ok},
      {"NaN high passes", false, false, false, false, 4, 3, 8, 8, 4, 1, nan, prim_ok},
  };
  for (const Check& c : checks) {
    for (int level : levels_here()) {
      SCOPED_TRACE(std::string(c.name) + " at level " + std::to_string(level));
      std::vector<int16_t> dx(64, 300), dy(64, -200);
      // A 4 by 3 region needs 64 + 5 * 30 + 160 = 374 bytes of work space, so 4096 is ample for
      // the rows that succeed.
      std::vector<uint8_t> dst(64, kPad), buf(4096, 0x5A);
      const PrimStatus got = kCanny[level](
          c.nullDx ? nullptr : dx.data(), c.dxStep, c.nullDy ? nullptr : dy.data(), c.dyStep,
          c.nullDst ? nullptr : dst.data(), c.dstStep, PrimSize{c.w, c.h}, c.low, c.high,
          c.nullBuf ? nullptr : buf.data());
      EXPECT_EQ(got, c.want);
      if (c.want != prim_ok) {
        // A refused call must leave both the output and the work buffer as they were.
        EXPECT_EQ(dst, std::vector<uint8_t>(64, kPad));
        EXPECT_EQ(buf, std::vector<uint8_t>(4096, 0x5A));
      }
      // A NaN threshold passes no magnitude: the map comes out empty.
      if (std::isnan(c.low) || std::isnan(c.high)) {
        // With width 4, step 4 and three rows, the region is exactly the first 12 bytes. They must
        // change from the padding value to 0, which shows that the call really ran.
        EXPECT_EQ(std::vector<uint8_t>(dst.begin(), dst.begin() + 12), std::vector<uint8_t>(12, 0));
      }
    }
  }
}

// The expected size, worked out in 64 bits so that it can pass the 32-bit limit. The product d
// counts the picture with a border one cell wide: 1 by 1 gives 9 cells and 16 + 45 + 160 = 221
// bytes. Once a side exceeds 65532, a cell costs 9 bytes instead of 5.
int64_t formula(int64_t w, int64_t h) {
  const int64_t d = (w + 2) * (h + 2);
  return 16 * w + ((w > 65532 || h > 65532) ? 9 : 5) * d + 160;
}

TEST(Canny, BufferSizeAtEveryLevel) {
  struct SizeCase {
    int w, h;
    PrimStatus want;
    int64_t size;
  };
  // Pairs of rows sit on each side of a limit. 65533 by 3637 needs 2147385473 bytes and still fits
  // in 32 bits; one more row adds 589815 and does not. For squares under the 5-byte rule the last
  // size that fits is 20720.
  const SizeCase cases[] = {
      {1, 1, prim_ok, 16 + 5 * 9 + 160},
      {6000, 4000, prim_ok, formula(6000, 4000)},
      {65532, 1, prim_ok, 16 * 65532 + 5 * 65534 * 3 + 160},
      {65533, 1, prim_ok, 16 * 65533 + 9 * 65535 * 3 + 160},
      {1, 65532, prim_ok, 16 + 5 * 3 * 65534 + 160},
      {1, 65533, prim_ok, 16 + 9 * 3 * 65535 + 160},
      {65533, 3637, prim_ok, formula(65533, 3637)},
      // The first sizes past 32 bits are refused instead of wrapping.
      {65533, 3638, prim_err_size, 0},
      {20720, 20720, prim_ok, formula(20720, 20720)},
      {20721, 20721, prim_err_size, 0},
      {INT32_MAX, INT32_MAX, prim_err_size, 0},
      {INT32_MAX, 1, prim_err_size, 0},
      {1, INT32_MAX, prim_err_size, 0},
      {0, 5, prim_err_size, 0},
      {5, -1, prim_err_size, 0},
  };
  for (const SizeCase& c : cases) {
    if (c.want == prim_ok) {
      ASSERT_LE(c.size, INT32_MAX);
      EXPECT_GT(c.size, static_cast<int64_t>(c.w) * c.h);
    } else if (c.w > 0 && c.h > 0 && c.w < INT32_MAX) {
      ASSERT_GT(formula(c.w, c.h), INT32_MAX);
    }
    for (int level = 0; level < 5; ++level) {  // plain integer code: runs at every level
      if (!level_runs_here(level)) continue;
      SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at level " + std::to_string(level));
      // An arbitrary start value: it must still be there after a refusal, so a caller's variable
      // is written only on success.
      int32_t size = -77;
      EXPECT_EQ(kCannySize[level](PrimSize{c.w, c.h}, &size), c.want);
      EXPECT_EQ(size, c.want == prim_ok ? c.size : -77);
    }
  }
  for (int level : levels_here()) EXPECT_EQ(kCannySize[level](PrimSize{1, 1}, nullptr), prim_err_null_ptr);
  // Pointer and size are both wrong here, and the pointer is reported.
  EXPECT_EQ(kCannySize[0](PrimSize{0, 0}, nullptr), prim_err_null_ptr);
}

TEST(Canny, RefusesRegionWhoseBufferSizeDoesNotFit) {
  std::vector<int16_t> dx(16), dy(16);
  std::vector<uint8_t> dst(16, kPad), buf(64, 0x5A);
  for (int level : levels_here()) {
    // The steps are exactly wide enough and the thresholds valid, so only the work-buffer size,
    // too large for 32 bits, can cause the refusal. The arrays are tiny, so the kernel has to
    // decide before it touches any pixel.
    EXPECT_EQ(kCanny[level](dx.data(), 2 * 65533, dy.data(), 2 * 65533, dst.data(), 65533,
                            PrimSize{65533, 3638}, 1, 2, buf.data()),
              prim_err_size);
    EXPECT_EQ(dst, std::vector<uint8_t>(16, kPad));
    EXPECT_EQ(buf, std::vector<uint8_t>(64, 0x5A));
  }
}

// Fills the derivatives from one of several value distributions.
void fill_random(CannyCall& call, std::mt19937& rng, int mode) {
  // Each mode draws from its own range; small has magnitudes of at most 6, so equal neighbours are
  // common and the tie rules are used all the time.
  std::uniform_int_distribution<int> small(-3, 3);
  std::uniform_int_distribution<int> mid(-300, 300);
  std::uniform_int_distribution<int> full(-32768, 32767);
  std::uniform_int_distribution<int> pick(0, 9);
  for (int y = 0; y < call.h; ++y)
    for (int x = 0; x < call.w; ++x) {
      int gx = 0, gy = 0;
      switch (mode) {
        case 0: gx = small(rng), gy = small(rng); break;   // plateaus everywhere
        case 1: gx = mid(rng), gy = mid(rng); break;
        case 2: gx = full(rng), gy = full(rng); break;
        default:  // sparse, with the extremes
          // About three pixels in ten get a gradient and the rest stay zero. In those, each
          // component has one chance in ten of being -32768, whose absolute value does not fit in
          // 16 bits.
          if (pick(rng) < 3) {
            gx = pick(rng) == 0 ? -32768 : mid(rng);
            gy = pick(rng) == 0 ? -32768 : mid(rng);
          }
      }
      call.set(y, x, static_cast<int16_t>(gx), static_cast<int16_t>(gy));
    }
}

void thresholds(std::mt19937& rng, int mode, float& low, float& high) {
  // The scale follows the magnitudes that fill_random makes in the same mode: up to 6 in mode 0,
  // up to 65536 in mode 2, and about 600 in the others. Thresholds far outside that range would
  // give empty or full maps that test little.
  const float scale = mode == 0 ? 6.0f : mode == 2 ? 65536.0f : 600.0f;
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  // Low stays within 0.6 of the scale and high adds at most another half, so low never exceeds
  // high. In mode 0 that means low up to 3.6 and high up to 6.6.
  low = u(rng) * scale * 0.6f;
  high = low + u(rng) * scale * 0.5f;
  const int pick = static_cast<int>(u(rng) * 4);
  // Magnitudes are whole numbers, so only whole thresholds can equal one and test the strict
  // comparison.
  if (pick == 0) low = std::floor(low), high = std::floor(high);  // ties with magnitudes
  // With equal thresholds no weak pixels are left: whatever passes low also passes high.
  if (pick == 1) high = low;
}

void compare_levels_with_reference(int w, int h, std::mt19937& rng, int mode) {
  std::uniform_int_distribution<int> extra(0, 9);
  // Twice a random number keeps the derivative steps even, as the kernels require; the output step
  // may be odd.
  const int dxStep = 2 * w + 2 * extra(rng);
  const int dyStep = 2 * w + 2 * extra(rng);
  const int dstStep = w + extra(rng);
  float low, high;
  thresholds(rng, mode, low, high);
  CannyCall call(w, h, dxStep, dyStep, dstStep, buffer_size(w, h));
  fill_random(call, rng, mode);
  // Computed once before the loop. The kernels must not change the derivatives, which run checks
  // only through the canaries around them.
  const std::vector<uint8_t> want = call.reference(low, high);
  for (int level : levels_here()) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " mode " + std::to_string(mode) +
                 " low " + std::to_string(low) + " high " + std::to_string(high) + " level " +
                 std::to_string(level));
    ASSERT_EQ(call.run(kCanny[level], low, high), prim_ok);
    // An ASSERT, so that the first level that differs ends this comparison instead of filling the
    // log with further maps.
    ASSERT_EQ(call.region(), want);
  }
}

TEST(Canny, EveryLevelMatchesReferenceOnRandomDerivatives) {
  // The fixed seed gives the same pictures on each run with the same library. One generator feeds
  // all cases, so adding or moving one changes the data of those after it.
  std::mt19937 rng(20261231);
  // The small sizes try each width up to 21 with each height up to 13, where borders and leftover
  // pixels at row ends make up much of the picture.
  for (int h = 1; h <= 13; ++h)
    for (int w = 1; w <= 21; ++w)
      for (int mode = 0; mode < 4; ++mode) compare_levels_with_reference(w, h, rng, mode);
  // The larger pictures add long rows, tall columns and odd sizes, each in all four modes.
  const int larger[][2] = {{31, 29}, {64, 64}, {100, 37}, {257, 3}, {3, 257}, {333, 121}};
  for (const auto& s : larger)
    for (int mode = 0; mode < 4; ++mode) compare_levels_with_reference(s[0], s[1], rng, mode);
}

TEST(Canny, WideStackEntriesGiveTheSameMap) {
  std::mt19937 rng(7);
  // The first size is the widest that still uses 5 bytes per cell; the other two exceed 65532 in
  // width and in height, so the larger layout is reached through either side.
  const int sizes[][2] = {{65532, 2}, {65533, 2}, {3, 65533}};
  for (const auto& s : sizes) compare_levels_with_reference(s[0], s[1], rng, 1);
}

TEST(Canny, DispatcherRunsTheChosenLevel) {
  std::mt19937 rng(99);
  // The steps are 94, 96 and 50 bytes for a width of 47, so dx rows are packed while dy and the
  // output have padding.
  CannyCall a(47, 23, 94, 96, 50, buffer_size(47, 23));
  fill_random(a, rng, 1);
  ASSERT_EQ(a.run(prim_canny_16s8u, 40.0f, 200.0f), prim_ok);
  EXPECT_EQ(a.region(), a.reference(40.0f, 200.0f));
}

}  // namespace

namespace {

// Says which copies this machine cannot run, instead of passing them silently.
TEST(EdgeLevels, ReportsLevelsThisProcessorLacks) {
  // The other tests quietly leave out levels the processor cannot run, so this one collects their
  // numbers to make the gap visible.
  std::string missing;
  for (int level = 0; level < 5; ++level)
    if (!level_runs_here(level)) {
      missing += ' ';
      missing += std::to_string(level);
    }
  // Reported as skipped and not failed, because the gap comes from the machine; with all five
  // levels available the test simply passes.
  if (!missing.empty())
    GTEST_SKIP() << "edge kernels of level(s)" << missing
                 << " are compiled but not run: the processor lacks their instructions";
}

}  // namespace
