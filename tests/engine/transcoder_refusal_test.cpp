// Sources the engine refuses or copies, damaged streams, table layouts and the
// stages of the pipeline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pq_coef_rows.h"
#include "pq_fio.h"
#include "pq_table_files.h"
#include "pq_test_coefficients.h"
#include "pq_test_jpeg.h"
#include "pq_test_log.h"
#include "pqlib.h"
#include "pqtrans_stages.h"
#include "transcoder_support.h"

namespace pqtest {
namespace {

// Puts pqlib_init and pqlib_fini around each test. Stages derives from it, so its own set-up and
// tear-down must call these two, first and last.
class Refusal : public ::testing::Test {
 protected:
  void SetUp() override { pqlib_init(nullptr); }
  void TearDown() override { pqlib_fini(); }
};

// RGB and CMYK sources are refused with 20 and no output. All components are unsubsampled and
// share one valid table, which leaves the colour space as the reason for the refusal.
TEST_F(Refusal, OtherColourSpacesGive20) {
  for (int comps : {3, 4}) {
    LayoutJpeg s;
    s.components = comps;
    s.space = comps == 3 ? JCS_RGB : JCS_CMYK;
    s.h[0] = s.v[0] = 1;
    s.tables = {standard_table(0, 90)};
    s.tbl[0] = s.tbl[1] = s.tbl[2] = s.tbl[3] = 0;
    const auto src = make_layout_jpeg(s);
    ASSERT_FALSE(src.empty());
    const TransResult r = transcode(src);
    EXPECT_EQ(r.rc, -1);
    EXPECT_EQ(r.error, 20) << comps;
    EXPECT_TRUE(r.out.empty());
  }
}

TEST_F(Refusal, TooManyPixelsGive32783BeforeAnyCoefficientIsRead) {
  JpegParams p;
  p.sampling = Sampling::Gray;
  auto src = make_jpeg(p);
  // Only the size in the header is changed, so the file claims far more picture than it holds. The
  // count lies just over the limit of 128,000,000 that the next test meets exactly.
  patch_size(src, 16000, 8001);  // 128,016,000 pixels; the scan data would end at once
  const TransResult r = transcode(src);
  EXPECT_EQ(r.rc, -1);
  EXPECT_EQ(r.error, 32783);  // reading the coefficients would have ended in 24
  EXPECT_EQ(r.copy, 1);
}

TEST_F(Refusal, ExactlyTheMaximumIsRead) {
  JpegParams p;
  p.sampling = Sampling::Gray;
  auto src = make_jpeg(p);
  // 16000 by 8000 is 128,000,000 pixels, the largest accepted count. The different error code
  // proves that the size check let it pass.
  patch_size(src, 16000, 8000);
  const TransResult r = transcode(src);
  EXPECT_EQ(r.rc, -1);
  EXPECT_EQ(r.error, 24);  // past the size check, then the data runs out
}

TEST_F(Refusal, ASideBelow32Gives32808UnlessAResizeIsAsked) {
  // One side is long and the other is 31, in both orders, so each direction of the check is tried
  // by itself.
  for (const auto& size : {std::pair{2000, 31}, std::pair{31, 2000}}) {
    const int w = size.first, h = size.second;  // plain names: the lambda below captures them
    JpegParams p;
    p.width = w;
    p.height = h;
    const auto src = make_jpeg(p);
    const TransResult r = transcode(src);
    EXPECT_EQ(r.rc, -1);
    EXPECT_EQ(r.error, 32808);
    EXPECT_EQ(r.copy, 1);
    // The field after the iteration end does not set the range flag before the first pass.
    const TransResult r2 = transcode(src, [](pqtrans_opts& o) {
      o.op_no_hc_test = 1;
      o.op_mqf_mode = 1;
    });
    EXPECT_EQ(r2.error, 32808);
    // With a resize request the run goes on and the image is resized.
    const TransResult r3 = transcode(src, [w, h](pqtrans_opts& o) {
      o.op_octv.active = 1;
      // Integer halves: 2000 by 31 becomes 1000 by 15, and the output must have exactly that size.
      o.op_octv.width = static_cast<uint16_t>(w / 2);
      o.op_octv.height = static_cast<uint16_t>(h / 2);
    });
    EXPECT_EQ(r3.smallResize, 1);
    EXPECT_EQ(r3.rc, 0);
    EXPECT_EQ(r3.error, 0);
    Coefficients out;
    ASSERT_TRUE(read_coefficients(r3.out, out));
    EXPECT_EQ(out.width, w / 2);
    EXPECT_EQ(out.height, h / 2);
  }
}

TEST_F(Refusal, SearchRefusesHighlyCompressedSources) {
  JpegParams p;
  // At quality 20 the default options refuse the source and ask for a copy. Either of the two
  // options below, by itself, lets the same source through; at quality 95 the defaults accept it.
  p.quality = 20;
  const auto src = make_jpeg(p);
  const TransResult r = transcode(src);
  EXPECT_EQ(r.rc, -1);
  EXPECT_EQ(r.error, 32807);
  EXPECT_EQ(r.copy, 1);
  EXPECT_EQ(transcode(src, [](pqtrans_opts& o) { o.op_shc = 0; }).rc, 0);
  EXPECT_EQ(transcode(src, [](pqtrans_opts& o) { o.op_no_hc_test = 1; }).rc, 0);
  p.quality = 95;
  EXPECT_EQ(transcode(make_jpeg(p)).rc, 0);
}

TEST_F(Refusal, DamagedStreamsGive24) {
  JpegParams p = q90();
  p.width = 160;
  p.height = 120;
  const auto good = make_jpeg(p);
  const size_t scan = scan_data_start(good);
  // The offsets below count from the start of the scan data, so that the damage hits coded
  // coefficients and not a header.
  ASSERT_NE(scan, std::string::npos);

  std::vector<std::vector<uint8_t>> damaged;
  damaged.emplace_back();                                                                 // nothing at all
  damaged.emplace_back(good.begin(), good.begin() + 2);                                   // only the start marker
  damaged.emplace_back(good.begin(), good.begin() + 100);                                 // in the headers
  damaged.emplace_back(good.begin(), good.begin() + static_cast<long>(scan + 200));       // in the scan data
  // Near the end of the data, where the codec decodes on its careful path, which
  // reports bad codes (its fast path conceals them without a word).
  auto bad_code = good;
  // The assertion after this guards the choice of place: in a smaller file, 300 bytes from the end
  // could fall before the scan data.
  const size_t at = good.size() - 300;
  ASSERT_GT(at, scan);
  // Inside scan data FF 00 stands for a data byte FF, so the sixteen pairs form 128 one bits in a
  // row. No JPEG code consists of ones only, and codes have at most 16 bits, so the decoder must
  // meet a bad code.
  for (size_t i = 0; i < 32; i += 2) {
    bad_code[at + i] = 0xFF;
    bad_code[at + 1 + i] = 0x00;
  }
  damaged.push_back(bad_code);
  auto wrong_restart = good;  // a restart marker where none is expected
  // FF D3 is restart marker 3.
  wrong_restart[scan + 300] = 0xFF;
  wrong_restart[scan + 301] = 0xD3;
  damaged.push_back(wrong_restart);
  // Every kind of damage must end the same way: failure, code 24 and no partial output.
  for (size_t i = 0; i < damaged.size(); ++i) {
    SCOPED_TRACE(i);
    const TransResult r = transcode(damaged[i]);
    EXPECT_EQ(r.rc, -1);
    EXPECT_EQ(r.error, 24);
    EXPECT_TRUE(r.out.empty());
  }
}

TEST_F(Refusal, CodecMessagesGoToTheEngineLog) {
  LogCapture log;
  const auto good = make_jpeg(q90());
  // Half of the file keeps the headers but ends inside the scan data, which makes the codec
  // complain.
  const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  // The codec's usual message output goes to standard error, so that stream must stay empty while
  // the engine log receives the text.
  testing::internal::CaptureStderr();
  const TransResult r = transcode(cut);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.error, 24);
  EXPECT_TRUE(err.empty()) << err;
  EXPECT_TRUE(log.contains("IJG: Premature end of JPEG file"));
}

TEST_F(Refusal, ExtraneousBytesBeforeAMarkerAreTolerated) {
  auto src = make_jpeg(q90());
  // DB is the quantization table marker. The junk goes right in front of it, where the reader has
  // to skip ahead to find the next marker.
  const size_t dqt = find_marker(src, 0xDB);
  ASSERT_NE(dqt, std::string::npos);
  const uint8_t junk[] = {0x00, 0x11, 0x22};
  src.insert(src.begin() + static_cast<long>(dqt), std::begin(junk), std::end(junk));
  const TransResult r = transcode(src, keep_source_tables);
  ASSERT_EQ(r.rc, 0) << r.error;
  Coefficients in, out;
  ASSERT_TRUE(read_coefficients(src, in));
  ASSERT_TRUE(read_coefficients(r.out, out));
  EXPECT_TRUE(same_image(in, out));
}

// Table layouts: accepted ones keep every component's table contents.
TEST_F(Refusal, TableLayouts) {
  const auto luma = standard_table(0, 90);
  const auto chroma = standard_table(1, 90);
  auto other = chroma;
  // A difference of one in a single entry is enough to make the two chroma tables count as
  // different.
  other[5] += 1;
  struct Row {
    const char* name;
    int components;
    int tbl[3];
    std::vector<std::vector<unsigned>> tables;
    int h0, v0, h1, v1;
    int error;  // 0: accepted
  };
  // The position in the table list is the slot number, and an empty list leaves that slot
  // undefined. The "2,3,3" row therefore defines slots 2 and 3 only. Its four last numbers give
  // the sampling of the first component and of the other two, then the expected error.
  const Row rows[] = {
      {"0,1,1", 3, {0, 1, 1}, {luma, chroma}, 2, 2, 1, 1, 0},
      {"0,1,2 equal", 3, {0, 1, 2}, {luma, chroma, chroma}, 2, 2, 1, 1, 0},
      {"0,1,2 different", 3, {0, 1, 2}, {luma, chroma, other}, 2, 2, 1, 1, 41},
      {"1,0,0 swapped", 3, {1, 0, 0}, {chroma, luma}, 2, 2, 1, 1, 0},
      {"2,3,3", 3, {2, 3, 3}, {{}, {}, luma, chroma}, 2, 1, 1, 1, 0},
      {"luma not largest", 3, {0, 1, 1}, {luma, chroma}, 1, 1, 2, 2, 41},
      {"gray on 1, slot 0 empty", 1, {1, 0, 0}, {{}, luma}, 1, 1, 1, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LayoutJpeg s;
    s.components = row.components;
    s.space = row.components == 1 ? JCS_GRAYSCALE : JCS_YCbCr;
    for (int i = 0; i < 3; ++i) s.tbl[i] = row.tbl[i];
    s.tables = row.tables;
    s.h[0] = row.h0;
    s.v[0] = row.v0;
    s.h[1] = s.h[2] = row.h1;
    s.v[1] = s.v[2] = row.v1;
    const auto src = make_layout_jpeg(s);
    ASSERT_FALSE(src.empty());
    const TransResult r = transcode(src, keep_source_tables);
    // A refused layout fails with its code but asks for the source to be copied; there is no
    // output to compare.
    if (row.error) {
      EXPECT_EQ(r.rc, -1);
      EXPECT_EQ(r.error, row.error);
      EXPECT_EQ(r.copy, 1);
      continue;
    }
    ASSERT_EQ(r.rc, 0) << r.error;
    Coefficients in, out;
    ASSERT_TRUE(read_coefficients(src, in));
    ASSERT_TRUE(read_coefficients(r.out, out));
    EXPECT_TRUE(same_image(in, out));
    // Whatever slots the source used, the output has luma on 0 and both chroma components on 1. A
    // source with 2,3,3 comes out as 0,1,1, with the table contents unchanged.
    EXPECT_EQ(out.components[0].quant_tbl_no, 0);
    if (row.components == 3) {
      EXPECT_EQ(out.components[1].quant_tbl_no, 1);
      EXPECT_EQ(out.components[2].quant_tbl_no, 1);
    }
  }
}

// The counterpart of the accepted gray row in TableLayouts: there slot 0 was empty, so table 1
// could move to it. Here slot 0 is occupied and the source is refused.
TEST_F(Refusal, GrayOnTable1WithSlot0TakenGives41) {
  LayoutJpeg s;
  s.components = 1;
  s.space = JCS_GRAYSCALE;
  s.h[0] = s.v[0] = 1;
  s.tbl[0] = 1;
  s.tables = {{}, standard_table(0, 90)};
  auto src = make_layout_jpeg(s);
  ASSERT_FALSE(src.empty());
  // A table 0 of its own, defined but used by no component.
  std::vector<uint8_t> dqt = {0xFF, 0xDB, 0x00, 0x43, 0x00};
  // The segment length 0x43 is 67: two length bytes, one byte for precision and slot, and these 64
  // entries.
  for (int k = 0; k < 64; ++k) dqt.push_back(static_cast<uint8_t>(k + 1));
  // Two bytes in is just after the start marker, ahead of all other segments.
  src.insert(src.begin() + 2, dqt.begin(), dqt.end());
  const TransResult r = transcode(src);
  EXPECT_EQ(r.rc, -1);
  EXPECT_EQ(r.error, 41);
}

// The stages called one by one, as a later call on a kept context might meet them.
class Stages : public Refusal {
 protected:
  // Prepares a context up to the point where the stages can be called. The source bytes and the
  // options are members, so they outlive the context and the stream built over them.
  void SetUp() override {
    Refusal::SetUp();
    src_ = make_jpeg(q90());
    ctx_ = pqtrans_new();
    ASSERT_NE(ctx_, nullptr);
    ASSERT_EQ(pqtrans_init(ctx_, &opts_.o), 0);
    ctx_->src_jpeg_fio = fio_new_over_buffer(src_.data(), static_cast<int64_t>(src_.size()), 0);
    ctx_->dst_jpeg_fio = fio_new_mem(FIO_MODE_BIN);
  }
  // The context is finished while its streams still exist. The streams are freed next, through the
  // context's own fields, so the context itself has to go after them.
  void TearDown() override {
    pqtrans_fini(ctx_);
    pqtrans_fini(ctx_);  // twice is harmless
    fio_free(ctx_->src_jpeg_fio);
    fio_free(ctx_->dst_jpeg_fio);
    pqtrans_free(ctx_);
    Refusal::TearDown();
  }
  std::vector<uint8_t> src_;
  Options opts_;
  pqtrans* ctx_ = nullptr;
};

TEST_F(Stages, EncoderWithoutTheSourceDecompressorGives18) {
  // The stages are called through pqtrans_run_trapped, which turns an error raised inside a stage
  // into a return of -1 with the code left in the context.
  ASSERT_EQ(pqtrans_run_trapped(ctx_, pqtrans_read_src_info), 0);
  ASSERT_EQ(pqtrans_run_trapped(ctx_, pqtrans_do_dec), 0);
  ASSERT_NE(ctx_->dstinfo, nullptr);
  // Releases the source decompressor along with the coefficient arrays that belong to it, which is
  // why the encoder then has nothing to read.
  pqtrans_free_IJG_DCT_symbols(ctx_);
  EXPECT_EQ(ctx_->coefArrays[0], nullptr);
  EXPECT_EQ(pqtrans_run_trapped(ctx_, pqtrans_do_enc), -1);
  EXPECT_EQ(ctx_->errorCode, 18);
}

// Unlike the previous test, decoding has not run, so no compressor exists yet. The failure comes
// with the same code, and dstinfo must still be null afterwards.
TEST_F(Stages, CompressorSetUpWithoutTheSourceDecompressorGives18) {
  ASSERT_EQ(pqtrans_run_trapped(ctx_, pqtrans_read_src_info), 0);
  pqtrans_free_IJG_DCT_symbols(ctx_);
  EXPECT_EQ(pqtrans_run_trapped(ctx_, pqtrans_do_enc), -1);
  EXPECT_EQ(ctx_->errorCode, 18);
  EXPECT_EQ(ctx_->dstinfo, nullptr);
}

// Coefficients handed over through the DCT table file: the decompressor is released
// before the encoder runs, and the source markers still reach the output.
TEST_F(Stages, MarkersSurviveTheReleaseOfTheDecompressor) {
  JpegParams p = q90();
  p.segments = {app_segment(1, "Exif\0\0abc"), com_segment("kept")};
  src_ = make_jpeg(p);
  // The stream from the set-up was built over the bytes that src_ held before, so it has to be
  // replaced along with them.
  fio_free(ctx_->src_jpeg_fio);
  ctx_->src_jpeg_fio = fio_new_over_buffer(src_.data(), static_cast<int64_t>(src_.size()), 0);
  ASSERT_EQ(pqtrans_run_trapped(ctx_, pqtrans_read_src_info), 0);
  ASSERT_EQ(pqtrans_run_trapped(ctx_, pqtrans_do_dec), 0);
  const int n = ctx_->srcinfo->num_components;
  std::vector<std::vector<int16_t>> planes(static_cast<size_t>(n));
  const int as_stored[4] = {1, 1, 1, 1};
  // Describes each plane from the decompressor's component info. This must happen before the
  // decompressor is released below, since ci refers into it.
  for (int c = 0; c < n; ++c) {
    const jpeg_component_info& ci = ctx_->srcinfo->comp_info[c];
    pq_dct_component& d = ctx_->dctComponents[c];
    d.width_in_blocks = static_cast<int>(ci.width_in_blocks);
    d.height_in_blocks = static_cast<int>(ci.height_in_blocks);
    d.width_in_pixels = static_cast<int>(ci.downsampled_width);
    d.height_in_pixels = static_cast<int>(ci.downsampled_height);
    d.quant_tbl_no = ci.quant_tbl_no;
    d.h_samp_factor = ci.h_samp_factor;
    d.v_samp_factor = ci.v_samp_factor;
    // 64 coefficients for each block, counted in whole blocks and not in picture pixels.
    planes[static_cast<size_t>(c)].resize(static_cast<size_t>(d.width_in_blocks) * d.height_in_blocks * 64);
    d.dctPlane = planes[static_cast<size_t>(c)].data();
    ASSERT_EQ(pq_copy_dequant_rows(ctx_, d.dctPlane, c, as_stored), 0);
  }
  ASSERT_EQ(pqtrans_write_dct_file_trs(ctx_, &ctx_->dcthdr, ctx_->dctComponents), 0);
  // The planes belong to the local vectors, so the context must not keep pointers to them once the
  // file is written.
  for (int c = 0; c < n; ++c) ctx_->dctComponents[c].dctPlane = nullptr;
  pqtrans_free_IJG_DCT_symbols(ctx_);
  // The stage is set by hand because the driver, which is not running here, is bypassed.
  ctx_->stage = STATE_ENC;
  ASSERT_EQ(pqtrans_run_trapped(ctx_, pqtrans_do_enc), 0) << ctx_->errorCode;
  // With this flag set, finishing the context also completes the output, which is read from the
  // memory stream below.
  ctx_->isEncoding = 1;
  pqtrans_fini(ctx_);
  ASSERT_EQ(ctx_->errorCode, 0);
  fio* o = ctx_->dst_jpeg_fio;
  Coefficients in, out;
  ASSERT_TRUE(read_coefficients(src_, in));
  ASSERT_TRUE(read_coefficients(std::span<const uint8_t>(o->memBuf, static_cast<size_t>(o->memSize)), out));
  EXPECT_TRUE(same_image(in, out));
  // The output has one marker more than the source. It follows the kept ones, so the first ones
  // can be compared index by index.
  ASSERT_EQ(out.markers.size(), in.markers.size() + 1);
  for (size_t i = 0; i < in.markers.size(); ++i) EXPECT_EQ(out.markers[i].data, in.markers[i].data);
}

TEST_F(Stages, SecondReadReusesTheDecompressor) {
  ASSERT_EQ(pqtrans_run_trapped(ctx_, pqtrans_read_src_info), 0);
  auto* first = ctx_->srcinfo;
  // A second read on the same context must keep the decompressor it has, not create another.
  ASSERT_EQ(pqtrans_run_trapped(ctx_, pqtrans_read_src_info), 0);
  EXPECT_EQ(ctx_->srcinfo, first);
}

// A codec error while the codec writes the output, trapped by the finishing itself.
TEST_F(Stages, CodecErrorWhileWritingLeavesNoBuffer) {
  ASSERT_EQ(pqtrans_run_trapped(ctx_, pqtrans_read_src_info), 0);
  ASSERT_EQ(pqtrans_run_trapped(ctx_, pqtrans_do_dec), 0);
  ASSERT_EQ(pqtrans_run_trapped(ctx_, pqtrans_do_enc), 0);
  ctx_->isEncoding = 1;
  // The table is removed only after the encoder stage has succeeded, so the error arises during
  // finishing and not in a trapped stage call.
  ctx_->dstinfo->quant_tbl_ptrs[0] = nullptr;  // the frame header cannot be written
  pqtrans_fini(ctx_);
  EXPECT_EQ(ctx_->errorCode, 24);
  EXPECT_NE(ctx_->initState, 0);  // a later finishing aborts and releases
  // The first finishing stopped half-way and left initState set. This second one must bring it to
  // 0 and leave neither a compressor nor an output buffer.
  pqtrans_fini(ctx_);
  EXPECT_EQ(ctx_->initState, 0);
  EXPECT_EQ(ctx_->dstinfo, nullptr);
  EXPECT_EQ(ctx_->dst_jpeg_fio->memBuf, nullptr);
}

TEST_F(Stages, InitOnAContextInUseFinishesItFirst) {
  ASSERT_EQ(pqtrans_run_trapped(ctx_, pqtrans_read_src_info), 0);
  ASSERT_EQ(pqtrans_run_trapped(ctx_, pqtrans_do_dec), 0);
  // Both stream pointers are kept aside and put back after the new init, so that the tear-down can
  // free them.
  fio* src = ctx_->src_jpeg_fio;
  fio* dst = ctx_->dst_jpeg_fio;
  ASSERT_EQ(pqtrans_init(ctx_, &opts_.o), 0);
  EXPECT_EQ(ctx_->srcinfo, nullptr);
  EXPECT_EQ(ctx_->dstinfo, nullptr);
  ctx_->src_jpeg_fio = src;
  ctx_->dst_jpeg_fio = dst;
  EXPECT_EQ(pqtrans_init(nullptr, &opts_.o), -1);
  EXPECT_EQ(pqtrans_init(ctx_, nullptr), -1);
}

TEST_F(Stages, DecodeSessionThenARunOnTheKeptContext) {
  opts_.o.op_shc = 0;
  keep_source_tables(opts_.o);
  uint8_t* planes[3] = {};
  uint32_t sizes[3] = {};
  ASSERT_EQ(pqtrans_decode_for_session(ctx_, planes, sizes), 0);
  // Full size for luma and half in each direction for chroma: one byte for each sample.
  EXPECT_EQ(sizes[0], 64u * 64u);
  EXPECT_EQ(sizes[1], 32u * 32u);
  EXPECT_EQ(sizes[2], 32u * 32u);
  ASSERT_NE(planes[0], nullptr);
  ASSERT_NE(ctx_->laqSearch, nullptr);
  // The run follows on the same context without a new init, and must still reproduce the source
  // coefficients exactly.
  ASSERT_EQ(pqtrans_do(ctx_), 0) << ctx_->errorCode;
  Coefficients in, out;
  ASSERT_TRUE(read_coefficients(src_, in));
  fio* o = ctx_->dst_jpeg_fio;
  ASSERT_TRUE(read_coefficients(std::span<const uint8_t>(o->memBuf, static_cast<size_t>(o->memSize)), out));
  EXPECT_TRUE(same_image(in, out));
}

TEST_F(Stages, DecodeSessionPlanesAreTheDecodedPicture) {
  JpegParams p = q90();
  p.sampling = Sampling::Gray;
  // 77 is nine blocks and five samples, 50 is six blocks and two. The plane must have the
  // picture's size, not the padded 80 by 56.
  p.width = 77;  // a partial block at the right and bottom
  p.height = 50;
  src_ = make_jpeg(p);
  fio_free(ctx_->src_jpeg_fio);
  ctx_->src_jpeg_fio = fio_new_over_buffer(src_.data(), static_cast<int64_t>(src_.size()), 0);
  uint8_t* planes[3] = {};
  // Starting from 9 shows that the sizes of the two absent components are really written as zero.
  uint32_t sizes[3] = {9, 9, 9};
  ASSERT_EQ(pqtrans_decode_for_session(ctx_, planes, sizes), 0);
  EXPECT_EQ(sizes[0], 77u * 50u);
  EXPECT_EQ(sizes[1], 0u);
  EXPECT_EQ(sizes[2], 0u);
  EXPECT_EQ(planes[1], nullptr);
  const auto ref = decode_gray(src_);
  ASSERT_EQ(ref.size(), sizes[0]);
  int worst = 0;
  for (size_t i = 0; i < ref.size(); ++i) worst = std::max(worst, std::abs(int{planes[0][i]} - int{ref[i]}));
  // A difference of up to 2 is allowed, since two inverse transforms can round differently.
  EXPECT_LE(worst, 2);
}

TEST_F(Stages, DecodeSessionOfADamagedStreamFails) {
  // This vector lives only as long as the test body, while the tear-down runs later. The context
  // and its stream are therefore finished at the end of the test, and the field is set to null so
  // the stream is not freed twice.
  std::vector<uint8_t> cut(src_.begin(), src_.begin() + static_cast<long>(src_.size() / 2));
  fio_free(ctx_->src_jpeg_fio);
  ctx_->src_jpeg_fio = fio_new_over_buffer(cut.data(), static_cast<int64_t>(cut.size()), 0);
  uint8_t* planes[3] = {};
  uint32_t sizes[3] = {};
  EXPECT_EQ(pqtrans_decode_for_session(ctx_, planes, sizes), -1);
  EXPECT_EQ(ctx_->errorCode, 24);
  pqtrans_fini(ctx_);
  fio_free(ctx_->src_jpeg_fio);
  ctx_->src_jpeg_fio = nullptr;
}

TEST_F(Refusal, NoSourceFailsWithoutACode) {
  Options opts;
  pqtrans* ctx = pqtrans_new();
  ASSERT_EQ(pqtrans_init(ctx, &opts.o), 0);
  // A missing source fails with -1 while the error code stays 0, so a caller must look at the
  // return value and not only at the code.
  EXPECT_EQ(pqtrans_do(ctx), -1);
  EXPECT_EQ(ctx->errorCode, 0);
  pqtrans_fini(ctx);
  pqtrans_free(ctx);
  // A null context is accepted by both release calls, and running one fails with -1.
  pqtrans_fini(nullptr);
  pqtrans_free(nullptr);
  EXPECT_EQ(pqtrans_do(nullptr), -1);
}

TEST_F(Refusal, MqfIterationAlwaysEnds) {
  const auto src = make_jpeg(q90());
  struct Row {
    int mode, start, step, end, count, range;
    int passes;
  };
  // In mode 0 the end value is not itself run: from 10 in steps of 10 up to 30 gives two passes. A
  // step of zero or less gives a single pass in each row that has one.
  const Row rows[] = {
      {0, 0, 0, 0, 0, 0, 1},       // the library's defaults
      {0, 10, 10, 30, 0, 0, 2},    // 10, 20
      {0, 10, 0, 30, 0, 0, 1},     // no step
      {0, 10, -5, 30, 0, 0, 1},    // a step backwards would never reach the end
      {1, 10, 5, 0, 3, 20, 5},     // range set once: 10, 10, 15, 20, 25
      {1, 10, 0, 0, 3, 20, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.mode) + " " + std::to_string(row.step));
    // Created anew for each row, so the count below holds only that row's passes.
    LogCapture log;
    const TransResult r = transcode(src, [&](pqtrans_opts& o) {
      o.op_mqf_mode = row.mode;
      o.op_mqf_start = row.start;
      o.op_mqf_step = row.step;
      o.op_mqf_end = row.end;
      o.op_mqf_count = row.count;
      o.op_mqf_range = row.range;
    });
    ASSERT_EQ(r.rc, 0);
    // The passes are counted by the line that each one writes to the log.
    EXPECT_EQ(log.count("pqtrans_do_iter (was handle_file)"), row.passes);
    Coefficients in, out;
    ASSERT_TRUE(read_coefficients(src, in));
    ASSERT_TRUE(read_coefficients(r.out, out));
    // Each pass searches at its own fixed quality factor: never finer than the source.
    for (int t = 0; t < 4; ++t)
      if (in.has_quant[t] && out.has_quant[t]) {
        // A larger entry is a coarser step, so no output entry may be smaller than the source's.
        for (int k = 0; k < 64; ++k) EXPECT_GE(out.quant[t][k], in.quant[t][k]);
      }
  }
}

TEST_F(Refusal, MemoryLimitIsNotHandedToTheCodec) {
  JpegParams p;
  p.width = 1600;
  p.height = 1200;
  p.quality = 90;
  const auto src = make_jpeg(p);
  // The luma coefficients alone exceed this limit: 200 by 150 blocks of 64 two-byte values are
  // 3,840,000 bytes. The run must succeed all the same.
  const TransResult r = transcode(src, [](pqtrans_opts& o) { o.op_mem_limit = 3000000; });
  ASSERT_EQ(r.rc, 0) << r.error;
  EXPECT_FALSE(r.out.empty());
}

}  // namespace
}  // namespace pqtest
