// Argument checks of the Sobel filters, the cases worked out by hand, and the
// engine's own call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include <sys/mman.h>

#include "prim.h"
#include "sobel_filter_check.h"
#include "sobel_model.h"
#include "sobel_s0.h"

using namespace sobel_test;

namespace {

struct CheckCase {
  const char* what;
  bool null_src, null_dst, null_buf;
  int w, h, dst_step, mask, border;
  PrimStatus want;
};

const CheckCase kChecks[] = {
    {"null source", true, false, false, 8, 8, 16, 33, 1, prim_err_null_ptr},
    {"null destination", false, true, false, 8, 8, 16, 33, 1, prim_err_null_ptr},
    {"null buffer", false, false, true, 8, 8, 16, 33, 1, prim_err_null_ptr},
    {"null buffer, border 240", false, false, true, 8, 8, 16, 33, 240, prim_err_null_ptr},
    {"null source before size", true, false, false, 0, 8, 16, 33, 1, prim_err_null_ptr},
    {"width 0", false, false, false, 0, 8, 16, 33, 1, prim_err_size},
    {"height 0", false, false, false, 8, 0, 16, 33, 1, prim_err_size},
    {"negative width", false, false, false, -3, 8, 16, 33, 1, prim_err_size},
    {"size before step", false, false, false, 0, 8, 1001, 35, 0x100, prim_err_size},
    {"odd step 1001", false, false, false, 8, 8, 1001, 33, 1, prim_err_odd_step},
    {"step before mask", false, false, false, 8, 8, 17, 34, 1, prim_err_odd_step},
    {"step before border", false, false, false, 8, 8, 17, 33, -1, prim_err_odd_step},
    {"mask 35", false, false, false, 8, 8, 16, 35, 1, prim_err_mask_size},
    {"mask 0", false, false, false, 8, 8, 16, 0, 1, prim_err_mask_size},
    {"mask before border", false, false, false, 8, 8, 16, 53, 0x100, prim_err_mask_size},
    {"border 0x100", false, false, false, 8, 8, 16, 33, 0x100, prim_err_border},
    {"border -1", false, false, false, 8, 8, 16, 33, -1, prim_err_border},
    {"border 0x12", false, false, false, 8, 8, 16, 33, 0x12, prim_err_border},
    {"border 0xF2", false, false, false, 8, 8, 16, 55, 0xF2, prim_err_border},
    {"border 4", false, false, false, 8, 8, 16, 33, 4, prim_err_border},
    {"border 0xF4", false, false, false, 8, 8, 16, 33, 0xF4, prim_err_border},
    {"border 0", false, false, false, 8, 8, 16, 33, 0, prim_err_border},
    {"border 0x70", false, false, false, 8, 8, 16, 33, 0x70, prim_err_border},
    {"border 240", false, false, false, 8, 8, 16, 33, 240, prim_ok},
    {"border 241", false, false, false, 8, 8, 16, 33, 241, prim_ok},
    {"border 0x36", false, false, false, 8, 8, 16, 55, 0x36, prim_ok},
    {"border 3", false, false, false, 8, 8, 16, 55, 3, prim_ok},
};

TEST(SobelFilters, ChecksComeInOrderAndTouchNothing) {
  // Source with two pixels of memory on every side, so that the passing cases
  // may run.
  std::vector<Prim8u> src(12 * 12, 7);
  for (const Filter f : {prim_sobel_x_border_8u16s, prim_sobel_y_border_8u16s,
                         prim_sobel_x_border_8u16s_s0, prim_sobel_y_border_8u16s_s0}) {
    for (const CheckCase& c : kChecks) {
      std::vector<Prim8u> dst(8 * 1001 + 64, 0xEE);
      std::vector<Prim8u> buf(4096, 0xEE);
      const PrimStatus st =
          f(c.null_src ? nullptr : src.data() + 2 * 12 + 2, 12,
            c.null_dst ? nullptr : reinterpret_cast<Prim16s*>(dst.data()), c.dst_step,
            {c.w, c.h}, c.mask, c.border, 0, c.null_buf ? nullptr : buf.data());
      EXPECT_EQ(st, c.want) << c.what;
      if (c.want != prim_ok) {
        EXPECT_TRUE(std::all_of(dst.begin(), dst.end(), [](Prim8u b) { return b == 0xEE; }))
            << c.what;
        EXPECT_TRUE(std::all_of(buf.begin(), buf.end(), [](Prim8u b) { return b == 0xEE; }))
            << c.what;
      }
    }
  }
}

// Runs a filter over an image given as rows, without sides in memory.
std::vector<int> run(Filter f, const std::vector<std::vector<int>>& rows, int mask, int border,
                     int value, int32_t src_step = 0) {
  const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
  const int32_t step = src_step ? src_step : w;
  std::vector<Prim8u> src(static_cast<std::size_t>(step) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) src[static_cast<std::size_t>(y) * step + x] = static_cast<Prim8u>(rows[y][x]);
  int32_t size = 0;
  EXPECT_EQ(prim_sobel_x_buffer_size({w, h}, mask, 1, 7, 1, &size), prim_ok);
  int32_t ysize = 0;
  EXPECT_EQ(prim_sobel_y_buffer_size({w, h}, mask, 1, 7, 1, &ysize), prim_ok);
  std::vector<Prim8u> buf(std::max(size, ysize));
  DestImage dst(w, h, 2 * w, 0);
  EXPECT_EQ(f(src.data(), step, dst.data(), dst.step(), {w, h}, mask, border,
              static_cast<Prim8u>(value), buf.data()),
            prim_ok);
  return dst.values();
}

std::vector<std::vector<int>> uniform(int w, int h, int v) {
  return std::vector<std::vector<int>>(h, std::vector<int>(w, v));
}

TEST(SobelFilters, SinglePixelGivesZero) {
  for (const Filter f : {prim_sobel_x_border_8u16s, prim_sobel_y_border_8u16s})
    for (int mask : {33, 55})
      for (int border : {1, 3, 6})
        EXPECT_EQ(run(f, {{200}}, mask, border, 17), std::vector<int>{0})
            << "mask " << mask << " border " << border;
}

TEST(SobelFilters, UniformImage) {
  for (const Filter f : {prim_sobel_x_border_8u16s, prim_sobel_y_border_8u16s})
    for (int mask : {33, 55})
      for (int border : {1, 3}) {
        const auto out = run(f, uniform(13, 9, 100), mask, border, 0);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int v) { return v == 0; }));
      }
  // Constant border 0: the rows next to the top and bottom see a step of 100.
  const auto y = run(prim_sobel_y_border_8u16s, uniform(10, 6, 100), 33, 6, 0);
  for (int x = 1; x < 9; ++x) {
    EXPECT_EQ(y[x], 400) << x;
    EXPECT_EQ(y[5 * 10 + x], -400) << x;
  }
  EXPECT_EQ(y[0], 300);  // the corner also loses its left column
}

TEST(SobelFilters, VerticalEdge) {
  std::vector<std::vector<int>> rows(10, std::vector<int>(10, 0));
  for (auto& r : rows) std::fill(r.begin() + 5, r.end(), 255);
  for (int border : {1, 3}) {
    const auto x = run(prim_sobel_x_border_8u16s, rows, 33, border, 0);
    const auto y = run(prim_sobel_y_border_8u16s, rows, 33, border, 0);
    for (int r = 0; r < 10; ++r)
      for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(x[r * 10 + c], (c == 4 || c == 5) ? 1020 : 0) << r << "," << c;
        EXPECT_EQ(y[r * 10 + c], 0) << r << "," << c;
      }
  }
}

// Largest magnitudes of the masks, exact: 255 above the centre row, 0 below.
TEST(SobelFilters, ExtremeValuesAreExact) {
  for (int mask : {33, 55}) {
    const int r = mask == 33 ? 1 : 2;
    const int n = 2 * r + 1;
    std::vector<std::vector<int>> rows(n, std::vector<int>(20, 0));
    for (int k = 0; k < r; ++k) std::fill(rows[k].begin(), rows[k].end(), 255);
    // Rows and columns beyond the region replicate, so the middle row sees
    // the full mask.
    const auto y = run(prim_sobel_y_border_8u16s, rows, mask, 1, 0);
    EXPECT_EQ(y[r * 20 + 10], mask == 33 ? -1020 : -12240);
    std::vector<std::vector<int>> cols(20, std::vector<int>(n, 0));
    for (auto& row : cols) std::fill(row.begin() + r + 1, row.end(), 255);
    const auto x = run(prim_sobel_x_border_8u16s, cols, mask, 1, 0);
    EXPECT_EQ(x[10 * n + r], mask == 33 ? 1020 : 12240);
  }
}

// The mirror of a two-row region, written out by hand: row -2 reads row 0,
// row -1 row 1, row 2 row 0 and row 3 row 1.
TEST(SobelFilters, MirrorOfTwoRowsFiveByFive) {
  std::mt19937 rng(2);
  const int w = 7;
  std::vector<std::vector<int>> rows(2, std::vector<int>(w));
  for (auto& r : rows)
    for (int& v : r) v = static_cast<int>(rng() & 255);
  const int src_row[6] = {0, 1, 0, 1, 0, 1};            // rows -2 .. 3
  const int src_col[11] = {2, 1, 0, 1, 2, 3, 4, 5, 6, 5, 4};  // columns -2 .. 8
  auto px = [&](int l, int k) { return rows[src_row[k + 2]][src_col[l + 2]]; };
  const auto y = run(prim_sobel_y_border_8u16s, rows, 55, 3, 0);
  const auto x = run(prim_sobel_x_border_8u16s, rows, 55, 3, 0);
  for (int k = 0; k < 2; ++k)
    for (int l = 0; l < w; ++l) {
      auto at = [&](int dx, int dy) { return px(l + dx, k + dy); };
      EXPECT_EQ(y[k * w + l], kernel_formula(1, true, at)) << l << "," << k;
      EXPECT_EQ(x[k * w + l], kernel_formula(10, true, at)) << l << "," << k;
    }
}

// Corners combine the per-axis rules.
TEST(SobelFilters, CornerPixels) {
  std::mt19937 rng(5);
  // Mirror without sides: window pixel (-1, -1) is P(1, 1).
  SourceImage a(5, 5, {}, 5, false, rng);
  EXPECT_EQ(border_pixel(a, -1, -1, 3, 0), a.at(1, 1));
  // Replicate with the rows above in memory: (-1, -1) is P(0, -1).
  SourceImage b(5, 5, Margins{0, 0, 1, 0}, 5, false, rng);
  EXPECT_EQ(border_pixel(b, -1, -1, 0x11, 0), b.at(0, -1));
  // Constant with the columns left in memory but not the rows above.
  SourceImage c(5, 5, Margins{1, 0, 0, 0}, 6, false, rng);
  EXPECT_EQ(border_pixel(c, -1, -1, 0x46, 77), 77);
  EXPECT_EQ(border_pixel(c, -1, 0, 0x46, 77), c.at(-1, 0));
  // Mirror of one or two columns without the opposite side in memory: one
  // column maps everything to 0, two map l to l mod 2.
  SourceImage one(1, 3, {}, 1, false, rng), two(2, 3, {}, 2, false, rng);
  for (int l : {-2, -1, 1, 2}) EXPECT_EQ(border_pixel(one, l, 1, 3, 0), one.at(0, 1)) << l;
  const int two_map[][2] = {{-1, 1}, {-2, 0}, {2, 0}, {3, 1}};
  for (const auto& m : two_map) EXPECT_EQ(border_pixel(two, m[0], 1, 3, 0), two.at(m[1], 1)) << m[0];
  // With the opposite side in memory the single reflection stands.
  SourceImage right(1, 3, Margins{0, 2, 0, 0}, 3, false, rng);
  EXPECT_EQ(border_pixel(right, -1, 1, 0x83, 0), right.at(1, 1));
  EXPECT_EQ(border_pixel(right, -2, 1, 0x83, 0), right.at(2, 1));
  // The filters agree with these rules at the corner output.
  for (int border : {3, 0x11, 0x46}) {
    const FilterCase fc{5, 5, 33, border, 77, StepKind::tight, 0, 0};
    EXPECT_TRUE(check_public(fc, rng));
  }
  for (int w : {1, 2})
    for (int border : {3, 0x43, 0x83}) {
      const FilterCase fc{w, 4, 55, border, 0, StepKind::tight, 0, 0};
      EXPECT_TRUE(check_public(fc, rng));
    }
}

TEST(SobelFilters, SourceSteps15And16GiveTheSameOutput) {
  std::mt19937 rng(15);
  for (int mask : {33, 55}) {
    std::vector<std::vector<int>> rows(12, std::vector<int>(11));
    for (auto& r : rows)
      for (int& v : r) v = static_cast<int>(rng() & 255);
    for (const Filter f : {prim_sobel_x_border_8u16s, prim_sobel_y_border_8u16s})
      for (int border : {1, 3, 6})
        EXPECT_EQ(run(f, rows, mask, border, 33, 15), run(f, rows, mask, border, 33, 16));
  }
}

// Destinations at every byte offset, odd ones included: the stores must not
// assume a 2-byte aligned destination.
TEST(SobelFilters, AnyDestinationAddress) {
  std::mt19937 rng(9);
  for (int offset = 0; offset < 32; ++offset)
    for (int mask : {33, 55}) {
      const FilterCase c{45, 6, mask, 1, 0, StepKind::wide, offset, offset};
      ASSERT_TRUE(check_public(c, rng));
    }
}

// A negative destination step writes the rows bottom up, nothing else changes.
TEST(SobelFilters, NegativeDestinationStep) {
  std::mt19937 rng(11);
  const int w = 23, h = 9;
  for (int mask : {33, 55}) {
    const SourceImage img(w, h, {}, w + 17, false, rng);
    int32_t size = 0;
    ASSERT_EQ(prim_sobel_y_buffer_size({w, h}, mask, 1, 7, 1, &size), prim_ok);
    std::vector<Prim8u> buf(size);
    std::vector<Prim16s> up(static_cast<std::size_t>(w) * h);
    ASSERT_EQ(prim_sobel_y_border_8u16s(img.origin(), img.step(), up.data() + (h - 1) * w,
                                        -2 * w, {w, h}, mask, 3, 0, buf.data()),
              prim_ok);
    const auto want = model_filter(img, 1, mask, 3, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(up[static_cast<std::size_t>(h - 1 - y) * w + x], want[y * w + x]) << x << "," << y;
  }
}

// Rows more than 2 GiB from the first one: every address is computed in 64
// bits. The mappings are sparse; only the touched pages take memory.
TEST(SobelFilters, RowsBeyondTwoGigabytes) {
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
    const int32_t step = mask == 33 ? 1100000000 : 550000000;  // (h - 1) * step > 2^31
    const std::size_t span = static_cast<std::size_t>(h - 1) * step + 2 * w;
    Mapping src(span), dst(span);
    if (src.p == MAP_FAILED || dst.p == MAP_FAILED) GTEST_SKIP() << "no room for sparse mappings";
    SourceImage compact(w, h, {}, w, false, rng);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        src.bytes()[static_cast<std::size_t>(y) * step + x] = static_cast<Prim8u>(compact.at(x, y));
    int32_t size = 0;
    ASSERT_EQ(prim_sobel_x_buffer_size({w, h}, mask, 1, 7, 1, &size), prim_ok);
    std::vector<Prim8u> buf(size);
    ASSERT_EQ(prim_sobel_x_border_8u16s(src.bytes(), step, reinterpret_cast<Prim16s*>(dst.bytes()),
                                        step, {w, h}, mask, 3, 0, buf.data()),
              prim_ok);
    const auto want = model_filter(compact, 10, mask, 3, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int16_t v;
        std::memcpy(&v, dst.bytes() + static_cast<std::size_t>(y) * step + 2 * x, sizeof v);
        ASSERT_EQ(v, want[y * w + x]) << "mask " << mask << " (" << x << ", " << y << ")";
      }
  }
}

// The search's edge-map call: 3x3, replicate, border value 0, source step
// equal to the width, destination step twice the width, one work buffer
// sized by the larger of the two queries.
TEST(SobelFilters, EngineEdgeMapCall) {
  std::mt19937 rng(2026);
  for (const auto& [w, h] : {std::pair{333, 217}, std::pair{16, 9}, std::pair{1, 40},
                            std::pair{640, 480}}) {
    SourceImage img(w, h, {}, w, false, rng);
    // A smooth ramp with noise and a bright block, like a photo's luma.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int v = (x * 255) / w / 2 + (y * 127) / h + static_cast<int>(rng() % 9);
        if (x > w / 3 && x < w / 2 && y > h / 4 && y < h / 2) v = 250;
        img.set(x, y, static_cast<Prim8u>(std::min(v, 255)));
      }
    int32_t sx = 0, sy = 0;
    ASSERT_EQ(prim_sobel_x_buffer_size({w, h}, 33, 1, 7, 1, &sx), prim_ok);
    ASSERT_EQ(prim_sobel_y_buffer_size({w, h}, 33, 1, 7, 1, &sy), prim_ok);
    std::vector<Prim8u> buf(std::max(sx, sy));
    std::vector<Prim16s> dx(static_cast<std::size_t>(w) * h), dy(dx.size());
    ASSERT_EQ(prim_sobel_x_border_8u16s(img.origin(), w, dx.data(), 2 * w, {w, h}, 33, 1, 0,
                                        buf.data()),
              prim_ok);
    ASSERT_EQ(prim_sobel_y_border_8u16s(img.origin(), w, dy.data(), 2 * w, {w, h}, 33, 1, 0,
                                        buf.data()),
              prim_ok);
    const auto want_x = model_filter(img, 10, 33, 1, 0);
    const auto want_y = model_filter(img, 1, 33, 1, 0);
    ASSERT_EQ(std::vector<int>(dx.begin(), dx.end()), want_x) << w << "x" << h;
    ASSERT_EQ(std::vector<int>(dy.begin(), dy.end()), want_y) << w << "x" << h;
  }
}

}  // namespace
