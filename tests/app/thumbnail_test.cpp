/*
 * Checks how a thumbnail's size is limited and how JPEG data is decoded into a bitmap of that
 * size, including damaged input. The size limit and the surface size feed straight into the
 * decoder, as they would for a real image. Two further groups cover the life of the shared engine
 * handle and the default values of analytics events.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pq_test_jpeg.h"
#include "pqcore/PQPresentationImage.h"

namespace {

TEST(ThumbnailSize, LimitedToTheSurfaceWithItsFrame) {
  // The surface is 600x400 and the frame takes 30 from each dimension. The expected widths agree
  // with scaling the framed size and taking the frame off again: 1200x800 becomes 1230x830, times
  // 400/830 is about 592.8 wide, less 30 and rounded down is 562. The height then follows from the
  // proportions. For 2x383 the same sum stays below 1, so the height of 370 decides instead.
  const struct {
    PQSize size, expected;
  } cases[] = {
      {{1200, 800}, {562, 562.0 * 800 / 1200}},
      {{500, 300}, {500, 300}},  // fits with its frame
      {{570, 370}, {570, 370}},  // exactly the surface with the frame
      {{800, 1200}, {239, 239.0 * 1200 / 800}},
      {{6000, 100}, {570, 570.0 * 100 / 6000}},
      {{2, 382}, {1, 191}},  // the width just reaches a point: the width rule holds
      // Too tall for the width rule: limited by the height instead.
      {{2, 383}, {370.0 * 2 / 383, 370}},
      {{100, 6000}, {370.0 * 100 / 6000, 370}},
      // A side below a point is raised to one.
      {{1, 400}, {1, 370}},
      {{2, 60000}, {1, 370}},
      {{60000, 2}, {570, 1}},
  };
  for (const auto& c : cases) {
    const PQSize limited = calculateLimitedImageSize(c.size, pq_max_image_layer_size());
    // Heights and some widths are fractions, so the comparison allows for the last bits of
    // rounding.
    EXPECT_DOUBLE_EQ(limited.width, c.expected.width) << c.size.width << "x" << c.size.height;
    EXPECT_DOUBLE_EQ(limited.height, c.expected.height) << c.size.width << "x" << c.size.height;
  }
  EXPECT_EQ(pq_max_image_layer_size(), (PQSize{600, 400}));
}

// Pixel counts are the limited size times 2 without the fraction: 562 x 374.67 gives 1124 x 749,
// and 6.17 x 370 gives 12 x 740.
TEST(ThumbnailImage, DecodedIntoAPremultipliedBitmapOfSizeTimesScale) {
  const struct {
    int width, height;
    int64_t pixelWidth, pixelHeight;
  } cases[] = {
      {1200, 800, 1124, 749},
      {100, 6000, 12, 740},  // very tall: limited by its height
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    pqtest::JpegParams params;
    params.width = c.width;
    params.height = c.height;
    const auto jpeg = pqtest::make_jpeg(params);
    // Stops here if the encoder produced nothing, so that a later failure points at the decoder.
    ASSERT_FALSE(jpeg.empty());
    const auto size = pq_jpeg_data_size(jpeg);
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, (PQSize{static_cast<double>(c.width), static_cast<double>(c.height)}));
    const PQSize limited = calculateLimitedImageSize(*size, pq_max_image_layer_size());
    const auto image = resizedImageWithSize(jpeg, limited, 2.0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth, c.pixelWidth);
    EXPECT_EQ(image->pixelHeight, c.pixelHeight);
    EXPECT_EQ(image->size, limited);
    ASSERT_EQ(image->pixels.size(), static_cast<size_t>(c.pixelWidth * c.pixelHeight * 4));
    // A pixel takes four bytes with alpha in the first, hence the step of 4.
    for (size_t i = 0; i < image->pixels.size(); i += 4) {
      ASSERT_EQ(image->pixels[i], 255) << "opaque, alpha first";
    }
  }
}

TEST(ThumbnailImage, BadDataGivesNoImage) {
  pqtest::JpegParams params;
  auto jpeg = pqtest::make_jpeg(params);
  const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  EXPECT_FALSE(resizedImageWithSize(text, {10, 10}, 2.0));
  EXPECT_FALSE(pq_jpeg_data_size(text));
  EXPECT_FALSE(resizedImageWithSize({}, {10, 10}, 2.0));
  // The data is still valid here; the zero width alone must be refused.
  EXPECT_FALSE(resizedImageWithSize(jpeg, {0, 10}, 2.0));
  jpeg.resize(20);  // cut inside the header
  EXPECT_FALSE(resizedImageWithSize(jpeg, {10, 10}, 2.0));
}

TEST(ThumbnailImage, TruncatedScanStillDecodes) {
  pqtest::JpegParams params;
  params.width = 256;
  params.height = 256;
  auto jpeg = pqtest::make_jpeg(params);
  // Half of the file keeps the header and part of the scan. The decoder is expected to return a
  // full-sized image rather than none.
  jpeg.resize(jpeg.size() / 2);
  const auto image = resizedImageWithSize(jpeg, {64, 64}, 1.0);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth, 64);
}

}  // namespace

#include "pqcore/PQAnalytics.h"
#include "pqcore/PQEngineContext.h"

namespace {

TEST(EngineContext, OneHandleUntilReleased) {
  const pqlib_handle first = pq_shared_engine_context();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(pq_shared_engine_context(), first);
  pq_release_engine_context();
  // A second release must be harmless, because callers cannot tell whether a handle exists.
  pq_release_engine_context();  // nothing left to free
  const pqlib_handle second = pq_shared_engine_context();
  // The new handle is not compared with the first: an allocator may hand out the same address
  // again.
  EXPECT_NE(second, nullptr);
  pq_release_engine_context();
}

TEST(AnalyticsEvent, ShortFormsCarryEventValueOne) {
  const auto plain = PQAnalyticsEvent::eventWithCategory("C", "A");
  EXPECT_EQ(plain->label(), std::nullopt);
  EXPECT_EQ(plain->eventValue(), "1");
  EXPECT_FALSE(plain->metrics());
  EXPECT_FALSE(plain->dimensions());
  const auto labelled = PQAnalyticsEvent::eventWithCategory("C", "A", std::string("L"));
  EXPECT_EQ(labelled->label(), "L");
  EXPECT_EQ(labelled->eventValue(), "1");
  // The long form stores what it is given, so an absent event value stays absent and does not
  // become "1".
  const auto bare = PQAnalyticsEvent::eventWithCategory("C", "A", std::nullopt, std::nullopt, std::nullopt,
                                                        PQAnalyticsEvent::Fields{{"5", "none"}});
  EXPECT_EQ(bare->eventValue(), std::nullopt);
  EXPECT_EQ(bare->dimensions()->at("5"), "none");
}

}  // namespace
