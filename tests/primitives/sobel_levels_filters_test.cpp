// Level-1 and level-2 Sobel filters, driver, statuses and sizes against level
// 0 and the model: border modes with every combination of sides in memory,
// both masks, regions from 1 x 1 through the strip cases, every even
// destination offset, source steps below and above 16 and negative, work
// buffers one byte past a 32-byte boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <tuple>
#include <vector>

#include <sys/mman.h>

#include "sobel_levels_support.h"

using namespace sobel_levels;
using sobel_test::Margins;
using sobel_test::SourceImage;

namespace {

// How the source step relates to the bytes a row needs: exactly as many, padded to at least 19, or
// 5 more with the rows stored bottom up.
enum class Step { tight, wide, negative };

std::vector<int> borders_of_mode(int mode) {
  if (mode == 240) return {240};
  std::vector<int> out;
  for (int sides = 0; sides < 16; ++sides) out.push_back(mode | (sides << 4));
  return out;
}

// Builds a random source whose readable margins follow the border code, so a side that is not in
// memory gets no spare pixels to read by mistake. guard_end chooses which end of the pixels lies
// against the guard.
SourceImage source(int w, int h, int mask, int border, Step step, std::mt19937& rng,
                   bool guard_end) {
  const Margins m = sobel_test::margins_of(border, mask == 33 ? 1 : 2);
  const int tight = m.left + w + m.right;
  // With 2 readable bytes on each side, a width of 3 gives a tight step of 7, a wide one of 19 and
  // a negative one of -12. Steps below 16 therefore come from narrow tight or negative sources,
  // never from wide ones.
  const int abs_step = step == Step::tight ? tight
                       : step == Step::wide ? std::max(tight, 16) + 3
                                            : tight + 5;
  return SourceImage(w, h, m, abs_step, step == Step::negative, rng, guard_end);
}

// Work buffer offsets in bytes: 1 and 33 both lie one past a multiple of 32, 0 lies on one and 17
// falls between two. The tests pick an entry from the region size or the loop index.
const int kBufOffsets[] = {1, 33, 0, 17};

class LevelFilters : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(LevelFilters, SmallRegionsMatchLevelZeroAndModel) {
  const auto [level, mask, mode] = GetParam();
  PRIM_SKIP_UNLESS_LEVEL(level);
  // Level, mask and mode occupy separate decimal digits, so no two instances share a random
  // sequence: level 2, mask 55 and mode 6 seed with 255006.
  std::mt19937 rng(level * 100000 + mask * 1000 + mode);
  for (int border : borders_of_mode(mode))
    for (int h = 1; h <= 9; ++h)
      for (int w = 1; w <= 9; ++w)
        for (Step step : {Step::tight, Step::wide, Step::negative}) {
          // Alternating the guard by the parity of w + h exercises both ends of the source without
          // doubling the number of cases.
          const SourceImage img = source(w, h, mask, border, step, rng, (w + h) % 2 == 0);
          // Outputs are 16 bits wide, so the destination offset is doubled to stay even, between 0
          // and 14. For w 2 and h 1 it is 2 * 5 = 10, and the work buffer offset is 17.
          const RunCase c{w, h, mask, border, static_cast<int>(rng() & 255),
                          2 * ((w + 3 * h) % 8), kBufOffsets[(w + h) % 4]};
          // Index 10 is the x filter's kernel and index 1 the y filter's; both run on the same
          // source and the same case.
          ASSERT_TRUE(check_run(level, 10, true, c, img));
          ASSERT_TRUE(check_run(level, 1, true, c, img));
        }
}

TEST_P(LevelFilters, LargerRegionsMatchLevelZeroAndModel) {
  const auto [level, mask, mode] = GetParam();
  PRIM_SKIP_UNLESS_LEVEL(level);
  std::mt19937 rng(level * 7 + mask * 3 + mode);
  const int sizes[][2] = {{37, 23}, {64, 9}, {9, 64}, {17, 5}, {5, 10},
                          {100, 41}, {250, 3}, {3, 250}, {4, 130}, {131, 4}};
  for (int border : borders_of_mode(mode))
    for (const auto& s : sizes)
      for (Step step : {Step::wide, Step::negative, Step::tight}) {
        const SourceImage img = source(s[0], s[1], mask, border, step, rng, s[0] % 2 == 0);
        // The side bits of border are multiples of 16 and vanish modulo 8, so only the mode nibble
        // shifts the destination: 37 x 23 with mode 3 gives 63 % 8 = 7, hence offset 14.
        const RunCase c{s[0], s[1], mask, border, static_cast<int>(rng() & 255),
                        2 * ((s[0] + s[1] + border) % 8), kBufOffsets[s[1] % 4]};
        ASSERT_TRUE(check_run(level, 10, true, c, img));
        ASSERT_TRUE(check_run(level, 1, true, c, img));
      }
}

INSTANTIATE_TEST_SUITE_P(LevelsMasksModes, LevelFilters,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::Values(33, 55),
                                            ::testing::Values(1, 3, 6, 240)),
                         [](const auto& info) {
                           return "level" + std::to_string(std::get<0>(info.param)) + "_mask" +
                                  std::to_string(std::get<1>(info.param)) + "_border" +
                                  std::to_string(std::get<2>(info.param));
                         });

class LevelDriver : public ::testing::TestWithParam<int> {};

// Every kernel index through the driver, not only the filters' 1 and 10.
TEST_P(LevelDriver, EveryKernelIndexMatchesLevelZeroAndModel) {
  // Eleven indices, two masks and 49 border codes with four draws each make 4312 runs, so sizes
  // are drawn at random instead of being swept.
  const int level = GetParam();
  PRIM_SKIP_UNLESS_LEVEL(level);
  std::mt19937 rng(level);
  for (int index = 0; index <= 10; ++index)
    for (int mask : {33, 55})
      for (int mode : {1, 3, 6, 240})
        for (int border : borders_of_mode(mode))
          for (int i = 0; i < 4; ++i) {
            // Sizes run from 1 to 20, which includes regions smaller than the mask, where opposite
            // borders meet in one output.
            const int w = 1 + static_cast<int>(rng() % 20), h = 1 + static_cast<int>(rng() % 20);
            // Draws 0 and 3 take the tight and negative steps, and the two in between the wide
            // one.
            const Step step = i == 0 ? Step::tight : i == 3 ? Step::negative : Step::wide;
            const SourceImage img = source(w, h, mask, border, step, rng, i % 2 == 0);
            const RunCase c{w, h, mask, border, static_cast<int>(rng() & 255),
                            2 * static_cast<int>(rng() % 8), kBufOffsets[i]};
            // The flag is false here because most of these indices have no filter of their own;
            // the tests that pass true use only 1 and 10.
            ASSERT_TRUE(check_run(level, index, false, c, img));
          }
}

// The interior's SIMD kernel at every even destination offset: the head is 0
// to 7 outputs and changes from row to row.
TEST_P(LevelDriver, EveryEvenDestinationOffset) {
  const int level = GetParam();
  PRIM_SKIP_UNLESS_LEVEL(level);
  std::mt19937 rng(level + 50);
  // A destination at offset 10 is 6 bytes, or three outputs, short of the next 16-byte boundary.
  // The border codes add different sets of sides: none, 5, 10 and all four.
  for (int offset = 0; offset < 16; offset += 2)
    for (int mask : {33, 55})
      for (int border : {1, 0x53, 0xA6, 240})
        for (int w : {13, 30}) {
          const SourceImage img = source(w, 7, mask, border, Step::wide, rng, offset % 4 == 0);
          const RunCase c{w, 7, mask, border, 200, offset, 1};
          ASSERT_TRUE(check_run(level, 10, true, c, img));
          ASSERT_TRUE(check_run(level, 1, true, c, img));
        }
}

// Nine rows of a 255 ramp on 0: 12240 magnitudes come out exact, not saturated.
TEST_P(LevelDriver, ExtremeValuesAreExact) {
  const int level = GetParam();
  PRIM_SKIP_UNLESS_LEVEL(level);
  std::mt19937 rng(3);
  for (int mask : {33, 55}) {
    // No margins are needed because border 1 has no side in memory, so whatever lies beyond the
    // region is made up from its own pixels.
    SourceImage img(40, 9, {}, 48, false, rng);
    // Rows 0 to 3 are 255 and the rest 0, an edge for the y derivative. The 5x5 weights on one
    // side of the centre add up to 3 * 16 = 48, and 48 * 255 = 12240; the 3x3 mask reaches 4 * 255
    // = 1020.
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 40; ++x) img.set(x, y, y < 4 ? 255 : 0);
    SourceImage cols(40, 9, {}, 48, false, rng);
    // The same step turned by 90 degrees, with the edge between columns 19 and 20, for the x
    // derivative.
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 40; ++x) cols.set(x, y, x < 20 ? 0 : 255);
    const RunCase c{40, 9, mask, 1, 0, 6, 1};
    // Each image goes to the kernel that differentiates across its edge; swapped, the results
    // would be zero throughout and prove nothing about large values.
    ASSERT_TRUE(check_run(level, 1, true, c, img));
    ASSERT_TRUE(check_run(level, 10, true, c, cols));
  }
}

// Rows more than 2 GiB apart: strips, column strips and both kernels (the
// SIMD one for a positive step, the plain one for a negative step with every
// side in memory) address every row in pointer-sized arithmetic. The mappings
// are sparse; only the touched pages take memory.
TEST_P(LevelDriver, RowsBeyondTwoGigabytes) {
  const int level = GetParam();
  PRIM_SKIP_UNLESS_LEVEL(level);
  // Owns one anonymous mapping and unmaps it on scope exit, which matters because the assertions
  // and the skip below return from the middle of the loop.
  struct Mapping {
    std::size_t len;
    void* p;
    // mmap reports failure as MAP_FAILED and not as a null pointer, so both the destructor and the
    // caller compare with that value. MAP_NORESERVE asks the kernel not to set swap aside for the
    // whole length.
    explicit Mapping(std::size_t n)
        : len(n), p(mmap(nullptr, n, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)) {}
    ~Mapping() {
      if (p != MAP_FAILED) munmap(p, len);
    }
    Prim8u* bytes() const { return static_cast<Prim8u*>(p); }
  };
  std::mt19937 rng(level + 31);
  const int w = 40;
  const LevelCopies& l = copies(level);
  for (int mask : {33, 55}) {
    const int r = mask == 33 ? 1 : 2;
    const int h = mask == 33 ? 3 : 5;
    // Two steps of 1100000000 or four of 550000000 both come to 2200000000, past 2147483648, while
    // a single step still fits the int32_t parameter.
    const std::ptrdiff_t big = mask == 33 ? 1100000000 : 550000000;  // (h - 1) * big > 2^31
    // Counts h - 1 + 2r steps from the first margin row to the last, plus one full row: 4400000042
    // bytes for the 3x3 mask. The cast makes the product 64 bits wide.
    const std::size_t span = static_cast<std::size_t>(h - 1 + 2 * r) * big + w + 2 * r;
    Mapping src(span), dst(static_cast<std::size_t>(h - 1) * big + 2 * w);
    // Too little address space is a property of the machine, not a failure of the filters, so the
    // test is skipped.
    if (src.p == MAP_FAILED || dst.p == MAP_FAILED) GTEST_SKIP() << "no room for sparse mappings";
    // Holds the same pixels at an ordinary step, so the model can compute the expected values
    // without touching the huge mapping.
    const SourceImage compact(w, h, Margins{r, r, r, r}, w + 2 * r, false, rng);
    for (int32_t step : {static_cast<int32_t>(big), static_cast<int32_t>(-big)}) {
      // Row k of the region (from -r) lies at origin + k * step.
      Prim8u* origin = src.bytes() + r + (step > 0 ? r * big : (h - 1 + r) * big);
      // Copies the region and its margins, from row -r to row h + r - 1. For a negative step the
      // origin sits h - 1 + r rows up, so the last margin row lands at the start of the mapping:
      // with h 3 and r 1, row 3 is at 3 * big - 3 * big.
      for (int k = -r; k < h + r; ++k)
        for (int x = -r; x < w + r; ++x)
          origin[static_cast<std::ptrdiff_t>(k) * step + x] = static_cast<Prim8u>(compact.at(x, k));
      for (int border : {1, 3, 6, 240}) {
        if (step < 0 && border != 240) continue;  // a negative step needs every side in memory
        for (int index : {1, 10}) {
          int32_t size = 0;
          // Each filter is given a buffer of exactly the size its own query reports, for source
          // type 1, destination type 7 and one channel.
          ASSERT_EQ((index == 10 ? l.qx : l.qy)({w, h}, mask, 1, 7, 1, &size), prim_ok);
          std::vector<Prim8u> buf(static_cast<std::size_t>(size));
          // The destination step stays positive even when the source step is negative, so output
          // row y is found at y * big in both cases.
          ASSERT_EQ((index == 10 ? l.fx : l.fy)(origin, step,
                                                reinterpret_cast<Prim16s*>(dst.bytes()),
                                                static_cast<int32_t>(big), {w, h}, mask, border, 9,
                                                buf.data()),
                    prim_ok);
          const auto want = sobel_test::model_filter(compact, index, mask, border, 9);
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
              int16_t v;
              // y * big is computed in ptrdiff_t because big has that type; in int, the last row's
              // offset would overflow.
              std::memcpy(&v, dst.bytes() + y * big + 2 * x, sizeof v);
              ASSERT_EQ(v, want[static_cast<std::size_t>(y) * w + x])
                  << "mask " << mask << " step " << step << " border " << border << " index "
                  << index << " (" << x << ", " << y << ")";
            }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelDriver, ::testing::Values(1, 2),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

// One call described by its arguments and the status it must return. Rows with several bad
// arguments fix the order of the checks: null pointers, size, odd destination step, mask, then
// border.
struct StatusCase {
  const char* what;
  bool null_src, null_dst, null_buf;
  int w, h, dst_step, mask, border;
  PrimStatus want;
};

// The accepted codes have a low nibble of 1, 3 or 6 with any sides, or are 240 itself. 0x14 fails
// on its nibble 4 although its side bit is legal, and 256 fails because its low byte is 0.
const StatusCase kStatuses[] = {
    {"null source", true, false, false, 8, 8, 16, 33, 1, prim_err_null_ptr},
    {"null destination", false, true, false, 8, 8, 16, 33, 1, prim_err_null_ptr},
    {"null buffer with border 240", false, false, true, 8, 8, 16, 33, 240, prim_err_null_ptr},
    {"null before size", true, false, false, 0, 0, 17, 44, 999, prim_err_null_ptr},
    {"width 0 and odd step", false, false, false, 0, 8, 17, 33, 1, prim_err_size},
    {"height -2", false, false, false, 8, -2, 16, 33, 1, prim_err_size},
    {"odd step and mask 44", false, false, false, 8, 8, 17, 44, 1, prim_err_odd_step},
    {"mask 44 and border 999", false, false, false, 8, 8, 16, 44, 999, prim_err_mask_size},
    {"border 0", false, false, false, 8, 8, 16, 33, 0, prim_err_border},
    {"border 2", false, false, false, 8, 8, 16, 33, 2, prim_err_border},
    {"border 4", false, false, false, 8, 8, 16, 55, 4, prim_err_border},
    {"border 5", false, false, false, 8, 8, 16, 33, 5, prim_err_border},
    {"border 7", false, false, false, 8, 8, 16, 33, 7, prim_err_border},
    {"border 0x14", false, false, false, 8, 8, 16, 33, 0x14, prim_err_border},
    {"border 0xF4", false, false, false, 8, 8, 16, 33, 0xF4, prim_err_border},
    {"border 0xFF", false, false, false, 8, 8, 16, 55, 0xFF, prim_err_border},
    {"border 256", false, false, false, 8, 8, 16, 33, 256, prim_err_border},
    {"border -1", false, false, false, 8, 8, 16, 33, -1, prim_err_border},
    {"border 240", false, false, false, 8, 8, 16, 33, 240, prim_ok},
    {"border 241", false, false, false, 8, 8, 16, 55, 241, prim_ok},
    {"border 1", false, false, false, 8, 8, 16, 33, 1, prim_ok},
    {"border 3", false, false, false, 8, 8, 16, 55, 3, prim_ok},
    {"border 6", false, false, false, 8, 8, 16, 33, 6, prim_ok},
    {"border 0x13", false, false, false, 8, 8, 16, 55, 0x13, prim_ok},
    {"border 0x56", false, false, false, 8, 8, 16, 33, 0x56, prim_ok},
};

// One table of statuses, equal at levels 0 to 2; a refused call touches
// neither the destination nor the work buffer.
TEST(LevelStatuses, FiltersCheckInOrderLikeLevelZero) {
  // The 8 x 8 region starts at row 2, column 2 of a 12 x 12 block, which leaves 2 readable pixels
  // on each side, enough for the 5x5 mask with any side in memory.
  std::vector<Prim8u> src(12 * 12, 7);
  for (int level = 0; level <= 2; ++level) {
    // Moves on to the next level instead of skipping, so that the levels the machine does support
    // are still checked.
    if (!prim_test::level_available(level)) continue;
    const LevelCopies& l = copies(level);
    for (const Filter f : {l.fx, l.fy})
      for (const StatusCase& c : kStatuses) {
        // Both buffers are refilled for each case, so a byte changed by an accepted call cannot be
        // blamed on a later refused one.
        std::vector<Prim8u> dst(8 * 1001 + 64, 0xEE), buf(4096, 0xEE);
        const PrimStatus st =
            f(c.null_src ? nullptr : src.data() + 2 * 12 + 2, 12,
              c.null_dst ? nullptr : reinterpret_cast<Prim16s*>(dst.data()), c.dst_step,
              {c.w, c.h}, c.mask, c.border, 0, c.null_buf ? nullptr : buf.data());
        EXPECT_EQ(st, c.want) << "level " << level << ": " << c.what;
        // An accepted call is expected to write, so the fill pattern is checked only after a
        // refusal.
        if (c.want != prim_ok) {
          EXPECT_TRUE(std::all_of(dst.begin(), dst.end(), [](Prim8u b) { return b == 0xEE; }))
              << "level " << level << ": " << c.what;
          EXPECT_TRUE(std::all_of(buf.begin(), buf.end(), [](Prim8u b) { return b == 0xEE; }))
              << "level " << level << ": " << c.what;
        }
      }
  }
}

// The x and y queries have separate expected statuses because they accept different types: 16-bit
// input (7, 7) is refused by x and sized by y. When both succeed, they share one size.
struct SizeCase {
  const char* what;
  int w, h, mask, src, dst, channels;
  bool null_size;
  PrimStatus want_x, want_y;
  int32_t size;  // when the query succeeds
};

// Rows with two faults again fix the order: size, then mask, then types, then channels. The x
// query also refuses the 16-bit types before it looks at a null size pointer. The largest size
// that fits, 2147483584, is 63 below INT32_MAX, and a width 32 greater is refused.
const SizeCase kSizes[] = {
    {"1x1 3x3", 1, 1, 33, 1, 7, 1, false, prim_ok, prim_ok, 64},
    {"640x480 3x3", 640, 480, 33, 1, 7, 1, false, prim_ok, prim_ok, 1984},
    {"640x480 5x5", 640, 480, 55, 1, 7, 1, false, prim_ok, prim_ok, 4544},
    {"3x3 5x5", 3, 3, 55, 1, 7, 1, false, prim_ok, prim_ok, 96},
    {"17x5 3x3", 17, 5, 33, 1, 7, 1, false, prim_ok, prim_ok, 96},
    {"100x1 5x5", 100, 1, 55, 1, 7, 1, false, prim_ok, prim_ok, 768},
    {"16-bit 640x480 3x3", 640, 480, 33, 7, 7, 1, false, prim_err_data_type, prim_ok, 13504},
    {"float 640x480 5x5", 640, 480, 55, 13, 13, 1, false, prim_ok, prim_ok, 46240},
    {"16-bit source, null size", 8, 8, 33, 7, 7, 1, true, prim_err_data_type, prim_err_null_ptr, 0},
    {"channels 3 and mask 44", 8, 8, 44, 1, 7, 3, false, prim_err_mask_size, prim_err_mask_size, 0},
    {"types (1, 13)", 8, 8, 33, 1, 13, 1, false, prim_err_data_type, prim_err_data_type, 0},
    {"types before channels", 8, 8, 33, 1, 1, 3, false, prim_err_data_type, prim_err_data_type, 0},
    {"channels 2", 8, 8, 55, 1, 7, 2, false, prim_err_channels, prim_err_channels, 0},
    {"width 0", 0, 8, 33, 1, 7, 1, false, prim_err_size, prim_err_size, 0},
    {"size before mask", 8, -1, 44, 1, 7, 1, false, prim_err_size, prim_err_size, 0},
    // Sizes that do not fit 32 bits are refused instead of wrapping.
    {"largest that fits", 715827840, 1, 33, 1, 7, 1, false, prim_ok, prim_ok, 2147483584},
    {"first that does not fit", 715827872, 1, 33, 1, 7, 1, false, prim_err_size, prim_err_size, 0},
    {"widest 5x5", 1, INT32_MAX, 55, 1, 7, 1, false, prim_err_size, prim_err_size, 0},
    {"float, both sides huge", INT32_MAX, INT32_MAX, 55, 13, 13, 1, false, prim_err_size,
     prim_err_size, 0},
    {"float, wide and short", 100000000, 3, 33, 13, 13, 1, false, prim_err_size, prim_err_size, 0},
};

TEST(LevelSizes, OneTableForLevelsZeroToTwo) {
  for (int level = 0; level <= 2; ++level) {
    if (!prim_test::level_available(level)) continue;
    const LevelCopies& l = copies(level);
    for (const SizeCase& c : kSizes) {
      const SizeQuery queries[] = {l.qx, l.qy, l.body};
      // The third query, body, is held to the y query's statuses, including its acceptance of
      // 16-bit sources.
      const PrimStatus wants[] = {c.want_x, c.want_y, c.want_y};
      for (int q = 0; q < 3; ++q) {
        // -77 is not a size a query could report, so finding it afterwards shows that a refused
        // query left the output alone.
        int32_t size = -77;
        EXPECT_EQ(queries[q]({c.w, c.h}, c.mask, c.src, c.dst, c.channels,
                             c.null_size ? nullptr : &size),
                  wants[q])
            << "level " << level << " query " << "xyb"[q] << ": " << c.what;
        // Checked after failures as well as successes; with a null size pointer the variable was
        // never passed, so it keeps -77.
        EXPECT_EQ(size, wants[q] == prim_ok ? c.size : -77)
            << "level " << level << " query " << "xyb"[q] << ": " << c.what;
      }
    }
  }
}

}  // namespace
