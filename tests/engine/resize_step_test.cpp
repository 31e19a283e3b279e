// The resize step inside the pipeline: filter choices, the DCT-file writer.
#include <gtest/gtest.h>

#include <cstring>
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
