// Plane resamplers, the Lanczos resize and its fallback, and the DCT-domain kernels.
#include <gtest/gtest.h>
#include <magick/MagickCore.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "pq_dct.h"
#include "pq_idct_clip.h"
#include "pq_resample.h"
#include "pq_test_log.h"

namespace {

using Plane = std::vector<uint8_t>;

// A gradient that wraps at 256, plus up to 31 levels of noise, gives hard edges that show a
// misplaced sample. The same seed gives the same plane, and unsigned arithmetic makes the overflow
// in the generator well defined.
Plane pattern(long w, long h, unsigned seed) {
  Plane p(static_cast<size_t>(w * h));
  unsigned s = seed;
  for (long y = 0; y < h; y++)
    for (long x = 0; x < w; x++) {
      s = s * 1103515245u + 12345u;
      // The noise is taken from bits 16 to 20 because the low bits of such a generator repeat
      // after very few steps.
      p[static_cast<size_t>(y * w + x)] =
          static_cast<uint8_t>((x * 7 + y * 3 + ((s >> 16) & 31)) & 0xFF);
    }
  return p;
}

// A smooth picture: what resampled photos look like.
Plane smooth(long w, long h) {
  Plane p(static_cast<size_t>(w * h));
  for (long y = 0; y < h; y++)
    for (long x = 0; x < w; x++)
      p[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(
          128 + 60 * std::sin(x * 0.05) * std::cos(y * 0.07) + 40 * std::sin((x + y) * 0.013));
  return p;
}

// The length is taken from the first plane, so the second must be at least as long. The bytes are
// promoted to int, so the difference keeps its sign until abs.
int max_diff(const Plane& a, const Plane& b) {
  int m = 0;
  for (size_t i = 0; i < a.size(); i++) m = std::max(m, std::abs(a[i] - b[i]));
  return m;
}

TEST(BLx2, HalvesOddSizesWithoutReadingTheLastRowOrColumn) {
  Plane src = pattern(9, 9, 3);
  // The last row and column are set to white. Halving 9 to 4 needs only indexes 0..7, so a read of
  // index 8 would brighten an edge sample and break the means below.
  for (int i = 0; i < 9; i++) src[8 * 9 + i] = src[i * 9 + 8] = 255;
  Plane dst(16, 0);
  BL_x2_color_component(dst.data(), src.data(), 9, 9, 4, 4);
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 4; x++) {
      const int sum = src[(2 * y) * 9 + 2 * x] + src[(2 * y) * 9 + 2 * x + 1] +
                      src[(2 * y + 1) * 9 + 2 * x] + src[(2 * y + 1) * 9 + 2 * x + 1];
      EXPECT_EQ(dst[y * 4 + x], (sum + 2) / 4) << x << "," << y;
    }
  Plane copy(25, 0);
  // 5 is not half of 9 rounded down, so nothing is averaged here: the target receives the top left
  // 5 x 5 samples of the source, still read with the source's row length of 9.
  BL_x2_color_component(copy.data(), src.data(), 9, 9, 5, 5);
  for (int y = 0; y < 5; y++)
    for (int x = 0; x < 5; x++) EXPECT_EQ(copy[y * 5 + x], src[y * 9 + x]);
  // A target one wider than the source repeats the last column instead of reading past it.
  Plane wide(10 * 9, 0);
  BL_x2_color_component(wide.data(), src.data(), 9, 9, 10, 9);
  for (int y = 0; y < 9; y++) EXPECT_EQ(wide[y * 10 + 9], src[y * 9 + 8]);
}

TEST(Bilinear, QuadrantMeansAndIdentity) {
  const Plane src{10, 20, 30, 40, 50, 60, 70, 80, 1, 3, 5, 7, 0, 0, 255, 255};
  Plane dst(4, 0);
  // Each target sample is the mean of one 2 x 2 quadrant of the source, with halves rounded up.
  bilinear_resize(dst.data(), src.data(), 4, 4, 2, 2);
  EXPECT_EQ(dst[0], 35);   // (10+20+50+60)/4
  EXPECT_EQ(dst[1], 55);   // (30+40+70+80)/4
  EXPECT_EQ(dst[2], 1);    // (1+3+0+0)/4 = 1
  EXPECT_EQ(dst[3], 131);  // (5+7+255+255)/4 = 130.5
  const Plane p = pattern(13, 7, 9);
  Plane same(p.size(), 0);
  bilinear_resize(same.data(), p.data(), 13, 7, 13, 7);
  EXPECT_EQ(same, p);
}

TEST(Lanczos, IdentityIsExactBothWays) {
  const Plane p = pattern(37, 23, 5);
  Plane out(p.size(), 0);
  EXPECT_EQ(resize_lanczos_image(p.data(), out.data(), 37, 23, 37, 23), 0);
  EXPECT_EQ(out, p);
  Plane own(p.size(), 0);
  // The own resampler is called directly as well, because the public entry turns to it only when
  // MagickCore cannot take the plane.
  EXPECT_EQ(pq_lanczos_resize_own(p.data(), own.data(), 37, 23, 37, 23), 0);
  EXPECT_EQ(own, p);
}

TEST(Lanczos, BadSizesAreRefused) {
  const Plane p = pattern(8, 8, 1);
  Plane out(64, 0);
  // A zero target side, a null source and a negative source side all give the same code, 13, from
  // either entry.
  EXPECT_EQ(resize_lanczos_image(p.data(), out.data(), 8, 8, 0, 4), 13);
  EXPECT_EQ(resize_lanczos_image(nullptr, out.data(), 8, 8, 4, 4), 13);
  EXPECT_EQ(pq_lanczos_resize_own(p.data(), out.data(), -1, 8, 4, 4), 13);
}

// MagickCore refuses planes over its width limit: ours takes them, close to what
// MagickCore gives under its normal limit.
TEST(Lanczos, PlanesBeyondTheLimitsTakeOurOwnResampler) {
  pqtest::LogCapture log;
  pq_magick_start();
  EXPECT_EQ(pq_magick_accepts(16384, 8), 0);
  EXPECT_EQ(pq_magick_accepts(8, 16384), 0);
  const long w = 240, h = 90, ow = 101, oh = 37;
  const Plane src = smooth(w, h);
  Plane magick(static_cast<size_t>(ow * oh), 0), own(magick.size(), 0);
  ASSERT_EQ(pq_magick_accepts(w, h), 1);
  ASSERT_EQ(resize_lanczos_image(src.data(), magick.data(), w, h, ow, oh), 0);
  const MagickSizeType old_limit = GetMagickResourceLimit(WidthResource);
  // 200 lies between the height of 90 and the width of 240, so the width alone causes the refusal.
  // The limit belongs to the whole process: the checks made while it is lowered are EXPECTs, which
  // do not leave the test before it is restored.
  SetMagickResourceLimit(WidthResource, 200);
  EXPECT_EQ(pq_magick_accepts(w, h), 0);
  EXPECT_EQ(resize_lanczos_image(src.data(), own.data(), w, h, ow, oh), 0);
  SetMagickResourceLimit(WidthResource, old_limit);
  EXPECT_TRUE(log.contains("own resampler"));
  EXPECT_LE(max_diff(magick, own), 3);
  Plane direct(magick.size(), 0);
  EXPECT_EQ(pq_lanczos_resize_own(src.data(), direct.data(), w, h, ow, oh), 0);
  // Equal bytes prove that the public entry took the fallback; the tolerance of 3 above would not
  // tell the two resamplers apart.
  EXPECT_EQ(direct, own);
}

// A MagickCore without a store for the image would abort inside: ours takes it.
TEST(Lanczos, NoPixelStoreTakesOurOwnResampler) {
  pqtest::LogCapture log;
  pq_magick_start();
  const long w = 64, h = 64, ow = 20, oh = 20;
  const Plane src = smooth(w, h);
  // The output and the reference start with different fills, so a call that reports success
  // without writing anything cannot match.
  Plane out(static_cast<size_t>(ow * oh), 0x5A), ref(out.size(), 0);
  ASSERT_EQ(pq_lanczos_resize_own(src.data(), ref.data(), w, h, ow, oh), 0);
  const MagickSizeType mem = GetMagickResourceLimit(MemoryResource);
  const MagickSizeType map = GetMagickResourceLimit(MapResource);
  const MagickSizeType disk = GetMagickResourceLimit(DiskResource);
  SetMagickResourceLimit(MemoryResource, 0);
  SetMagickResourceLimit(MapResource, 0);
  SetMagickResourceLimit(DiskResource, 0);
  // Both results are stored and checked only after the limits are back, so a failed check cannot
  // leave later tests without a pixel store.
  const int accepts = pq_magick_accepts(w, h);
  const int r = resize_lanczos_image(src.data(), out.data(), w, h, ow, oh);
  SetMagickResourceLimit(MemoryResource, mem);
  SetMagickResourceLimit(MapResource, map);
  SetMagickResourceLimit(DiskResource, disk);
  EXPECT_EQ(accepts, 0);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(out, ref);
}

TEST(FdctPlane, EdgesRepeatTheLastRowAndColumn) {
  const long w = 11, h = 10;
  const Plane p = pattern(w, h, 7);
  // 11 x 10 samples need 2 x 2 blocks, which cover 16 x 16. Columns 11..15 and rows 10..15 are
  // therefore padding.
  std::vector<int16_t> coefs(2 * 2 * 64);
  pq_fdct_plane(coefs.data(), p.data(), w, h, 2, 2, nullptr);
  // The inverse DCT reads the clip table, so it must be built before the first block is
  // transformed.
  pq_idct_init_clip();
  for (int br = 0; br < 2; br++)
    for (int bc = 0; bc < 2; bc++) {
      int16_t block[64];
      // The inverse works in place; the copy keeps the coefficients intact for the comparison with
      // the quantized run below.
      std::copy_n(coefs.data() + (br * 2 + bc) * 64, 64, block);
      pq_idct_8x8(block);
      for (int k = 0; k < 8; k++)
        for (int l = 0; l < 8; l++) {
          // Positions past the edge map to the last real sample: row 5 of the lower blocks is 8 +
          // 5 = 13, which becomes 9.
          const long y = std::min<long>(br * 8 + k, h - 1), x = std::min<long>(bc * 8 + l, w - 1);
          EXPECT_LE(std::abs(block[k * 8 + l] - p[static_cast<size_t>(y * w + x)]), 3)
              << br << "," << bc << " " << k << "," << l;
        }
    }
  // With a table, every coefficient is the rounded quotient.
  std::vector<int16_t> q(coefs.size());
  UINT16 table[64];
  // The divisors run from 1 to 13 and 13 does not divide 64 or 8, so neighbouring rows differ and
  // a transposed table would show.
  for (int i = 0; i < 64; i++) table[i] = static_cast<UINT16>(1 + i % 13);
  pq_fdct_plane(q.data(), p.data(), w, h, 2, 2, table);
  for (size_t i = 0; i < q.size(); i++) {
    const double x = coefs[i] / static_cast<double>(table[i % 64]);
    // Halves round away from zero: -2.5 becomes -floor(3.0) = -3.
    EXPECT_EQ(q[i], static_cast<int16_t>(x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5)));
  }
}

TEST(DctKernels, LowPassPassThroughAndHalving) {
  pq_idct_init_clip();
  const long w = 21, h = 19;
  const Plane p = smooth(w, h);
  Plane q = p;
  // With the full 8 x 8 set kept, the plane should return with rounding error only.
  fdct_lpf_idct_component(q.data(), w, h, 0, 8, 8);
  EXPECT_LE(max_diff(p, q), 3);
  Plane lp = p;
  fdct_lpf_idct_component(lp.data(), w, h, 1, 1, 1);  // block means only
  for (long x = 1; x < 8; x++) EXPECT_LE(std::abs(lp[x] - lp[0]), 1);

  // The second index is the stage. Widths go 32, 16, 8 and heights 32, 16, which matches the
  // counts 3 and 2 passed below, so the result is 8 wide and 16 high.
  dct_ds plan{};
  plan.width_pxl_idct[0][0] = 32;
  plan.height_pxl_idct[0][0] = 32;
  plan.width_pxl_idct[0][1] = 16;
  plan.height_pxl_idct[0][1] = 16;
  plan.width_pxl_idct[0][2] = 8;
  // A flat plane must keep its level through every stage, so a wrong gain in one of them shows
  // directly.
  Plane flat(32 * 32, 100);
  ASSERT_EQ(multi_stage_fdct_idct(flat.data(), 32, 32, 3, 2, 1, 1, 0, &plan), 0);
  for (long y = 0; y < 16; y++)
    for (long x = 0; x < 8; x++) EXPECT_EQ(flat[static_cast<size_t>(y * 8 + x)], 100);
  // 40 is wider than the 32 of the stage before it, so the plan is refused.
  plan.width_pxl_idct[0][1] = 40;  // a stage may not grow
  EXPECT_EQ(multi_stage_fdct_idct(flat.data(), 32, 32, 2, 1, 1, 1, 0, &plan), -1);
}

}  // namespace
