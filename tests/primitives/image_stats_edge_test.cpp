// Fill and statistics kernels: check orders, the documented edge cases and
// the fill's streaming decision, at every level that runs here and through
// the dispatchers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "image_stats_test_levels.h"
#include "fake_cpu.h"

namespace {

using namespace image_stats_test;

std::vector<Level> levels_with_dispatch()
{
  // The dispatcher row has k = -1 and null set and sum pointers, so callers must test for null
  // before using those two.
  std::vector<Level> out = runnable_levels();
  out.push_back(Level{-1, nullptr, prim_count_in_range_8u, prim_min_max_8u, nullptr, prim_mean_8u,
                      prim_max_every_8u_inplace});
  return out;
}

std::string name_of(const Level &l) { return l.k < 0 ? std::string("dispatcher") : "level " + std::to_string(l.k); }

// A failing call returns the first failed check's code and writes nothing.
TEST(ImageStatsChecks, FirstFailedCheckDecidesAndNothingIsWritten)
{
  Prim8u img[64];
  Prim8u dst[64];
  for (const Level &l : levels_with_dispatch()) {
    const std::string at = name_of(l);
    // The source holds its own index and the destination a constant, so a stray write to either
    // shows up in the byte checks after each call.
    std::iota(img, img + 64, Prim8u{0});
    std::memset(dst, 0xEE, sizeof dst);
    int32_t count = -99;
    Prim8u mn = 0xAB, mx = 0xCD;
    double sum = -99.0, mean = -99.0;

    // The lambdas capture the outputs by reference and must run within this pass of the level
    // loop. Outputs are not restored between cases, so one stray write is also reported by the
    // cases that follow.
    struct Case {
      const char *what;
      std::function<PrimStatus()> call;
      PrimStatus want;
    };
    // Many cases break two rules at once, and the expected code shows which is checked first. For
    // count, step 0 with width 0 gives the step error, and width 0 with range 7 to 3 gives the
    // size error, so the order is null, step, size, range. The maximum kernel differs: its size
    // check comes before its step check.
    std::vector<Case> cases = {
        {"count: null src and null count", [&] { return l.count(nullptr, 8, {8, 8}, nullptr, 0, 5); }, prim_err_null_ptr},
        {"count: null count, bad range", [&] { return l.count(img, 8, {8, 8}, nullptr, 7, 3); }, prim_err_null_ptr},
        {"count: step 0 with width 0", [&] { return l.count(img, 0, {0, 8}, &count, 0, 5); }, prim_err_step},
        {"count: negative step", [&] { return l.count(img, -8, {8, 8}, &count, 0, 5); }, prim_err_step},
        {"count: width 0", [&] { return l.count(img, 8, {0, 8}, &count, 7, 3); }, prim_err_size},
        {"count: height 0", [&] { return l.count(img, 8, {8, 0}, &count, 7, 3); }, prim_err_size},
        {"count: lower above upper", [&] { return l.count(img, 8, {8, 8}, &count, 7, 3); }, prim_err_range},
        {"min/max: null src", [&] { return l.minMax(nullptr, 8, {0, 8}, nullptr, nullptr); }, prim_err_null_ptr},
        {"min/max: null min", [&] { return l.minMax(img, 8, {0, 8}, nullptr, &mx); }, prim_err_null_ptr},
        {"min/max: null max", [&] { return l.minMax(img, 8, {0, 8}, &mn, nullptr); }, prim_err_null_ptr},
        {"min/max: width 0", [&] { return l.minMax(img, 8, {0, 8}, &mn, &mx); }, prim_err_size},
        {"min/max: height 0", [&] { return l.minMax(img, 8, {8, 0}, &mn, &mx); }, prim_err_size},
        {"mean: null mean before the source", [&] { return l.mean(nullptr, 8, {0, 8}, nullptr); }, prim_err_null_ptr},
        {"mean: null src", [&] { return l.mean(nullptr, 8, {8, 8}, &mean); }, prim_err_null_ptr},
        {"mean: width 0", [&] { return l.mean(img, 8, {0, 8}, &mean); }, prim_err_size},
        {"mean: height 0", [&] { return l.mean(img, 8, {8, 0}, &mean); }, prim_err_size},
        {"max: null src", [&] { return l.maxEvery(nullptr, 0, nullptr, 0, {0, 8}); }, prim_err_null_ptr},
        {"max: null srcDst", [&] { return l.maxEvery(img, 0, nullptr, 0, {0, 8}); }, prim_err_null_ptr},
        {"max: width 0 before the steps", [&] { return l.maxEvery(img, 0, dst, 0, {0, 8}); }, prim_err_size},
        {"max: height 0 before the steps", [&] { return l.maxEvery(img, -1, dst, -1, {8, 0}); }, prim_err_size},
        {"max: src step 0", [&] { return l.maxEvery(img, 0, dst, 0, {8, 8}); }, prim_err_step},
        {"max: srcDst step negative", [&] { return l.maxEvery(img, 8, dst, -8, {8, 8}); }, prim_err_step},
    };
    // One test covers both fill and sum, because the dispatcher row lacks both.
    if (l.set != nullptr) {
      cases.push_back({"set: null dst with width 0", [&] { return l.set(1, nullptr, 8, {0, 8}); }, prim_err_null_ptr});
      cases.push_back({"set: width 0", [&] { return l.set(1, dst, 8, {0, 8}); }, prim_err_size});
      cases.push_back({"set: height 0", [&] { return l.set(1, dst, 8, {8, -1}); }, prim_err_size});
      cases.push_back({"sum: null src", [&] { return l.sum(nullptr, 8, {0, 8}, nullptr); }, prim_err_null_ptr});
      cases.push_back({"sum: null sum", [&] { return l.sum(img, 8, {0, 8}, nullptr); }, prim_err_null_ptr});
      cases.push_back({"sum: width 0", [&] { return l.sum(img, 8, {0, 8}, &sum); }, prim_err_size});
      cases.push_back({"sum: height 0", [&] { return l.sum(img, 8, {8, 0}, &sum); }, prim_err_size});
    }
    for (const Case &c : cases) {
      EXPECT_EQ(c.call(), c.want) << at << ": " << c.what;
      EXPECT_EQ(count, -99) << at << ": " << c.what;
      EXPECT_EQ(mn, 0xAB) << at << ": " << c.what;
      EXPECT_EQ(mx, 0xCD) << at << ": " << c.what;
      EXPECT_EQ(sum, -99.0) << at << ": " << c.what;
      EXPECT_EQ(mean, -99.0) << at << ": " << c.what;
      for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(dst[i], 0xEE) << at << ": " << c.what;
        ASSERT_EQ(img[i], i) << at << ": " << c.what;
      }
    }
  }
}

TEST(ImageStatsEdges, OnePixel)
{
  for (const Level &l : runnable_levels()) {
    const std::string at = name_of(l);
    // The pixel under test sits between two others, so a fill that touches more than one byte
    // changes the 1 or the 3.
    Prim8u px[3] = {1, 200, 3};
    int32_t count = -1;
    // Both range ends are inclusive: 200 to 200 counts the pixel, while 0 to 199 just misses it.
    EXPECT_EQ(l.count(px + 1, 1, {1, 1}, &count, 200, 200), prim_ok);
    EXPECT_EQ(count, 1) << at;
    EXPECT_EQ(l.count(px + 1, 1, {1, 1}, &count, 0, 199), prim_ok);
    EXPECT_EQ(count, 0) << at;
    Prim8u mn = 0, mx = 0;
    EXPECT_EQ(l.minMax(px + 1, 1, {1, 1}, &mn, &mx), prim_ok);
    EXPECT_EQ(mn, 200) << at;
    EXPECT_EQ(mx, 200) << at;
    double sum = 0, mean = 0;
    EXPECT_EQ(l.sum(px + 1, 1, {1, 1}, &sum), prim_ok);
    EXPECT_EQ(l.mean(px + 1, 1, {1, 1}, &mean), prim_ok);
    EXPECT_EQ(sum, 200.0) << at;
    EXPECT_EQ(mean, 200.0) << at;
    // The fill comes last because it overwrites the 200 that the calls above read.
    EXPECT_EQ(l.set(9, px + 1, 1, {1, 1}), prim_ok);
    EXPECT_EQ(px[0], 1) << at;
    EXPECT_EQ(px[1], 9) << at;
    EXPECT_EQ(px[2], 3) << at;
  }
}

TEST(ImageStatsEdges, StepZeroRepeatsOneRowAndNegativeStepWalksUp)
{
  for (const Level &l : runnable_levels()) {
    const std::string at = name_of(l);
    std::vector<Prim8u> row = {10, 20, 30, 0, 250};
    double sum = 0;
    // Step 0 reads the same five pixels for each of the four rows: 10 + 20 + 30 + 0 + 250 = 310,
    // so the sum is 1240.
    EXPECT_EQ(l.sum(row.data(), 0, {5, 4}, &sum), prim_ok);
    EXPECT_EQ(sum, 4 * 310.0) << at;
    Prim8u mn = 1, mx = 1;
    EXPECT_EQ(l.minMax(row.data(), 0, {5, 3}, &mn, &mx), prim_ok);
    EXPECT_EQ(mn, 0) << at;
    EXPECT_EQ(mx, 250) << at;

    // Rows 0, 1, 2 at descending addresses.
    std::vector<Prim8u> img = {7, 8, 9, 4, 5, 6, 1, 2, 3};
    double mean = 0;
    // Starting at index 6 with step -3 and width 2, the rows are {1, 2}, {4, 5} and {7, 8}; the
    // mean is 27 / 6 = 4.5.
    EXPECT_EQ(l.mean(img.data() + 6, -3, {2, 3}, &mean), prim_ok);
    EXPECT_EQ(mean, (1 + 2 + 4 + 5 + 7 + 8) / 6.0) << at;
    // The third column, 9, 6 and 3, lies outside the width and must survive the fill.
    EXPECT_EQ(l.set(0, img.data() + 6, -3, {2, 3}), prim_ok);
    EXPECT_EQ(img, (std::vector<Prim8u>{0, 0, 9, 0, 0, 6, 0, 0, 3})) << at;
  }
}

TEST(ImageStatsEdges, DocumentedValues)
{
  std::vector<Prim8u> full(1920 * 1080, 255);
  // One extra byte per row keeps the rows from being contiguous. Read from offset 1, the region
  // ends exactly on the last byte of the buffer. Both layouts must give 1920 * 1080 * 255 =
  // 528,768,000.
  std::vector<Prim8u> windowed(1921 * 1080, 255);
  Prim8u ramp[16];
  std::iota(ramp, ramp + 16, Prim8u{0});
  for (const Level &l : runnable_levels()) {
    const std::string at = name_of(l);
    double sum = 0;
    EXPECT_EQ(l.sum(full.data(), 1920, {1920, 1080}, &sum), prim_ok);
    EXPECT_EQ(sum, 528768000.0) << at;
    EXPECT_EQ(l.sum(windowed.data() + 1, 1921, {1920, 1080}, &sum), prim_ok);
    EXPECT_EQ(sum, 528768000.0) << at;

    double mean = 0;
    // The values 0 to 15 add up to 120, and 120 / 16 = 7.5.
    EXPECT_EQ(l.mean(ramp, 4, {4, 4}, &mean), prim_ok);
    EXPECT_EQ(mean, 7.5) << at;
    mean = -1;
    EXPECT_EQ(l.mean(ramp, 4, {0, 4}, &mean), prim_err_size);
    EXPECT_EQ(mean, -1) << at;

    int32_t count = 0;
    EXPECT_EQ(l.count(full.data(), 1920, {1920, 1080}, &count, 0, 255), prim_ok);
    EXPECT_EQ(count, 1920 * 1080) << at;
    EXPECT_EQ(l.count(ramp, 4, {4, 4}, &count, 5, 5), prim_ok);
    EXPECT_EQ(count, 1) << at;

    Prim8u mn = 0, mx = 0;
    std::vector<Prim8u> extremes(4096, 128);
    // The extremes lie in different rows: index 3000 is row 46, column 56, and index 17 is in row
    // 0.
    extremes[3000] = 0;
    extremes[17] = 255;
    EXPECT_EQ(l.minMax(extremes.data(), 64, {64, 64}, &mn, &mx), prim_ok);
    EXPECT_EQ(mn, 0) << at;
    EXPECT_EQ(mx, 255) << at;
    std::vector<Prim8u> flat(4096, 77);
    EXPECT_EQ(l.minMax(flat.data(), 64, {64, 64}, &mn, &mx), prim_ok);
    EXPECT_EQ(mn, 77) << at;
    EXPECT_EQ(mx, 77) << at;

    std::vector<Prim8u> self(300);
    std::iota(self.begin(), self.end(), Prim8u{0});
    const std::vector<Prim8u> before = self;
    // Source and destination are the same memory here; the maximum of a value and itself must
    // leave the buffer unchanged.
    EXPECT_EQ(l.maxEvery(self.data(), 100, self.data(), 100, {100, 3}), prim_ok);
    EXPECT_EQ(self, before) << at;
  }
}

// Rows longer than the 16-bit lanes of levels 0 to 2 could count on their
// own (524,160 pixels) still count exactly.
TEST(ImageStatsEdges, CountOfVeryLongRowsDoesNotWrap)
{
  std::vector<Prim8u> row(600000, 7);
  // The odd value at the end lets both calls expect 599,999: the first skips pixel 0 and counts
  // everything else, the second reads the whole row but excludes the 9.
  row[599999] = 9;
  for (const Level &l : runnable_levels()) {
    int32_t count = 0;
    EXPECT_EQ(l.count(row.data() + 1, 600000, {599999, 1}, &count, 0, 255), prim_ok);
    EXPECT_EQ(count, 599999) << name_of(l);
    EXPECT_EQ(l.count(row.data(), 600000, {600000, 1}, &count, 7, 7), prim_ok);
    EXPECT_EQ(count, 599999) << name_of(l);
  }
}

// Runs one fill on a fresh runtime with a fake Intel processor whose largest
// cache has the given size, and tells whether the fill asked for it. The
// fill must still write exactly the region.
bool fill_asks_cache(const Level &l, int32_t width, int32_t height, int32_t step, uint32_t cacheBytes)
{
  prim_test::FakeCpu cpu("GenuineIntel", 4);
  // With 16 ways of 64-byte lines a set holds 1024 bytes, so cacheBytes / 1024 is the number of
  // sets; 1 MiB gives 1024.
  cpu.leaf1(0, prim_test::kEdxBase).cache4(0, 1, 16, 1, 64, cacheBytes / 1024);
  // Each call needs its own scope, since a cache answer kept from an earlier fill could hide the
  // query. Declared after cpu, the scope is also destroyed first, while the processor it points to
  // still exists.
  prim_test::FakeCpuScope scope(cpu);
  // The last row counts only its width, without padding. Widening before the multiplication keeps
  // large regions from overflowing 32 bits.
  const int64_t span = step == 0 ? width : int64_t{height - 1} * step + width;
  std::vector<Prim8u> buf(static_cast<size_t>(span) + 64, 0x11);
  EXPECT_EQ(l.set(0xC3, buf.data() + 32, step, {width, height}), prim_ok);
  for (int64_t i = 0; i < static_cast<int64_t>(buf.size()); ++i) {
    const int64_t off = i - 32;
    // With width 1024 and step 1032, offsets 1024 to 1031 are padding and must keep 0x11, as must
    // the 32 bytes on either side of the span. The step == 0 test comes first to avoid a division
    // by zero.
    const bool inRegion = off >= 0 && off < span && (step == 0 || off % step < width);
    if (buf[static_cast<size_t>(i)] != (inRegion ? 0xC3 : 0x11)) {
      ADD_FAILURE() << name_of(l) << " " << width << "x" << height << " step " << step << ": byte " << off;
      break;
    }
  }
  return cpu.queries(4) > 0;
}

TEST(FillStreaming, CacheIsAskedOnlyAboveTheLevelsThreshold)
{
  for (const Level &l : runnable_levels()) {
    // Levels 0 to 2 are tested at 1024 x 512 pixels, levels 3 and 4 at 3072 x 2048.
    const int64_t t = l.k <= 2 ? 524288 : 6291456;
    const int32_t side = l.k <= 2 ? 1024 : 3072;  // side x (t / side) = t pixels
    const int32_t rows = static_cast<int32_t>(t / side);
    // Exactly at the threshold: ordinary stores, no question asked.
    EXPECT_FALSE(fill_asks_cache(l, side, rows, side, 1u << 20)) << name_of(l);
    // The 8 padding bytes per row make the rows separate, yet the answer stays the same: the
    // threshold counts pixels written, not the memory spanned.
    EXPECT_FALSE(fill_asks_cache(l, side, rows, side + 8, 1u << 20)) << name_of(l);
    // One pixel more asks the cache, merged or row by row, whether the cache
    // is smaller (streams) or larger (ordinary stores) than the fill.
    EXPECT_TRUE(fill_asks_cache(l, static_cast<int32_t>(t + 1), 1, static_cast<int32_t>(t + 1), 1u << 20)) << name_of(l);
    // A 64 MiB cache is larger than either fill, so the question is expected even where the answer
    // rules streaming out.
    EXPECT_TRUE(fill_asks_cache(l, static_cast<int32_t>(t + 1), 1, static_cast<int32_t>(t + 1), 64u << 20)) << name_of(l);
    // Separate rows cannot exceed the threshold by a single pixel at this width, so a whole row is
    // added: 1024 x 513 = 525,312 for the lower levels.
    EXPECT_TRUE(fill_asks_cache(l, side, rows + 1, side + 8, 1u << 20)) << name_of(l);
  }
}

TEST(FillStreaming, WideRegionsStreamWithoutAskingAtLevelsThreeAndFour)
{
  // Width of 17 bits and height of 15: 32 bits together. With step 0 every
  // row is the same memory, so the fill touches one row of 65,536 bytes.
  for (const Level &l : runnable_levels()) {
    // The region counts 2^30 pixels, above the threshold of every level, so a missing query at
    // levels 3 and 4 cannot come from a fill that is too small.
    const bool asked = fill_asks_cache(l, 65536, 16384, 0, 1u << 20);
    EXPECT_EQ(asked, l.k <= 2) << name_of(l);
  }
}

}  // namespace
