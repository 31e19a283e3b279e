// Quantization table files and the choice of input file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "pq_crc32.h"
#include "table_context.h"

namespace {

using pqtest::le16;
using pqtest::TableContext;

// One gray component of 8x8 pixels needs a single block and a single quantization table, which
// keeps the expected files small.
pqtest::JpegParams gray8() {
  pqtest::JpegParams spec;
  spec.width = 8;
  spec.height = 8;
  spec.sampling = pqtest::Sampling::Gray;
  return spec;
}

// Writes through the slot's existing table, so the source must be open and that slot filled
// beforehand.
void set_table(jpeg_decompress_struct* src, int slot, int value) {
  for (int k = 0; k < 64; k++) src->quant_tbl_ptrs[slot]->quantval[k] = static_cast<UINT16>(value);
}

// Binary mode keeps line ends as they are on disk. A file that can't be opened gives an empty
// string, which then fails the caller's comparison.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(QuantFile, OneTableOf16sIs130BytesAndReadsBack) {
  TableContext t;
  ASSERT_TRUE(t.open_source(gray8()));
  set_table(t.ctx()->srcinfo, 0, 16);
  ASSERT_EQ(pqtrans_write_qnt_file(t.ctx()), 0);
  EXPECT_TRUE(t.log.contains("pqtrans_write_qnt_file() num_tables=1\n"));
  std::vector<uint8_t> want = le16({1});
  // Each value is stored as 16 bits with the low byte first, so 16 becomes 10 00.
  for (int k = 0; k < 64; k++) want.push_back(0x10), want.push_back(0x00);
  // The table count takes 2 bytes and the table 64 × 2 = 128. Asking for one byte more than those
  // 130 and expecting a zero there shows that nothing was written after the table.
  EXPECT_EQ(t.slot_bytes(PQ_TABLE_QNT_INP, 131), [&] { auto w = want; w.push_back(0); return w; }())
      << "130 bytes, then nothing";

  int tables[4][64] = {};
  int count = -1;
  // Reads back the file written above in the same context, widening the 16-bit values to int.
  ASSERT_EQ(read_qnt_file_direct(t.ctx(), &tables[0][0], &count), 0);
  EXPECT_EQ(count, 1);
  for (int k = 0; k < 64; k++) EXPECT_EQ(tables[0][k], 16);
  EXPECT_EQ(t.ctx()->errorCode, 0);
}

TEST(QuantFile, FiveTablesAreRefusedByBothReaders) {
  TableContext t;
  ASSERT_TRUE(t.open_source(gray8()));
  std::vector<uint8_t> file = le16({5});
  // Data for five full tables is present, 2 + 5 × 128 = 642 bytes, so the count alone is the
  // reason for the refusal.
  file.resize(2 + 5 * 128, 1);
  t.put_file(PQ_FILE_QNT, PQ_ROLE_INP, file);
  int tables[4][64] = {};
  int count = -1;
  EXPECT_EQ(read_qnt_file_direct(t.ctx(), &tables[0][0], &count), -1);
  EXPECT_EQ(t.ctx()->errorCode, 28);
  EXPECT_TRUE(t.log.contains(
      "read_qnt_file_direct - bad number of tables 5. should be between 0 and 4\n"));

  // The first reader left 28 here. Resetting it makes sure that the code checked below was set by
  // the second reader.
  t.ctx()->errorCode = 0;
  ASSERT_TRUE(t.open_compressor());
  t.ctx()->stage = STATE_ENC;
  fio* f = pq_get_input_file(t.ctx(), PQ_FILE_QNT);
  ASSERT_NE(f, nullptr);
  uint32_t crc = 0;
  int r = 0;
  ASSERT_TRUE(t.guarded([&] { r = read_qnt_file(t.ctx(), f, t.dst(), &crc); }));
  EXPECT_EQ(r, -1);
  EXPECT_EQ(t.ctx()->errorCode, 32795);
  EXPECT_TRUE(t.log.contains("has bad number of tables 5. should be between 0 and 4\n"));
  fio_close(f);
}

// Each broken file goes through both readers. The direct reader reports 28 for all three, while
// the encoder's reader uses one code for a bad count and another for short data or a zero entry.
TEST(QuantFile, NegativeCountShortDataAndZeroValuesAreRefused) {
  struct Case {
    std::vector<uint8_t> bytes;
    int direct_error;
    int encode_error;
  };
  std::vector<uint8_t> short_table = le16({1});
  // One table is announced but 100 of its 128 bytes follow.
  short_table.resize(2 + 100, 3);
  std::vector<uint8_t> zero_value = le16({1});
  // Entry 9 is zero and the others are 4, so a single zero divisor is enough to have the table
  // refused.
  for (int k = 0; k < 64; k++) zero_value.push_back(k == 9 ? 0 : 4), zero_value.push_back(0);
  const Case cases[] = {{le16({-1}), 28, 32795}, {short_table, 28, 18}, {zero_value, 28, 18}};
  for (const Case& c : cases) {
    TableContext t;
    ASSERT_TRUE(t.open_source(gray8()));
    t.put_file(PQ_FILE_QNT, PQ_ROLE_INP, c.bytes);
    int tables[4][64] = {};
    int count = 0;
    EXPECT_EQ(read_qnt_file_direct(t.ctx(), &tables[0][0], &count), -1);
    EXPECT_EQ(t.ctx()->errorCode, c.direct_error);
    // Cleared so that the second check can't pass on the first reader's code.
    t.ctx()->errorCode = 0;
    ASSERT_TRUE(t.open_compressor());
    fio* f = pq_get_input_file(t.ctx(), PQ_FILE_QNT);
    ASSERT_NE(f, nullptr);
    int r = 0;
    uint32_t crc = 0;
    ASSERT_TRUE(t.guarded([&] { r = read_qnt_file(t.ctx(), f, t.dst(), &crc); }));
    EXPECT_EQ(r, -1);
    EXPECT_EQ(t.ctx()->errorCode, c.encode_error);
    fio_close(f);
  }
}

// A count of zero is valid: both readers succeed, and the encoder's reader leaves the compressor's
// table and the caller's checksum as they were.
TEST(QuantFile, ZeroTablesChangeNothing) {
  TableContext t;
  ASSERT_TRUE(t.open_source(gray8()));
  t.put_file(PQ_FILE_QNT, PQ_ROLE_INP, le16({0}));
  int tables[4][64] = {};
  int count = -1;
  ASSERT_EQ(read_qnt_file_direct(t.ctx(), &tables[0][0], &count), 0);
  EXPECT_EQ(count, 0);
  ASSERT_TRUE(t.open_compressor());
  // Taken after the compressor is opened and before the read, so it holds the value that must
  // survive.
  const UINT16 before = t.dst()->quant_tbl_ptrs[0]->quantval[0];
  fio* f = pq_get_input_file(t.ctx(), PQ_FILE_QNT);
  ASSERT_NE(f, nullptr);
  // An arbitrary starting value; finding it again afterwards shows that the checksum was not
  // written, not even with 0.
  uint32_t crc = 0xABCD;
  int r = -1;
  ASSERT_TRUE(t.guarded([&] { r = read_qnt_file(t.ctx(), f, t.dst(), &crc); }));
  EXPECT_EQ(r, 0);
  EXPECT_EQ(crc, 0xABCDu);
  EXPECT_EQ(t.dst()->quant_tbl_ptrs[0]->quantval[0], before);
  fio_close(f);
}

TEST(QuantFile, TranscoderTablesReachTheCompressorWithTheirChecksum) {
  for (int keep_dequantized : {0, 1}) {
    TableContext t;
    t.opts().op_keep_dequantized = keep_dequantized;
    ASSERT_TRUE(t.open_source(gray8()));
    // Table 0 holds 1 to 64 and table 1 holds 101 to 164, so swapped tables or entries in the
    // wrong order can't go unnoticed.
    int tables[4][64];
    for (int i = 0; i < 2; i++)
      for (int k = 0; k < 64; k++) tables[i][k] = 1 + k + 100 * i;
    ASSERT_EQ(write_qnt_file_trs(t.ctx(), 2, &tables[0][0]), 0);
    EXPECT_TRUE(t.log.contains("write_qnt_file_trs() Table 1:\n-----------------\n"));
    ASSERT_TRUE(t.open_compressor());
    t.ctx()->stage = STATE_ENC;
    fio* f = pq_get_input_file(t.ctx(), PQ_FILE_QNT);
    ASSERT_NE(f, nullptr);
    // The transcoder's writer fills the output slot, and in STATE_ENC that is the slot the lookup
    // returns.
    EXPECT_EQ(f, &t.ctx()->tableFios[PQ_TABLE_QNT_OUT]);
    uint32_t crc = 0;
    int r = -1;
    ASSERT_TRUE(t.guarded([&] { r = read_qnt_file(t.ctx(), f, t.dst(), &crc); }));
    ASSERT_EQ(r, 0);
    fio_close(f);
    UINT16 want[2][64];
    for (int i = 0; i < 2; i++)
      for (int k = 0; k < 64; k++) {
        // With op_keep_dequantized set, the compressor gets 1 in every entry whatever the file
        // says, so dequantized coefficients aren't scaled a second time.
        want[i][k] = static_cast<UINT16>(keep_dequantized ? 1 : tables[i][k]);
        ASSERT_EQ(t.dst()->quant_tbl_ptrs[i]->quantval[k], want[i][k]);
      }
    // The checksum covers the first table alone, 64 × 2 = 128 bytes, and is taken over the values
    // the compressor received, not those in the file.
    EXPECT_EQ(crc, pq_crc32(0, want[0], 128));
    if (keep_dequantized) {
      // Spelling the ones out as bytes 01 00 pins the byte order the checksum is computed over.
      std::vector<uint8_t> ones;
      for (int k = 0; k < 64; k++) ones.push_back(1), ones.push_back(0);
      EXPECT_EQ(crc, pq_crc32(0, ones.data(), ones.size()));
    }
  }
}

// Five tables are refused with 25, and a context without an open source gives 26, so callers can
// tell the two failures apart.
TEST(QuantFile, WriterRefusesACountOutsideTheFile) {
  TableContext t;
  int tables[4][64] = {};
  EXPECT_EQ(write_qnt_file_trs(t.ctx(), 5, &tables[0][0]), -1);
  EXPECT_EQ(t.ctx()->errorCode, 25);
  TableContext u;  // no source: nothing to write
  EXPECT_EQ(pqtrans_write_qnt_file(u.ctx()), -1);
  EXPECT_EQ(u.ctx()->errorCode, 26);
}

TEST(QuantFile, MissingInputFile) {
  TableContext t;
  int tables[4][64] = {};
  int count = 0;
  EXPECT_EQ(read_qnt_file_direct(t.ctx(), &tables[0][0], &count), -1);
  // The direct reader gives this same code for bad contents, so the log text is what identifies a
  // missing file.
  EXPECT_EQ(t.ctx()->errorCode, 28);
  EXPECT_TRUE(t.log.contains(
      "do_trs() Failed!!! - could not find input quantization tables file \n"));
}

// The lookup depends on the stage and on which files exist, so the steps build on each other. With
// just the input file present, STATE_ENC falls back to it; once an output file is added, STATE_ENC
// takes that one, while STATE_TRS still takes the input. A kind with no file gives null.
TEST(InputFile, TranscoderPrefersInpAndEncoderPrefersOut) {
  TableContext t;
  t.put_file(PQ_FILE_QNT, PQ_ROLE_INP, le16({0}));
  t.ctx()->stage = STATE_ENC;
  EXPECT_EQ(pq_get_input_file(t.ctx(), PQ_FILE_QNT), &t.ctx()->tableFios[PQ_TABLE_QNT_INP]);
  t.put_file(PQ_FILE_QNT, PQ_ROLE_OUT, le16({0}));
  EXPECT_EQ(pq_get_input_file(t.ctx(), PQ_FILE_QNT), &t.ctx()->tableFios[PQ_TABLE_QNT_OUT]);
  EXPECT_TRUE(t.log.contains("pq_get_input_file() STATE_ENC BR pq_open_file()\n"));
  t.ctx()->stage = STATE_TRS;
  EXPECT_EQ(pq_get_input_file(t.ctx(), PQ_FILE_QNT), &t.ctx()->tableFios[PQ_TABLE_QNT_INP]);
  EXPECT_TRUE(t.log.contains("pq_get_input_file() STATE_TRS AR pq_open_file()\n"));
  EXPECT_EQ(pq_get_input_file(t.ctx(), PQ_FILE_HUF), nullptr);
}

// Gives each test its own folder, named after the process and the test so that parallel runs don't
// collide, and removes it with its contents afterwards.
class TextFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("pq_tables_" + std::to_string(::getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string base() const { return (dir_ / "jpeg_file").string(); }
  std::filesystem::path dir_;
};

TEST_F(TextFiles, QuantTablesOfBothWriters) {
  TableContext t;
  // These options send the tables to text files on disk, and the base name must be set before the
  // first write because the file names are built from it.
  t.opts().op_mem_files = 0;
  t.opts().op_file_mode = 2;
  ASSERT_EQ(pqtrans_opts_set_base_name(&t.opts(), base().c_str()), 0);
  ASSERT_TRUE(t.open_source(gray8()));
  // Entry 0 becomes 0, a value the readers refuse but this writer prints like any other.
  for (int k = 0; k < 64; k++) t.ctx()->srcinfo->quant_tbl_ptrs[0]->quantval[k] = static_cast<UINT16>(k);
  ASSERT_EQ(pqtrans_write_qnt_file(t.ctx()), 0);
  std::string want = "Number of tables: 1\nTable 0:\n";
  // This writer prints eight numbers to a row, each padded to width 7, with no space before the
  // line end.
  for (int r = 0; r < 8; r++) {
    for (int c = 0; c < 8; c++) {
      char item[16];
      std::snprintf(item, sizeof item, "%7d", 8 * r + c);
      want += item;
    }
    want += "\n";
  }
  EXPECT_EQ(read_text(base() + ".qnt.inp.txt"), want);

  int tables[64];
  // Counting down from 64 to 1 sets these values apart from the first table. This writer puts one
  // unpadded number on each line and uses the .out name, so the first file stays untouched.
  for (int k = 0; k < 64; k++) tables[k] = 64 - k;
  ASSERT_EQ(write_qnt_file_trs(t.ctx(), 1, tables), 0);
  std::string want_trs = "Number of tables: 1\nTable 0:\n";
  for (int k = 0; k < 64; k++) want_trs += std::to_string(64 - k) + "\n";
  EXPECT_EQ(read_text(base() + ".qnt.out.txt"), want_trs);
}

}  // namespace
