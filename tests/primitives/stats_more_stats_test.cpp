// Counts, extremes, positions, searches and sums of every slot against plain
// references over many shapes, steps and placements next to guard pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "stats_more_slots.h"

namespace {

using namespace stats_more_test;

// Names the shape in a failure message, so that a failing case can be rebuilt without searching
// the loops.
std::string describe(const Shape &sh, uint32_t ch)
{
  return "width " + std::to_string(sh.width) + " height " + std::to_string(sh.height) + " channels " +
         std::to_string(ch) + " pad " + std::to_string(sh.pad) + (sh.negative ? " negative" : "") + " offset " +
         std::to_string(sh.offset) + (sh.tailTight ? " tight" : "");
}

// An Image holds a GuardedBuffer, which can't be copied, and a pointer into it. Returning the
// temporary directly builds it in the caller's variable, so no copy or move is needed.
Image make_image(const Shape &sh, uint32_t rowBytes)
{
  // A pad of 0 gives rows that touch each other; a larger one leaves that many filler bytes
  // between them.
  const int32_t step = static_cast<int32_t>(rowBytes) + sh.pad;
  return Image(rowBytes, sh.height, sh.negative ? -step : step, sh.offset, sh.tailTight);
}

// Writes row bytes only, so the 0 and 255 filler between the rows survives. Both lo and hi are
// included in the range.
void fill_bytes(Image &im, std::mt19937 &rng, int lo, int hi)
{
  // The distribution is over int because the standard doesn't allow it for byte-sized types.
  std::uniform_int_distribution<int> d(lo, hi);
  for (uint32_t y = 0; y < im.height(); ++y)
    for (uint32_t i = 0; i < im.rowBytes(); ++i) im.row(y)[i] = static_cast<uint8_t>(d(rng));
}

// ---- 8-bit counts

TEST(StatsMoreCount, EightBitC3AndAc4MatchTheReference) {
  // The seed is fixed, so runs repeat, but the generator carries on from slot to slot: each slot
  // sees different images, and leaving out a slot changes those of the later ones.
  std::mt19937 rng(1);
  // Each entry is three lower bounds and then three upper ones, both inclusive. The first counts
  // every pixel and the third only the value 7. The last has an empty range in channel 0 (200 to
  // 100), which must give 0, next to a full range and the single value 9.
  const uint8_t bounds[][2][3] = {{{0, 0, 0}, {255, 255, 255}}, {{10, 50, 100}, {200, 150, 101}},
                                  {{7, 7, 7}, {7, 7, 7}},     {{200, 0, 9}, {100, 255, 9}}};
  for (const Slot *s : runnable_slots()) {
    SCOPED_TRACE("slot " + std::to_string(s->k));
    for (const Shape &sh : shapes())
      for (uint32_t ch : {3u, 4u}) {
        Image im = make_image(sh, sh.width * ch);
        fill_bytes(im, rng, 0, 255);
        // Gives the 7..7 bounds certain hits. As 5 shares no factor with 3 or 4, the planted bytes
        // move through the channels: with three channels, offsets 0, 5 and 10 fall in channels 0,
        // 2 and 1.
        for (uint32_t y = 0; y < sh.height; ++y)
          for (uint32_t i = 0; i < im.rowBytes(); i += 5) im.row(y)[i] = 7;
        for (const auto &b : bounds) {
          // Three counters serve four-channel images too, since the fourth channel is not part of
          // the ac4 result.
          uint32_t want[3] = {0, 0, 0};
          for (uint32_t y = 0; y < sh.height; ++y)
            for (uint32_t x = 0; x < sh.width; ++x)
              for (uint32_t c = 0; c < 3; ++c) {
                const uint8_t v = im.row(y)[x * ch + c];
                want[c] += v >= b[0][c] && v <= b[1][c];
              }
          // Starts from a value no image here can reach, so a kernel that adds to the output or
          // leaves it unwritten fails.
          uint32_t got[3] = {~0u, ~0u, ~0u};
          (ch == 3 ? s->count8C3 : s->count8Ac4)(im.first(), im.step(), sh.width, sh.height, got, b[0], b[1]);
          for (uint32_t c = 0; c < 3; ++c) ASSERT_EQ(got[c], want[c]) << describe(sh, ch) << " channel " << c;
        }
      }
  }
}

// ---- float counts

float float_value(std::mt19937 &rng)
{
  // These sit on or next to the bounds used below: 1.0000001f lies just above 1 and -1e-30f just
  // below 0, so a comparison that is off by a rounding step miscounts them.
  const float specials[] = {std::numeric_limits<float>::quiet_NaN(), -0.0f, 0.0f, 1.0f, -1.0f,
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            0.5f, 1.0000001f, -1e-30f};
  // About one value in three is a special one, which puts NaNs and ordinary numbers side by side
  // in the same vector. The 10 has to match the length of the array.
  if (rng() % 3 == 0) return specials[rng() % 10];
  return std::uniform_real_distribution<float>(-2.0f, 2.0f)(rng);
}

// A NaN passes the first test, because NaN < lo is false, but fails v <= hi and so isn't counted.
// -0.0 counts with a lower bound of 0.0, as the two compare equal.
bool counts_f(float v, float lo, float hi) { return !(v < lo) && v <= hi; }

TEST(StatsMoreCount, FloatOneThreeAndFourChannelsMatchTheReference) {
  std::mt19937 rng(2);
  // In the second entry channel 1 accepts only 0.5, and channel 2, from 0.0 to -0.0, accepts zeros
  // of either sign. The third has its bounds reversed, so nothing may count. One-channel runs use
  // just the first number of each bound.
  const float bounds[][2][3] = {{{0.0f, -1.0f, -0.5f}, {1.0f, 1.0f, 0.5f}},
                                {{-2.0f, 0.5f, 0.0f}, {2.0f, 0.5f, -0.0f}},
                                {{1.0f, 1.0f, 1.0f}, {-1.0f, -1.0f, -1.0f}}};
  for (const Slot *s : runnable_slots()) {
    SCOPED_TRACE("slot " + std::to_string(s->k));
    for (const Shape &sh : shapes())
      for (uint32_t ch : {1u, 3u, 4u}) {
        // Works on a copy so the shared shape stays as it is. Masking turns offset 7 into 4 and
        // pad 6 into 4. Tight images remain aligned as well, because their size is then a multiple
        // of 4 and they end on a page boundary.
        Shape placed = sh;
        // The one-channel kernel takes rows at any byte address; the others 4-byte aligned ones.
        if (ch != 1) placed.offset &= ~size_t{3}, placed.pad &= ~3;
        Image im = make_image(placed, sh.width * ch * 4);
        for (uint32_t y = 0; y < sh.height; ++y)
          for (uint32_t i = 0; i < sh.width * ch; ++i) {
            const float v = float_value(rng);
            // Copied bytewise because a one-channel row may start at an address that isn't a
            // multiple of 4.
            std::memcpy(im.row(y) + 4 * i, &v, 4);
          }
        for (const auto &b : bounds) {
          uint32_t want[3] = {0, 0, 0};
          for (uint32_t y = 0; y < sh.height; ++y)
            for (uint32_t x = 0; x < sh.width; ++x)
              for (uint32_t c = 0; c < std::min(ch, 3u); ++c) {
                // Read back through memcpy for the same reason as the write. The reference thus
                // sees exactly the bits the kernel is given.
                float v;
                std::memcpy(&v, im.row(y) + 4 * (x * ch + c), 4);
                want[c] += counts_f(v, b[0][c], b[1][c]);
              }
          uint32_t got[3] = {~0u, ~0u, ~0u};
          const float *first = reinterpret_cast<const float *>(im.first());
          if (ch == 1)
            s->count32(first, im.step(), sh.width, sh.height, got, &b[0][0], &b[1][0]);
          else
            (ch == 3 ? s->count32C3 : s->count32Ac4)(first, im.step(), sh.width, sh.height, got, b[0], b[1]);
          for (uint32_t c = 0; c < std::min(ch, 3u); ++c)
            ASSERT_EQ(got[c], want[c]) << describe(placed, ch) << " channel " << c;
        }
      }
  }
}

TEST(StatsMoreCount, NanNeverCountsAndNegativeZeroDoes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // One row of 48 bytes is read three ways below: as 12 single values, 4 pixels of three channels
  // and 3 pixels of four.
  const float row[12] = {nan, -0.0f, 1.0f, -0.0f, nan, nan, 0.0f, 1.0f, nan, -0.0f, 2.0f, nan};
  const float lo[3] = {0.0f, 0.0f, 0.0f}, hi[3] = {1.0f, 1.0f, 1.0f};
  for (const Slot *s : runnable_slots()) {
    SCOPED_TRACE("slot " + std::to_string(s->k));
    uint32_t one = 0, c3[3] = {}, ac4[3] = {};
    s->count32(row, 48, 12, 1, &one, lo, hi);
    // The six are three times -0.0, one 0.0 and two times 1.0; the five NaNs and the 2.0 stay out.
    EXPECT_EQ(one, 6u);
    s->count32C3(row, 48, 4, 1, c3, lo, hi);
    // Channel 0 takes elements 0, 3, 6 and 9: NaN, -0.0, 0.0 and -0.0, so three count.
    EXPECT_EQ(c3[0], 3u);  // -0.0, -0.0, 1.0
    // Channel 1 takes elements 1, 4, 7 and 10: -0.0, NaN, 1.0 and 2.0, so two count.
    EXPECT_EQ(c3[1], 2u);  // -0.0, 0.0
    EXPECT_EQ(c3[2], 1u);  // 1.0
    s->count32Ac4(row, 48, 3, 1, ac4, lo, hi);
    EXPECT_EQ(ac4[0], 0u);  // three NaNs
    EXPECT_EQ(ac4[1], 2u);  // -0.0, NaN, -0.0
    // Channel 2 takes elements 2, 6 and 10: 1.0 and 0.0 count, 2.0 is above the bound.
    EXPECT_EQ(ac4[2], 2u);  // 1.0, 0.0, 2.0
  }
}

// ---- smallest and largest

struct Extremes {
  // The start values are neutral: any byte is at most 255 and at least 0, so the first pixel
  // replaces them or equals them.
  uint8_t min[4] = {255, 255, 255, 255}, max[4] = {0, 0, 0, 0};
};

// Takes the width in pixels, as an Image knows only its row bytes. Channels from ch upwards keep
// their start values and mustn't be compared.
Extremes ref_extremes(const Image &im, uint32_t width, uint32_t ch)
{
  Extremes e;
  for (uint32_t y = 0; y < im.height(); ++y)
    for (uint32_t x = 0; x < width; ++x)
      for (uint32_t c = 0; c < ch; ++c) {
        const uint8_t v = im.row(y)[x * ch + c];
        e.min[c] = std::min(e.min[c], v);
        e.max[c] = std::max(e.max[c], v);
      }
  return e;
}

// ASSERT_EQ leaves only this helper on a mismatch, so the calling test is marked failed but goes
// on. The values are widened to int so that a failure prints numbers instead of characters.
void expect_channels(const uint8_t *got, const uint8_t *want, uint32_t n, const std::string &what)
{
  for (uint32_t c = 0; c < n; ++c) ASSERT_EQ(int{got[c]}, int{want[c]}) << what << " channel " << c;
}

TEST(StatsMoreExtremes, EveryLayoutMatchesTheReference) {
  std::mt19937 rng(3);
  // 1..254 keeps 0 and 255 out, so no channel can reach its limit and end a search early. 0..3 and
  // 252..255 do the opposite for one end each and also produce many equal values.
  const int ranges[][2] = {{0, 255}, {1, 254}, {40, 200}, {0, 3}, {252, 255}};
  for (const Slot *s : runnable_slots()) {
    SCOPED_TRACE("slot " + std::to_string(s->k));
    for (const Shape &sh : shapes())
      for (uint32_t ch : {1u, 3u, 4u})
        for (const auto &r : ranges) {
          Image im = make_image(sh, sh.width * ch);
          fill_bytes(im, rng, r[0], r[1]);
          const Extremes e = ref_extremes(im, sh.width, ch);
          const std::string what = describe(sh, ch) + " range " + std::to_string(r[0]) + ".." + std::to_string(r[1]);
          uint8_t a[4], b[4];
          // Refills both results before the next kernels run; otherwise a kernel that wrote
          // nothing would pass on the values its predecessor left.
          auto fresh = [&] { std::memset(a, 0xCC, 4), std::memset(b, 0xCC, 4); };
          if (ch == 1) {
            fresh();
            s->min1(im.first(), im.step(), sh.width, sh.height, a);
            s->max1(im.first(), im.step(), sh.width, sh.height, b);
            expect_channels(a, e.min, 1, what + " min");
            expect_channels(b, e.max, 1, what + " max");
            continue;
          }
          const bool c3 = ch == 3;
          fresh();
          (c3 ? s->minC3 : s->minC4)(im.first(), im.step(), sh.width, sh.height, a);
          (c3 ? s->maxC3 : s->maxC4)(im.first(), im.step(), sh.width, sh.height, b);
          expect_channels(a, e.min, ch, what + " min");
          expect_channels(b, e.max, ch, what + " max");
          fresh();
          (c3 ? s->minMaxC3 : s->minMaxC4)(im.first(), im.step(), sh.width, sh.height, a, b);
          expect_channels(a, e.min, ch, what + " minmax min");
          expect_channels(b, e.max, ch, what + " minmax max");
          // What follows reads four-byte pixels but reports three channels, so it applies to
          // four-channel images only.
          if (c3) continue;
          fresh();
          s->minAc4(im.first(), im.step(), sh.width, sh.height, a);
          s->maxAc4(im.first(), im.step(), sh.width, sh.height, b);
          expect_channels(a, e.min, 3, what + " ac4 min");
          expect_channels(b, e.max, 3, what + " ac4 max");
          EXPECT_EQ(a[3], 0xCC) << "ac4 result holds three bytes";
          fresh();
          s->minMaxAc4(im.first(), im.step(), sh.width, sh.height, a, b);
          expect_channels(a, e.min, 3, what + " ac4 minmax min");
          expect_channels(b, e.max, 3, what + " ac4 minmax max");
          EXPECT_EQ(b[3], 0xCC) << "ac4 result holds three bytes";
        }
  }
}

TEST(StatsMoreExtremes, RowStatisticsMatchTheReference) {
  std::mt19937 rng(4);
  for (const Slot *s : runnable_slots()) {
    SCOPED_TRACE("slot " + std::to_string(s->k));
    for (const Shape &sh : shapes())
      for (uint32_t ch : {3u, 4u}) {
        Shape one = sh;
        // The row kernels get neither step nor height. With a single row, first() is the start of
        // the buffer whichever sign the step has.
        one.height = 1;
        Image im = make_image(one, sh.width * ch);
        // The limits vary with the width, so 0 and 255 are possible in some rows and not in
        // others: width 6 draws from 0..255, width 5 from 1..253.
        fill_bytes(im, rng, sh.width % 2, 255 - sh.width % 3);
        const Extremes e = ref_extremes(im, sh.width, ch);
        uint8_t a[4] = {}, b[4] = {};
        (ch == 3 ? s->vecMinC3 : s->vecMinC4)(im.first(), sh.width, a);
        (ch == 3 ? s->vecMaxC3 : s->vecMaxC4)(im.first(), sh.width, b);
        expect_channels(a, e.min, ch, describe(one, ch) + " min");
        expect_channels(b, e.max, ch, describe(one, ch) + " max");
        if (ch == 3) continue;
        s->vecMinAc4(im.first(), sh.width, a);
        s->vecMaxAc4(im.first(), sh.width, b);
        expect_channels(a, e.min, 3, describe(one, ch) + " ac4 min");
        expect_channels(b, e.max, 3, describe(one, ch) + " ac4 max");
      }
  }
}

// Early stops must never change a result: zeros placed channel by channel.
TEST(StatsMoreExtremes, ThreeChannelZerosStopOnlyWhenEveryChannelHoldsOne) {
  for (const Slot *s : runnable_slots()) {
    SCOPED_TRACE("slot " + std::to_string(s->k));
    for (uint32_t width : {1u, 5u, 8u, 13u, 40u}) {
      const uint32_t height = 6;
      std::vector<uint8_t> img(3 * width * height);
      // The background stays within 50..199, so the values planted below are the smallest of their
      // channels and no other zero exists.
      for (size_t i = 0; i < img.size(); ++i) img[i] = static_cast<uint8_t>(50 + (i * 37) % 150);
      const int32_t step = static_cast<int32_t>(3 * width);
      // This zero settles channel 1 in row 1. A kernel that stopped there would miss the 11 in row
      // 4 and the 9 in row 5.
      img[1 * step + 3 * (width - 1) + 1] = 0;  // channel 1 only, row 1
      img[5 * step + 0] = 9;                    // channel 0's smallest, in the last row
      img[4 * step + 2] = 11;                   // channel 2's smallest
      uint8_t got[3];
      s->minC3(img.data(), step, width, height, got);
      EXPECT_EQ(got[0], 9);
      EXPECT_EQ(got[1], 0);
      EXPECT_EQ(got[2], 11);
      // With these two, each channel has met a zero by the end of row 2. Stopping is now harmless,
      // since the 9 and 11 further down can't lower the result.
      img[2 * step + 0] = 0;
      img[2 * step + 2] = 0;
      s->minC3(img.data(), step, width, height, got);
      EXPECT_EQ(got[0], 0);
      EXPECT_EQ(got[1], 0);
      EXPECT_EQ(got[2], 0);
      // Four channels: every channel reaches 255 on row 0, except channel 3 for ac4.
      std::vector<uint8_t> img4(4 * width * height, 100);
      const int32_t step4 = static_cast<int32_t>(4 * width);
      for (uint32_t c = 0; c < 3; ++c) img4[c] = 255;
      // Channel 3 finds its largest value only in the last row, and the 3 in channel 1 is that
      // channel's smallest. Both are lost if the scan ends after row 0, where the first three
      // channels already hold 255.
      img4[5 * step4 + 3] = 254;
      img4[5 * step4 + 1] = 3;
      uint8_t mx[4], mn[4];
      s->maxAc4(img4.data(), step4, width, height, mx);
      EXPECT_EQ(mx[0], 255);
      EXPECT_EQ(mx[1], 255);
      EXPECT_EQ(mx[2], 255);
      // Unlike the ac4 call above, this one has to wait for channel 3: a stop that looked at three
      // channels only would report 100 instead of 254.
      s->maxC4(img4.data(), step4, width, height, mx);
      EXPECT_EQ(mx[3], 254);
      // Reaching 255 settles only the largest values; the smallest of channel 1 is still to come
      // in row 5.
      s->minMaxC4(img4.data(), step4, width, height, mn, mx);
      EXPECT_EQ(mn[1], 3);
      EXPECT_EQ(mx[3], 254);
    }
  }
}

// ---- positions and searches

TEST(StatsMoreIndex, PositionsMatchTheFirstInRowOrder) {
  std::mt19937 rng(5);
  for (const Slot *s : runnable_slots()) {
    SCOPED_TRACE("slot " + std::to_string(s->k));
    for (const Shape &sh : shapes())
      for (int range = 0; range < 3; ++range) {
        Image im = make_image(sh, sh.width);
        // The three rounds draw from 0..255, 100..255 and 100..103. The last has just four values,
        // so most images hold many ties and the position depends on picking the first.
        fill_bytes(im, rng, range == 0 ? 0 : 100, range == 2 ? 103 : 255);
        for (bool isMax : {false, true}) {
          uint8_t want = isMax ? 0 : 255;
          int32_t wx = 0, wy = 0;
          for (uint32_t y = 0; y < sh.height; ++y)
            for (uint32_t x = 0; x < sh.width; ++x) {
              const uint8_t v = im.row(y)[x];
              // The strict comparison keeps the earliest position in row order when a value comes
              // up again.
              if (isMax ? v > want : v < want) want = v, wx = static_cast<int32_t>(x), wy = static_cast<int32_t>(y);
            }
          if (want == (isMax ? 0 : 255)) {  // the start value itself: its first occurrence
            // The break leaves only the column loop; done is what ends the row loop. An image
            // filled with 255 takes this path for the smallest value and gives position 0, 0.
            for (uint32_t y = 0, done = 0; y < sh.height && !done; ++y)
              for (uint32_t x = 0; x < sh.width; ++x)
                if (im.row(y)[x] == want) { wx = static_cast<int32_t>(x), wy = static_cast<int32_t>(y), done = 1; break; }
          }
          uint8_t v = 0;
          // -1 is no valid position, so coordinates that were never written can't match the
          // reference.
          int32_t x = -1, y = -1;
          (isMax ? s->maxIndex : s->minIndex)(im.first(), im.step(), sh.width, sh.height, &v, &x, &y);
          ASSERT_EQ(int{v}, int{want}) << describe(sh, 1) << (isMax ? " max" : " min");
          ASSERT_EQ(x, wx) << describe(sh, 1) << (isMax ? " max" : " min");
          ASSERT_EQ(y, wy) << describe(sh, 1) << (isMax ? " max" : " min");
        }
      }
  }
}

TEST(StatsMoreIndex, TiesGoToTheSmallestRowThenColumn) {
  for (const Slot *s : runnable_slots()) {
    SCOPED_TRACE("slot " + std::to_string(s->k));
    const uint32_t w = 37, h = 6;
    std::vector<uint8_t> img(w * h, 90);
    // The row decides before the column: (5, 2) beats (7, 2) within its row, and also (1, 3),
    // although that one lies further left.
    img[2 * w + 7] = 4, img[2 * w + 5] = 4, img[3 * w + 1] = 4;
    // The same rule for the largest value: column 30 in row 3 wins over column 2 in row 4 and
    // column 0 in row 5.
    img[3 * w + 30] = 200, img[4 * w + 2] = 200, img[5 * w + 0] = 200;
    uint8_t v;
    int32_t x, y;
    s->minIndex(img.data(), w, w, h, &v, &x, &y);
    EXPECT_EQ(v, 4);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 2);
    s->maxIndex(img.data(), w, w, h, &v, &x, &y);
    EXPECT_EQ(v, 200);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 3);
    // With all pixels equal the answer has to be the very first one, for both searches.
    std::vector<uint8_t> flat(w * h, 77);
    s->minIndex(flat.data(), w, w, h, &v, &x, &y);
    EXPECT_EQ(v, 77);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    s->maxIndex(flat.data(), w, w, h, &v, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
  }
}

TEST(StatsMoreSearch, FirstMatchOrTheLength) {
  std::mt19937 rng(6);
  for (const Slot *s : runnable_slots()) {
    SCOPED_TRACE("slot " + std::to_string(s->k));
    for (uint32_t n = 0; n <= 70; ++n)
      for (size_t a = 0; a < 17; ++a) {
        // Offsets 0 to 15 try each start within 16 bytes; 16 stands for the placement that ends at
        // the guard page, where a load past the end faults.
        const auto place = a == 16 ? prim_test::GuardedBuffer::Placement::end : prim_test::GuardedBuffer::Placement::start;
        prim_test::GuardedBuffer row(n, a, place);
        for (uint32_t i = 0; i < n; ++i) row.data()[i] = static_cast<uint8_t>(rng() % 8);
        // The row holds 0..7, so 0 and 5 may be found while 9 never is and must return the end of
        // the row. With n = 0 any value gives the start pointer.
        for (uint8_t value : {uint8_t{0}, uint8_t{5}, uint8_t{9}}) {
          uint32_t want = n;
          for (uint32_t i = 0; i < n; ++i)
            if (row.data()[i] == value) { want = i; break; }
          ASSERT_EQ(s->find(value, row.data(), n) - row.data(), static_cast<ptrdiff_t>(want)) << "n " << n << " offset " << a;
        }
        // Zero pixels would make pixels - 1 wrap around in the size below.
        if (n == 0) continue;
        for (uint32_t size : {3u, 4u}) {
          // Rounds up, so consecutive n often give the same pixel count: n = 7 and n = 8 with size
          // 3 are both 3 pixels in a buffer of 3 * 2 + 1 = 7 bytes. Under the tight placement,
          // reading the last pixel's other channels would fault.
          const uint32_t pixels = (n + size - 1) / size;
          prim_test::GuardedBuffer px(size * (pixels - 1) + 1, a, place);  // ends at channel 0 of the last pixel
          // The other channels draw from the same 0..5, so a kernel that matches a value outside
          // channel 0 reports too early a pixel. 255 never occurs and has to give the pixel count.
          for (size_t i = 0; i < px.size(); ++i) px.data()[i] = static_cast<uint8_t>(rng() % 6);
          for (uint64_t value : {0ull, 3ull, 255ull}) {
            uint32_t want = pixels;
            for (uint32_t i = 0; i < pixels; ++i)
              if (px.data()[size * i] == value) { want = i; break; }
            uint32_t got = ~0u;
            (size == 3 ? s->findC3 : s->findC4)(px.data(), pixels, value, &got);
            ASSERT_EQ(got, want) << "pixels " << pixels << " size " << size << " offset " << a << " value " << value;
          }
        }
      }
  }
}

// ---- sums

TEST(StatsMoreSum, EveryLayoutMatchesTheReference) {
  std::mt19937 rng(7);
  for (const Slot *s : runnable_slots()) {
    SCOPED_TRACE("slot " + std::to_string(s->k));
    for (const Shape &sh : shapes())
      for (uint32_t ch : {3u, 4u}) {
        Image im = make_image(sh, sh.width * ch);
        // Odd widths use only bytes from 200 up, which makes the sums grow fast enough to show an
        // accumulator that is too narrow.
        fill_bytes(im, rng, sh.width % 2 ? 200 : 0, 255);
        double want[4] = {0, 0, 0, 0};
        for (uint32_t y = 0; y < sh.height; ++y)
          for (uint32_t x = 0; x < sh.width; ++x)
            for (uint32_t c = 0; c < ch; ++c) want[c] += im.row(y)[x * ch + c];
        // Byte sums can't be negative, so an entry that was not written stands out.
        double got[4] = {-1, -1, -1, -7};
        (ch == 3 ? s->sumC3 : s->sumC4)(im.first(), im.step(), sh.width, sh.height, got);
        // Exact comparison is right here: the largest sum possible is 257 * 5 * 255 = 327675, and
        // a double holds such whole numbers without rounding.
        for (uint32_t c = 0; c < ch; ++c) ASSERT_EQ(got[c], want[c]) << describe(sh, ch) << " channel " << c;
        if (ch == 3) continue;
        // sumC4 has just stored the fourth sum here, so the marker has to be set again before the
        // ac4 call.
        got[3] = -7;
        s->sumAc4(im.first(), im.step(), sh.width, sh.height, got);
        for (uint32_t c = 0; c < 3; ++c) ASSERT_EQ(got[c], want[c]) << describe(sh, ch) << " ac4 channel " << c;
        EXPECT_EQ(got[3], -7) << "ac4 sums hold three values";
      }
  }
}

}  // namespace
