// Rows long enough to overflow narrow counters: the 8-bit counts past 131,067
// pixels per row and the sums around 8,421,504 pixels, whole image and per row.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "stats_more_slots.h"

namespace {

using namespace stats_more_test;

TEST(StatsMoreLong, EightBitCountsOfOneLongRowAreExact) {
  const uint32_t width = 1000000;
  const uint8_t lower[3] = {0, 2, 0}, upper[3] = {255, 5, 0};
  for (uint32_t ch : {3u, 4u}) {
    std::vector<uint8_t> row(size_t{width} * ch);
    // The values run from 0 to 10, so the bounds select differently per channel: 0..255 takes each
    // pixel, 2..5 takes some, and 0..0 takes only zeros. Both bounds are inclusive.
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>((i * 7) % 11);
    uint32_t want[3] = {0, 0, 0};
    for (uint32_t x = 0; x < width; ++x)
      for (uint32_t c = 0; c < 3; ++c) {
        const uint8_t v = row[size_t{x} * ch + c];
        want[c] += v >= lower[c] && v <= upper[c];
      }
    // Channel 0 must count all 1,000,000 pixels, which confirms that the reference itself goes
    // well past the 131,067 mark.
    ASSERT_EQ(want[0], width);
    for (const Slot *s : runnable_slots()) {
      SCOPED_TRACE("slot " + std::to_string(s->k) + " channels " + std::to_string(ch));
      uint32_t got[3] = {};
      (ch == 3 ? s->count8C3 : s->count8Ac4)(row.data(), static_cast<int32_t>(row.size()), width, 1, got, lower, upper);
      for (uint32_t c = 0; c < 3; ++c) EXPECT_EQ(got[c], want[c]) << "channel " << c;
    }
  }
}

// The expected total per channel is width * height * 255. For 65793 x 128 that is 8,421,504 * 255
// = 2,147,483,520, still within a signed 32-bit integer; one more pixel gives 2,147,483,775, which
// is not.
struct SumCase {
  uint32_t width, height;
  double want;
};

TEST(StatsMoreLong, SumsOfWhiteImagesAroundTheWholeImageLimit) {
  const SumCase cases[] = {
      {65793, 128, 2147483520.0},    // 8,421,504 pixels: whole-image totals
      {1684301, 5, 2147483775.0},    // 8,421,505 pixels: row by row
      {8421505, 1, 2147483775.0},    // one row past 8,421,504 pixels
  };
  // One buffer serves all cases: the largest pixel count is 8,421,505, at up to four bytes each,
  // and rows are packed without padding.
  std::vector<uint8_t> white(size_t{8421505} * 4, 255);
  for (const SumCase &c : cases)
    for (const Slot *s : runnable_slots()) {
      SCOPED_TRACE("slot " + std::to_string(s->k) + " width " + std::to_string(c.width));
      double got[4] = {};
      s->sumC3(white.data(), static_cast<int32_t>(3 * c.width), c.width, c.height, got);
      // Exact comparison of doubles is right here, since whole numbers of this size are
      // represented without rounding.
      for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(got[ch], c.want) << "c3 channel " << ch;
      s->sumC4(white.data(), static_cast<int32_t>(4 * c.width), c.width, c.height, got);
      for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(got[ch], c.want) << "c4 channel " << ch;
      s->sumAc4(white.data(), static_cast<int32_t>(4 * c.width), c.width, c.height, got);
      for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(got[ch], c.want) << "ac4 channel " << ch;
    }
}

}  // namespace
