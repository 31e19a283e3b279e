// The level-4 Sobel filters, kernel groups and border routines against
// level 3, level 0 and the model. Skipped where the processor lacks AVX-512;
// cases are kept small so that the emulated AVX-512 machine runs them all.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "prim.h"
#include "prim_guarded.h"
#include "sobel_model.h"
#include "sobel_s3.h"
#include "sobel_s3_check.h"
#include "sobel_s4.h"

using namespace sobel_test;

namespace {

class SobelS4 : public ::testing::Test {
 protected:
  void SetUp() override { PRIM_SKIP_UNLESS_LEVEL(4); }
};

// The public entries choose level 4 and give level 3's output.
TEST_F(SobelS4, PublicEntriesRunLevelFour) {
  int32_t size = -1;
  ASSERT_EQ(prim_sobel_y_buffer_size({64, 9}, 33, prim_type_8u, prim_type_16s, 1, &size), prim_ok);
  EXPECT_EQ(size, 32);
  ASSERT_EQ(prim_dispatch_get_slot(), 4);
  std::mt19937 rng(4);
  const int w = 70, h = 9;
  const SourceImage img(w, h, {}, w, false, rng);
  Prim8u buf[32];
  const Filter pairs[][2] = {{prim_sobel_y_border_8u16s, prim_sobel_y_border_8u16s_s3},
                             {prim_sobel_x_border_8u16s, prim_sobel_x_border_8u16s_s3}};
  for (const auto& p : pairs)
    for (int mask : {33, 55}) {
      std::vector<Prim16s> got(std::size_t(w) * h), want(got.size());
      ASSERT_EQ(p[0](img.origin(), w, got.data(), 2 * w, {w, h}, mask, 1, 0, buf), prim_ok);
      ASSERT_EQ(p[1](img.origin(), w, want.data(), 2 * w, {w, h}, mask, 1, 0, buf), prim_ok);
      EXPECT_EQ(got, want) << "mask " << mask;
    }
}

const int kBorders[] = {1, 3, 6, 240, 0xF3, 0x31, 0xC3, 0x56, 0xA6, 0xC1, 0x96};

// Both sides of the small-kernel thresholds and larger regions through every
// band, for the two filters.
TEST_F(SobelS4, FiltersMatchLevelThree) {
  std::mt19937 rng(17);
  int n = 0;
  for (int index : {1, 10})
    for (int border : kBorders) {
      for (int w : {16, 17, 40})
        for (int h : {1, 2, 5}) {
          ++n;
          ASSERT_TRUE(check_level(4, {index, w, h, 33, border, int(rng() & 255), StepKind(n % 3),
                                      n % 32, n % 2 == 0},
                                  rng));
        }
      for (int w : {20, 21, 45})
        for (int h : {4, 5, 8}) {
          ++n;
          ASSERT_TRUE(check_level(4, {index, w, h, 55, border, int(rng() & 255), StepKind(n % 3),
                                      n % 32, n % 2 == 0},
                                  rng));
        }
    }
}

// Rows of the y interior kernels with one wide step and no 16-pixel step
// (47), with both (48), with only the 16-pixel step (31), and with a head
// before them (63 at a destination 2 bytes past a 32-byte boundary); the
// source ends at a guard page right after the last byte the rows need.
TEST_F(SobelS4, WideInteriorStepsMatchLevelThree) {
  std::mt19937 rng(47);
  for (int index : {1, 10})
    for (int mask : {33, 55})
      for (int w : {31, 47, 48, 63, 64, 97, 130})
        for (int offset : {0, 2, 34})
          for (int border : {240, 0xC1, 0xF6})
            for (int pattern : {0, 1})
              ASSERT_TRUE(check_level(4, {index, w, 6, mask, border, 3, StepKind::tight, offset,
                                          true, pattern},
                                      rng));
}

// The y group's interior kernels called directly, against level 3's and the
// model, writing nothing outside their rows.
TEST_F(SobelS4, InteriorKernelsOnTheirOwn) {
  std::mt19937 rng(63);
  for (int index : {1, 10, 9, 2})
    for (int mask : {33, 55}) {
      if (mask == 55 && !group_has_five(index)) continue;
      const PrimSobelGroupS3& g4 = *prim_sobel_groups_s4[index];
      const PrimSobelGroupS3& g3 = *prim_sobel_groups_s3[index];
      const int b = mask == 33 ? 1 : 2;
      for (int w : {31, 47, 48, 63, 95, 96})
        for (int offset : {0, 2, 64 - 2 * (w % 16)}) {
          const int h = 3;
          const SourceImage img(w, h, Margins{b, b, b, b}, w + 2 * b, false, rng, true);
          DestImage d4(w, h, 2 * w + 6, offset), d3(w, h, 2 * w + 6, 0);
          (mask == 33 ? g4.interior3 : g4.interior5)(img.origin(), img.step(), d4.data(),
                                                     d4.step(), {w, h});
          (mask == 33 ? g3.interior3 : g3.interior5)(img.origin(), img.step(), d3.data(),
                                                     d3.step(), {w, h});
          ASSERT_EQ(d4.values(), model_plain(img, index, mask))
              << "group " << index << " mask " << mask << " width " << w << " dst+" << offset;
          ASSERT_EQ(d4.values(), d3.values()) << "width " << w;
          ASSERT_EQ(d4.touched_outside(), 0u) << "width " << w << " dst+" << offset;
        }
    }
}

// Every destination byte offset modulo 64, odd ones included: writes at any
// address, heads and tails of every kind.
TEST_F(SobelS4, EveryDestinationOffset) {
  std::mt19937 rng(32);
  for (int offset = 0; offset < 64; ++offset)
    for (int index : {1, 10})
      for (int mask : {33, 55})
        for (int border : {1, 0xC3, 240})
          ASSERT_TRUE(check_level(4, {index, 101, 5, mask, border, 200, StepKind::wide, offset,
                                      offset % 2 == 0},
                                  rng));
}

// The seven further groups through the group selector.
TEST_F(SobelS4, FurtherGroupsMatchLevelThree) {
  std::mt19937 rng(105);
  int n = 0;
  for (int index : {0, 2, 3, 4, 5, 8, 9})
    for (int border : {1, 3, 6, 240, 0x53, 0xC6})
      for (int mask : {33, 55}) {
        if (mask == 55 && !group_has_five(index)) continue;
        for (const auto& s :
             {std::pair{5, 3}, std::pair{21, 5}, std::pair{47, 6}, std::pair{64, 7}}) {
          ++n;
          ASSERT_TRUE(check_level(4, {index, s.first, s.second, mask, border, int(rng() & 255),
                                      StepKind(n % 3), n % 64, n % 2 == 0, n % 3},
                                  rng));
        }
      }
}

// Block kernels: exactly `count` results at any address, and no source byte
// read past the last one their results need (the guard page follows it).
TEST_F(SobelS4, BlockKernelsWriteAndReadExactly) {
  std::mt19937 rng(15);
  for (int index : {0, 1, 2, 3, 4, 5, 8, 9, 10})
    for (int mask : {33, 55}) {
      const PrimSobelGroupS3& g = *prim_sobel_groups_s4[index];
      const PrimSobelBlockS3 block = mask == 33 ? g.block3 : g.block5;
      if (block == nullptr) continue;
      const int b = mask == 33 ? 1 : 2;
      for (int count = 1; count <= 15; ++count)
        for (int offset : {0, 3, 30}) {
          const SourceImage img(count, 1, Margins{b, b, b, b}, count + 2 * b, false, rng, true);
          DestImage dst(count, 1, 2 * count, offset);
          block(img.origin() - b * img.step() - b, img.step(), dst.data(), count);
          ASSERT_EQ(dst.values(), model_plain(img, index, mask))
              << "group " << index << " count " << count;
          ASSERT_EQ(dst.touched_outside(), 0u) << "group " << index << " count " << count;
        }
    }
}

// The builders write level 3's bytes for every border index and side
// combination, and nothing past rows (3x3) or 2 * rows (5x5) bytes, the
// masked stores of the constant ones included.
TEST_F(SobelS4, BuildersWriteLevelThreesBytes) {
  std::mt19937 rng(1);
  for (int b : {1, 2})
    for (int rule : {1, 3, 4, 6})
      for (int flags : {0x00, 0x40, 0x80, 0xC0})
        for (int w : {21, 40}) {
          const SourceImage img(w, 6, margins_of(flags, b), w + 2 * b + 1, false, rng);
          const auto* t4 = b == 1 ? prim_sobel_border_rows_3x3_s4 : prim_sobel_border_rows_5x5_s4;
          const auto* t3 = b == 1 ? prim_sobel_border_rows_3x3_s3 : prim_sobel_border_rows_5x5_s3;
          for (int rows = 0; rows <= 6; ++rows) {
            Prim8u l4[32], r4[32], l3[32], r3[32];
            std::memset(l4, 0xA5, sizeof l4);
            std::memset(r4, 0x5A, sizeof r4);
            std::memset(l3, 0xA5, sizeof l3);
            std::memset(r3, 0x5A, sizeof r3);
            t4[rule](img.origin(), img.step(), w, l4, r4, 99, flags | 0x30, rows);
            t3[rule](img.origin(), img.step(), w, l3, r3, 99, flags | 0x30, rows);
            const auto trace = ::testing::Message() << "b " << b << " rule " << rule << " flags "
                                                    << flags << " width " << w << " rows " << rows;
            EXPECT_EQ(0, std::memcmp(l4, l3, sizeof l4)) << trace;
            EXPECT_EQ(0, std::memcmp(r4, r3, sizeof r4)) << trace;
            for (int i = b * rows; i < 32; ++i) {
              ASSERT_EQ(l4[i], 0xA5) << trace << " byte " << i;
              ASSERT_EQ(r4[i], 0x5A) << trace << " byte " << i;
            }
            for (int r = 0; r < rows && rule == 6 && flags == 0; ++r)
              ASSERT_EQ(l4[b * r], 99) << trace;
          }
        }
}

// The fetch returns level 3's value (and the model's) at every position
// around small regions, for every rule and side combination.
TEST_F(SobelS4, PixelFetchMatchesLevelThree) {
  std::mt19937 rng(2);
  for (int w : {1, 2, 3, 5})
    for (int h : {1, 2, 3})
      for (int rule : {1, 3, 4, 6})
        for (int sides = 0; sides < 16; ++sides) {
          const int flags = sides << 4;
          const SourceImage img(w, h, margins_of(flags, 2), w + 4, false, rng);
          for (int y = -2; y < h + 2; ++y)
            for (int x = -2; x < w + 2; ++x) {
              const int v4 = prim_sobel_border_pixel_s4(img.origin(), img.step(), {w, h}, x, y,
                                                        rule, flags, 42);
              ASSERT_EQ(v4, prim_sobel_border_pixel_s3(img.origin(), img.step(), {w, h}, x, y,
                                                       rule, flags, 42));
              ASSERT_EQ(v4, border_pixel(img, x, y, rule | flags, 42))
                  << w << "x" << h << " rule " << rule << " flags " << flags << " at (" << x
                  << ", " << y << ")";
            }
        }
}

// Mirror over two pixels folds again: columns -2 and 3 read 0 and 1, never
// memory outside the region.
TEST_F(SobelS4, TwoPixelMirrorStaysInTheRegion) {
  std::mt19937 rng(3);
  const SourceImage img(2, 2, {}, 2, false, rng);
  auto at = [&](int x, int y) {
    return prim_sobel_border_pixel_s4(img.origin(), img.step(), {2, 2}, x, y, 3, 0, 0);
  };
  EXPECT_EQ(at(-2, 0), img.at(0, 0));
  EXPECT_EQ(at(3, 0), img.at(1, 0));
  EXPECT_EQ(at(0, -2), img.at(0, 0));
  EXPECT_EQ(at(1, 3), img.at(1, 1));
  EXPECT_EQ(at(-2, 3), img.at(0, 1));
  for (int index : {1, 10})
    for (int n : {1, 2})
      ASSERT_TRUE(check_level(4, {index, n, 7, 55, 3, 0, StepKind::tight, 0, true}, rng));
}

// Rows more than 2 GiB from the first one, through every band: addresses
// are computed in pointer-sized integers. Sparse mappings, few pages touched.
TEST_F(SobelS4, RowsBeyondTwoGigabytes) {
  std::mt19937 rng(31);
  const int w = 70;
  for (int mask : {33, 55}) {
    const FarRows far(w, mask, rng);
    if (!far.ok()) GTEST_SKIP() << "no room for sparse mappings";
    const int h = far.h;
    const int32_t step = far.step;
    Prim8u buf[32];
    for (int index : {1, 10})
      for (int border : {3, 0xC3}) {
        // With both sides in memory the middle rows go through the interior kernel.
        const int in_memory = border == 3 ? 0 : 0xC0;
        Prim8u* origin = far.src.bytes() + (in_memory ? 2 : 0);
        if (in_memory) {
          for (int y = 0; y < h; ++y)
            std::memmove(far.src.bytes() + static_cast<std::size_t>(y) * step + 2,
                         far.src.bytes() + static_cast<std::size_t>(y) * step, w);
        }
        const auto f = index == 1 ? prim_sobel_y_border_8u16s_s4 : prim_sobel_x_border_8u16s_s4;
        ASSERT_EQ(f(origin, step, far.dst16(), step, {w, h}, mask,
                    border, 0, buf),
                  prim_ok);
        const auto want = model_filter(far.compact, index, mask, 3, 0);
        const auto got = far.outputs();
        for (int y = 0; y < h; ++y)
          for (int x = in_memory ? 2 : 0; x < (in_memory ? w - 2 : w); ++x)
            ASSERT_EQ(got[y * w + x], want[y * w + x])
                << "mask " << mask << " border " << border << " (" << x << ", " << y << ")";
        if (in_memory)
          for (int y = 0; y < h; ++y)
            std::memmove(far.src.bytes() + static_cast<std::size_t>(y) * step,
                         far.src.bytes() + static_cast<std::size_t>(y) * step + 2, w);
      }
  }
}

// Statuses and sizes of level 3 for the same arguments.
TEST_F(SobelS4, StatusesAndSizesOfLevelThree) {
  struct Call {
    bool null_src, null_buf;
    int w, h, dst_step, mask, border;
  };
  const Call calls[] = {
      {true, false, 8, 8, 16, 33, 1},   {false, true, 8, 8, 16, 33, 240},
      {false, false, 0, 8, 17, 34, 1},  {false, false, 8, 8, 17, 34, 1},
      {false, false, 8, 8, 16, 34, -1}, {false, false, 8, 8, 16, 33, 0},
      {false, false, 8, 8, 16, 55, 4},  {false, false, 8, 8, 16, 33, 0xF4},
      {false, false, 8, 8, 16, 33, 256}, {false, false, 8, 8, 16, 55, 0xF1},
      {false, false, 8, 8, 16, 33, 0x31},
  };
  std::vector<Prim8u> src(12 * 12, 7), buf(32);
  const Filter pairs[][2] = {{prim_sobel_y_border_8u16s_s4, prim_sobel_y_border_8u16s_s3},
                             {prim_sobel_x_border_8u16s_s4, prim_sobel_x_border_8u16s_s3}};
  for (const auto& p : pairs)
    for (const Call& c : calls) {
      std::vector<Prim16s> dst(8 * 20, 0);
      const Prim8u* s = c.null_src ? nullptr : src.data() + 2 * 12 + 2;
      Prim8u* b = c.null_buf ? nullptr : buf.data();
      EXPECT_EQ(p[0](s, 12, dst.data(), c.dst_step, {c.w, c.h}, c.mask, c.border, 0, b),
                p[1](s, 12, dst.data(), c.dst_step, {c.w, c.h}, c.mask, c.border, 0, b))
          << c.w << "x" << c.h << " mask " << c.mask << " border " << c.border;
    }
  const SizeQuery queries[][2] = {{prim_sobel_y_buffer_size_s4, prim_sobel_y_buffer_size_s3},
                              {prim_sobel_x_buffer_size_s4, prim_sobel_x_buffer_size_s3}};
  for (const auto& q : queries)
    for (int w : {0, 1, 100, 178956976})
      for (int mask : {33, 55, 34})
        for (const auto& [s, d] : {std::pair{1, 7}, std::pair{7, 7}, std::pair{13, 13},
                                   std::pair{1, 13}})
          for (int channels : {1, 3}) {
            int32_t a = -77, b = -77;
            EXPECT_EQ(q[0]({w, 3}, mask, s, d, channels, &a),
                      q[1]({w, 3}, mask, s, d, channels, &b));
            EXPECT_EQ(a, b) << w << " " << mask << " " << s << "," << d;
          }
  int32_t size = 0;
  EXPECT_EQ(prim_sobel_y_buffer_size_s4({100, 3}, 33, 13, 13, 1, &size), prim_ok);
  EXPECT_EQ(size, 1376);
  EXPECT_EQ(prim_sobel_y_buffer_size_s4({100, 3}, 55, 13, 13, 1, &size), prim_ok);
  EXPECT_EQ(size, 2272);
  EXPECT_EQ(prim_sobel_x_buffer_size_s4({5, 5}, 33, 7, 7, 1, nullptr), prim_err_data_type);
  EXPECT_EQ(prim_sobel_y_buffer_size_s4({5, 5}, 33, 1, 7, 1, nullptr), prim_err_null_ptr);
}

}  // namespace
