/*
 * The tests pin the engine's constant and computed tables to known values: the checksum, the
 * rounded-division table, the sample clipping table, and the words that table file names are built
 * from. The two computed tables are prepared before they are read, by pq_quant_lookup_ready or
 * pqlib_init, and pqlib_fini ends those tests. Names returned by pq_table_file_name belong to the
 * caller and are freed here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pq_crc32.h"
#include "pq_idct_clip.h"
#include "pq_quant_lookup.h"
#include "pq_table_names.h"
#include "pqlib.h"

namespace {

TEST(Crc32, KnownValuesAndChaining) {
  EXPECT_EQ(pq_crc32(0, "abc", 3), 0x352441C2u);
  EXPECT_EQ(pq_crc32(0, "", 0), 0u);
  EXPECT_EQ(pq_crc32(0, "123456789", 9), 0xCBF43926u);
  // A running checksum goes back in as the first argument, so "ab" followed by "c" must equal
  // "abc" in one piece.
  EXPECT_EQ(pq_crc32(pq_crc32(0, "ab", 2), "c", 1), 0x352441C2u);
  // 64 little-endian 16-bit ones, the table of a unit quantization file.
  uint8_t ones[128];
  for (int i = 0; i < 128; ++i) ones[i] = (i % 2 == 0) ? 1 : 0;
  EXPECT_EQ(pq_crc32(0, ones, sizeof ones), pq_crc32(pq_crc32(0, ones, 64), ones + 64, 64));
}

TEST(QuantLookup, RoundsHalvesAwayFromZero) {
  pq_quant_lookup_ready();
  // Rows are shifted so that the lowest x is row 0, and divisors start at 1, so divisor 100 is in
  // column 99.
  auto at = [](int x, int q) { return pq_quant_lookup[x - PQ_QUANT_LOOKUP_MIN_X][q - 1]; };
  EXPECT_EQ(at(150, 100), 2);
  EXPECT_EQ(at(-150, 100), -2);
  EXPECT_EQ(at(149, 100), 1);
  EXPECT_EQ(at(-1024, 1), -1024);
  EXPECT_EQ(at(1023, 1), 1023);
  EXPECT_EQ(pq_quant_divide(1024, 16), 64);
  EXPECT_EQ(pq_quant_divide(-505, 101), -5);
  for (int x = PQ_QUANT_LOOKUP_MIN_X; x <= PQ_QUANT_LOOKUP_MAX_X; ++x) {
    for (int q = 1; q <= PQ_QUANT_LOOKUP_MAX_Q; ++q) {
      // lround also rounds halves away from zero: 150/100 is 1.5 and gives 2, -1.5 gives -2.
      const long want = std::lround(static_cast<double>(x) / q);
      ASSERT_EQ(at(x, q), want) << x << "/" << q;
    }
  }
  pqlib_fini();
}

TEST(IdctClip, Table) {
  pqlib_init(nullptr);
  // The entries follow index minus 127, limited to 0..255: 255 gives 128, 382 gives 255, and 511
  // stays at 255.
  const std::pair<int, int> cases[] = {{0, 0}, {127, 0}, {128, 1}, {255, 128}, {382, 255}, {511, 255}};
  for (auto [i, v] : cases) EXPECT_EQ(pq_idct_clip[i], v) << i;
  pqlib_fini();
}

TEST(TableNames, DefaultNamesOfTheSixFiles) {
  struct Case {
    int type, role, mode;
    const char* name;
  } cases[] = {
      {16, 4, 1, "jpeg_file.dct.inp.bin"}, {32, 4, 1, "jpeg_file.qnt.inp.bin"}, {64, 4, 1, "jpeg_file.huf.inp.bin"},
      {16, 8, 1, "jpeg_file.dct.out.bin"}, {32, 8, 1, "jpeg_file.qnt.out.bin"}, {64, 8, 1, "jpeg_file.huf.out.bin"},
      {32, 8, 2, "jpeg_file.qnt.out.txt"},
  };
  for (const Case& c : cases) {
    char* n = pq_table_file_name("jpeg_file", c.type, c.role, c.mode);
    ASSERT_NE(n, nullptr);
    EXPECT_STREQ(n, c.name);
    std::free(n);
  }
}

TEST(TableNames, RefusedInputsAndKeys) {
  EXPECT_EQ(pq_table_file_name(nullptr, 16, 4, 1), nullptr);
  // 48 is 16 and 32 together, and a name needs exactly one table type.
  EXPECT_EQ(pq_table_file_name("b", 48, 4, 1), nullptr);
  EXPECT_EQ(pq_table_file_name("b", 16, 4, 3), nullptr);
  // The longest accepted base: 1023 characters plus the 12 of ".dct.inp.bin" make 1035. One more
  // character in the base is refused.
  const std::string max(1023, 'b');
  char* n = pq_table_file_name(max.c_str(), 16, 4, 1);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(std::strlen(n), 1035u);
  std::free(n);
  EXPECT_EQ(pq_table_file_name(std::string(1024, 'b').c_str(), 16, 4, 1), nullptr);

  EXPECT_STREQ(pq_key_name(64), "huf");
  EXPECT_STREQ(pq_key_name(4), "inp");
  EXPECT_EQ(pq_key_name(3), nullptr);
  EXPECT_EQ(pq_ext_key("dct"), 0);
  // The key table has no stored length; a row with a null name ends it.
  int rows = 0;
  while (pq_table_key[rows].name) ++rows;
  EXPECT_EQ(rows, 7);
}

}  // namespace
