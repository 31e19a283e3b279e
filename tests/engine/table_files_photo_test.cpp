// Real photos through the DCT file, both readers, the plane quantization and
// the integer inverse DCT.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "dct_reference.h"
#include "pq_dct.h"
#include "pq_quant_plane.h"
#include "pq_test_coefficients.h"
#include "pq_test_photos.h"
#include "table_context.h"

namespace {

// The parameter is the file name of a photo.
class PhotoTables : public testing::TestWithParam<const char*> {};

// The photo's coefficients as DCT records, with dequantized planes beside.
void fill_records(const pqtest::Coefficients& coefs, pq_dct_header& hdr, pq_dct_component* comps) {
  hdr = pq_dct_header{8, coefs.width, coefs.height, coefs.color_space,
                      static_cast<int>(coefs.components.size()), {}, {}};
  for (size_t c = 0; c < coefs.components.size(); c++) {
    const auto& src = coefs.components[c];
    pq_dct_component& p = comps[c];
    p.hdrSize = 14;
    p.width_in_blocks = src.width_in_blocks;
    p.height_in_blocks = src.height_in_blocks;
    // Pixel sizes are derived from whole blocks, so they include any padding: 100 blocks give 800
    // pixels.
    p.width_in_pixels = src.width_in_blocks * 8;
    p.height_in_pixels = src.height_in_blocks * 8;
    p.quant_tbl_no = src.quant_tbl_no;
    p.h_samp_factor = src.h_samp_factor;
    p.v_samp_factor = src.v_samp_factor;
    const size_t n = src.coef.size();
    // Both planes come from malloc and belong to the component record; the test passes them to
    // free_dct_comp when it is done.
    p.dctPlane = static_cast<int16_t*>(std::malloc(n * sizeof(int16_t)));
    p.iqPlane = static_cast<int16_t*>(std::malloc(n * sizeof(int16_t)));
    std::memcpy(p.dctPlane, src.coef.data(), n * sizeof(int16_t));
    // Coefficients lie block after block, 64 to a block, so i % 64 picks the divisor: coefficient
    // 130 is entry 2 of the third block and uses table entry 2.
    for (size_t i = 0; i < n; i++)
      p.iqPlane[i] = static_cast<int16_t>(src.coef[i] * coefs.quant[src.quant_tbl_no][i % 64]);
  }
}

// Takes one photo's coefficients through quantization, the inverse DCT, the DCT file and a newly
// encoded JPEG. The planes made by fill_records serve as the reference throughout, so they stay
// allocated until the end.
TEST_P(PhotoTables, CoefficientsSurviveEveryStep) {
  PQ_PHOTO_OR_SKIP(path, GetParam());
  std::vector<uint8_t> jpeg = pqtest::read_file(path);
  pqtest::Coefficients coefs;
  ASSERT_TRUE(pqtest::read_coefficients(jpeg, coefs));

  pqtest::TableContext t;
  ASSERT_TRUE(t.open_source_bytes(jpeg));
  pq_dct_header hdr{};
  pq_dct_component comps[PQ_DCT_MAX_COMPONENTS]{};
  fill_records(coefs, hdr, comps);

  // Quantizing the dequantized planes back gives the photo's coefficients.
  for (int c = 0; c < hdr.numComponents; c++) {
    int q[64];
    for (int k = 0; k < 64; k++) q[k] = coefs.quant[comps[c].quant_tbl_no][k];
    // The original coefficients are set aside because do_quant_plane writes its result into
    // dctPlane.
    std::vector<int16_t> keep(comps[c].dctPlane,
                              comps[c].dctPlane + comps[c].width_in_blocks * comps[c].height_in_blocks * 64);
    // Filling the plane with 0x55 bytes makes a coefficient that was never rewritten show up as a
    // mismatch.
    std::memset(comps[c].dctPlane, 0x55, keep.size() * sizeof(int16_t));
    // An exact match can be demanded because the input values are multiples of their divisors: 3
    // with divisor 16 became 48, and 48 / 16 is 3 again.
    ASSERT_EQ(do_quant_plane(q, nullptr, &comps[c], 0, 0), 0);
    ASSERT_EQ(std::memcmp(comps[c].dctPlane, keep.data(), keep.size() * sizeof(int16_t)), 0) << c;
  }

  // The integer inverse DCT against the double reference on luma blocks.
  int worst = 0;
  const pq_dct_component& y = comps[0];
  const int blocks = y.width_in_blocks * y.height_in_blocks;
  // Checks one block in seven. In a plane 320 blocks wide, 320 % 7 = 5, so the sampled columns
  // shift from one block row to the next.
  for (int b = 0; b < blocks; b += 7) {
    pqtest::Block in;
    std::memcpy(in.data(), y.iqPlane + 64 * b, sizeof in);
    // The reference must be computed first, because pq_idct_8x8 replaces the coefficients in the
    // block with samples.
    pqtest::Block ref = pqtest::reference_scaled_idct(in, 8, 8);
    pq_idct_8x8(in.data());
    for (int i = 0; i < 64; i++) worst = std::max(worst, std::abs(in[i] - ref[i]));
  }
  // Integer arithmetic may round differently from the double reference, so a difference of one
  // step is accepted.
  EXPECT_LE(worst, 1);

  // The DCT file, through the transcoder's reader and then the encoder's.
  ASSERT_EQ(pqtrans_write_dct_file_trs(t.ctx(), &hdr, comps), 0);
  pq_dct_header back{};
  pq_dct_component back_comps[PQ_DCT_MAX_COMPONENTS]{};
  ASSERT_EQ(read_dct_file_trs(t.ctx(), &back, back_comps), 0);
  // The loop below indexes back_comps by the original component count, so the counts must agree
  // first.
  ASSERT_EQ(back.numComponents, hdr.numComponents);
  for (int c = 0; c < hdr.numComponents; c++) {
    const size_t n = static_cast<size_t>(comps[c].width_in_blocks) * comps[c].height_in_blocks * 64;
    ASSERT_EQ(std::memcmp(back_comps[c].dctPlane, comps[c].dctPlane, n * sizeof(int16_t)), 0) << c;
  }
  // Writing out what was just read means the encoder's reader gets data that has already been
  // through one full read. The planes can be freed only after this.
  ASSERT_EQ(pqtrans_write_dct_file_trs(t.ctx(), &back, back_comps), 0);
  free_dct_comp(&back, back_comps);

  ASSERT_TRUE(t.open_compressor());
  t.ctx()->stage = STATE_ENC;
  // With optimize_coding libjpeg derives the Huffman tables from the coefficients themselves
  // instead of using preset ones.
  t.dst()->optimize_coding = TRUE;
  fio* f = pq_get_input_file(t.ctx(), PQ_FILE_DCT);
  ASSERT_NE(f, nullptr);
  int r = -1;
  ASSERT_TRUE(t.guarded([&] { r = pqtrans_read_dct_file(t.ctx(), f, t.dst()); }));
  ASSERT_EQ(r, 0);
  fio_close(f);
  // The output is a complete JPEG only once the compressor has finished, so it can't be parsed
  // before this.
  ASSERT_TRUE(t.finish_compressor());
  pqtest::Coefficients out;
  ASSERT_TRUE(pqtest::read_coefficients({t.out().data, t.out().size}, out));
  ASSERT_EQ(out.components.size(), coefs.components.size());
  for (size_t c = 0; c < coefs.components.size(); c++) {
    const auto& a = out.components[c].coef;
    const auto& b = coefs.components[c].coef;
    ASSERT_EQ(a.size(), b.size()) << c;
    // The index a.size() stands for "no difference". The loop stops at the first mismatch, so a
    // failure reports one pair of values and not a whole plane.
    size_t first = a.size();
    for (size_t i = 0; i < a.size() && first == a.size(); i++)
      if (a[i] != b[i]) first = i;
    EXPECT_EQ(first, a.size()) << "component " << c << ": " << (first < a.size() ? a[first] : 0)
                               << " for " << (first < a.size() ? b[first] : 0);
  }
  free_dct_comp(&hdr, comps);
}

INSTANTIATE_TEST_SUITE_P(Photos, PhotoTables,
                         testing::Values("ladybird-2560x1600-420-q85.jpg",
                                         "cups-2560x1600-422-progressive.jpg",
                                         "pier-2560x1600-gray-q75.jpg",
                                         "raindrops-1920x1200-420-q100.jpg",
                                         "flow-720x1440-synthetic.jpg"));

}  // namespace
