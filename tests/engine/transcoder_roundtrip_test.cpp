// Photos made in code go through the whole driver: with the search pinned to the source
// tables the output carries exactly the source's coefficients, re-entropy-coded.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "pq_test_coefficients.h"
#include "pq_test_jpeg.h"
#include "pq_test_log.h"
#include "pqlib.h"
#include "transcoder_support.h"

namespace pqtest {
namespace {

// Each test gets an initialised library, a private folder and NODX_REMOVE_COM_MARKER unset, so a
// value inherited from the shell or left by an earlier test cannot change which markers the output
// carries.
class Transcoder : public ::testing::Test {
 protected:
  void SetUp() override {
    pqlib_init(nullptr);
    unsetenv("NODX_REMOVE_COM_MARKER");
    // A folder of this test's own, so that runs side by side never share a file.
    std::string pattern = ::testing::TempDir() + "pq_transcoder_XXXXXX";
    // mkdtemp writes the final name over the X characters, so it needs the string's own mutable
    // buffer. A failure here skips the test body, but TearDown still runs.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // Stored only once the folder exists; TearDown takes an empty dir_ to mean there is nothing to
    // remove.
    dir_ = pattern;
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
    pqlib_fini();
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

// The explicit lengths keep the zero bytes inside the Exif and ICC literals; a string built from
// the bare literal would stop at the first one.
std::vector<Segment> sample_segments() {
  return {app_segment(1, std::string("Exif\0\0MM\0*", 10)), app_segment(2, std::string("ICC_PROFILE\0\1\1abcd", 19)),
          com_segment("a comment"), app_segment(13, "Photoshop 3.0")};
}

struct Case {
  Sampling sampling;
  bool progressive;
  bool segments;
};

class RoundTrip : public Transcoder, public ::testing::WithParamInterface<Case> {};

// The source is read once and then transcoded with op_rmt 0 and 1. Both outputs are compared with
// the same coefficients, so the second pass does not build on the first.
TEST_P(RoundTrip, KeepsCoefficientsTablesAndMarkers) {
  const Case c = GetParam();
  JpegParams p;
  p.width = 99;
  p.height = 75;
  p.sampling = c.sampling;
  p.progressive = c.progressive;
  p.quality = 90;
  if (c.segments) p.segments = sample_segments();
  const auto src = make_jpeg(p);
  ASSERT_FALSE(src.empty());
  Coefficients in;
  ASSERT_TRUE(read_coefficients(src, in));

  for (int rmt : {0, 1}) {
    SCOPED_TRACE(rmt);
    const TransResult r = transcode(src, [&](pqtrans_opts& o) {
      o.op_rmt = rmt;
      keep_source_tables(o);
    });
    ASSERT_EQ(r.rc, 0) << "error " << r.error;
    EXPECT_EQ(r.error, 0);
    Coefficients out;
    std::string why;
    ASSERT_TRUE(read_coefficients(r.out, out, &why)) << why;
    EXPECT_TRUE(same_image(in, out));
    EXPECT_EQ(out.progressive, c.progressive);  // op_prg 1 follows the source
    EXPECT_FALSE(has_standard_huffman(r.out));

    // The expected list is the source's markers in their order, less the APP1 ones (0xE1) when
    // op_rmt is 1. The other application segments and the source's own comment must survive both
    // settings.
    std::vector<Segment> expected;
    for (const auto& m : in.markers)
      if (!(rmt && m.marker == 0xE1)) expected.push_back(m);
    // The extra marker is the comment the engine appends. This is an ASSERT because the loop below
    // indexes out.markers by the expected count.
    ASSERT_EQ(out.markers.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(out.markers[i].marker, expected[i].marker) << i;
      EXPECT_EQ(out.markers[i].data, expected[i].data) << i;
    }
    const Segment& com = out.markers.back();
    EXPECT_EQ(com.marker, 0xFE);
    // The text holds a checksum of quantization table 0, so it is computed from the table read
    // back from the output.
    const std::string text = expected_com_text(out.quant[0]);
    ASSERT_EQ(com.data.size(), text.size() + 1);  // the closing zero byte counts
    EXPECT_EQ(std::string(com.data.begin(), com.data.end() - 1), text);
    EXPECT_EQ(com.data.back(), 0);
  }
}

// Each sampling appears once sequential and once progressive, and one of its two cases carries the
// extra segments, so eight cases cover both switches for every layout.
INSTANTIATE_TEST_SUITE_P(Layouts, RoundTrip,
                         ::testing::Values(Case{Sampling::Gray, false, false}, Case{Sampling::Gray, true, true},
                                           Case{Sampling::S420, false, true}, Case{Sampling::S420, true, false},
                                           Case{Sampling::S422, false, false}, Case{Sampling::S422, true, true},
                                           Case{Sampling::S444, false, true}, Case{Sampling::S444, true, false}));

TEST_F(Transcoder, ProgressiveRuleAndHuffmanSwitch) {
  for (bool prog : {false, true}) {
    JpegParams p;
    p.progressive = prog;
    p.quality = 90;
    const auto src = make_jpeg(p);
    struct Row {
      int prg;
      bool progressive_out;
    };
    // Row 1 is the only one whose expectation depends on the source: 0 and 3 give a sequential
    // file and 2 a progressive one from either kind of input.
    for (Row row : {Row{0, false}, Row{1, prog}, Row{2, true}, Row{3, false}}) {
      SCOPED_TRACE(std::to_string(row.prg) + (prog ? " progressive source" : " sequential source"));
      const TransResult r = transcode(src, [&](pqtrans_opts& o) { o.op_prg = row.prg; });
      ASSERT_EQ(r.rc, 0);
      Coefficients out;
      ASSERT_TRUE(read_coefficients(r.out, out));
      EXPECT_EQ(out.progressive, row.progressive_out);
    }
  }
  JpegParams p = q90();
  const auto src = make_jpeg(p);
  // With optimisation off and a sequential output, the standard Huffman tables must show up. This
  // is the counterpart of the round trip, which expects none of them.
  const TransResult plain = transcode(src, [](pqtrans_opts& o) {
    o.op_optimized_huffman = 0;
    o.op_prg = 0;
  });
  ASSERT_EQ(plain.rc, 0);
  EXPECT_TRUE(has_standard_huffman(plain.out));
}

// The stage switches and table files on disk: the coefficients and tables still pass unchanged.
TEST_F(Transcoder, StageSwitchesAndDiskTableFiles) {
  const auto src = make_jpeg(q90());
  Coefficients in;
  ASSERT_TRUE(read_coefficients(src, in));
  const std::string base = path("tables");
  // The rows run in order through one loop. The last lambda holds base by reference, so base has
  // to outlive that loop.
  const std::function<void(pqtrans_opts&)> rows[] = {
      [](pqtrans_opts& o) { o.op_trs = 0; },
      [](pqtrans_opts& o) {
        o.op_trs = 0;
        o.op_optimized_huffman = 2;
      },
      [](pqtrans_opts& o) {
        o.op_dec = 0;
        o.op_trs = 0;
      },
      [&](pqtrans_opts& o) {
        // Only this row turns op_mem_files off and sets a base name; the file checks after the
        // loop depend on it.
        o.op_mem_files = 0;
        o.op_optimized_huffman = 2;
        keep_source_tables(o);
        pqtrans_opts_set_base_name(&o, base.c_str());
      },
  };
  int i = 0;
  for (const auto& tweak : rows) {
    SCOPED_TRACE(i++);
    const TransResult r = transcode(src, tweak);
    ASSERT_EQ(r.rc, 0) << r.error;
    Coefficients out;
    ASSERT_TRUE(read_coefficients(r.out, out));
    EXPECT_TRUE(same_image(in, out));
    EXPECT_EQ(out.markers.back().marker, 0xFE);
    EXPECT_EQ(std::string(out.markers.back().data.begin(), out.markers.back().data.end() - 1),
              expected_com_text(out.quant[0]));
  }
  // The names are the base name plus a fixed extension. The files lie in the fixture's folder and
  // go away with it in TearDown.
  for (const char* ext : {".qnt.inp.bin", ".qnt.out.bin", ".huf.inp.bin", ".dct.inp.bin", ".dct.out.bin"})
    EXPECT_TRUE(std::filesystem::exists(base + ext)) << base + ext;
}

TEST_F(Transcoder, CommentMarkerSwitch) {
  JpegParams p = q90();
  // The source already carries a comment worded like the engine's own, which shows that such a
  // marker is neither replaced nor taken for the new one.
  p.segments = {com_segment("Optimized by Pressola 1.0 0x12345678")};
  const auto src = make_jpeg(p);
  struct Row {
    const char* value;  // null: unset
    int write_com;
    bool written;
  };
  // "1", "01" and "1x" suppress the marker while "0", "2" and the empty string do not, as if the
  // leading number were compared with 1. With op_write_com 0 no marker is written, whether the
  // variable is unset or "0".
  const Row rows[] = {{nullptr, 1, true}, {"1", 1, false}, {"01", 1, false}, {"1x", 1, false}, {"0", 1, true},
                      {"2", 1, true},     {"", 1, true},   {nullptr, 0, false}, {"0", 0, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value ? row.value : "(unset)");
    if (row.value)
      setenv("NODX_REMOVE_COM_MARKER", row.value, 1);
    else
      unsetenv("NODX_REMOVE_COM_MARKER");
    const TransResult r = transcode(src, [&](pqtrans_opts& o) { o.op_write_com = row.write_com; });
    ASSERT_EQ(r.rc, 0);
    Coefficients out;
    ASSERT_TRUE(read_coefficients(r.out, out));
    // The source's own marker stays first; ours follows it.
    ASSERT_GE(out.markers.size(), 2u);
    EXPECT_EQ(out.markers[1].marker, 0xFE);
    // The JFIF marker and the source's comment make two; a third appears only when the engine
    // writes its own.
    EXPECT_EQ(out.markers.size(), row.written ? 3u : 2u);
    if (row.written) {
      EXPECT_EQ(out.markers[2].marker, 0xFE);
    }
  }
  unsetenv("NODX_REMOVE_COM_MARKER");
}

TEST_F(Transcoder, CommentSwitchUnsetLogsAnEmptyText) {
  LogCapture log;
  unsetenv("NODX_REMOVE_COM_MARKER");
  const TransResult r = transcode(make_jpeg(q90()));
  ASSERT_EQ(r.rc, 0);
  // The newline directly after the equals sign proves that the logged value is empty and not some
  // placeholder text.
  EXPECT_TRUE(log.contains("NODX_REMOVE_COM_MARKER=\n"));
  EXPECT_FALSE(log.contains("(null)"));
}

TEST_F(Transcoder, PreviewAfterEndOfImageAndItsIndexAreDropped) {
  JpegParams p = q90();
  // The first segment is a multi-picture index of 12 bytes, which must go together with the
  // preview it describes; the colour profile beside it must stay.
  p.segments = {app_segment(2, std::string("MPF\0MM\0*\0\0\0\x08", 12)),
                app_segment(2, std::string("ICC_PROFILE\0\1\1abcd", 19))};
  auto src = make_jpeg(p);
  const auto preview = make_jpeg(q90());
  src.insert(src.end(), preview.begin(), preview.end());
  const TransResult r = transcode(src);
  ASSERT_EQ(r.rc, 0);
  Coefficients out;
  ASSERT_TRUE(read_coefficients(r.out, out));
  for (const auto& m : out.markers) {
    // The size test comes first so that begin() + 4 stays inside the marker's data.
    const bool mpf = m.marker == 0xE2 && m.data.size() >= 4 && std::string(m.data.begin(), m.data.begin() + 4) == std::string("MPF\0", 4);
    EXPECT_FALSE(mpf);
  }
  EXPECT_EQ(out.markers.size(), 3u);  // JFIF, the colour profile, the comment marker
  // The output ends with its own end-of-image marker.
  ASSERT_GE(r.out.size(), 2u);
  EXPECT_EQ(r.out[r.out.size() - 2], 0xFF);
  EXPECT_EQ(r.out.back(), 0xD9);
  // Taking the preview off leaves the length of the main image alone; the 200 bytes leave room for
  // the added comment marker.
  EXPECT_LT(r.out.size(), src.size() - preview.size() + 200);
}

// Trailing bytes after the end-of-image marker change the source's length but not the output.
TEST_F(Transcoder, OutputAsLongAsTheSourceIsKeptOneByteLongerIsACopy) {
  const auto base = make_jpeg(q90());
  auto plain = [](pqtrans_opts& o) {
    o.op_optimized_huffman = 0;  // standard tables: the output outgrows the source by our marker
    o.op_prg = 0;
    keep_source_tables(o);
  };
  const TransResult first = transcode(base, plain);
  ASSERT_EQ(first.rc, 0);
  // The cases below need an output longer than base: resizing to its length, or to one byte less,
  // then only appends zeros and cuts nothing from the JPEG.
  ASSERT_GT(first.out.size(), base.size());
  // The flag reports the decision to copy, while first.out still holds the longer transcoded file,
  // as the size check above shows.
  EXPECT_EQ(first.copy, 1);

  auto same = base;
  same.resize(first.out.size(), 0);
  const TransResult kept = transcode(same, plain);
  ASSERT_EQ(kept.rc, 0);
  EXPECT_EQ(kept.copy, 0);
  // Equal length counts as good enough, and the zero padding leaves no trace in the output.
  EXPECT_EQ(kept.out, first.out);

  // Now the source is one byte shorter than the output it leads to, which is the smallest
  // difference that turns the result into a copy.
  auto shorter = base;
  shorter.resize(first.out.size() - 1, 0);
  const TransResult copied = transcode(shorter, plain);
  ASSERT_EQ(copied.rc, 0);
  EXPECT_EQ(copied.copy, 1);
}

}  // namespace
}  // namespace pqtest
