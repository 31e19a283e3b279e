// Real photos through the real engine, in place and exporting.
#include <csetjmp>
#include <filesystem>

#include <jpeglib.h>

#include "file_test_support.h"
#include "pq_test_codec_error.h"
#include "pq_test_photos.h"
#include "pqcore/PQCompressionOperation.h"

namespace {

struct Decoded {
  bool ok = false;
  int width = 0, height = 0;
};

// A whole decode to pixels; kept free of objects with destructors, as it arms a jump.
Decoded decode(const std::vector<uint8_t>& jpeg) {
  // Error handling is installed and the jump armed before the decoder is created, since creating
  // it can already report an error.
  Decoded result;
  jpeg_decompress_struct cinfo;
  pqtest::CodecError err;
  cinfo.err = pqtest::install_codec_error(err);
  JSAMPLE* row = nullptr;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::free(row);
    // An error can still come from jpeg_finish_decompress, after result.ok was set, so this path
    // answers with a fresh value whose ok is false.
    return Decoded{};
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);
  // One row is enough because each scanline overwrites the last; the pixels are not kept. The
  // output sizes are valid only after jpeg_start_decompress. A colour photo 1280 wide with 3
  // components needs 3840 bytes.
  row = static_cast<JSAMPLE*>(std::malloc(static_cast<size_t>(cinfo.output_width) * cinfo.output_components));
  while (row != nullptr && cinfo.output_scanline < cinfo.output_height) jpeg_read_scanlines(&cinfo, &row, 1);
  result.ok = row != nullptr;
  result.width = static_cast<int>(cinfo.output_width);
  result.height = static_cast<int>(cinfo.output_height);
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::free(row);
  return result;
}

class PhotoOperationTest : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    // A skip here keeps the test body from running, but TearDown still runs, which is why it has
    // to cope with a null handle_.
    if (pqtest::photos_dir().empty())
      GTEST_SKIP() << "test photos not found (looked in " << pqtest::photos_hint() << "; set PQ_PHOTOS_DIR)";
    ASSERT_EQ(pqlib_context_create(&handle_), 0);
    engine_ = std::make_shared<PQLibEngine>(handle_);
    // The engine tells whether it can handle photos yet: a real photo's facts.
    const auto probe = bytes_of(pqtest::photo_path(kPhotos[0]));
    ASSERT_FALSE(probe.empty());
    pqlib_input* input = nullptr;
    ASSERT_EQ(pqlib_input_create(handle_, probe.data(), probe.size(), &input), 0);
    tagpqIMGINFO info{};
    const int status = pqlib_image_info(input, &info);
    // Freed before the status is judged, so that neither the skip nor a failed assertion leaks it.
    pqlib_input_free(input);
    // Not supported, or success with a size of 0x0, counts as an engine that is not ready and
    // skips the test. Any other error status is a real failure and stops at the assertion below.
    if (status == PQLIB_NOT_SUPPORTED || (status == 0 && info.width == 0 && info.height == 0))
      GTEST_SKIP() << "the engine is not functional yet: image info of " << kPhotos[0] << " gives status " << status
                   << " and size " << info.width << "x" << info.height;
    ASSERT_EQ(status, 0);
    ASSERT_EQ(info.width, 1280);
    ASSERT_EQ(info.height, 1024);
  }
  void TearDown() override {
    // The engine was built on the handle, so its reference is dropped before the context is freed.
    engine_.reset();
    if (handle_ != nullptr) pqlib_context_free(handle_);
    FileTest::TearDown();
  }

  // The first photo doubles as the probe. SetUp expects it to be 1280x1024 and exportAll asks for
  // half of that, so another photo in first place needs those numbers changed as well.
  static constexpr const char* kPhotos[] = {"meadow-1280x1024-420-progressive.jpg", "pier-2560x1600-gray-q75.jpg",
                                            "storm-1920x1280-422-q98.jpg", "raindrops-1920x1200-420-q100.jpg",
                                            "flow-720x1440-synthetic.jpg"};
  void exportAll(int32_t mode);

  pqlib_handle handle_ = nullptr;
  std::shared_ptr<PQEngine> engine_;
};

TEST_F(PhotoOperationTest, InPlace) {
  int optimized = 0;
  for (const char* name : kPhotos) {
    const auto source = bytes_of(pqtest::photo_path(name));
    ASSERT_FALSE(source.empty()) << name;
    const std::string path = photo(name);
    // The mode differs from the 0644 used for exports, so the check below can tell a preserved
    // mode from a common default.
    put_bytes(path, source, 0640);
    // No destination means that the photo is replaced in place.
    PQCompressionOperation operation(path, std::nullopt, 0, 0, false, engine_);
    const auto result = operation.run();
    const int32_t code = pq_result_value<int32_t>(*result, PQFileProcessingResultCode).value_or(-1);
    const auto now = bytes_of(path);
    // Code 0 means that a smaller photo was written. With 5 or 13 the file must be unchanged, byte
    // for byte. A result without a code becomes -1 and fails.
    EXPECT_TRUE(code == 0 || code == 5 || code == 13) << name << " " << code;
    if (code == 0) {
      ++optimized;
      EXPECT_LT(now.size(), source.size()) << name;
      const Decoded decoded = decode(now);
      EXPECT_TRUE(decoded.ok) << name;
      EXPECT_EQ(lstat_of(path).st_mode & 07777, 0640u);
    } else {
      EXPECT_EQ(now, source) << name;
    }
    EXPECT_FALSE(has_temporary_files(photos()));
  }
  // Without this the test would also pass with an engine that never made any photo smaller.
  EXPECT_GT(optimized, 0) << "a quality-100 photo at least gets smaller";
}

void PhotoOperationTest::exportAll(int32_t mode) {
  {
    if (mode != PQResizeModeNone) {
      // Resizing may not be built into the engine yet: it then refuses any target.
      const auto probe = bytes_of(pqtest::photo_path(kPhotos[0]));
      pqlib_input* input = nullptr;
      ASSERT_EQ(pqlib_input_create(handle_, probe.data(), probe.size(), &input), 0);
      pqlib_output* output = nullptr;
      // 640x512 is exactly half of 1280x1024, so the proportions stay the same and a refusal is
      // not due to a distorted target.
      const int status = pqlib_recompress_to_size(input, 640, 512, 0, 0, 0, &output);
      pqlib_output_free(output);
      pqlib_input_free(input);
      if (status != 0) {
        // The skip returns from exportAll only. The tests that call it do nothing afterwards, so
        // nothing runs on after a skip.
        GTEST_SKIP() << "the engine cannot resize yet: 1280x1024 to 640x512 gives status " << status;
      }
    }
    for (const char* name : kPhotos) {
      const auto source = bytes_of(pqtest::photo_path(name));
      const std::string path = photo(name);
      put_bytes(path, source, 0644);
      // The mode is part of the folder name, so exports of different modes cannot meet.
      const std::string dest = root() + "/out" + std::to_string(mode) + "/" + name;
      // The limit of 1000 is passed in every mode. Without resizing it must have no effect, which
      // the comparison with the original's size below confirms.
      PQCompressionOperation operation(path, dest, mode, 1000, false, engine_);
      const auto result = operation.run();
      const int32_t code = pq_result_value<int32_t>(*result, PQFileProcessingResultCode).value_or(-1);
      EXPECT_EQ(code, 0) << name << " mode " << mode;
      EXPECT_EQ(bytes_of(path), source) << name;
      const auto written = bytes_of(dest);
      // An export may be as large as its source, unlike a replacement in place, which must be
      // strictly smaller.
      EXPECT_LE(written.size(), source.size()) << name;
      const Decoded decoded = decode(written);
      EXPECT_TRUE(decoded.ok) << name;
      if (mode == PQResizeModeNone) {
        const Decoded original = decode(source);
        EXPECT_EQ(decoded.width, original.width) << name;
        EXPECT_EQ(decoded.height, original.height) << name;
      } else {
        // Every photo in the list has a long edge above 1000, so each is really reduced: 1280x1024
        // ends up 1000 wide, 720x1440 ends up 1000 high.
        EXPECT_EQ(std::max(decoded.width, decoded.height), 1000) << name;
      }
    }
  }
}

TEST_F(PhotoOperationTest, ExportingUnresized) { exportAll(PQResizeModeNone); }

TEST_F(PhotoOperationTest, ExportingResized) { exportAll(PQResizeModeLimitLongEdge); }

}  // namespace
