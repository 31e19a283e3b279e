// The Sobel work-buffer size queries: check order, level 0's size table, and
// sizes that do not fit 32 bits. The public entries report the sizes of the
// dispatched level, which differ from level to level.
#include <gtest/gtest.h>

#include <cstdint>

#include "prim.h"
#include "sobel_filter_check.h"
#include "sobel_s0.h"

using sobel_test::SizeQuery;

namespace {

// Expected level 0 byte counts for the source and destination codes (1, 7), (7, 7) and (13, 13),
// in that order.
struct SizeRow {
  int w, h, mask;
  int32_t u8, s16, f32;
};

// The 640x480 row with an 8-bit source: (640 + 2) * 3 = 1926, rounded up to 1952, plus 32 gives
// 1984.
const SizeRow kSizes[] = {
    {1, 1, 33, 64, 160, 192},          {1, 1, 55, 96, 288, 352},
    {100, 50, 33, 352, 2112, 3328},    {100, 50, 55, 768, 4384, 7008},
    {3, 1000, 55, 7072, 22272, 44352}, {640, 480, 33, 1984, 13504, 21824},
};

TEST(SobelBufferSize, TableValues) {
  for (const SizeRow& r : kSizes) {
    // Both queries must agree on the 8-bit and float pairs, so one expected value serves them.
    for (const SizeQuery q : {prim_sobel_x_buffer_size_s0, prim_sobel_y_buffer_size_s0}) {
      int32_t size = -1;
      ASSERT_EQ(q({r.w, r.h}, r.mask, 1, 7, 1, &size), prim_ok);
      EXPECT_EQ(size, r.u8) << r.w << "x" << r.h << " mask " << r.mask;
      ASSERT_EQ(q({r.w, r.h}, r.mask, 13, 13, 1, &size), prim_ok);
      EXPECT_EQ(size, r.f32) << r.w << "x" << r.h << " mask " << r.mask;
    }
    // Only the y query takes a 16-bit source.
    int32_t size = -1;
    ASSERT_EQ(prim_sobel_y_buffer_size_s0({r.w, r.h}, r.mask, 7, 7, 1, &size), prim_ok);
    EXPECT_EQ(size, r.s16) << r.w << "x" << r.h << " mask " << r.mask;
    EXPECT_EQ(prim_sobel_x_buffer_size_s0({r.w, r.h}, r.mask, 7, 7, 1, &size), prim_err_data_type);
  }
}

// Only the longer side enters the 8-bit formula, so swapping width and height changes nothing:
// both orders give 3040 for 3x3 and 7072 for 5x5.
TEST(SobelBufferSize, EightBitSizeDependsOnTheLargerSide) {
  int32_t a = 0, b = 0;
  for (int mask : {33, 55}) {
    ASSERT_EQ(prim_sobel_x_buffer_size_s0({1000, 3}, mask, 1, 7, 1, &a), prim_ok);
    ASSERT_EQ(prim_sobel_x_buffer_size_s0({3, 1000}, mask, 1, 7, 1, &b), prim_ok);
    EXPECT_EQ(a, b);
  }
}

struct OrderCase {
  const char* what;
  bool x_only;  // the case differs between the two queries
  int w, h, mask, src, dst, channels;
  bool null_size;
  PrimStatus want_x, want_y;
};

// Rows with several bad arguments expect the status of the earliest check: null pointer, size,
// mask, types, channels. The x query refuses source 7 ahead of all these, so a 16-bit source with
// width 0 gives prim_err_data_type from x but prim_err_size from y.
const OrderCase kOrder[] = {
    {"16-bit source before null size", true, 8, 8, 33, 7, 7, 1, true, prim_err_data_type,
     prim_err_null_ptr},
    {"16-bit pair", true, 8, 8, 33, 7, 7, 1, false, prim_err_data_type, prim_ok},
    {"16-bit source before size", true, 0, 8, 35, 7, 1, 3, false, prim_err_data_type,
     prim_err_size},
    {"null size", false, 8, 8, 33, 1, 7, 1, true, prim_err_null_ptr, prim_err_null_ptr},
    {"null before size", false, 0, 0, 35, 1, 1, 3, true, prim_err_null_ptr, prim_err_null_ptr},
    {"width 0", false, 0, 8, 33, 1, 7, 1, false, prim_err_size, prim_err_size},
    {"height -1", false, 8, -1, 33, 1, 7, 1, false, prim_err_size, prim_err_size},
    {"size before mask", false, 0, 8, 35, 1, 7, 1, false, prim_err_size, prim_err_size},
    {"mask 35", false, 8, 8, 35, 1, 7, 1, false, prim_err_mask_size, prim_err_mask_size},
    {"mask before types", false, 8, 8, 34, 1, 1, 3, false, prim_err_mask_size,
     prim_err_mask_size},
    {"pair (1, 13)", false, 8, 8, 33, 1, 13, 1, false, prim_err_data_type, prim_err_data_type},
    {"pair (13, 7)", false, 8, 8, 33, 13, 7, 1, false, prim_err_data_type, prim_err_data_type},
    {"pair (7, 1)", true, 8, 8, 33, 7, 1, 1, false, prim_err_data_type, prim_err_data_type},
    {"pair (1, 1)", false, 8, 8, 33, 1, 1, 1, false, prim_err_data_type, prim_err_data_type},
    {"types before channels", false, 8, 8, 55, 1, 1, 3, false, prim_err_data_type,
     prim_err_data_type},
    {"channels 3", false, 8, 8, 55, 1, 7, 3, false, prim_err_channels, prim_err_channels},
    {"channels 0", false, 8, 8, 33, 13, 13, 0, false, prim_err_channels, prim_err_channels},
};

TEST(SobelBufferSize, ChecksComeInOrder) {
  for (const OrderCase& c : kOrder) {
    // Statuses must be the same at whichever level is dispatched, so the public entries join in
    // here; sizes are not compared, as they depend on the level.
    for (bool public_entry : {true, false}) {
      const SizeQuery qx = public_entry ? prim_sobel_x_buffer_size : prim_sobel_x_buffer_size_s0;
      const SizeQuery qy = public_entry ? prim_sobel_y_buffer_size : prim_sobel_y_buffer_size_s0;
      // A negative marker that is no valid size: finding it afterwards shows that a refused call
      // left the output alone.
      int32_t size = -77;
      EXPECT_EQ(qx({c.w, c.h}, c.mask, c.src, c.dst, c.channels, c.null_size ? nullptr : &size),
                c.want_x)
          << "x: " << c.what;
      if (c.want_x != prim_ok) {
        EXPECT_EQ(size, -77) << c.what;
      }
      // Set again so that the y check does not rest on what the x call stored.
      size = -77;
      EXPECT_EQ(qy({c.w, c.h}, c.mask, c.src, c.dst, c.channels, c.null_size ? nullptr : &size),
                c.want_y)
          << "y: " << c.what;
      if (c.want_y != prim_ok) {
        EXPECT_EQ(size, -77) << c.what;
      }
    }
  }
}

// The size formulas in 64 bits, as a check on the query.
int64_t a32(int64_t n) { return (n + 31) / 32 * 32; }
// Sources other than 1 add three parts, each a multiple of 32. For 640x480, 3x3, source 7: 5120 +
// 4480 + 3872 = 13472, plus 32 gives 13504, as in kSizes. A mask other than 33 is taken as 5x5,
// and a source other than 1 or 7 as having 4-byte elements.
int64_t formula(int64_t w, int64_t h, int mask, int src) {
  const int64_t r = mask == 33 ? 1 : 2, c = mask == 33 ? 3 : 7;
  const int64_t rr = ((w > h ? w : h) + 2 * r) * c;
  if (src == 1) return a32(rr) + 32;
  const int64_t e = src == 7 ? 2 : 4;
  return a32(2 * r * a32(4 * w) + a32(2 * r * (w + h) * e) + a32(rr * e)) + 32;
}

// A size beyond 32 bits is refused rather than wrapped.
TEST(SobelBufferSize, SizesBeyond32BitsAreRefused) {
  struct Big {
    int w, h, mask, src;
  };
  // Two of these still fit: 300000000 at 5x5 and 700000000 at 3x3 both need 2100000064. The last
  // one misses by a single byte: 715827872 * 3 = 2147483616 is already a multiple of 32, and the
  // added 32 makes 2147483648.
  const Big cases[] = {{INT32_MAX, 1, 33, 1},        {1, INT32_MAX, 55, 1},
                       {INT32_MAX, INT32_MAX, 55, 13}, {300000000, 5, 55, 1},
                       {200000000, 200000000, 33, 7}, {700000000, 1, 33, 1},
                       {100000000, 3, 33, 13},         {715827870, 1, 33, 1}};
  for (const Big& b : cases) {
    const int64_t want = formula(b.w, b.h, b.mask, b.src);
    int32_t size = -77;
    // The y query serves here because the x query would refuse source 7 for its type before
    // looking at the size.
    const PrimStatus st =
        prim_sobel_y_buffer_size_s0({b.w, b.h}, b.mask, b.src, b.src == 1 ? 7 : b.src, 1, &size);
    if (want > INT32_MAX) {
      EXPECT_EQ(st, prim_err_size) << b.w << "x" << b.h;
      EXPECT_EQ(size, -77);
    } else {
      EXPECT_EQ(st, prim_ok) << b.w << "x" << b.h;
      EXPECT_EQ(size, want) << b.w << "x" << b.h;
    }
  }
  // Both sides of the limit, 8-bit source, 3x3: (m + 2) * 3 rounded up plus 32.
  int32_t size = 0;
  // 715827842 * 3 = 2147483526 rounds up to 2147483552, and with 32 more the size is 2147483584,
  // which fits.
  EXPECT_EQ(prim_sobel_x_buffer_size_s0({715827840, 1}, 33, 1, 7, 1, &size), prim_ok);
  EXPECT_EQ(size, formula(715827840, 1, 33, 1));
  // 715827874 * 3 = 2147483622 still fits, but rounding it up already reaches 2147483648.
  EXPECT_EQ(prim_sobel_x_buffer_size_s0({715827872, 1}, 33, 1, 7, 1, &size), prim_err_size);
}

}  // namespace
