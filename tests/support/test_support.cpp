/*
 * Checks the test helpers themselves, so that other tests can build on them. Most cases make a
 * JPEG in memory with make_jpeg and read it back with read_coefficients, comparing layout, tables
 * and markers with what was asked for. The others cover refused input, the log capture's start and
 * stop, and one photo from the shared folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "pq_test_coefficients.h"
#include "pq_test_jpeg.h"
#include "pq_test_log.h"
#include "pq_test_photos.h"
#include "pqlib.h"

namespace {

using pqtest::Sampling;

// One requested layout and what the decoded file must show for it.
struct LayoutCase {
  Sampling sampling;
  bool progressive;
  int components;
  int h0, v0;  // luma sampling factors
};

class MadeJpegLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MadeJpegLayout, DecodesToTheRequestedLayout) {
  const LayoutCase c = GetParam();
  pqtest::JpegParams params;
  params.width = 50;  // not a multiple of any MCU width
  params.height = 34;
  params.sampling = c.sampling;
  params.progressive = c.progressive;
  std::string error;
  const auto jpeg = pqtest::make_jpeg(params, &error);
  ASSERT_FALSE(jpeg.empty()) << error;

  pqtest::Coefficients co;
  ASSERT_TRUE(pqtest::read_coefficients(jpeg, co, &error)) << error;
  EXPECT_EQ(co.width, 50);
  EXPECT_EQ(co.height, 34);
  EXPECT_EQ(co.progressive, c.progressive);
  ASSERT_EQ(static_cast<int>(co.components.size()), c.components);
  EXPECT_EQ(co.components[0].h_samp_factor, c.h0);
  EXPECT_EQ(co.components[0].v_samp_factor, c.v0);
  // 50 samples need 7 blocks of 8, and 34 rows need 5. The counts cover the real picture and not
  // the padding up to a full MCU.
  EXPECT_EQ(co.components[0].width_in_blocks, 7);
  EXPECT_EQ(co.components[0].height_in_blocks, 5);
  if (c.components == 3) {
    // Chroma width is rounded up twice, first to samples and then to blocks: with h0 = 2, 50
    // becomes 25 samples and 4 blocks; with h0 = 1 it stays 50 and gives 7.
    EXPECT_EQ(co.components[1].width_in_blocks, ((50 + c.h0 - 1) / c.h0 + 7) / 8);
    EXPECT_EQ(co.components[1].h_samp_factor, 1);
    EXPECT_EQ(co.components[2].v_samp_factor, 1);
  }
  // The picture has texture, so the luma plane has AC energy.
  int nonzero_ac = 0;
  // Index 0 of each group of 64 is the DC term, which even a flat picture can have, so it is left
  // out.
  for (size_t i = 0; i < co.components[0].coef.size(); ++i) nonzero_ac += (i % 64 != 0) && co.components[0].coef[i];
  EXPECT_GT(nonzero_ac, 20);
}

// The table is indexed by the enum's value and must keep the order of Sampling. Test names may
// hold only letters, digits and underscores.
std::string LayoutName(const ::testing::TestParamInfo<LayoutCase>& info) {
  static const char* const names[] = {"gray", "s420", "s422", "s444"};
  return std::string(names[static_cast<int>(info.param.sampling)]) +
         (info.param.progressive ? "_progressive" : "_baseline");
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, MadeJpegLayout,
    ::testing::Values(LayoutCase{Sampling::Gray, false, 1, 1, 1}, LayoutCase{Sampling::S420, false, 3, 2, 2},
                      LayoutCase{Sampling::S422, false, 3, 2, 1}, LayoutCase{Sampling::S444, false, 3, 1, 1},
                      LayoutCase{Sampling::Gray, true, 1, 1, 1}, LayoutCase{Sampling::S420, true, 3, 2, 2},
                      LayoutCase{Sampling::S422, true, 3, 2, 1}, LayoutCase{Sampling::S444, true, 3, 1, 1}),
    LayoutName);

TEST(MadeJpeg, QualitySetsTheQuantizationTables) {
  pqtest::JpegParams params;
  params.quality = 50;
  pqtest::Coefficients q50, q100;
  ASSERT_TRUE(pqtest::read_coefficients(pqtest::make_jpeg(params), q50));
  params.quality = 100;
  ASSERT_TRUE(pqtest::read_coefficients(pqtest::make_jpeg(params), q100));
  // Quality 50 is the standard table itself: luma DC step 16, chroma DC step 17.
  EXPECT_EQ(q50.quant[0][0], 16);
  EXPECT_EQ(q50.quant[1][0], 17);
  EXPECT_EQ(q50.quant[0][63], 99);
  // Quality 100 scales the standard table down to zero, and libjpeg raises each step to the
  // smallest legal value, 1.
  for (int k = 0; k < 64; ++k) EXPECT_EQ(q100.quant[0][k], 1) << k;
}

TEST(MadeJpeg, ExtraSegmentsFollowTheJfifMarkerInOrder) {
  pqtest::JpegParams params;
  // The length 8 is passed because the text holds zero bytes; without it the string would end
  // after "Exif".
  params.segments = {pqtest::app_segment(1, std::string("Exif\0\0MM", 8)), pqtest::com_segment("hello"),
                   pqtest::app_segment(2, "ICC_PROFILE")};
  pqtest::Coefficients co;
  ASSERT_TRUE(pqtest::read_coefficients(pqtest::make_jpeg(params), co));
  // Three requested segments plus the JFIF marker that libjpeg writes first.
  ASSERT_EQ(co.markers.size(), 4u);
  EXPECT_EQ(co.markers[0].marker, 0xE0);
  EXPECT_EQ(std::string(co.markers[0].data.begin(), co.markers[0].data.begin() + 4), "JFIF");
  EXPECT_EQ(co.markers[1].marker, 0xE1);
  EXPECT_EQ(co.markers[1].data.size(), 8u);
  EXPECT_EQ(co.markers[2].marker, 0xFE);
  EXPECT_EQ(std::string(co.markers[2].data.begin(), co.markers[2].data.end()), "hello");
  EXPECT_EQ(co.markers[3].marker, 0xE2);

  params.jfif = false;
  params.segments.clear();
  // The same object still holds four markers from the first read, so an empty list also shows that
  // reading replaces old results.
  ASSERT_TRUE(pqtest::read_coefficients(pqtest::make_jpeg(params), co));
  EXPECT_TRUE(co.markers.empty());
}

// The width passes make_jpeg's own check, which stops just zero and negative sides, so the refusal
// has to come from libjpeg and travel through the error trap.
TEST(MadeJpeg, CodecRefusalIsReportedNotFatal) {
  pqtest::JpegParams params;
  params.width = 70000;  // above libjpeg's largest side
  params.height = 1;
  std::string error;
  EXPECT_TRUE(pqtest::make_jpeg(params, &error).empty());
  // The limit in the message shows that libjpeg's own text reached the caller.
  EXPECT_NE(error.find("65500"), std::string::npos) << error;
}

TEST(CoefficientReader, RefusesDataThatIsNotAJpeg) {
  const std::vector<uint8_t> junk = {0x00, 0x01, 0x02, 0x03};
  pqtest::Coefficients co;
  std::string error;
  EXPECT_FALSE(pqtest::read_coefficients(junk, co, &error));
  EXPECT_FALSE(error.empty());

  pqtest::JpegParams params;
  auto jpeg = pqtest::make_jpeg(params);
  // The start marker takes 2 bytes and the JFIF segment 18, so byte 40 falls in the first
  // quantization table.
  jpeg.resize(40);  // cut inside the tables
  EXPECT_FALSE(pqtest::read_coefficients(jpeg, co, &error));
}

TEST(LogCapture, RecordsMessagesWhileAliveOnly) {
  {
    pqtest::LogCapture log;
    pqlib_message(0x8000, "hello %d\n", 42);
    const auto entries = log.entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().level, 8);
    EXPECT_EQ(entries.back().text, "hello 42\n");
    EXPECT_TRUE(log.contains("hello 42"));
  }
  // Created after the first capture's scope has ended, as only one may be alive at a time.
  pqtest::LogCapture later;
  later.clear();
  // Stops the library by hand while the capture still exists; its destructor then calls pqlib_fini
  // once more.
  pqlib_fini();
  pqlib_message(0, "after stop\n");
  EXPECT_FALSE(later.contains("after stop"));
}

TEST(Photos, SharedPhotoDecodes) {
  // On a missing photo the macro returns from the function it is used in, so it belongs directly
  // in the test body.
  PQ_PHOTO_OR_SKIP(path, "ladybird-2560x1600-420-q85.jpg");
  const auto bytes = pqtest::read_file(path);
  pqtest::Coefficients co;
  std::string error;
  ASSERT_TRUE(pqtest::read_coefficients(bytes, co, &error)) << error;
  EXPECT_EQ(co.width, 2560);
  EXPECT_EQ(co.height, 1600);
  ASSERT_EQ(co.components.size(), 3u);
  EXPECT_EQ(co.components[0].h_samp_factor, 2);
  EXPECT_EQ(co.components[0].v_samp_factor, 2);
}

}  // namespace
