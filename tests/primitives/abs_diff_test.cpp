// Absolute difference: checks, extremes, and every level against the plain
// formula for widths 1 to 200 at every misalignment, next to guard pages.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "edge_levels.h"
#include "prim_guarded.h"
#include "prim.h"

namespace {

using prim_test::GuardedImage;
using Placement = prim_test::GuardedBuffer::Placement;
using edge_test::kAbsDiff;
using edge_test::level_runs_here;

// Fills destinations before a call, so that a byte the function should have left alone, or failed
// to write, shows up.
constexpr uint8_t kPad = 0xC3;

// Lists the levels this processor can execute; the tests loop over this list because calling
// another level would stop the program on an illegal instruction.
std::vector<int> levels_here() {
  std::vector<int> out;
  for (int k = 0; k < 5; ++k)
    if (level_runs_here(k)) out.push_back(k);
  return out;
}

// Rows with two faults at once, such as a null pointer with width 0, fix the order of the checks:
// pointers, then size, then steps.
TEST(AbsDiff, ChecksInOrderAndWriteNothing) {
  struct Check {
    const char* name;
    bool null1, null2, nullDst;
    int w, h, s1, s2, sd;
    PrimStatus want;
  };
  const Check checks[] = {
      {"null src1", true, false, false, 4, 2, 4, 4, 4, prim_err_null_ptr},
      {"null src2", false, true, false, 4, 2, 4, 4, 4, prim_err_null_ptr},
      {"null dst", false, false, true, 4, 2, 4, 4, 4, prim_err_null_ptr},
      {"null before size", false, false, true, 0, 2, 4, 4, 4, prim_err_null_ptr},
      {"width 0", false, false, false, 0, 2, 4, 4, 4, prim_err_size},
      {"height 0", false, false, false, 4, 0, 4, 4, 4, prim_err_size},
      {"size before step", false, false, false, 4, -1, 1, 1, 1, prim_err_size},
      {"src1 step one short", false, false, false, 4, 2, 3, 4, 4, prim_err_step},
      {"src2 step one short", false, false, false, 4, 2, 4, 3, 4, prim_err_step},
      {"dst step one short", false, false, false, 4, 2, 4, 4, 3, prim_err_step},
      {"steps equal to the width", false, false, false, 4, 2, 4, 4, 4, prim_ok},
  };
  for (const Check& c : checks)
    for (int level : levels_here()) {
      SCOPED_TRACE(std::string(c.name) + " at level " + std::to_string(level));
      // Fresh buffers for each call. The 4 by 2 region with step 4 covers the first 8 of 32 bytes,
      // so the other 24 must stay untouched even on success.
      std::vector<uint8_t> a(32, 200), b(32, 50), d(32, kPad);
      EXPECT_EQ(kAbsDiff[level](c.null1 ? nullptr : a.data(), c.s1, c.null2 ? nullptr : b.data(),
                                c.s2, c.nullDst ? nullptr : d.data(), c.sd, PrimSize{c.w, c.h}),
                c.want);
      std::vector<uint8_t> want(32, kPad);
      // The difference of 200 and 50 is 150; in the refused cases all 32 bytes must still be
      // padding.
      if (c.want == prim_ok) std::fill(want.begin(), want.begin() + 8, uint8_t{150});
      EXPECT_EQ(d, want);
    }
}

// Both orders are needed: a saturating subtraction done in one direction only would give 0 instead
// of 255 for one of them.
TEST(AbsDiff, ExtremesInEitherOrder) {
  const int w = 100;
  std::vector<uint8_t> zeros(w, 0), full(w, 255), same(w), out(w);
  // The cast wraps modulo 256, so the values are scattered: index 7 gives 259, stored as 3.
  for (int i = 0; i < w; ++i) same[i] = static_cast<uint8_t>(i * 37);
  for (int level : levels_here()) {
    SCOPED_TRACE(level);
    ASSERT_EQ(kAbsDiff[level](zeros.data(), w, full.data(), w, out.data(), w, PrimSize{w, 1}), prim_ok);
    EXPECT_EQ(out, full);
    ASSERT_EQ(kAbsDiff[level](full.data(), w, zeros.data(), w, out.data(), w, PrimSize{w, 1}), prim_ok);
    EXPECT_EQ(out, full);
    ASSERT_EQ(kAbsDiff[level](same.data(), w, same.data(), w, out.data(), w, PrimSize{w, 1}), prim_ok);
    EXPECT_EQ(out, zeros);
  }
}

// A two-row image whose first byte has the given address offset modulo 64 and
// whose last byte touches a guard page; the step makes both hold.
int step_for(int w, int offset) { return w + ((64 - (offset + 2 * w) % 64) % 64); }

// step_for pads the step so that the image's end falls on a multiple of 64, as a page boundary
// does. For width 10 and offset 3, 3 + 20 = 23 leaves 41 to add and the step is 51; the end is
// then 3 + 51 + 10 = 64. If the sum is already a multiple of 64, the step equals the width.
struct Plane {
  GuardedImage mem;
  Plane(int w, int offset) : mem(w, 2, step_for(w, offset), 0, Placement::end) {}
  int step() const { return mem.step(); }
  uint8_t* at(int y) { return mem.row(y); }
};

TEST(AbsDiff, EveryLevelMatchesAtEveryWidthAndMisalignment) {
  std::mt19937 rng(4242);
  std::uniform_int_distribution<int> byte(0, 255);
  const std::vector<int> levels = levels_here();
  for (int w = 1; w <= 200; ++w)
    for (int off = 0; off < 64; ++off) {
      // dst and src2 take other offsets, so pointers misalign differently.
      Plane a(w, off), b(w, (off * 7 + 3) % 64), d(w, (off * 13 + 5) % 64);
      // Confirms that the step arithmetic really produced the misalignment this round is meant to
      // test.
      ASSERT_EQ(reinterpret_cast<uintptr_t>(a.at(0)) % 64, static_cast<uintptr_t>(off));
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < w; ++x) {
          a.at(y)[x] = static_cast<uint8_t>(byte(rng));
          b.at(y)[x] = static_cast<uint8_t>(byte(rng));
        }
      // The plain formula is worked out once per image, with rows packed, and serves all levels.
      std::vector<uint8_t> want;
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < w; ++x) {
          // Both bytes are promoted to int, so the difference can be negative without wrapping.
          const int v = a.at(y)[x] - b.at(y)[x];
          want.push_back(static_cast<uint8_t>(v < 0 ? -v : v));
        }
      for (int level : levels) {
        // Without this refill, a level that writes nothing would pass on the result of the level
        // before it.
        for (int y = 0; y < 2; ++y) std::memset(d.at(y), kPad, static_cast<size_t>(w));
        ASSERT_EQ(kAbsDiff[level](a.at(0), a.step(), b.at(0), b.step(), d.at(0), d.step(),
                                  PrimSize{w, 2}),
                  prim_ok);
        std::vector<uint8_t> got(d.at(0), d.at(0) + w);
        got.insert(got.end(), d.at(1), d.at(1) + w);
        ASSERT_EQ(got, want) << "width " << w << " offset " << off << " level " << level;
        // Comparing got covers only the pixels; the canaries reveal writes beside them.
        ASSERT_TRUE(d.mem.canaries_intact()) << "width " << w << " offset " << off << " level " << level;
        ASSERT_TRUE(a.mem.canaries_intact() && b.mem.canaries_intact());
      }
    }
}

TEST(AbsDiff, AlignedRowsAndSteps) {
  // All three pointers and steps multiples of 16: the aligned path of level 0.
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int w : {1, 15, 16, 31, 32, 33, 64, 100, 200}) {
    // Rounds the width up to 16 and adds 16 more, so each row has at least 16 bytes of padding:
    // width 1 and width 16 both give 32, width 33 gives 64.
    const int step = (w + 15) / 16 * 16 + 16;
    const int h = 5;
    // The 64 spare bytes per image more than cover the up to 63 bytes lost when base is moved to
    // an aligned address.
    std::vector<uint8_t> storage(3 * (static_cast<size_t>(step) * h + 64));
    uint8_t* base = storage.data() + (64 - reinterpret_cast<uintptr_t>(storage.data()) % 64) % 64;
    uint8_t* a = base;
    // The step is a multiple of 16, so b and d inherit 16-byte alignment from base.
    uint8_t* b = a + step * h;
    uint8_t* d = b + step * h;
    for (int i = 0; i < step * h; ++i) a[i] = static_cast<uint8_t>(byte(rng)), b[i] = static_cast<uint8_t>(byte(rng));
    for (int level : levels_here()) {
      std::memset(d, kPad, static_cast<size_t>(step) * h);
      ASSERT_EQ(kAbsDiff[level](a, step, b, step, d, step, PrimSize{w, h}), prim_ok);
      // Runs over the full step and not just the width: past the width the padding value must
      // still be there.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < step; ++x) {
          const int i = y * step + x;
          const int v = a[i] - b[i];
          ASSERT_EQ(d[i], x < w ? static_cast<uint8_t>(v < 0 ? -v : v) : kPad)
              << "width " << w << " level " << level << " at " << x << "," << y;
        }
    }
  }
}

TEST(AbsDiff, DispatcherRunsTheChosenLevel) {
  // The pairs cover both orders at the extremes, equal values, and 128 against 129, where treating
  // bytes as signed would matter.
  const uint8_t a[5] = {0, 10, 255, 7, 128};
  const uint8_t b[5] = {255, 3, 0, 7, 129};
  uint8_t d[5] = {};
  // Goes through the public entry point. The result is the same whichever level is chosen, so the
  // check holds on each processor.
  ASSERT_EQ(prim_abs_diff_8u(a, 5, b, 5, d, 5, PrimSize{5, 1}), prim_ok);
  const uint8_t want[5] = {255, 7, 255, 0, 1};
  EXPECT_EQ(std::memcmp(d, want, 5), 0);
}

}  // namespace
