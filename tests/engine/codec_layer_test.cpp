// The codec compatibility layer: scaled inverse DCTs, forward DCT, output
// dimensions, marker saving, error manager and destination manager.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstring>
#include <random>
#include <vector>

#include "dct_reference.h"
#include "pq_codec.h"
#include "pq_dct.h"
#include "pq_test_coefficients.h"
#include "pq_test_jpeg.h"
#include "pq_test_log.h"

namespace {

using pqtest::Block;

struct ScaledCase {
  int cols;
  int rows;
};

// Columns first, then rows: the eight squares from 1x1 to 8x8 and eight pairs in which one side is
// twice the other. Pairs outside this table are expected to fail.
const ScaledCase kAllScaled[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8},
                                 {1, 2}, {2, 1}, {2, 4}, {4, 2}, {3, 6}, {6, 3}, {4, 8}, {8, 4}};

TEST(ScaledIdct, EveryTableEntryMatchesTheDoubleReference) {
  pqtest::LogCapture log;
  std::mt19937 rng(1180);
  for (const ScaledCase& sc : kAllScaled) {
    int worst = 0;
    for (int trial = 0; trial < 300; trial++) {
      // The trials cycle through strong, medium and weak contrast: spread 255 gives samples
      // 1..255, 60 gives 98..157 and 10 gives 123..132. Wide blocks reach the clamp, narrow ones
      // show small rounding errors.
      const int spread = trial % 3 == 0 ? 255 : trial % 3 == 1 ? 60 : 10;
      Block samples = pqtest::random_samples(rng, 128 - spread / 2, 127 + (spread + 1) / 2);
      Block coefs = pqtest::reference_fdct(samples);
      Block out{};
      ASSERT_EQ(jreco_idct_scale_IJG(out.data(), coefs.data(), sc.cols, sc.rows), 0);
      Block ref = pqtest::reference_scaled_idct(coefs, sc.cols, sc.rows);
      // The largest difference over all trials of a size is kept, so a failure reports one figure
      // for each size. One level is allowed for the integer transform's rounding.
      for (int i = 0; i < 64; i++) worst = std::max(worst, std::abs(out[i] - ref[i]));
    }
    EXPECT_LE(worst, 1) << sc.cols << "x" << sc.rows;
  }
}

TEST(ScaledIdct, DcOnlyGivesAFlatBlockAndZerosOutsideTheCorner) {
  pqtest::LogCapture log;
  for (const ScaledCase& sc : kAllScaled) {
    // The values run from one end of the sample range to the other: -1024 / 8 + 128 is 0 and 1016
    // / 8 + 128 is 255. All are multiples of 8, so the expected level is exact.
    for (int dc : {-1024, -80, 0, 8, 400, 1016}) {
      Block coefs{};
      coefs[0] = static_cast<int16_t>(dc);
      Block out{};
      // The filler shows that the zeros outside the corner are written by the call and were not
      // there before.
      out.fill(77);
      ASSERT_EQ(jreco_idct_scale_IJG(out.data(), coefs.data(), sc.cols, sc.rows), 0);
      const int level = std::clamp(dc / 8 + 128, 0, 255);
      for (int r = 0; r < 8; r++)
        for (int c = 0; c < 8; c++) {
          const int want = (r < sc.rows && c < sc.cols) ? level : 0;
          ASSERT_EQ(out[8 * r + c], want) << sc.cols << "x" << sc.rows << " dc " << dc;
        }
    }
  }
}

TEST(ScaledIdct, OnlyTheTopLeftCoefficientsAreRead) {
  pqtest::LogCapture log;
  std::mt19937 rng(7);
  for (const ScaledCase& sc : kAllScaled) {
    Block coefs = pqtest::reference_fdct(pqtest::random_samples(rng, 40, 200));
    Block noisy = coefs;
    // Only coefficients outside the rows x cols corner are replaced. Equal outputs then mean that
    // none of them was used.
    for (int r = 0; r < 8; r++)
      for (int c = 0; c < 8; c++)
        if (r >= sc.rows || c >= sc.cols) noisy[8 * r + c] = static_cast<int16_t>(300 - 7 * r);
    Block a{}, b{};
    ASSERT_EQ(jreco_idct_scale_IJG(a.data(), coefs.data(), sc.cols, sc.rows), 0);
    ASSERT_EQ(jreco_idct_scale_IJG(b.data(), noisy.data(), sc.cols, sc.rows), 0);
    if (sc.cols == 8 && sc.rows == 8) continue;  // every coefficient counts
    EXPECT_EQ(a, b) << sc.cols << "x" << sc.rows;
  }
}

// Extreme coefficients: the sanitizer tree shows no overflow and no access
// outside the block, the work area and the range-limit table.
TEST(ScaledIdct, HostileCoefficientsAreHarmless) {
  pqtest::LogCapture log;
  std::mt19937 rng(4);
  std::uniform_int_distribution<int> any(-32768, 32767);
  for (const ScaledCase& sc : kAllScaled) {
    for (int trial = 0; trial < 200; trial++) {
      Block coefs{};
      // Odd trials draw from the full 16-bit range; even trials use only the two extremes, -32768
      // or 32767 by the sign of the draw, which gives the largest sums.
      for (auto& v : coefs) v = static_cast<int16_t>(trial % 2 ? any(rng) : (any(rng) < 0 ? -32768 : 32767));
      Block out{};
      ASSERT_EQ(jreco_idct_scale_IJG(out.data(), coefs.data(), sc.cols, sc.rows), 0);
      for (int r = 0; r < 8; r++)
        for (int c = 0; c < 8; c++) {
          const int v = out[8 * r + c];
          // Inside the corner a value must be clamped to 0..255, outside it must be 0, whatever
          // the coefficients are.
          ASSERT_TRUE(r < sc.rows && c < sc.cols ? v >= 0 && v <= 255 : v == 0);
        }
    }
  }
}

TEST(ScaledIdct, UnsupportedPairsFailWithTheMessage) {
  pqtest::LogCapture log;
  Block coefs{}, out{};
  out.fill(5);
  // Both 3 and 5 are valid sizes on their own; it is the pair that is refused.
  EXPECT_EQ(jreco_idct_scale_IJG(out.data(), coefs.data(), 3, 5), -1);
  EXPECT_TRUE(log.contains("jreco_idct_scale_IJG() Error!!! Illegal downscale [M_h,M_v]=[3,5]\n"));
  // A refused call still clears the output: the block filled with 5 comes back as zeros.
  EXPECT_EQ(out, Block{});
  // Zero, too large and negative sizes, a 4:1 ratio and unequal sides outside the table. The first
  // element names the pair type, so the braces after it can be converted.
  for (auto [h, v] : {std::pair{0L, 1L}, {1L, 0L}, {9L, 9L}, {-1L, 8L}, {8L, 2L}, {5L, 4L}})
    EXPECT_EQ(jreco_idct_scale_IJG(out.data(), coefs.data(), h, v), -1) << h << "," << v;
}

TEST(ScaledIdct, TwoByOneFillsTheFirstTwoValuesOnly) {
  pqtest::LogCapture log;
  Block coefs{};
  // By the reference formula, DC 160 adds 160 / 8 = 20 to 128, and the AC term of -50 moves the
  // two samples by 6.25 in opposite directions, giving about 142 and 154.
  coefs[0] = 160;
  coefs[1] = -50;
  coefs[8] = 99;  // a vertical frequency a one-row output cannot show
  Block out{};
  ASSERT_EQ(jreco_idct_scale_IJG(out.data(), coefs.data(), 2, 1), 0);
  EXPECT_LT(out[0], out[1]);  // a negative first AC term rises to the right
  for (int i = 2; i < 64; i++) EXPECT_EQ(out[i], 0) << i;
}

TEST(ForwardDct, WrapperMatchesTheFloatDctTimesEight) {
  std::mt19937 rng(11);
  for (int trial = 0; trial < 200; trial++) {
    Block samples = pqtest::random_samples(rng, 0, 255);
    JSAMPLE bytes[64];
    // The wrapper reads bytes while the reference works on 16-bit values, so the same samples are
    // handed over in both forms.
    for (int i = 0; i < 64; i++) bytes[i] = static_cast<JSAMPLE>(samples[i]);
    short coefs[64];
    pq_jpeg_fdct_8x8(bytes, coefs);
    Block ref = pqtest::reference_fdct(samples);
    // The wrapper's coefficients are 8 times true scale, hence the division before the comparison.
    for (int i = 0; i < 64; i++) ASSERT_NEAR(coefs[i] / 8.0, ref[i], 1.0) << trial << " at " << i;
  }
  JSAMPLE flat[64];
  std::memset(flat, 200, sizeof flat);
  short coefs[64];
  pq_jpeg_fdct_8x8(flat, coefs);
  // A flat block of 200 has a true DC of (200 - 128) * 8 = 576, times 8 for the wrapper's scale.
  EXPECT_EQ(coefs[0], 576 * 8);
  for (int i = 1; i < 64; i++) EXPECT_EQ(coefs[i], 0);
}

TEST(OutputDimensions, FollowTheScaleInEighths) {
  jpeg_decompress_struct cinfo{};
  pq_jpeg_error err;
  cinfo.err = pq_jpeg_error_init(&err);
  jpeg_create_decompress(&cinfo);
  // No header is read here: the few fields that the calculation needs are set by hand, and the
  // components are a local array.
  jpeg_component_info comps[3]{};
  cinfo.comp_info = comps;
  cinfo.num_components = 3;
  cinfo.image_width = 1001;
  cinfo.image_height = 37;
  struct Case {
    unsigned num, den;
    JDIMENSION w, h;
    int n;
  };
  // Sizes are rounded up: 1001 / 2 = 500.5 gives 501, and 37 * 3 / 8 = 13.875 gives 14. The scale
  // stops at 16 eighths, so 5/1 gives the same result as 2/1.
  for (const Case& c : {Case{1, 1, 1001, 37, 8}, Case{1, 2, 501, 19, 4}, Case{1, 8, 126, 5, 1},
                        Case{3, 8, 376, 14, 3}, Case{2, 1, 2002, 74, 16}, Case{5, 1, 2002, 74, 16}}) {
    cinfo.scale_num = c.num;
    cinfo.scale_denom = c.den;
    pq_jpeg_core_output_dimensions(&cinfo);
    EXPECT_EQ(cinfo.output_width, c.w) << c.num << "/" << c.den;
    EXPECT_EQ(cinfo.output_height, c.h) << c.num << "/" << c.den;
    EXPECT_EQ(cinfo.min_DCT_scaled_size, c.n);
    for (const auto& comp : comps) EXPECT_EQ(comp.DCT_scaled_size, c.n);
  }
  // The component array belongs to this test, so the codec object lets go of it before it is
  // destroyed.
  cinfo.comp_info = nullptr;
  jpeg_destroy_decompress(&cinfo);
}

TEST(MarkerSaving, KeepsEveryComAndAppMarkerWholeInOrder) {
  pqtest::JpegParams spec;
  spec.width = 16;
  spec.height = 16;
  std::string big(60000, 'x');
  // The length 9 is given explicitly because the payload holds two zero bytes; as a plain C string
  // it would end after "Exif".
  spec.segments = {pqtest::app_segment(1, std::string_view("Exif\0\0abc", 9)), pqtest::com_segment("first"),
                   pqtest::app_segment(2, big), pqtest::app_segment(15, "last app"),
                   pqtest::com_segment("second")};
  std::vector<uint8_t> jpeg = pqtest::make_jpeg(spec);
  ASSERT_FALSE(jpeg.empty());

  jpeg_decompress_struct cinfo{};
  pq_jpeg_error err;
  cinfo.err = pq_jpeg_error_init(&err);
  jpeg_create_decompress(&cinfo);
  // A codec error comes back here through the jump buffer, so setjmp has to run before the calls
  // that read the file.
  if (setjmp(err.trap)) {
    jpeg_destroy_decompress(&cinfo);
    FAIL() << "codec error";
  }
  jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
  // Has to come before jpeg_read_header, since markers are kept or skipped while the header is
  // being read.
  pq_jpeg_save_all_markers(&cinfo);
  ASSERT_EQ(jpeg_read_header(&cinfo, TRUE), JPEG_HEADER_OK);
  std::vector<std::pair<int, std::string>> seen;
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
    // The codec records both the length in the file and the length it kept; equal values mean that
    // nothing was cut off.
    EXPECT_EQ(m->data_length, m->original_length);
    // Copied out because the marker list lives in the codec object's memory and goes with
    // jpeg_destroy_decompress.
    seen.emplace_back(m->marker, std::string(reinterpret_cast<char*>(m->data), m->data_length));
  }
  jpeg_destroy_decompress(&cinfo);
  ASSERT_EQ(seen.size(), 6u);  // the writer's JFIF first
  EXPECT_EQ(seen[0].first, JPEG_APP0);
  EXPECT_EQ(seen[1], (std::pair<int, std::string>{JPEG_APP0 + 1, std::string("Exif\0\0abc", 9)}));
  EXPECT_EQ(seen[2], (std::pair<int, std::string>{JPEG_COM, "first"}));
  EXPECT_EQ(seen[3], (std::pair<int, std::string>{JPEG_APP0 + 2, big}));
  EXPECT_EQ(seen[4], (std::pair<int, std::string>{JPEG_APP0 + 15, "last app"}));
  EXPECT_EQ(seen[5], (std::pair<int, std::string>{JPEG_COM, "second"}));
}

TEST(ErrorManager, CodecErrorsAndWarningsGoToTheLogNotStderr) {
  pqtest::LogCapture log;
  std::vector<uint8_t> jpeg = pqtest::make_jpeg(pqtest::JpegParams{});
  ASSERT_FALSE(jpeg.empty());
  jpeg.resize(jpeg.size() / 2);  // the scan ends early: the codec warns

  // The capture spans both decompressors below, up to the check that nothing reached stderr.
  testing::internal::CaptureStderr();
  jpeg_decompress_struct cinfo{};
  pq_jpeg_error err;
  cinfo.err = pq_jpeg_error_init(&err);
  jpeg_create_decompress(&cinfo);
  // Changed after setjmp and read after the jump back; without volatile its value would then be
  // indeterminate.
  volatile int stage = 0;
  if (setjmp(err.trap) == 0) {
    jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    // Data that ends early is a warning to the codec and not an error, so this call returns and
    // stage 1 is reached.
    jpeg_read_coefficients(&cinfo);
    stage = 1;
    EXPECT_GE(err.pub.num_warnings, 1);
    EXPECT_FALSE(pq_jpeg_is_out_of_memory(&err.pub));
    // An object larger than the codec's allocation limit: its out-of-memory error.
    (*cinfo.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, 2000000000u);
    stage = 2;
  }
  // The oversized request jumps back to setjmp, so stage 2 is never set.
  EXPECT_EQ(stage, 1);
  EXPECT_TRUE(pq_jpeg_is_out_of_memory(&err.pub));
  jpeg_destroy_decompress(&cinfo);

  jpeg_decompress_struct bad{};
  // The same error record is set up again for the second object, so the first one's error does not
  // carry over.
  bad.err = pq_jpeg_error_init(&err);
  jpeg_create_decompress(&bad);
  // A JPEG has to begin with FF D8; these bytes do not, so reading the header is an error and
  // jumps to the else branch.
  const uint8_t garbage[] = {0x00, 0x11, 0x22, 0x33};
  volatile bool trapped = false;
  if (setjmp(err.trap) == 0) {
    jpeg_mem_src(&bad, garbage, sizeof garbage);
    jpeg_read_header(&bad, TRUE);
  } else {
    trapped = true;
  }
  jpeg_destroy_decompress(&bad);
  EXPECT_TRUE(trapped);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(log.contains("IJG: Premature end of JPEG file"));
  EXPECT_TRUE(log.contains("IJG: Insufficient memory"));
  EXPECT_TRUE(log.contains("IJG: Not a JPEG file"));
}

// Compresses noise with our destination; stops with a codec error once the
// output has outgrown its first buffer when `fail` is set.
// With `reference` set the codec's own memory destination is used instead.
bool compress_noise(pq_jpeg_outbuf& buf, bool fail, size_t* grown_to,
                    std::vector<uint8_t>* reference = nullptr) {
  const int w = 512, h = 512;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h);
  std::mt19937 rng(3);
  // Noise at quality 100 hardly compresses, which makes the output large enough to force the
  // destination to grow. The fixed seed gives the same picture on every call, so two outputs can
  // be compared byte for byte.
  for (auto& p : pixels) p = static_cast<uint8_t>(rng());
  jpeg_compress_struct cinfo{};
  pq_jpeg_error err;
  cinfo.err = pq_jpeg_error_init(&err);
  jpeg_create_compress(&cinfo);
  // After an error the codec object is destroyed here, but the output buffer stays with the
  // caller, who has to free it.
  if (setjmp(err.trap)) {
    *grown_to = buf.capacity;
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  // A null pointer and size 0 make jpeg_mem_dest allocate its own buffer, which the caller of the
  // codec must release with free().
  unsigned char* mem = nullptr;
  unsigned long mem_size = 0;
  if (reference)
    jpeg_mem_dest(&cinfo, &mem, &mem_size);
  else
    pq_jpeg_outbuf_dest(&cinfo, &buf);
  cinfo.image_width = w;
  cinfo.image_height = h;
  cinfo.input_components = 1;
  cinfo.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // The codec advances next_scanline itself, so the row address is worked out from it each time.
    JSAMPROW row = pixels.data() + static_cast<size_t>(cinfo.next_scanline) * w;
    jpeg_write_scanlines(&cinfo, &row, 1);
    // Markers may be written only before the first scanline, so this call raises a state error. It
    // happens once 301 rows are through, when plenty of output exists.
    if (fail && cinfo.next_scanline > 300) jpeg_write_marker(&cinfo, JPEG_COM, nullptr, 0);
  }
  jpeg_finish_compress(&cinfo);
  *grown_to = buf.capacity;
  jpeg_destroy_compress(&cinfo);
  if (reference) {
    // The pointer and size are final only after jpeg_finish_compress, which is why the copy is
    // made this late.
    reference->assign(mem, mem + mem_size);
    free(mem);
  }
  return true;
}

TEST(Destination, GrowsAndHandsOverAValidJpeg) {
  pqtest::LogCapture log;
  pq_jpeg_outbuf buf{};
  size_t capacity = 0;
  ASSERT_TRUE(compress_noise(buf, false, &capacity));
  EXPECT_GT(buf.size, 65536u);
  EXPECT_GE(capacity, buf.size);
  size_t size = 0;
  // Taking the data moves ownership: the record's pointer becomes null, and the bytes are now this
  // test's to free.
  unsigned char* data = pq_jpeg_outbuf_take(&buf, &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(buf.data, nullptr);
  // Byte for byte what the codec's own memory destination writes.
  pq_jpeg_outbuf unused{};
  // With a reference vector the function never attaches the record, so it stays empty and needs no
  // release.
  std::vector<uint8_t> reference;
  ASSERT_TRUE(compress_noise(unused, false, &capacity, &reference));
  EXPECT_TRUE(std::vector<uint8_t>(data, data + size) == reference);
  free(data);
}

TEST(Destination, SurvivesACodecErrorAfterGrowing) {
  pqtest::LogCapture log;
  pq_jpeg_outbuf buf{};
  size_t capacity = 0;
  ASSERT_FALSE(compress_noise(buf, true, &capacity));
  EXPECT_GT(capacity, 65536u);
  // The buffer must still be reachable through the record after the error; the memset below then
  // touches its whole capacity.
  ASSERT_NE(buf.data, nullptr);
  EXPECT_EQ(buf.capacity, capacity);
  std::memset(buf.data, 0, buf.capacity);  // the record names live memory
  pq_jpeg_outbuf_free(&buf);
  EXPECT_EQ(buf.data, nullptr);
  pq_jpeg_outbuf_free(&buf);  // harmless twice
  EXPECT_TRUE(log.contains("IJG: Improper call to JPEG library in state"));
}

TEST(RangeLimit, HasTheLayoutOfThisCodecBuild) {
  jpeg_decompress_struct cinfo{};
  pq_jpeg_error err;
  cinfo.err = pq_jpeg_error_init(&err);
  jpeg_create_decompress(&cinfo);
  ASSERT_EQ(pq_prepare_range_limit(&cinfo), 0);
  // The codec's pointer stands 256 entries into the table, so small negative indexes are valid.
  // Counted from that pointer, -5 gives 0, 200 gives 200 and 300 gives 255.
  const JSAMPLE* base = cinfo.sample_range_limit - 256;
  for (int i = 0; i < 256; i++) ASSERT_EQ(base[i], 0) << i;
  for (int i = 0; i < 256; i++) ASSERT_EQ(base[256 + i], i) << i;
  // Past the identity part come 384 entries of 255, 384 of 0 and then 0..127 again, 1408 in all.
  // Index arithmetic that relies on this order breaks if the codec lays the table out differently.
  for (int i = 0; i < 384; i++) ASSERT_EQ(base[512 + i], 255) << i;
  for (int i = 0; i < 384; i++) ASSERT_EQ(base[896 + i], 0) << i;
  for (int i = 0; i < 128; i++) ASSERT_EQ(base[1280 + i], i) << i;
  jpeg_destroy_decompress(&cinfo);
  EXPECT_EQ(pq_prepare_range_limit(nullptr), -1);
}

}  // namespace
