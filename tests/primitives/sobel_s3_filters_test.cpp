// The level-3 Sobel filters against level 0 and the model: path thresholds,
// border rules with every combination of sides in memory, destination
// offsets, source steps, guard pages; argument checks and size queries.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "prim.h"
#include "prim_guarded.h"
#include "sobel_filter_check.h"
#include "sobel_s0.h"
#include "sobel_s3.h"
#include "sobel_s3_check.h"

using namespace sobel_test;

namespace {

// The low digit is the rule and the high digit has one bit per side held in memory, so rule 3
// expands to 0x03, 0x13, up to 0xF3. 240 has all four side bits and no rule; it is returned with
// the three values that add a rule to those bits.
std::vector<int> borders_of_rule(int rule) {
  if (rule == 240) return {240, 0xF1, 0xF3, 0xF6};
  std::vector<int> out;
  for (int sides = 0; sides < 16; ++sides) out.push_back(rule | (sides << 4));
  return out;
}

// The level check sits in SetUp, so it runs ahead of each test body that calls level-3 functions.
class SobelS3 : public ::testing::Test {
 protected:
  void SetUp() override { PRIM_SKIP_UNLESS_LEVEL(3); }
};

// Each side of the small-kernel threshold, for the two filters, every border.
TEST_F(SobelS3, PathThresholds) {
  std::mt19937 rng(17);
  for (int index : {1, 10})
    for (int rule : {1, 3, 6, 240})
      for (int border : borders_of_rule(rule)) {
        // The offset and the guard position share the parity of w + h: even sums put an even
        // offset with a source ending at the guard, odd sums an odd offset with one starting
        // there.
        for (int w : {15, 16, 17, 18, 33})
          for (int h : {1, 2, 3, 4})
            ASSERT_TRUE(check_s3({index, w, h, 33, border, int(rng() & 255), StepKind::tight,
                                  (w + h) % 32, (w + h) % 2 == 0},
                                 rng));
        // Here the pairing is reversed: w + 3 * h has the parity of w + h, so odd offsets now go
        // with a source that ends at the guard.
        for (int w : {19, 20, 21, 22, 37})
          for (int h : {3, 4, 5, 6, 7})
            ASSERT_TRUE(check_s3({index, w, h, 55, border, int(rng() & 255), StepKind::wide,
                                  (w + 3 * h) % 32, (w + h) % 2 != 0},
                                 rng));
      }
}

// Larger regions: every band, the interior call, the sides kernel with its
// block heads and tails, and negative source steps.
TEST_F(SobelS3, LargerRegions) {
  std::mt19937 rng(3);
  // {250, 3} and {23, 2} run with the 3x3 mask only, because the height test in the loop drops
  // them for 55.
  const int sizes[][2] = {{45, 9}, {64, 6}, {100, 13}, {131, 5}, {250, 3}, {48, 48}, {23, 2}};
  for (int index : {1, 10})
    for (int mask : {33, 55})
      for (int rule : {1, 3, 6, 240})
        for (int border : borders_of_rule(rule))
          for (const auto& s : sizes)
            for (StepKind step : {StepKind::tight, StepKind::wide, StepKind::negative}) {
              if (mask == 55 && s[1] < 5) continue;
              ASSERT_TRUE(check_s3({index, s[0], s[1], mask, border, int(rng() & 255), step,
                                    (s[0] + s[1]) % 32, s[0] % 2 == 0},
                                   rng));
            }
}

// A border value unlike the image on rows wider than the 32-byte constant block.
TEST_F(SobelS3, ConstantBorderOnWideRows) {
  std::mt19937 rng(6);
  for (int index : {1, 10})
    for (int mask : {33, 55})
      for (int w : {33, 47, 70, 129}) {
        // Border 6 carries no side flags, so the constant is used on all four sides. 0 and 255 are
        // the ends of the 8-bit range; 77 lies between them.
        for (int value : {0, 255, 77})
          ASSERT_TRUE(check_s3({index, w, 9, mask, 6, value, StepKind::tight, w % 32, true}, rng));
      }
}

// Mirror on an axis of one or two pixels: the second fold of the lower
// levels, also with the opposite side in memory.
TEST_F(SobelS3, MirrorOfOneAndTwoPixels) {
  std::mt19937 rng(2);
  for (int index : {1, 10})
    for (int mask : {33, 55})
      for (int border : borders_of_rule(3))
        for (int n : {1, 2, 3}) {
          // With a reach of two pixels, index -2 folds to 2. On three pixels that is the last one
          // and the work is done; on two it lies past the end and folds again, to 0. This call
          // shortens the rows and the next one the columns.
          ASSERT_TRUE(check_s3({index, n, 9, mask, border, 0, StepKind::tight, 0, true}, rng));
          ASSERT_TRUE(check_s3({index, 30, n, mask, border, 0, StepKind::wide, 2, false}, rng));
        }
}

// Every destination offset modulo 32 (odd ones included): the block heads of
// the interior and sides kernels and the single-pixel heads of the top and
// bottom kernels change, the output does not.
TEST_F(SobelS3, EveryDestinationOffset) {
  std::mt19937 rng(32);
  // Each offset modulo 32 comes up twice, for example 5 and 37. Both have the same parity, so both
  // get the same guard position.
  for (int offset = 0; offset < 64; ++offset)
    for (int index : {1, 10})
      for (int mask : {33, 55})
        for (int border : {1, 3, 6, 0xC3, 0x31, 240})
          ASSERT_TRUE(check_s3({index, 61, 7, mask, border, 200, StepKind::wide, offset,
                                offset % 2 == 0},
                               rng));
}

// Widths 17 to 20 with the source step equal to the width and the last row
// ending at a guard page: no kernel reads past the image. Also tight steps
// with every side in memory and negative steps, with the guard on either end.
TEST_F(SobelS3, NoReadPastTheImage) {
  std::mt19937 rng(20);
  for (int index : {1, 10})
    for (int mask : {33, 55}) {
      // These borders have no side flags, so the tight step equals w and the byte after the last
      // pixel of the last row is already in the guard page. The 2 * w argument is the destination
      // offset, not a step.
      for (int w = 17; w <= 24; ++w)
        for (int h : {2, 3, 5, 8})
          for (int border : {1, 3, 6})
            ASSERT_TRUE(check_s3({index, w, h, mask, border, 9, StepKind::tight, 2 * w, true}, rng));
      for (int w : {17, 18, 19, 20, 21, 40})
        for (bool end : {true, false}) {
          // With every side in memory the margins belong to the source, so the guard lies next to
          // the margin and not next to the region itself.
          ASSERT_TRUE(check_s3({index, w, 6, mask, 240, 0, StepKind::tight, 0, end}, rng));
          // 0x53 and 0xA6 have complementary side flags: each leaves one side column and one of
          // the top and bottom to the border rule, and between them each side is once in memory
          // and once not.
          for (int border : {1, 0x53, 0xA6, 240})
            ASSERT_TRUE(check_s3({index, w, 6, mask, border, 5, StepKind::negative, 4, end}, rng));
        }
    }
}

// The engine's call: 3x3, replicate, value 0, step = width, into 2 * width.
TEST_F(SobelS3, EngineCallMatchesLevelZero) {
  std::mt19937 rng(2026);
  for (const auto& [w, h] : {std::pair{640, 480}, std::pair{333, 217}, std::pair{17, 2}}) {
    const SourceImage img(w, h, {}, w, false, rng);
    // A destination step of 2 * w leaves no gap between rows, so each vector holds outputs only
    // and the two can be compared whole.
    std::vector<Prim16s> a(std::size_t(w) * h), b(a.size());
    int32_t size0 = 0;
    ASSERT_EQ(prim_sobel_x_buffer_size_s0({w, h}, 33, 1, 7, 1, &size0), prim_ok);
    // 32 bytes is the size that level 3's own query reports for this type pair at any width; level
    // 0 needs the size it was asked for above.
    std::vector<Prim8u> buf0(static_cast<std::size_t>(size0)), buf3(32);
    using F = PrimStatus (*)(const Prim8u*, int32_t, Prim16s*, int32_t, PrimSize, PrimMaskSize,
                             PrimBorderType, Prim8u, Prim8u*);
    // Level 3 comes first in each pair and level 0 second. One shared signature lets the loop pass
    // both the same arguments, apart from the output and the buffer.
    const F pairs[][2] = {{prim_sobel_x_border_8u16s_s3, prim_sobel_x_border_8u16s_s0},
                          {prim_sobel_y_border_8u16s_s3, prim_sobel_y_border_8u16s_s0}};
    for (const auto& p : pairs) {
      ASSERT_EQ(p[0](img.origin(), w, a.data(), 2 * w, {w, h}, 33, 1, 0, buf3.data()), prim_ok);
      ASSERT_EQ(p[1](img.origin(), w, b.data(), 2 * w, {w, h}, 33, 1, 0, buf0.data()), prim_ok);
      ASSERT_EQ(a, b) << w << "x" << h;
    }
  }
}

// A negative destination step writes the rows bottom up.
TEST_F(SobelS3, NegativeDestinationStep) {
  std::mt19937 rng(11);
  const int w = 45, h = 9;
  for (int mask : {33, 55})
    for (int border : {1, 3, 6, 0xC3}) {
      // The source step is negative as well, so source and destination both run backwards in
      // memory.
      const SourceImage img(w, h, margins_of(border, mask == 33 ? 1 : 2), w + 17, true, rng);
      Prim8u buf[32];
      std::vector<Prim16s> up(static_cast<std::size_t>(w) * h);
      // The pointer is the start of the last stored row, element 8 * 45 = 360, and the step is -90
      // bytes. Output row 0 lands there and row 8 at element 0, which is why the comparison reads
      // row h - 1 - y.
      ASSERT_EQ(prim_sobel_x_border_8u16s_s3(img.origin(), img.step(), up.data() + (h - 1) * w,
                                             -2 * w, {w, h}, mask, border, 50, buf),
                prim_ok);
      const auto want = model_filter(img, 10, mask, border, 50);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(up[static_cast<std::size_t>(h - 1 - y) * w + x], want[y * w + x])
              << x << "," << y;
    }
}

// Rows more than 2 GiB from the first one, through every band: addresses
// are computed in pointer-sized integers. Sparse mappings, few pages touched.
TEST_F(SobelS3, RowsBeyondTwoGigabytes) {
  // Owns one mapping and releases it in the destructor, so the early returns of GTEST_SKIP and of
  // a failed ASSERT do not leak it. MAP_NORESERVE asks for no swap reservation, and pages get
  // memory only when touched.
  struct Mapping {
    std::size_t len;
    void* p;
    explicit Mapping(std::size_t n)
        : len(n), p(mmap(nullptr, n, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)) {}
    ~Mapping() {
      if (p != MAP_FAILED) munmap(p, len);
    }
    Prim8u* bytes() const { return static_cast<Prim8u*>(p); }
  };
  std::mt19937 rng(31);
  const int w = 40;
  for (int mask : {33, 55}) {
    const int h = mask == 33 ? 3 : 5;
    // Both steps fit in 32 bits but the last row does not: 2 * 1100000000 and 4 * 550000000 are
    // each 2200000000, above 2147483648. The steps are even, as the destination needs.
    const int32_t step = mask == 33 ? 1100000000 : 550000000;  // (h - 1) * step > 2^31
    // The cast comes before the multiplication, which would overflow in int. The last row counts 2
    // * w bytes for 16-bit outputs; the source needs only w of them but uses the same span.
    const std::size_t span = static_cast<std::size_t>(h - 1) * step + 2 * w;
    Mapping src(span), dst(span);
    if (src.p == MAP_FAILED || dst.p == MAP_FAILED) GTEST_SKIP() << "no room for sparse mappings";
    // The model works on an ordinary small image; the loop below spreads the same pixels over the
    // sparse rows, so both sides filter equal input.
    SourceImage compact(w, h, {}, w, false, rng);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        src.bytes()[static_cast<std::size_t>(y) * step + x] = static_cast<Prim8u>(compact.at(x, y));
    Prim8u buf[32];
    for (int index : {1, 10}) {
      const auto f = index == 1 ? prim_sobel_y_border_8u16s_s3 : prim_sobel_x_border_8u16s_s3;
      // Border 3 without side flags keeps all reads inside the region. That matters because the
      // source starts at the first byte of its mapping, with no margin before it.
      ASSERT_EQ(f(src.bytes(), step, reinterpret_cast<Prim16s*>(dst.bytes()), step, {w, h}, mask,
                  3, 0, buf),
                prim_ok);
      const auto want = model_filter(compact, index, mask, 3, 0);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          int16_t v;
          // memcpy reads the 16-bit result out of the byte mapping without casting the pointer.
          std::memcpy(&v, dst.bytes() + static_cast<std::size_t>(y) * step + 2 * x, sizeof v);
          ASSERT_EQ(v, want[y * w + x]) << "mask " << mask << " (" << x << ", " << y << ")";
        }
    }
  }
}

// The work buffer is never read or written: one inside an inaccessible page
// would fault.
TEST_F(SobelS3, WorkBufferInAGuardPageIsNeverTouched) {
  const long page = sysconf(_SC_PAGESIZE);
  void* guard = mmap(nullptr, std::size_t(page), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(guard, MAP_FAILED);
  // The last 32 bytes of the page: a pointer that is not null, so it passes the argument check,
  // while any access through it faults.
  Prim8u* buffer = static_cast<Prim8u*>(guard) + page - 32;
  std::mt19937 rng(8);
  // The widths 5 and 40 lie below and above all those that PathThresholds uses, so small and large
  // regions are both covered.
  for (int mask : {33, 55})
    for (int border : {1, 3, 6, 0x36, 240})
      for (const auto& [w, h] : {std::pair{5, 4}, std::pair{40, 12}}) {
        const int r = mask == 33 ? 1 : 2;
        const SourceImage img(w, h, margins_of(border, r), w + 2 * r, false, rng);
        DestImage dst(w, h, 2 * w, 0);
        EXPECT_EQ(prim_sobel_x_border_8u16s_s3(img.origin(), img.step(), dst.data(), dst.step(),
                                               {w, h}, mask, border, 1, buffer),
                  prim_ok);
        EXPECT_EQ(prim_sobel_y_border_8u16s_s3(img.origin(), img.step(), dst.data(), dst.step(),
                                               {w, h}, mask, border, 1, buffer),
                  prim_ok);
      }
  // The loop uses EXPECT and not ASSERT, so a failed status does not return before the page is
  // unmapped.
  munmap(guard, std::size_t(page));
}

// Each null flag replaces one pointer with nullptr; the remaining fields go to the filter as they
// are. dst_step is in bytes.
struct CheckCase {
  const char* what;
  bool null_src, null_dst, null_buf;
  int w, h, dst_step, mask, border;
  PrimStatus want;
};

// Rows with several bad arguments fix the order of the checks: pointers, size, step, mask, border.
// "width 0" also has an odd step and mask 34 yet must report the size. A new row should keep every
// earlier argument valid, unless precedence is what it tests.
const CheckCase kChecks[] = {
    {"null source", true, false, false, 8, 8, 16, 33, 1, prim_err_null_ptr},
    {"null destination", false, true, false, 8, 8, 16, 33, 1, prim_err_null_ptr},
    {"null buffer", false, false, true, 8, 8, 16, 33, 240, prim_err_null_ptr},
    {"null source before size", true, false, false, 0, 8, 16, 33, 1, prim_err_null_ptr},
    {"width 0", false, false, false, 0, 8, 17, 34, 1, prim_err_size},
    {"height -1", false, false, false, 8, -1, 16, 33, 1, prim_err_size},
    {"odd step before mask", false, false, false, 8, 8, 17, 34, 1, prim_err_odd_step},
    {"mask 34 whatever the border", false, false, false, 8, 8, 16, 34, 0x100, prim_err_mask_size},
    {"border 0", false, false, false, 8, 8, 16, 33, 0, prim_err_border},
    {"border 2", false, false, false, 8, 8, 16, 55, 2, prim_err_border},
    {"border 4", false, false, false, 8, 8, 16, 33, 4, prim_err_border},
    {"border 0x10", false, false, false, 8, 8, 16, 33, 0x10, prim_err_border},
    {"border 0xF4", false, false, false, 8, 8, 16, 55, 0xF4, prim_err_border},
    {"border 256", false, false, false, 8, 8, 16, 33, 256, prim_err_border},
    {"border -1", false, false, false, 8, 8, 16, 55, -1, prim_err_border},
    {"border 240", false, false, false, 8, 8, 16, 33, 240, prim_ok},
    {"border 0xF1", false, false, false, 8, 8, 16, 55, 0xF1, prim_ok},
    {"border 0xF3", false, false, false, 8, 8, 16, 33, 0xF3, prim_ok},
    {"border 0xF6", false, false, false, 8, 8, 16, 55, 0xF6, prim_ok},
    {"border 0x31", false, false, false, 8, 8, 16, 33, 0x31, prim_ok},
    {"border 0xC6", false, false, false, 8, 8, 16, 55, 0xC6, prim_ok},
};

TEST_F(SobelS3, ChecksComeInOrderAndTouchNothing) {
  // An 8x8 region plus two pixels on each side makes 12x12. The region starts at 2 * 12 + 2 = 26,
  // so even border 240 with mask 55 reads only inside the vector.
  std::vector<Prim8u> src(12 * 12, 7);  // two pixels of memory on every side
  // Captures nothing, so it converts to the function pointer type Filter. Group 8 accepts both
  // masks, which the table needs because its valid rows use 33 and 55.
  auto group = [](const Prim8u* s, int32_t ss, Prim16s* d, int32_t ds, PrimSize roi,
                  PrimMaskSize mask, PrimBorderType border, Prim8u value, Prim8u* buf) {
    return prim_sobel_run_group_s3(8, s, ss, d, ds, roi, mask, border, value, buf);
  };
  const Filter filters[] = {prim_sobel_x_border_8u16s_s3, prim_sobel_y_border_8u16s_s3, group};
  for (const Filter f : filters)
    for (const CheckCase& c : kChecks) {
      std::vector<Prim8u> dst(8 * 1001 + 64, 0xEE), buf(64, 0xEE);
      const PrimStatus st =
          f(c.null_src ? nullptr : src.data() + 2 * 12 + 2, 12,
            c.null_dst ? nullptr : reinterpret_cast<Prim16s*>(dst.data()), c.dst_step, {c.w, c.h},
            c.mask, c.border, 0, c.null_buf ? nullptr : buf.data());
      EXPECT_EQ(st, c.want) << c.what;
      // The work buffer must stay as filled for accepted calls too. The destination is checked
      // only after a refusal, since an accepted call writes its results there.
      EXPECT_TRUE(std::all_of(buf.begin(), buf.end(), [](Prim8u b) { return b == 0xEE; })) << c.what;
      if (c.want != prim_ok) {
        EXPECT_TRUE(std::all_of(dst.begin(), dst.end(), [](Prim8u b) { return b == 0xEE; }))
            << c.what;
      }
    }
}

TEST_F(SobelS3, GroupSelectorRefusesWhatItLacks) {
  std::vector<Prim8u> src(40 * 10, 1), buf(32);
  std::vector<Prim16s> dst(40 * 10);
  // -1 and 11 lie outside the index range, and 6 and 7 are indices that level 3 has no group for.
  // The other arguments are valid, so the group alone causes the refusal.
  for (int g : {-1, 6, 7, 11})
    EXPECT_EQ(prim_sobel_run_group_s3(g, src.data(), 40, dst.data(), 80, {40, 10}, 33, 1, 0,
                                      buf.data()),
              prim_err_data_type)
        << g;
  // These groups have the 3x3 mask only, so 55 is refused as a mask although the filters accept
  // it.
  for (int g : {2, 3, 4, 5})
    EXPECT_EQ(prim_sobel_run_group_s3(g, src.data(), 40, dst.data(), 80, {40, 10}, 55, 1, 0,
                                      buf.data()),
              prim_err_mask_size)
        << g;
}

TEST_F(SobelS3, BufferSizes) {
  struct Row {
    int w, mask, src, dst, channels;
    PrimStatus want;
    int32_t size;
  };
  // The larger sizes are 4 * rows * W16 + 32, with W16 the width rounded up to 16 and rows 3 or 5.
  // Width 100 gives 112, so 4 * 3 * 112 + 32 = 1376 and 4 * 5 * 112 + 32 = 2272. Width 178956960
  // is already a multiple of 16 and gives 2147483552; the next multiple would need 2147483744,
  // above INT32_MAX.
  const Row rows[] = {
      {1, 33, 1, 7, 1, prim_ok, 32},         {100000, 55, 1, 7, 1, prim_ok, 32},
      {100, 33, 13, 13, 1, prim_ok, 1376},   {100, 55, 13, 13, 1, prim_ok, 2272},
      {1, 55, 13, 13, 1, prim_ok, 352},      {100, 33, 7, 7, 1, prim_ok, 1376},
      {1, 33, 1, 13, 1, prim_err_data_type, 0}, {5, 33, 1, 7, 3, prim_err_channels, 0},
      {5, 55, 13, 13, 0, prim_err_channels, 0}, {5, 34, 1, 7, 1, prim_err_mask_size, 0},
      // 4 * 3 * W16 + 32 passes 2^31 - 1 between these widths; no wrap-around.
      {178956960, 33, 13, 13, 1, prim_ok, 2147483552}, {178956976, 33, 13, 13, 1, prim_err_size, 0},
      {INT32_MAX, 55, 7, 7, 1, prim_err_size, 0},
  };
  for (const Row& r : rows) {
    // -77 is no valid size, so it shows whether a refused query left the result alone.
    int32_t size = -77;
    EXPECT_EQ(prim_sobel_y_buffer_size_s3({r.w, 3}, r.mask, r.src, r.dst, r.channels, &size), r.want)
        << r.w << " " << r.src << "," << r.dst;
    EXPECT_EQ(size, r.want == prim_ok ? r.size : -77) << r.w;
  }
  int32_t size = -77;
  // The x query refuses a 16-bit source first, even without a result pointer.
  EXPECT_EQ(prim_sobel_x_buffer_size_s3({5, 5}, 33, 7, 7, 1, nullptr), prim_err_data_type);
  // Width, mask and type are all wrong here, and the type is reported. With an accepted type, the
  // calls below report the size before the mask.
  EXPECT_EQ(prim_sobel_x_buffer_size_s3({0, 5}, 99, 7, 7, 1, &size), prim_err_data_type);
  EXPECT_EQ(prim_sobel_y_buffer_size_s3({5, 5}, 33, 7, 7, 1, nullptr), prim_err_null_ptr);
  EXPECT_EQ(prim_sobel_x_buffer_size_s3({0, 5}, 99, 1, 7, 1, &size), prim_err_size);
  EXPECT_EQ(prim_sobel_x_buffer_size_s3({5, 5}, 99, 1, 7, 1, &size), prim_err_mask_size);
  EXPECT_EQ(prim_sobel_x_buffer_size_s3({5, 5}, 33, 1, 7, 1, &size), prim_ok);
  EXPECT_EQ(size, 32);
}

}  // namespace
