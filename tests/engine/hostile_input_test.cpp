// Hostile inputs found while fuzzing the engine, each kept with the fault it showed.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "pqlib.h"

namespace {

using Bytes = std::vector<unsigned char>;

// SOI, JFIF and one quantization table of a gray JPEG.
const Bytes kHead = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x08, 0x06, 0x06, 0x07, 0x06, 0x05, 0x08,
    0x07, 0x07, 0x07, 0x09, 0x09, 0x08, 0x0a, 0x0c, 0x14, 0x0d, 0x0c, 0x0b, 0x0b, 0x0c, 0x19, 0x12,
    0x13, 0x0f, 0x14, 0x1d, 0x1a, 0x1f, 0x1e, 0x1d, 0x1a, 0x1c, 0x1c, 0x20, 0x24, 0x2e, 0x27, 0x20,
    0x22, 0x2c, 0x23, 0x1c, 0x1c, 0x28, 0x37, 0x29, 0x2c, 0x30, 0x31, 0x34, 0x34, 0x34, 0x1f, 0x27,
    0x39, 0x3d, 0x38, 0x32, 0x3c, 0x2e, 0x33, 0x34, 0x32};

// The rest of that JPEG: an arithmetic-coded frame of 11000 x 11000 flat gray pixels (121
// megapixels in 36 bytes), its scan and EOI.
const Bytes kLargeFrame = {
    0xff, 0xc9, 0x00, 0x0b, 0x08, 0x2a, 0xf8, 0x2a, 0xf8, 0x01, 0x01, 0x11, 0x00, 0xff, 0xcc, 0x00,
    0x06, 0x00, 0x10, 0x10, 0x05, 0xff, 0xda, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3f, 0x00, 0x1e,
    0xb7, 0x80, 0xff, 0xd9};

// A 64 x 48 frame header and an SOS marker, for a reader that skips the large frame.
const Bytes kSmallFrame = {0xff, 0xc0, 0x00, 0x0b, 0x08, 0x00, 0x30, 0x00, 0x40,
                           0x01, 0x01, 0x11, 0x00, 0xff, 0xda};

// The large frame behind a marker and a length that covers it: a reader that takes the marker
// for a segment skips the frame, the codec reads it.
Bytes hidden_frame(unsigned char marker) {
  Bytes b = kHead;
  b.push_back(0xff);
  b.push_back(marker);
  const size_t length = kLargeFrame.size() + 2;
  b.push_back(static_cast<unsigned char>(length >> 8));
  b.push_back(static_cast<unsigned char>(length & 0xff));
  b.insert(b.end(), kLargeFrame.begin(), kLargeFrame.end());
  b.insert(b.end(), kSmallFrame.begin(), kSmallFrame.end());
  return b;
}

struct Trap {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void on_error(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<Trap*>(cinfo->err)->jump, 1); }
void on_message(j_common_ptr) {}

struct Size {
  int width = 0, height = 0;
};

// The frame size the codec itself reads from the header.
bool codec_size(const Bytes& bytes, Size* size) {
  jpeg_decompress_struct cinfo{};
  Trap trap{};
  cinfo.err = jpeg_std_error(&trap.mgr);
  trap.mgr.error_exit = on_error;
  trap.mgr.output_message = on_message;
  jpeg_create_decompress(&cinfo);
  if (setjmp(trap.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  size->width = static_cast<int>(cinfo.image_width);
  size->height = static_cast<int>(cinfo.image_height);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

class HostileInput : public ::testing::Test {
 protected:
  void SetUp() override {
    pqlib_init(nullptr);
    ASSERT_EQ(pqlib_context_create(&handle_), PQLIB_OK);
  }
  void TearDown() override { pqlib_context_free(handle_); }

  int info(const Bytes& bytes, tagpqIMGINFO* out) {
    pqlib_input* input = nullptr;
    EXPECT_EQ(pqlib_input_create(handle_, bytes.data(), bytes.size(), &input), PQLIB_OK);
    const int status = pqlib_image_info(input, out);
    pqlib_input_free(input);
    return status;
  }

  pqlib_handle handle_ = nullptr;
};

// The application refuses photos above its megapixel limit by the image info alone, so the info
// must describe the frame the codec decodes, not one a segment only the scan skips hides.
TEST_F(HostileInput, ImageInfoReadsTheFrameTheCodecReads) {
  const struct {
    const char* name;
    unsigned char marker;
  } cases[] = {{"TEM", 0x01}, {"RST3", 0xd3}, {"0xFF 0x00", 0x00}};
  for (const auto& c : cases) {
    const Bytes bytes = hidden_frame(c.marker);
    Size codec;
    ASSERT_TRUE(codec_size(bytes, &codec)) << c.name;
    ASSERT_EQ(codec.width, 11000) << c.name;
    tagpqIMGINFO got{};
    ASSERT_EQ(info(bytes, &got), PQLIB_OK) << c.name;
    EXPECT_EQ(got.width, codec.width) << c.name;
    EXPECT_EQ(got.height, codec.height) << c.name;
    EXPECT_GT(got.megapixels, 28.0f) << c.name;
  }
}

// Restart markers and TEM between header segments are legal and carry no length.
TEST_F(HostileInput, ParameterlessMarkersBeforeTheFrameAreStepsNotSegments) {
  Bytes bytes = kHead;
  for (unsigned char m : {0x01, 0xd0, 0xd7}) {
    bytes.push_back(0xff);
    bytes.push_back(m);
  }
  bytes.insert(bytes.end(), kSmallFrame.begin(), kSmallFrame.end());
  tagpqIMGINFO got{};
  ASSERT_EQ(info(bytes, &got), PQLIB_OK);
  EXPECT_EQ(got.width, 64);
  EXPECT_EQ(got.height, 48);
}

}  // namespace
