// DCT coefficient files: layout, both readers, refusals and the text form.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pq_quant_plane.h"
#include "pq_test_coefficients.h"
#include "table_context.h"

namespace {

using pqtest::le16;
using pqtest::TableContext;

struct Geometry {
  int width, height;
  pqtest::Sampling sampling;
};

// DCT records for an image, with the codec's block counts and coefficients
// that tell component, block and position apart.
struct Records {
  pq_dct_header hdr{};
  pq_dct_component comps[PQ_DCT_MAX_COMPONENTS]{};
  Records(const Geometry& g) {
    const bool gray = g.sampling == pqtest::Sampling::Gray;
    const int n = gray ? 1 : 3;
    const int hs = g.sampling == pqtest::Sampling::S444 ? 1 : 2;
    const int vs = g.sampling == pqtest::Sampling::S420 ? 2 : 1;
    // The color space numbers are libjpeg's: 1 is grayscale and 3 is YCbCr.
    hdr = pq_dct_header{8, g.width, g.height, gray ? 1 : 3, n, {}, {}};
    for (int c = 0; c < n; c++) {
      pq_dct_component& p = comps[c];
      p.hdrSize = 14;
      // Only the first component of a color image carries the sampling factors; chroma and gray
      // stay at 1x1.
      p.h_samp_factor = (c == 0 && !gray) ? hs : 1;
      p.v_samp_factor = (c == 0 && !gray) ? vs : 1;
      // mh and mv are the largest factors in the image, and both divisions below round up. For
      // 41x23 in 4:2:0, luma is 41x23 pixels or 6x3 blocks, and chroma is (41 + 1) / 2 = 21 by (23
      // + 1) / 2 = 12 pixels, or 3x2 blocks.
      const int mh = gray ? 1 : hs, mv = gray ? 1 : vs;
      p.width_in_pixels = (g.width * p.h_samp_factor + mh - 1) / mh;
      p.height_in_pixels = (g.height * p.v_samp_factor + mv - 1) / mv;
      p.width_in_blocks = (p.width_in_pixels + 7) / 8;
      p.height_in_blocks = (p.height_in_pixels + 7) / 8;
      p.quant_tbl_no = c == 0 ? 0 : 1;
      p.dc_tbl_no = p.ac_tbl_no = c == 0 ? 0 : 1;
      const int count = p.width_in_blocks * p.height_in_blocks * 64;
      // Taken from malloc because the destructor hands the plane to free_dct_comp rather than to
      // delete.
      p.dctPlane = static_cast<int16_t*>(std::malloc(count * sizeof(int16_t)));
      // The first six positions of a block are filled and the rest are zero. Component 1, block
      // 10, position 2 gives 10 % 9 - 4 + 3 + 2 = 2. Values stay between -4 and 15, and the block
      // part repeats after nine blocks.
      for (int i = 0; i < count; i++)
        p.dctPlane[i] = static_cast<int16_t>((i % 64 < 6) ? (i / 64 % 9) - 4 + 3 * c + (i % 64) : 0);
    }
  }
  ~Records() { free_dct_comp(&hdr, comps); }
};

// Component and block counts are asserted before the coefficients, since the loops take their
// bounds from the first set and would run past a smaller second one.
void expect_same_records(const pq_dct_header& a, const pq_dct_component* ca, const pq_dct_header& b,
                         const pq_dct_component* cb) {
  EXPECT_EQ(a.imW, b.imW);
  EXPECT_EQ(a.imH, b.imH);
  EXPECT_EQ(a.colorSpace, b.colorSpace);
  ASSERT_EQ(a.numComponents, b.numComponents);
  for (int c = 0; c < a.numComponents; c++) {
    const pq_dct_component &p = ca[c], &q = cb[c];
    EXPECT_EQ(p.quant_tbl_no, q.quant_tbl_no);
    EXPECT_EQ(p.dc_tbl_no, q.dc_tbl_no);
    EXPECT_EQ(p.ac_tbl_no, q.ac_tbl_no);
    EXPECT_EQ(p.h_samp_factor, q.h_samp_factor);
    EXPECT_EQ(p.v_samp_factor, q.v_samp_factor);
    EXPECT_EQ(p.width_in_pixels, q.width_in_pixels);
    EXPECT_EQ(p.height_in_pixels, q.height_in_pixels);
    ASSERT_EQ(p.width_in_blocks, q.width_in_blocks);
    ASSERT_EQ(p.height_in_blocks, q.height_in_blocks);
    ASSERT_NE(q.dctPlane, nullptr);
    const int count = p.width_in_blocks * p.height_in_blocks * 64;
    for (int i = 0; i < count; i++) ASSERT_EQ(p.dctPlane[i], q.dctPlane[i]) << c << " at " << i;
  }
}

pqtest::JpegParams spec_of(const Geometry& g) {
  pqtest::JpegParams spec;
  spec.width = g.width;
  spec.height = g.height;
  spec.sampling = g.sampling;
  return spec;
}

// Reads the file with the encoder's reader into a compressor, encodes it and
// returns the coefficients the output carries.
bool encode_from_file(TableContext& t, pqtest::Coefficients& out, int* result) {
  if (!t.open_compressor()) return false;
  // TableContext starts in STATE_TRS, so the stage is switched before the input file is looked up.
  t.ctx()->stage = STATE_ENC;
  fio* f = pq_get_input_file(t.ctx(), PQ_FILE_DCT);
  if (!f) return false;
  t.dst()->optimize_coding = TRUE;
  if (!t.guarded([&] { *result = pqtrans_read_dct_file(t.ctx(), f, t.dst()); })) return false;
  fio_close(f);
  // A refused file leaves nothing to finish, so the compressor is left to TableContext's
  // destructor.
  if (*result != 0) return true;
  if (!t.finish_compressor()) return false;
  std::string why;
  return pqtest::read_coefficients({t.out().data, t.out().size}, out, &why);
}

TEST(DctFile, OneGray8x8ImageIs158Bytes) {
  const Geometry g{8, 8, pqtest::Sampling::Gray};
  TableContext t;
  ASSERT_TRUE(t.open_source(spec_of(g)));
  Records rec(g);
  ASSERT_EQ(pqtrans_write_dct_file_trs(t.ctx(), &rec.hdr, rec.comps), 0);
  // Five header values and ten section values make 15 * 2 = 30 bytes, and 64 coefficients add 128,
  // which gives 158. The leading 8 counts the four header values after it, not itself.
  std::vector<uint8_t> want = le16({8, 8, 8, 1, 1, 14, 0, 0, 0, 1, 1, 8, 8, 1, 1});
  for (int k = 0; k < 64; k++) {
    auto v = le16({rec.comps[0].dctPlane[k]});
    want.insert(want.end(), v.begin(), v.end());
  }
  ASSERT_EQ(want.size(), 158u);
  EXPECT_EQ(t.slot_bytes(PQ_TABLE_DCT_OUT, 158), want);
  EXPECT_TRUE(t.log.contains("pqtrans_write_dct_file_trs() [quant_tbl_no,dc_tbl_no,ac_tbl_no,"
                             "h_samp_factor,v_samp_factor,width_in_blocks,height_in_blocks]="
                             "[0,0,0,1,1,1,1]\n"));

  pq_dct_header hdr{};
  pq_dct_component comps[PQ_DCT_MAX_COMPONENTS]{};
  ASSERT_EQ(read_dct_file_trs(t.ctx(), &hdr, comps), 0);
  expect_same_records(rec.hdr, rec.comps, hdr, comps);
  // compWidth, compHeight and iqPlane are filled by the reader alone. Records leaves them zero, so
  // expect_same_records does not compare them.
  EXPECT_EQ(hdr.compWidth[0], 8);
  EXPECT_EQ(hdr.compHeight[0], 8);
  EXPECT_NE(comps[0].iqPlane, nullptr);
  EXPECT_EQ(t.ctx()->tableFios[PQ_TABLE_DCT_OUT].memBuf, nullptr);  // released after reading
  free_dct_comp(&hdr, comps);
}

class DctFileGeometry : public testing::TestWithParam<Geometry> {};

// Written twice, into separate contexts, because reading a memory file releases it: the second
// reader would find nothing left in the first context.
TEST_P(DctFileGeometry, BothReadersGiveBackWhatWasWritten) {
  const Geometry g = GetParam();
  Records rec(g);
  {
    TableContext t;
    ASSERT_TRUE(t.open_source(spec_of(g)));
    ASSERT_EQ(pqtrans_write_dct_file_trs(t.ctx(), &rec.hdr, rec.comps), 0);
    pq_dct_header hdr{};
    pq_dct_component comps[PQ_DCT_MAX_COMPONENTS]{};
    ASSERT_EQ(read_dct_file_trs(t.ctx(), &hdr, comps), 0);
    expect_same_records(rec.hdr, rec.comps, hdr, comps);
    free_dct_comp(&hdr, comps);
  }
  TableContext t;
  ASSERT_TRUE(t.open_source(spec_of(g)));
  ASSERT_EQ(pqtrans_write_dct_file_trs(t.ctx(), &rec.hdr, rec.comps), 0);
  pqtest::Coefficients out;
  int result = -1;
  ASSERT_TRUE(encode_from_file(t, out, &result));
  ASSERT_EQ(result, 0);
  EXPECT_EQ(out.width, g.width);
  EXPECT_EQ(out.height, g.height);
  ASSERT_EQ(static_cast<int>(out.components.size()), rec.hdr.numComponents);
  for (int c = 0; c < rec.hdr.numComponents; c++) {
    const auto& oc = out.components[c];
    const pq_dct_component& p = rec.comps[c];
    EXPECT_EQ(oc.h_samp_factor, p.h_samp_factor);
    EXPECT_EQ(oc.v_samp_factor, p.v_samp_factor);
    // These must hold before the loop below indexes both coefficient arrays with one count.
    ASSERT_EQ(oc.width_in_blocks, p.width_in_blocks);
    ASSERT_EQ(oc.height_in_blocks, p.height_in_blocks);
    for (int i = 0; i < p.width_in_blocks * p.height_in_blocks * 64; i++)
      ASSERT_EQ(oc.coef[i], p.dctPlane[i]) << c << " at " << i;
  }
}

// Covers whole blocks, edges that end inside a block (37x21 is 5x3 blocks) and odd sizes with
// subsampled chroma. A width of 40000 is above 32767, so it survives its 16-bit field only if read
// as unsigned. The 2560x1600 case carries 320 * 200 * 64 = 4096000 coefficients.
INSTANTIATE_TEST_SUITE_P(Layouts, DctFileGeometry,
                         testing::Values(Geometry{8, 8, pqtest::Sampling::Gray},
                                         Geometry{37, 21, pqtest::Sampling::Gray},
                                         Geometry{32, 16, pqtest::Sampling::S420},
                                         Geometry{41, 23, pqtest::Sampling::S420},
                                         Geometry{24, 8, pqtest::Sampling::S422},
                                         Geometry{16, 16, pqtest::Sampling::S444},
                                         Geometry{40000, 8, pqtest::Sampling::Gray},
                                         Geometry{2560, 1600, pqtest::Sampling::Gray}));

// A DCT file as bytes: header fields, then sections (header fields, blocks).
std::vector<uint8_t> gray_file(int header_size, int count, int blocks_w, int blocks_h,
                               int data_blocks, int quant_no = 0) {
  // header_size is written as given, even where it does not match the fields, so that callers can
  // make malformed files.
  std::vector<uint8_t> f = le16({header_size, 8 * blocks_w, 8 * blocks_h, 1, count});
  // The five values take 10 bytes. Size 8 leaves them as they are, size 10 adds two filler bytes,
  // and size 4 cuts the header to 6 bytes, dropping the color space and the component count.
  f.resize(2 + header_size, 0xAB);  // a longer header is skipped
  for (int c = 0; c < count; c++) {
    auto s = le16({14, quant_no, 0, 0, 1, 1, 8 * blocks_w, 8 * blocks_h, blocks_w, blocks_h});
    f.insert(f.end(), s.begin(), s.end());
    // Only the last component takes data_blocks, so a file can promise more blocks than it holds
    // and simply end early.
    for (int b = 0; b < (c == count - 1 ? data_blocks : blocks_w * blocks_h); b++)
      for (int k = 0; k < 64; k++) {
        // The DC value tells blocks and components apart: block 1 of component 0 starts with 10,
        // then -3, then zeros.
        auto v = le16({k == 0 ? 10 * b + c : (k == 1 ? -3 : 0)});
        f.insert(f.end(), v.begin(), v.end());
      }
  }
  return f;
}

class DctFileOnDisk : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run in parallel out of each other's
    // folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("pq_dct_" + std::to_string(::getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Must come before the context opens a table file. The base name matches the one that put() and
  // text() extend with a suffix.
  void use_disk(TableContext& t) {
    t.opts().op_mem_files = 0;
    ASSERT_EQ(pqtrans_opts_set_base_name(&t.opts(), (dir_ / "jpeg_file").string().c_str()), 0);
  }
  void put(const char* suffix, const std::vector<uint8_t>& bytes) {
    // The stream closes at the end of this function, so the bytes are on disk before a reader
    // opens the file.
    std::ofstream out(dir_ / (std::string("jpeg_file") + suffix), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::string text(const char* suffix) {
    std::ifstream in(dir_ / (std::string("jpeg_file") + suffix), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path dir_;
};

TEST_F(DctFileOnDisk, ALongerHeaderIsSkippedByBothReaders) {
  const Geometry g{16, 8, pqtest::Sampling::Gray};
  {
    TableContext t;
    use_disk(t);
    put(".dct.inp.bin", gray_file(10, 1, 2, 1, 2));
    pq_dct_header hdr{};
    pq_dct_component comps[PQ_DCT_MAX_COMPONENTS]{};
    ASSERT_EQ(read_dct_file_trs(t.ctx(), &hdr, comps), 0);
    EXPECT_EQ(hdr.hdrSize, 10);
    EXPECT_EQ(hdr.imW, 16);
    EXPECT_EQ(hdr.numComponents, 1);
    EXPECT_EQ(comps[0].width_in_blocks, 2);
    // Index 64 is the first coefficient of block 1. Had the two filler bytes been read as data,
    // the section fields and this value would be shifted.
    EXPECT_EQ(comps[0].dctPlane[64], 10);
    EXPECT_EQ(comps[0].dctPlane[65], -3);
    free_dct_comp(&hdr, comps);
  }
  TableContext t;
  use_disk(t);
  // Unlike the transcoder's reader, the encoder's path needs an open source, from which the
  // compressor takes its dimensions and components.
  ASSERT_TRUE(t.open_source(spec_of(g)));
  put(".dct.inp.bin", gray_file(10, 1, 2, 1, 2));
  pqtest::Coefficients out;
  int result = -1;
  ASSERT_TRUE(encode_from_file(t, out, &result));
  ASSERT_EQ(result, 0);
  ASSERT_EQ(out.components.size(), 1u);
  EXPECT_EQ(out.components[0].block(0, 1)[0], 10);
  EXPECT_EQ(out.components[0].block(0, 1)[1], -3);
}

TEST_F(DctFileOnDisk, RefusesWhatTheFileCannotHold) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int trs_error;  // of the transcoder's reader
  };
  // The first row promises two blocks and holds one. Table 7 is outside libjpeg's four slots, 0 to
  // 3. The cut header ends after the width, and the last row declares 4 bytes where the fields
  // need 8.
  const Case cases[] = {
      {"data shorter than promised", gray_file(8, 1, 2, 1, 1), 18},
      {"five components", gray_file(8, 5, 1, 1, 1), 18},
      {"no components", gray_file(8, 0, 1, 1, 0), 18},
      {"quant table 7", gray_file(8, 1, 2, 1, 2, 7), 18},
      {"header cut short", le16({8, 16}), 18},
      {"header size below its fields", gray_file(4, 1, 2, 1, 2), 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      TableContext t;
      use_disk(t);
      put(".dct.inp.bin", c.bytes);
      pq_dct_header hdr{};
      pq_dct_component comps[PQ_DCT_MAX_COMPONENTS]{};
      EXPECT_EQ(read_dct_file_trs(t.ctx(), &hdr, comps), -1);
      EXPECT_EQ(t.ctx()->errorCode, c.trs_error);
      // A refusal must leave no plane behind, so a caller has nothing to free after -1.
      for (const auto& p : comps) {
        EXPECT_EQ(p.dctPlane, nullptr);
        EXPECT_EQ(p.iqPlane, nullptr);
      }
    }
    TableContext t;
    use_disk(t);
    ASSERT_TRUE(t.open_source(spec_of({16, 8, pqtest::Sampling::Gray})));
    put(".dct.inp.bin", c.bytes);
    pqtest::Coefficients out;
    // Starts at 0 so that the -1 below has to come from the reader; the tests that expect success
    // start at -1 for the same reason.
    int result = 0;
    ASSERT_TRUE(encode_from_file(t, out, &result));
    EXPECT_EQ(result, -1);
    EXPECT_EQ(t.ctx()->errorCode, 18);
  }
}

TEST_F(DctFileOnDisk, EncoderRefusesAnotherComponentCountOrTooFewBlocks) {
  struct Case {
    const char* what;
    Geometry source;
    std::vector<uint8_t> bytes;
  };
  // Both files are complete in themselves and fail only against the compressor: one has three
  // components where it has one, the other has one block across where 16 pixels need two.
  const Case cases[] = {
      {"three components for a gray compressor", {16, 8, pqtest::Sampling::Gray},
       gray_file(8, 3, 2, 1, 2)},
      {"one block for a 16 pixel wide image", {16, 8, pqtest::Sampling::Gray},
       [] {
         auto f = gray_file(8, 1, 1, 1, 1);
         // Bytes 2 and 3 hold the width, low byte first, so this changes 8 to 16 while the section
         // still describes one block.
         f[2] = 16;  // the image claims 16 pixels
         return f;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableContext t;
    use_disk(t);
    ASSERT_TRUE(t.open_source(spec_of(c.source)));
    put(".dct.inp.bin", c.bytes);
    pqtest::Coefficients out;
    int result = 0;
    ASSERT_TRUE(encode_from_file(t, out, &result));
    EXPECT_EQ(result, -1);
    EXPECT_EQ(t.ctx()->errorCode, 18);
  }
}

TEST_F(DctFileOnDisk, TextForm) {
  const Geometry g{16, 8, pqtest::Sampling::Gray};
  TableContext t;
  use_disk(t);
  t.opts().op_file_mode = 2;
  ASSERT_TRUE(t.open_source(spec_of(g)));
  Records rec(g);
  ASSERT_EQ(pqtrans_write_dct_file_trs(t.ctx(), &rec.hdr, rec.comps), 0);
  const std::string s = text(".dct.out.txt");
  // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
  // check.
  EXPECT_EQ(s.rfind("Header size: 8\nsrcinfo->image_width: 16\nsrcinfo->image_height: 8\n"
                    "srcinfo->jpeg_color_space: 1\nsrcinfo->num_components: 1\nComponent 0:\n"
                    "Header size: 14\nsrcinfo->quant_tbl_no: 0\n",
                    0),
            0u)
      << s;
  EXPECT_NE(s.find("pcomp->width_in_pixels: 16\npcomp->height_in_pixels: 8\n"
                   "srcinfo->width_in_blocks: 2\nsrcinfo->height_in_blocks: 1\nDCT row 0:\nBlock 0\n"),
            std::string::npos)
      << s;
  // A lower bound of 34 lines: it shows that block rows follow the labels without fixing their
  // exact layout.
  EXPECT_EQ(std::count(s.begin(), s.end(), '\n') > 16 + 2 * 9, true);
}

}  // namespace
