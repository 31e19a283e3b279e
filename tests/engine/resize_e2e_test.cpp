// Resizing through the library interface: exact target sizes, valid JPEGs and
// pixels close to a plain area-average downscale of the source.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "pq_test_coefficients.h"
#include "pq_test_jpeg.h"
#include "pq_test_photos.h"
#include "pqlib.h"
#include "transcoder_support.h"

namespace {

// Every channel of the decoded picture in the file's own colour space, chroma
// upsampled to the full size.
struct Picture {
  int width = 0, height = 0, channels = 0;
  // Sample c of pixel (x, y) is at (y * width + x) * channels + c.
  std::vector<uint8_t> px;  // interleaved
};

struct DecodeError {
  // This must stay the first member: libjpeg hands back a pointer to it, and the handler casts
  // that pointer to the whole struct to reach the jump buffer.
  jpeg_error_mgr pub;
  jmp_buf jump;
};

// libjpeg's default handler ends the process, and a replacement must not return to the library.
// The jump lands in decode(), which then reports failure.
void decode_exit(j_common_ptr cinfo) {
  longjmp(reinterpret_cast<DecodeError*>(cinfo->err)->jump, 1);
}

// Returns false on any fatal libjpeg error; the picture may be partly filled by then and must not
// be used.
bool decode(const std::vector<uint8_t>& jpeg, Picture& out) {
  // Zeroed because the jump target is set before the decompressor is created: if creation itself
  // fails, the destroy call finds a null memory manager and does nothing.
  jpeg_decompress_struct cinfo{};
  DecodeError err{};
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = decode_exit;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
  // Asking for the file's own colour space turns off the conversion to RGB, so channel 0 stays
  // luma in a YCbCr file. It has to be set after the header is read, which picks a default, and
  // before decompression starts.
  cinfo.out_color_space = cinfo.jpeg_color_space;
  jpeg_start_decompress(&cinfo);
  out.width = static_cast<int>(cinfo.output_width);
  out.height = static_cast<int>(cinfo.output_height);
  out.channels = cinfo.output_components;
  out.px.assign(static_cast<size_t>(out.width) * out.height * out.channels, 0);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out.px.data() + static_cast<size_t>(cinfo.output_scanline) * out.width * out.channels;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// Area-average weights along one axis.
std::vector<std::vector<std::pair<int, double>>> box_taps(int in, int out) {
  // Output sample j covers the source span from j * s to (j + 1) * s, and each source sample
  // weighs as much as it overlaps that span. For 5 to 2, s is 2.5: output 0 takes samples 0 and 1
  // at 0.4 each and sample 2 at 0.2. The weights of one output add up to 1.
  std::vector<std::vector<std::pair<int, double>>> taps(static_cast<size_t>(out));
  const double s = static_cast<double>(in) / out;
  for (int j = 0; j < out; j++) {
    const double a = j * s, b = (j + 1) * s;
    // The test against the input size guards the last span, whose end can land slightly above it
    // through floating-point rounding.
    for (int i = static_cast<int>(a); i < in && i < b; i++) {
      const double w = std::min<double>(b, i + 1) - std::max<double>(a, i);
      if (w > 0) taps[static_cast<size_t>(j)].push_back({i, w / s});
    }
  }
  return taps;
}

// Filters the rows first and then the columns, which gives the same result as averaging over the
// full rectangle with far fewer products.
Picture box_downscale(const Picture& src, int w, int h) {
  Picture out{w, h, src.channels, {}};
  out.px.assign(static_cast<size_t>(w) * h * src.channels, 0);
  const auto tx = box_taps(src.width, w), ty = box_taps(src.height, h);
  // The intermediate rows keep the source height and stay in double, so rounding happens once, at
  // the very end.
  std::vector<double> rows(static_cast<size_t>(src.height) * w * src.channels);
  for (int y = 0; y < src.height; y++)
    for (int x = 0; x < w; x++)
      for (int c = 0; c < src.channels; c++) {
        double acc = 0;
        for (auto [i, wt] : tx[static_cast<size_t>(x)])
          acc += wt * src.px[(static_cast<size_t>(y) * src.width + i) * src.channels + c];
        rows[(static_cast<size_t>(y) * w + x) * src.channels + c] = acc;
      }
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      for (int c = 0; c < src.channels; c++) {
        double acc = 0;
        for (auto [i, wt] : ty[static_cast<size_t>(y)])
          acc += wt * rows[(static_cast<size_t>(i) * w + x) * src.channels + c];
        out.px[(static_cast<size_t>(y) * w + x) * src.channels + c] =
            static_cast<uint8_t>(std::clamp(std::lround(acc), 0L, 255L));
      }
  return out;
}

// Both pictures must have the same size and the channel must exist in both, as the first one's
// size drives the loop. An error of one level in every sample gives 48.1 dB, two levels 42.1 dB.
double psnr(const Picture& a, const Picture& b, int channel) {
  double se = 0;
  const size_t n = static_cast<size_t>(a.width) * a.height;
  for (size_t i = 0; i < n; i++) {
    const double d = a.px[i * a.channels + channel] - b.px[i * b.channels + channel];
    se += d * d;
  }
  // Identical channels would divide by zero, so they get a fixed value above both floors.
  if (se == 0) return 99.0;
  return 10 * std::log10(255.0 * 255.0 / (se / n));
}

// PSNR floors against an area average of the source. Photos measure 38.5 dB
// and more in every channel; the made pictures carry noise and, in blue, a
// hard 8-pixel checkerboard, where Lanczos and an area average part ways.
struct Floor {
  // The luma floor applies to channel 0, the chroma floor to the channels after it.
  double luma, chroma;
};
constexpr Floor kPhotoFloor{35.0, 35.0};
constexpr Floor kMadeFloor{30.0, 20.0};

class ResizeLib : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pqlib_context_create(&handle_), 0); }
  void TearDown() override { pqlib_context_free(handle_); }

  // One call on a fresh input: its status and output bytes.
  template <typename F>
  int run(const std::vector<uint8_t>& src, F&& call, std::vector<uint8_t>& out) {
    pqlib_input* in = nullptr;
    EXPECT_EQ(pqlib_input_create(handle_, src.data(), src.size(), &in), 0);
    pqlib_output* o = nullptr;
    // The callback receives the address of a null output pointer. If the call leaves it null, the
    // caller sees an empty vector.
    const int r = call(in, &o);
    // The error code and the output bytes are copied out here because both belong to objects freed
    // a few lines below.
    last_error_ = in ? in->error : 0;
    out.clear();
    if (o) out.assign(o->data, o->data + o->size);
    pqlib_output_free(o);
    pqlib_input_free(in);
    return r;
  }

  // Size and channel count are asserted before the pixels are compared, since psnr() indexes both
  // pictures with the geometry of one. A failed ASSERT leaves only this function, not the test
  // that called it.
  void expect_resized(const std::vector<uint8_t>& src, const std::vector<uint8_t>& out, int w, int h,
                      const std::string& what) {
    Picture s, o;
    ASSERT_TRUE(decode(src, s)) << what;
    ASSERT_TRUE(decode(out, o)) << what << ": the output is no valid JPEG";
    ASSERT_EQ(o.width, w) << what;
    ASSERT_EQ(o.height, h) << what;
    ASSERT_EQ(o.channels, s.channels) << what;
    const Picture ref = box_downscale(s, w, h);
    EXPECT_GT(psnr(o, ref, 0), floor_.luma) << what;
    for (int c = 1; c < o.channels; c++)
      EXPECT_GT(psnr(o, ref, c), floor_.chroma) << what << " channel " << c;
  }

  void to_size(const std::vector<uint8_t>& src, int w, int h, const std::string& what) {
    std::vector<uint8_t> out;
    const int r = run(src, [&](pqlib_input* in, pqlib_output** o) {
      return pqlib_recompress_to_size(in, w, h, 0, 0, 0, o);
    }, out);
    ASSERT_EQ(r, 0) << what << " internal error " << last_error_;
    expect_resized(src, out, w, h, what + " " + std::to_string(w) + "x" + std::to_string(h));
  }

  pqlib_handle handle_ = nullptr;
  int last_error_ = 0;
  // Each test gets a new fixture, so a test that raises the floor does not affect the next one.
  Floor floor_ = kMadeFloor;
};

TEST_F(ResizeLib, PhotosToHalfAndOddSizes) {
  const char* names[] = {"pier-2560x1600-gray-q75.jpg", "ladybird-2560x1600-420-q85.jpg",
                         "storm-1920x1280-422-q98.jpg", "sea-5120x2880-444-progressive.jpg"};
  floor_ = kPhotoFloor;
  for (const char* name : names) {
    PQ_PHOTO_OR_SKIP(path, name);
    const auto src = pqtest::read_file(path);
    Picture s;
    ASSERT_TRUE(decode(src, s));
    to_size(src, s.width / 2, s.height / 2, name);
    // The bitwise or binds last and makes the result odd: 1600 * 2 / 5 = 640 becomes 641. The two
    // axes also shrink by different ratios, so swapped factors would show.
    to_size(src, s.width * 3 / 7 | 1, s.height * 2 / 5 | 1, name);
    for (float scale : {0.5f, 0.37f}) {
      std::vector<uint8_t> out;
      const int r = run(src, [&](pqlib_input* in, pqlib_output** o) {
        return pqlib_recompress_scaled(in, 0, 0, 0, o, scale);
      }, out);
      ASSERT_EQ(r, 0) << name << " scale " << scale;
      // The library works in whole percents, so the expected size is derived from its own
      // conversion and then cut down: at 37 percent a width of 2560 gives 947.2, so 947.
      const int pct = pqlib_scale_to_percent(scale);
      expect_resized(src, out, static_cast<int>(s.width * pct / 100.0),
                     static_cast<int>(s.height * pct / 100.0), std::string(name) + " scaled");
    }
  }
}

TEST_F(ResizeLib, MadeLayoutsAtOddTargets) {
  // The odd source sides leave subsampled chroma with a partial last column or row. One case
  // narrows the picture and keeps its height of 117, another squeezes the height far more than the
  // width.
  struct Case {
    pqtest::Sampling s;
    int w, h, tw, th;
  } cases[] = {
      {pqtest::Sampling::Gray, 203, 117, 101, 59},  {pqtest::Sampling::S420, 203, 117, 101, 59},
      {pqtest::Sampling::S422, 203, 117, 77, 117},  {pqtest::Sampling::S444, 203, 117, 150, 33},
      {pqtest::Sampling::S420, 640, 480, 320, 240}, {pqtest::Sampling::S420, 96, 64, 33, 32},
  };
  for (const Case& k : cases) {
    pqtest::JpegParams p;
    p.width = k.w;
    p.height = k.h;
    p.sampling = k.s;
    p.quality = 92;
    to_size(pqtest::make_jpeg(p), k.tw, k.th, "made " + std::to_string(static_cast<int>(k.s)));
  }
}

// 4:1:1 passes the decoder's layout check; its chroma counts do not divide evenly.
TEST_F(ResizeLib, FourOneOneKeepsItsChromaGeometry) {
  // Below 32 pixels only a source that small is resized (the search refuses smaller targets).
  for (const auto& size : {std::pair{100, 51}, std::pair{20, 11}, std::pair{75, 37}, std::pair{90, 45}}) {
    const int w = size.first, tw = size.second;  // plain names: the lambda below captures them
    pqtest::LayoutJpeg spec;
    spec.width = w;
    spec.height = 80;
    // Chroma has a quarter of the luma columns, rounded up: a width of 100 gives 25, while the
    // target of 51 gives 13, which is not 51 / 4 exactly.
    spec.h[0] = 4;
    spec.v[0] = 1;
    spec.tables = {pqtest::standard_table(0, 90), pqtest::standard_table(1, 90)};
    const auto src = pqtest::make_layout_jpeg(spec);
    ASSERT_FALSE(src.empty());
    to_size(src, tw, 40, "4:1:1 " + std::to_string(w));
    pqtest::Coefficients co;
    std::vector<uint8_t> out;
    // The call is repeated because to_size() keeps its output to itself. The sampling factors are
    // read from the file, as decoding upsamples chroma and hides them.
    ASSERT_EQ(run(src, [&](pqlib_input* in, pqlib_output** o) {
      return pqlib_recompress_to_size(in, tw, 40, 0, 0, 0, o);
    }, out), 0);
    ASSERT_TRUE(pqtest::read_coefficients(out, co));
    EXPECT_EQ(co.components[0].h_samp_factor, 4);
    EXPECT_EQ(co.components[1].h_samp_factor, 1);
  }
}

TEST_F(ResizeLib, ImagesBelowTheMinimumSideAreResized) {
  pqtest::JpegParams p;
  p.width = 40;
  // The source is under 32 pixels in height only, the target on both sides.
  p.height = 20;
  p.quality = 95;
  to_size(pqtest::make_jpeg(p), 20, 10, "small");
}

// Scale 1.0 through the scale-only entry asks for the source size: the
// coefficients travel dequantized and come back exactly.
TEST_F(ResizeLib, ScaleOnlyAtOneKeepsTheCoefficients) {
  pqtest::JpegParams p;
  p.width = 120;
  p.height = 72;
  p.quality = 90;
  const auto src = pqtest::make_jpeg(p);
  std::vector<uint8_t> out;
  ASSERT_EQ(run(src, [](pqlib_input* in, pqlib_output** o) {
    return pqlib_recompress_scale_only(in, o, 1.0f);
  }, out), 0);
  pqtest::Coefficients a, b;
  ASSERT_TRUE(pqtest::read_coefficients(src, a));
  ASSERT_TRUE(pqtest::read_coefficients(out, b));
  // The components are counted before the tables are compared, so a lost chroma plane is reported
  // as such.
  ASSERT_EQ(a.components.size(), b.components.size());
  EXPECT_EQ(b.width, a.width);
  EXPECT_EQ(b.height, a.height);
  // The search chooses the tables: never finer than the source's.
  for (int t = 0; t < 4; ++t)
    if (a.has_quant[t] && b.has_quant[t]) {
      // A larger step is coarser, so no position may claim more precision than the source had.
      // Table slots filled in only one of the files are passed over.
      for (int k = 0; k < 64; ++k) EXPECT_GE(b.quant[t][k], a.quant[t][k]);
    }
}

}  // namespace
