// The resize step inside the pipeline: filter choices, the DCT-file writer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "pq_downscale.h"
#include "pq_test_coefficients.h"
#include "pq_test_jpeg.h"
#include "table_context.h"
#include "transcoder_support.h"

namespace {

using pqtest::transcode;

TEST(ResizeStep, FilterChoicesOfTheRequestProfiles) {
  pqtest::JpegParams p;
  p.width = 160;
  p.height = 96;
  p.quality = 92;
  const auto src = pqtest::make_jpeg(p);
  for (int fr : {0, 1, 2, 5, -1}) {
    const pqtest::TransResult r = transcode(src, [fr](pqtrans_opts& o) {
      o.op_fr = fr;
      o.op_octv = {1, 101, 61, 0, 0};
    });
    if (fr >= 0 && fr <= 2) {
      EXPECT_EQ(r.rc, 0) << fr;
      pqtest::Coefficients c;
      ASSERT_TRUE(pqtest::read_coefficients(r.out, c)) << fr;
      EXPECT_EQ(c.width, 101);
      EXPECT_EQ(c.height, 61);
    } else {
      EXPECT_EQ(r.rc, -1) << fr;
      EXPECT_EQ(r.error, 13) << fr;
    }
  }
}

// Every profile and the chroma downsampling run through the whole pipeline.
TEST(ResizeStep, ProfilesAndChromaDownsamplingEndToEnd) {
  struct Case {
    const char* what;
    pqtest::Sampling s;
    std::function<void(pqtrans_opts&)> tweak;
    int w, h;
    int h0, v0;  // luma sampling factors of the output
  } cases[] = {
      {"ds 4/8", pqtest::Sampling::S420, [](pqtrans_opts& o) { o.op_ds = 4; }, 80, 48, 2, 2},
      {"ds 5/8", pqtest::Sampling::S444, [](pqtrans_opts& o) { o.op_ds = 5; }, 100, 60, 1, 1},
      {"cds 444", pqtest::Sampling::S444, [](pqtrans_opts& o) { o.op_cds = CDS_ALLWAYS; }, 160, 96, 2, 2},
      {"cds 422", pqtest::Sampling::S422, [](pqtrans_opts& o) { o.op_cds = 1; }, 160, 96, 2, 2},
      {"cds 444 ds 3/8", pqtest::Sampling::S444,
       [](pqtrans_opts& o) {
         o.op_cds = CDS_ALLWAYS;
         o.op_ds = 3;
       },
       60, 36, 2, 2},
      {"as", pqtest::Sampling::S420, [](pqtrans_opts& o) { o.op_as = {1, 35, 33, 0, 0}; }, 35, 33, 2, 2},
      {"rs", pqtest::Sampling::S422, [](pqtrans_opts& o) { o.op_rs = {1, 0, 0, 1, 60}; }, 96, 57, 2, 1},
      {"as2", pqtest::Sampling::S420, [](pqtrans_opts& o) { o.op_as2 = {1, 39, 33, 0, 0}; }, 39, 33, 2, 2},
      {"octv lpf", pqtest::Sampling::S420,
       [](pqtrans_opts& o) {
         o.op_octv = {1, 70, 50, 0, 0};
         o.op_lpf = 1;
         o.op_shc = 0;
       },
       70, 50, 2, 2},
  };
  for (const Case& k : cases) {
    pqtest::JpegParams p;
    p.width = 160;
    p.height = 96;
    p.sampling = k.s;
    p.quality = 92;
    const pqtest::TransResult r = transcode(pqtest::make_jpeg(p), k.tweak);
    ASSERT_EQ(r.rc, 0) << k.what << " error " << r.error;
    pqtest::Coefficients c;
    ASSERT_TRUE(pqtest::read_coefficients(r.out, c)) << k.what;
    EXPECT_EQ(c.width, k.w) << k.what;
    EXPECT_EQ(c.height, k.h) << k.what;
    EXPECT_EQ(c.components[0].h_samp_factor, k.h0) << k.what;
    EXPECT_EQ(c.components[0].v_samp_factor, k.v0) << k.what;
  }
}

TEST(ResizeStep, DequantizedValuesSaturateInTheDctFile) {
  pqtest::TableContext t;
  pqtest::JpegParams p;
  p.sampling = pqtest::Sampling::Gray;
  p.width = 16;
  p.height = 8;
  ASSERT_TRUE(t.open_source(p));
  ASSERT_TRUE(t.read_source_coefficients());
  j_decompress_ptr s = t.ctx()->srcinfo;
  std::vector<uint8_t> buf(4096, 0xEE);
  fio* f = fio_new_over_buffer(buf.data(), static_cast<int64_t>(buf.size()), 0);
  ASSERT_NE(f, nullptr);
  dct_ds plan{};
  plan.width_in_blocks[0] = 2;
  plan.height_in_blocks[0] = 1;
  plan.h_samp_factor[0] = plan.v_samp_factor[0] = 1;
  plan.width_pxl_NN[0] = 16;
  plan.height_pxl_NN[0] = 8;
  int r = -1;
  ASSERT_TRUE(t.guarded([&] {
    JBLOCKARRAY row = (*s->mem->access_virt_barray)((j_common_ptr)s, *t.ctx()->coefArrays[0], 0, 1, TRUE);
    row[0][0][0] = 2000;
    row[0][1][0] = -2000;
    row[0][1][1] = 3;
    s->quant_tbl_ptrs[s->comp_info[0].quant_tbl_no]->quantval[0] = 255;
    s->quant_tbl_ptrs[s->comp_info[0].quant_tbl_no]->quantval[1] = 7;
    r = dct_write_component(f, 1, nullptr, 0, s, t.ctx()->coefArrays, &plan);
  }));
  ASSERT_EQ(r, 0);
  const int64_t header = 10 * 2;  // the component record's ten 16-bit values
  ASSERT_GE(f->get_pos(f), header + 2 * 128);
  int16_t blocks[128];
  std::memcpy(blocks, buf.data() + header, sizeof blocks);
  EXPECT_EQ(blocks[0], 32767);
  EXPECT_EQ(blocks[64], -32768);
  EXPECT_EQ(blocks[65], 21);
  fio_free(f);
}

}  // namespace

namespace {

// A resized output longer than its source is still the output: the source is not
// the size asked for.
TEST(ResizeStep, ALongerResizedOutputIsKept) {
  pqtest::JpegParams p;
  p.width = 40;
  p.height = 40;
  p.sampling = pqtest::Sampling::Gray;
  p.quality = 10;
  p.jfif = false;
  const auto src = pqtest::make_jpeg(p);
  auto tweak = [](pqtrans_opts& o) {
    o.op_optimized_huffman = 0;  // the standard tables and the comment marker outweigh one pixel
    o.op_octv = {1, 39, 39, 0, 0};
    o.op_shc = 0;
  };
  const pqtest::TransResult r = transcode(src, tweak);
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.copy, 0);
  ASSERT_GT(r.out.size(), src.size());  // the case this test is about
  pqtest::Coefficients c;
  ASSERT_TRUE(pqtest::read_coefficients(r.out, c));
  EXPECT_EQ(c.width, 39);
  // Without a resize a longer output gives a copy of the source.
  const pqtest::TransResult same =
      transcode(src, [](pqtrans_opts& o) {
        o.op_optimized_huffman = 0;
        o.op_shc = 0;
      });
  EXPECT_EQ(same.rc, 0);
  EXPECT_EQ(same.copy, 1);
}

}  // namespace

namespace {

// A request of the source size keeps every component but hands the
// coefficients on dequantized: they travel through the DCT file, and come back
// quantized with the source tables.
TEST(ResizeStep, DequantizedCoefficientsTravelThroughTheFile) {
  pqtest::JpegParams p;
  p.width = 96;
  p.height = 64;
  p.quality = 90;
  const auto src = pqtest::make_jpeg(p);
  pqtest::LogCapture log;
  const pqtest::TransResult r = transcode(src, [](pqtrans_opts& o) {
    o.op_octv = {1, 96, 64, 0, 0};
    pqtest::keep_source_tables(o);
  });
  ASSERT_EQ(r.rc, 0);
  EXPECT_TRUE(log.contains("set_isUseFIODCT_flag() pqtrans->isUseFIODCT=1"));
  // The search quantizes the dequantized planes itself with the tables it chose.
  EXPECT_TRUE(log.contains("gfCopySrcToDst, gfSkipTranscoding, gfDCTSourceIsIQ=0,0,1"));
  EXPECT_TRUE(log.contains("do_quant_plane_LAQ()"));
  pqtest::Coefficients a, b;
  ASSERT_TRUE(pqtest::read_coefficients(src, a));
  ASSERT_TRUE(pqtest::read_coefficients(r.out, b));
  for (size_t c = 0; c < a.components.size(); c++) EXPECT_EQ(a.components[c].coef, b.components[c].coef);
}

}  // namespace
