// Resize planning over a table of source geometries and requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pq_opts.h"
#include "pq_resize_plan.h"
#include "pq_test_log.h"

namespace {

// Component count and sampling factors, in the shape pq_resize_src_from_geometry takes. Loops over
// a layout must stop at n, because kGray fills the arrays with three entries but has one
// component.
struct Layout {
  int n;
  int h[3];
  int v[3];
};
constexpr Layout kGray{1, {1, 1, 1}, {1, 1, 1}};
constexpr Layout k420{3, {2, 1, 1}, {2, 1, 1}};
constexpr Layout k422{3, {2, 1, 1}, {1, 1, 1}};
constexpr Layout k444{3, {1, 1, 1}, {1, 1, 1}};
constexpr Layout k411{3, {4, 1, 1}, {1, 1, 1}};

// Uses EXPECT because the ASSERT macros return without a value, which a function returning a
// struct cannot do. A refused geometry is therefore reported, but the calling test carries on.
pq_resize_src source(const Layout& l, long w, long h) {
  pq_resize_src s{};
  EXPECT_EQ(pq_resize_src_from_geometry(&s, w, h, l.n, l.h, l.v), 0);
  return s;
}

class Plan : public ::testing::Test {
 protected:
  // The options persist between runs inside one test, so a test that switches profile repeats this
  // clear and set-defaults pair first; otherwise the earlier request would still be active.
  Plan() { pqtrans_opts_set_defaults(&o); }
  ~Plan() override { pqtrans_opts_clear(&o); }

  // Replaces the size of any earlier request and leaves its other fields alone. Sizes are narrowed
  // to 16 bits, so they must lie within 0 to 65535.
  void octv(int w, int h) {
    o.op_octv.active = 1;
    o.op_octv.width = static_cast<uint16_t>(w);
    o.op_octv.height = static_cast<uint16_t>(h);
  }
  // Zeroes the plan and iq before planning, so nothing asserted afterwards can be left over from
  // an earlier run. is_safe_cds is an input carried in the plan and must be set after the zeroing.
  int run(const pq_resize_src& s, int safe_cds = 0, int small = 0) {
    p = dct_ds{};
    p.is_safe_cds = safe_cds;
    iq = 0;
    return pq_resize_plan(&s, &o, small, &p, &iq);
  }
  // The block counts the compressor derives from the new size and factors.
  void expect_compressor_blocks(int n) const {
    int mh = 1, mv = 1;
    for (int c = 0; c < n; c++) {
      mh = std::max(mh, p.h_samp_factor[c]);
      mv = std::max(mv, p.v_samp_factor[c]);
    }
    for (int c = 0; c < n; c++) {
      // Both needs are divisions rounded up. For 4:2:0 at width 1001, luma needs (2002 + 15) / 16
      // = 126 blocks and chroma (1001 + 15) / 16 = 63.
      const long need_w = (p.dst_image_width * p.h_samp_factor[c] + 8L * mh - 1) / (8L * mh);
      const long need_h = (p.dst_image_height * p.v_samp_factor[c] + 8L * mv - 1) / (8L * mv);
      EXPECT_EQ(p.width_in_blocks[c], need_w) << "component " << c;
      EXPECT_EQ(p.height_in_blocks[c], need_h) << "component " << c;
      EXPECT_EQ(p.width_pxl_NN[c], (p.dst_image_width * p.h_samp_factor[c] + mh - 1) / mh);
    }
  }

  pqtrans_opts o{};
  dct_ds p{};
  int iq = 0;
  pqtest::LogCapture log;
};

// Going from 1000x800 to 500x400 is exactly 4/8 each way. The 500x400 chroma planes decode at the
// same scale straight to the 250x200 they need, so the sampling factors stay 2 and 1.
TEST_F(Plan, OctvHalfOf420DecodesLumaAtFourEighths) {
  octv(500, 400);
  ASSERT_EQ(run(source(k420, 1000, 800)), 0);
  EXPECT_EQ(p.profile, PQ_PROFILE_OCTV);
  EXPECT_EQ(p.dst_image_width, 500);
  EXPECT_EQ(p.dst_image_height, 400);
  EXPECT_EQ(p.M_h[0], 4);
  EXPECT_EQ(p.M_v[0], 4);
  for (int c = 1; c < 3; c++) {
    EXPECT_EQ(p.M_h[c], 4);
    EXPECT_EQ(p.width_pxl_idct[c][0], 250);
    EXPECT_EQ(p.width_pxl_NN[c], 250);
    EXPECT_EQ(p.height_pxl_NN[c], 200);
    EXPECT_EQ(p.isNN[c], 1);
    EXPECT_EQ(p.isLT[c], 0);
  }
  EXPECT_EQ(p.h_samp_factor[0], 2);
  EXPECT_EQ(p.h_samp_factor[1], 1);
  EXPECT_EQ(iq, 1);
  EXPECT_EQ(p.isQ[0], 0);
  EXPECT_EQ(pq_use_fio_dct(&o, &p, iq), 1);
  expect_compressor_blocks(3);
}

TEST_F(Plan, OddLumaWidthGivesRoundedUpChroma) {
  // The source is exactly twice the request, so only chroma rounds: 1001 / 2 becomes 501 and 501 /
  // 2 becomes 251.
  octv(1001, 501);
  ASSERT_EQ(run(source(k420, 2002, 1002)), 0);
  EXPECT_EQ(p.width_pxl_NN[0], 1001);
  EXPECT_EQ(p.width_pxl_NN[1], 501);
  EXPECT_EQ(p.height_pxl_NN[2], 251);
  expect_compressor_blocks(3);
}

TEST_F(Plan, UnsupportedScalePairsBecomeTheLarger) {
  // The accepted pairs here are equal scales or one scale exactly twice the other. The zero pair
  // is refused although its two values are equal.
  EXPECT_EQ(pq_idct_pair_legal(4, 8), 1);
  EXPECT_EQ(pq_idct_pair_legal(3, 6), 1);
  EXPECT_EQ(pq_idct_pair_legal(5, 5), 1);
  EXPECT_EQ(pq_idct_pair_legal(5, 3), 0);  // 5 / 3 is 1 in integer division
  EXPECT_EQ(pq_idct_pair_legal(4, 7), 0);
  EXPECT_EQ(pq_idct_pair_legal(0, 0), 0);
  struct Case {
    int tw, th, m;
  } cases[] = {{500, 700, 7}, {625, 300, 5}, {250, 800, 8}};
  // Each request asks for a different scale per direction: 4/8 with 7/8, 5/8 with 3/8, and 2/8
  // with 8/8. The larger one is taken for both, so 625x300 decodes to 625x500 and the height is
  // still above its target.
  for (const Case& k : cases) {
    octv(k.tw, k.th);
    ASSERT_EQ(run(source(kGray, 1000, 800)), 0);
    EXPECT_EQ(p.M_h[0], k.m) << k.tw << "x" << k.th;
    EXPECT_EQ(p.M_v[0], k.m) << k.tw << "x" << k.th;
    EXPECT_EQ(p.width_pxl_idct[0][0], k.m == 8 ? 1000 : 1000 * k.m / 8);
    EXPECT_EQ(p.height_pxl_idct[0][0], k.m == 8 ? 800 : 800 * k.m / 8);
  }
  // The capture belongs to the fixture, so it still holds the lines of every run in the loop; this
  // one comes from the 625x300 case.
  EXPECT_TRUE(log.contains("calc_octv_profile() illegal [m_h,m_v] =[5, 3] fix to:[5, 5]"));
}

TEST_F(Plan, AlwaysDownsamplingFullChromaHalvesIt) {
  o.op_cds = CDS_ALLWAYS;
  // The third argument, is_safe_cds, is 1 here. Luma keeps its blocks and only its factors rise to
  // 2, while chroma decodes at 4/8 and rounds up: 101 to 51 and 61 to 31.
  ASSERT_EQ(run(source(k444, 101, 61), 1), 0);
  EXPECT_EQ(p.profile, PQ_PROFILE_DS);
  EXPECT_EQ(p.K_h[1], 2);
  EXPECT_EQ(p.K_v[2], 2);
  EXPECT_EQ(p.h_samp_factor[0], 2);
  EXPECT_EQ(p.v_samp_factor[0], 2);
  EXPECT_EQ(p.h_samp_factor[1], 1);
  EXPECT_EQ(p.M_h[1], 4);
  EXPECT_EQ(p.width_pxl_NN[1], 51);
  EXPECT_EQ(p.height_pxl_NN[1], 31);
  EXPECT_EQ(p.isLT[0], 1);
  EXPECT_EQ(p.isLT[1], 0);
  EXPECT_EQ(iq, 1);
  expect_compressor_blocks(3);
}

TEST_F(Plan, OddScaleWithChromaHalvingResamplesTheChroma) {
  o.op_cds = CDS_ALLWAYS;
  o.op_ds = 5;
  // At 5/8 the 160 pixels become 100 for luma and chroma alike. Halving the chroma as well would
  // need 2.5/8, so it is decoded at 5/8 and the step from 100 to 50 is left to resampling.
  ASSERT_EQ(run(source(k444, 160, 96), 1), 0);
  EXPECT_EQ(p.M, 5);
  EXPECT_EQ(p.dst_image_width, 100);
  EXPECT_EQ(p.M_h[1], 5);
  EXPECT_EQ(p.isNN[1], 1);
  EXPECT_EQ(p.M_h_LPF[1], 2);
  EXPECT_EQ(p.width_pxl_idct[1][0], 100);
  EXPECT_EQ(p.width_pxl_NN[1], 50);
  expect_compressor_blocks(3);
}

// 4:1:1: the chroma block counts do not divide luma's evenly at these widths,
// so factors derived from block counts would not be the source's.
TEST_F(Plan, FourOneOneKeepsItsFactorsAndBlockCounts) {
  // At width 17 luma has 3 blocks and chroma 1, so a ratio of block counts would give 3 where the
  // real factor is 4.
  std::vector<int> widths{100};
  for (int w = 17; w <= 24; w++) widths.push_back(w);
  for (int w = 33; w <= 45; w++) widths.push_back(w);
  for (int w : widths) {
    const pq_resize_src s = source(k411, w, 40);
    // The previous width left its OCTV request active, and the first run of each pass must see no
    // request at all.
    pqtrans_opts_clear(&o);
    pqtrans_opts_set_defaults(&o);
    ASSERT_EQ(run(s), 0) << w;
    for (int c = 0; c < 3; c++) {
      EXPECT_EQ(p.isLT[c], 1) << w << " component " << c;
      EXPECT_EQ(p.h_samp_factor[c], s.comp[c].h_samp_factor) << w;
      EXPECT_EQ(p.width_in_blocks[c], s.comp[c].width_in_blocks) << w;
    }
    // The second run does resize. Width 17 asks for 9, and the chroma width is 9 / 4 rounded up,
    // (9 + 3) / 4 = 3.
    octv(w / 2 + 1, 20);
    ASSERT_EQ(run(s), 0) << w;
    EXPECT_EQ(p.h_samp_factor[0], 4) << w;
    EXPECT_EQ(p.h_samp_factor[1], 1) << w;
    EXPECT_EQ(p.width_pxl_NN[1], (w / 2 + 1 + 3) / 4) << w;
    expect_compressor_blocks(3);
  }
}

TEST_F(Plan, RequestErrors) {
  struct Case {
    int profile;
    int w, h;
    int err;
  } cases[] = {
      {PQ_PROFILE_OCTV, 1001, 800, 10}, {PQ_PROFILE_OCTV, 500, 801, 10},
      {PQ_PROFILE_OCTV, 0, 400, 11},    {PQ_PROFILE_RS, 500, 0, 11},
      {PQ_PROFILE_AS, 100, 700, 12},    {PQ_PROFILE_AS, 700, 90, 12},
      {PQ_PROFILE_AS2, 2000, 100, 10},
  };
  // Code 10 answers a target larger than the source in either direction, 11 a zero side, and 12 an
  // AS reduction that is too strong: 1000 to 100 is a ratio of 10 and 800 to 90 nearly 9, while a
  // ratio of 5 is accepted further down.
  for (const Case& k : cases) {
    pqtrans_opts_clear(&o);
    pqtrans_opts_set_defaults(&o);
    pqtrans_resize_request r{1, static_cast<uint16_t>(k.w), static_cast<uint16_t>(k.h), 0, 0};
    // Exactly one request slot is filled per case; a profile that matches none of the tests falls
    // through to op_as2.
    pqtrans_resize_request* slot = k.profile == PQ_PROFILE_OCTV ? &o.op_octv
                                   : k.profile == PQ_PROFILE_RS ? &o.op_rs
                                   : k.profile == PQ_PROFILE_AS ? &o.op_as
                                                                : &o.op_as2;
    *slot = r;
    EXPECT_EQ(run(source(k420, 1000, 800)), k.err) << k.profile << " " << k.w << "x" << k.h;
  }
  pqtrans_opts_clear(&o);
  pqtrans_opts_set_defaults(&o);
  o.op_ds = 9;
  EXPECT_EQ(run(source(k420, 1000, 800)), 13);
}

TEST_F(Plan, NoRequestKeepsEveryComponent) {
  // An M_h of 8 is the full 8/8 scale. With no request the coefficients stay quantized and iq
  // stays 0, so no DCT file is needed.
  for (const Layout* l : {&kGray, &k420, &k422, &k444, &k411}) {
    ASSERT_EQ(run(source(*l, 1001, 733)), 0);
    for (int c = 0; c < l->n; c++) {
      EXPECT_EQ(p.isLT[c], 1);
      EXPECT_EQ(p.isQ[c], 1);
      EXPECT_EQ(p.M_h[c], 8);
    }
    EXPECT_EQ(iq, 0);
    EXPECT_EQ(pq_use_fio_dct(&o, &p, iq), 0);
  }
  // Turning op_mem_files off is enough by itself to select the DCT file, even with iq at 0.
  o.op_mem_files = 0;
  EXPECT_EQ(pq_use_fio_dct(&o, &p, 0), 1);
}

TEST_F(Plan, RequestOfTheSourceSizeSendsDequantizedCoefficientsThroughTheFile) {
  octv(1000, 800);
  ASSERT_EQ(run(source(k420, 1000, 800)), 0);
  for (int c = 0; c < 3; c++) EXPECT_EQ(p.isLT[c], 1);
  EXPECT_EQ(iq, 1);
  EXPECT_EQ(pq_use_fio_dct(&o, &p, iq), 1);
}

TEST_F(Plan, PercentRequestAndOtherProfiles) {
  // The percentage replaces the two zero sides, so this is not the zero-size error. Half of
  // 801x601 is cut down to 400x300, not rounded.
  o.op_rs = {1, 0, 0, 1, 50};
  ASSERT_EQ(run(source(k422, 801, 601)), 0);
  EXPECT_EQ(p.profile, PQ_PROFILE_RS);
  EXPECT_EQ(p.dst_image_width, 400);
  EXPECT_EQ(p.dst_image_height, 300);
  // Chroma is decoded at its full 401 pixels, half of 801 rounded up, and brought to 200
  // afterwards.
  EXPECT_EQ(p.width_pxl_idct[1][0], 401);
  EXPECT_EQ(p.width_pxl_NN[1], 200);
  expect_compressor_blocks(3);

  pqtrans_opts_clear(&o);
  pqtrans_opts_set_defaults(&o);
  o.op_as = {1, 200, 150, 0, 0};
  ASSERT_EQ(run(source(k420, 1000, 800)), 0);
  EXPECT_EQ(p.M_h[0], 4);  // ratio 5
  EXPECT_EQ(p.width_pxl_idct[0][0], 500);
  expect_compressor_blocks(3);

  pqtrans_opts_clear(&o);
  pqtrans_opts_set_defaults(&o);
  o.op_as2 = {1, 240, 190, 0, 0};
  ASSERT_EQ(run(source(kGray, 1000, 800)), 0);
  // Halving stops before it would pass the target: 250 is still at least 240 but 125 is not, and
  // 200 is still at least 190. Index 2 is therefore the last stage, and 250 to 240 remains to be
  // resampled.
  EXPECT_EQ(p.num_div_h[0], 3);  // 1000, 500, 250
  EXPECT_EQ(p.width_pxl_idct[0][2], 250);
  EXPECT_EQ(p.num_div_v[0], 3);  // 800, 400, 200
  EXPECT_EQ(p.isMultiStage[0], 1);
  EXPECT_EQ(p.width_pxl_NN[0], 240);
}

TEST_F(Plan, SmallImageStaysQuantized) {
  octv(15, 10);
  // Calls the planner directly because run() would reset iq. Starting from 1 shows that the
  // planner itself clears it for a small image.
  iq = 1;
  p = dct_ds{};
  const pq_resize_src s = source(k420, 30, 20);
  ASSERT_EQ(pq_resize_plan(&s, &o, 1, &p, &iq), 0);
  EXPECT_EQ(iq, 0);
  for (int c = 0; c < 3; c++) EXPECT_EQ(p.isQ[c], 1);
}

TEST(SafeCds, DecisionByLayoutAndChromaDetail) {
  pqtest::LogCapture log;
  const int h444[3] = {1, 1, 1}, h420[3] = {2, 1, 1}, v1[3] = {1, 1, 1};
  pq_resize_src s{};
  ASSERT_EQ(pq_resize_src_from_geometry(&s, 64, 64, 3, h420, h420), 0);
  // For 4:2:0 mode 1 declines and CDS_ALLWAYS accepts, while 4:2:2 is accepted in mode 1 without
  // any DC values. Grey is refused even with CDS_ALLWAYS.
  EXPECT_EQ(pq_safe_cds_decide(&s, 1, nullptr, 1), 0);
  EXPECT_EQ(pq_safe_cds_decide(&s, CDS_ALLWAYS, nullptr, 1), 1);
  ASSERT_EQ(pq_resize_src_from_geometry(&s, 64, 64, 3, h420, v1), 0);
  EXPECT_EQ(pq_safe_cds_decide(&s, 1, nullptr, 1), 1);
  ASSERT_EQ(pq_resize_src_from_geometry(&s, 64, 64, 3, h444, v1), 0);
  // One DC value for each of the 8x8 chroma blocks of a 64x64 4:4:4 picture, with a row step of 8.
  // The flat plane allows downsampling; the columns alternating between -20 and 20 forbid it.
  std::vector<int16_t> dc(64, 10);
  EXPECT_EQ(pq_safe_cds_decide(&s, 1, dc.data(), 8), 1);
  for (size_t i = 0; i < dc.size(); i++) dc[i] = (i % 2) ? 20 : -20;
  EXPECT_EQ(pq_safe_cds_decide(&s, 1, dc.data(), 8), 0);
  EXPECT_TRUE(log.contains("CDS IS DANGER"));
  ASSERT_EQ(pq_resize_src_from_geometry(&s, 64, 64, 1, h444, v1), 0);
  EXPECT_EQ(pq_safe_cds_decide(&s, CDS_ALLWAYS, nullptr, 1), 0);
}

}  // namespace
