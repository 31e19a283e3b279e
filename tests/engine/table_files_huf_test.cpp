// Huffman table files.
#include <gtest/gtest.h>

#include <cstring>

#include "table_context.h"

namespace {

using pqtest::le16;
using pqtest::TableContext;

// Counts 0,1,5,1,1,1,1,1,1 then zeros: 12 symbols.
void fill_table(JHUFF_TBL* t, int salt) {
  // Clearing first leaves lengths 10 to 16 at zero, since the loop below fills just bits[1] to
  // bits[9]. The counts add up to 0+1+5+6×1 = 12, which must match the 12 symbols written after
  // them.
  std::memset(t->bits, 0, sizeof t->bits);
  const int counts[] = {0, 1, 5, 1, 1, 1, 1, 1, 1};
  for (int i = 0; i < 9; i++) t->bits[1 + i] = static_cast<UINT8>(counts[i]);
  // Symbols run upward from salt, so 0x40 gives 0x40 to 0x4B and a misplaced byte shows up in a
  // comparison.
  for (int k = 0; k < 12; k++) t->huffval[k] = static_cast<UINT8>(salt + k);
}

// Writes one table to a memory stream, compares the raw bytes, then rewinds the same stream and
// reads the table back through the compressor.
TEST(HuffmanFile, OneTableIsCountsThenSymbolsAndRoundTrips) {
  TableContext t;
  ASSERT_TRUE(t.open_compressor());
  JHUFF_TBL* list[4] = {};
  JHUFF_TBL table{};
  fill_table(&table, 0x40);
  list[0] = &table;
  EXPECT_EQ(pq_huf_value_count(&table), 12);

  fio* f = fio_new_mem(FIO_MODE_BIN);
  ASSERT_NE(f, nullptr);
  // The 0xEE filler differs from the bytes expected here, so a position that was skipped can't
  // pass as written.
  std::vector<uint8_t> storage(64, 0xEE);
  fio_reset_mem(f, storage.data(), static_cast<int64_t>(storage.size()), 0, FIO_MODE_BIN);
  ASSERT_EQ(pq_write_huf_list(f, list), 0);
  // A 2-byte table count, 16 length counts and 12 symbols make 30 bytes.
  EXPECT_EQ(f->get_pos(f), 2 + 16 + 12);
  std::vector<uint8_t> want = le16({1});
  for (int i = 1; i <= 16; i++) want.push_back(table.bits[i]);
  for (int k = 0; k < 12; k++) want.push_back(static_cast<uint8_t>(0x40 + k));
  EXPECT_EQ(std::vector<uint8_t>(storage.begin(), storage.begin() + 30), want);

  f->set_pos(f, 0);
  JHUFF_TBL* read[4] = {};
  int r = -1;
  ASSERT_TRUE(t.guarded([&] { r = read_huf_file(f, read, t.dst()); }));
  ASSERT_EQ(r, 0);
  ASSERT_NE(read[0], nullptr);
  // A single table in the file must leave the next slot null.
  EXPECT_EQ(read[1], nullptr);
  EXPECT_EQ(std::memcmp(read[0]->bits, table.bits, sizeof table.bits), 0);
  EXPECT_EQ(std::memcmp(read[0]->huffval, table.huffval, 12), 0);
  fio_free(f);
}

TEST(HuffmanFile, SourceTablesReachTheCompressor) {
  TableContext t;
  pqtest::JpegParams spec;
  spec.width = 16;
  spec.height = 16;
  ASSERT_TRUE(t.open_source(spec));
  // The dump has to come first: it produces the Huffman file that pq_get_input_file finds below.
  ASSERT_EQ(pq_dump_huf_tables(t.ctx()), 0);
  ASSERT_TRUE(t.open_compressor());
  t.ctx()->stage = STATE_ENC;
  fio* f = pq_get_input_file(t.ctx(), PQ_FILE_HUF);
  ASSERT_NE(f, nullptr);
  int r = -1;
  ASSERT_TRUE(t.guarded([&] { r = pq_read_huf_tables(f, t.dst()); }));
  ASSERT_EQ(r, 0);
  fio_close(f);
  for (int i = 0; i < 2; i++) {
    for (auto [src, dst] : {std::pair{t.ctx()->srcinfo->dc_huff_tbl_ptrs[i], t.dst()->dc_huff_tbl_ptrs[i]},
                            {t.ctx()->srcinfo->ac_huff_tbl_ptrs[i], t.dst()->ac_huff_tbl_ptrs[i]}}) {
      ASSERT_NE(src, nullptr);
      ASSERT_NE(dst, nullptr);
      EXPECT_EQ(std::memcmp(src->bits, dst->bits, sizeof src->bits), 0);
      // Entries past the symbol count carry no meaning in a JHUFF_TBL, so they are left out of the
      // comparison.
      EXPECT_EQ(std::memcmp(src->huffval, dst->huffval, pq_huf_value_count(src)), 0);
    }
  }
}

TEST(HuffmanFile, RefusesBadCountsOversizedTablesAndShortData) {
  std::vector<uint8_t> oversized = le16({1});
  for (int i = 0; i < 16; i++) oversized.push_back(i < 2 ? 200 : 0);  // 400 symbols
  // The 400 symbol bytes really are present, so the refusal comes from exceeding the 256 entries
  // of huffval and not from running out of data.
  oversized.resize(oversized.size() + 400, 7);
  std::vector<uint8_t> short_symbols = le16({1});
  for (int i = 0; i < 16; i++) short_symbols.push_back(i == 3 ? 10 : 0);
  // The counts promise 10 symbols but 4 follow.
  short_symbols.resize(short_symbols.size() + 4, 7);
  // The last case announces one table and then ends.
  const std::vector<uint8_t> cases[] = {le16({5}), le16({-1}), oversized, short_symbols, le16({1})};
  for (const auto& bytes : cases) {
    TableContext t;
    ASSERT_TRUE(t.open_compressor());
    std::vector<uint8_t> storage = bytes;
    fio* f = fio_new_over_buffer(storage.data(), static_cast<int64_t>(storage.size()), 0);
    ASSERT_NE(f, nullptr);
    // Starting at 0 means the -1 below has to come from the reader.
    int r = 0;
    ASSERT_TRUE(t.guarded([&] { r = pq_read_huf_tables(f, t.dst()); }));
    EXPECT_EQ(r, -1);
    fio_free(f);
  }
}

TEST(HuffmanFile, TextForm) {
  JHUFF_TBL table{};
  fill_table(&table, 0xA0);
  JHUFF_TBL* list[4] = {&table, nullptr, nullptr, nullptr};
  FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  fio* f = fio_new_file(stream, FIO_MODE_TXT);
  ASSERT_NE(f, nullptr);
  // With 8 items per line the 16 counts fill two lines, and the 12 symbols give a line of 8 and a
  // line of 4.
  f->items_per_line = 8;
  f->lines_per_block = 8;
  ASSERT_EQ(pq_write_huf_list(f, list), 0);
  // C streams need a flush or a reposition between writing and reading; rewind also returns to the
  // start for the loop below.
  std::fflush(stream);
  std::rewind(stream);
  std::string text;
  for (int c; (c = std::fgetc(stream)) != EOF;) text.push_back(static_cast<char>(c));
  EXPECT_EQ(text,
            "Number of tables: 1\nTable 0:\nBits:\n"
            "    0    1    5    1    1    1    1    1\n"
            "    1    0    0    0    0    0    0    0\n"
            "Huffman values:\n"
            "a0 a1 a2 a3 a4 a5 a6 a7 \na8 a9 aa ab \n");
  fio_free(f);
}

}  // namespace
