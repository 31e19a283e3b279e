// Header scan and already-optimized test over hand-built marker streams.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "pq_crc32.h"
#include "pq_header_scan.h"

namespace {

using Bytes = std::vector<unsigned char>;

// JPEG stores its 16-bit fields high byte first, so 3000 becomes 0B B8.
void put16(Bytes& b, int v) {
  b.push_back(static_cast<unsigned char>(v >> 8));
  b.push_back(static_cast<unsigned char>(v & 0xFF));
}

Bytes soi() { return {0xFF, 0xD8}; }

void add_segment(Bytes& b, int marker, const Bytes& payload) {
  b.push_back(0xFF);
  b.push_back(static_cast<unsigned char>(marker));
  // The length field counts its own two bytes but not the marker: a table payload of 65 bytes gets
  // 67, or 0x43.
  put16(b, static_cast<int>(payload.size()) + 2);
  b.insert(b.end(), payload.begin(), payload.end());
}

void add_com(Bytes& b, const std::string& text) { add_segment(b, 0xFE, Bytes(text.begin(), text.end())); }

// One 8-bit table with index tq whose zig-zag entries are value(i).
Bytes dqt_table(int tq, int base) {
  // The high four bits of this byte give the precision and the low four the table index, so a
  // plain index from 0 to 3 means 8-bit entries.
  Bytes p{static_cast<unsigned char>(tq)};
  for (int i = 0; i < 64; ++i) p.push_back(static_cast<unsigned char>(base + i));
  return p;
}

void add_sof(Bytes& b, int width, int height, int components) {
  Bytes p{8};
  // Height comes before width in the frame header, the reverse of the parameter order.
  put16(p, height);
  put16(p, width);
  p.push_back(static_cast<unsigned char>(components));
  for (int c = 0; c < components; ++c) {
    p.push_back(static_cast<unsigned char>(c + 1));
    // 0x11 stands for sampling factors 1 x 1, and the 0 after it selects quantization table 0.
    p.push_back(0x11);
    p.push_back(0);
  }
  add_segment(b, 0xC0, p);
}

// With marker and length this segment is 10 bytes long, a number the truncation test relies on.
void add_sos(Bytes& b) { add_segment(b, 0xDA, {1, 1, 0, 0, 63, 0}); }

struct Scan {
  int result;
  int width, height;
  uint32_t crc;
  std::string text;
};

Scan scan(const Bytes& b) {
  std::vector<char> text(PQ_SCAN_TEXT_SIZE);
  Scan s{};
  s.result = pq_scan_jpeg_header(b.data(), static_cast<int64_t>(b.size()), text.data(), text.size(),
                                 &s.width, &s.height, &s.crc);
  // Takes the text up to the first zero byte; the buffer starts out zero-filled, so bytes the scan
  // did not write end the string.
  s.text = std::string(text.data());
  return s;
}

// CRC of table 0 built from zig-zag entries base + i, as the scan stores it.
uint32_t crc_of_zigzag_table(int base) {
  Bytes with;
  with = soi();
  // The CRC comes from the scan itself, so this helper only serves to compare streams; the
  // natural-order test ties it to an independent value.
  add_segment(with, 0xDB, dqt_table(0, base));
  add_sof(with, 16, 16, 1);
  add_sos(with);
  return scan(with).crc;
}

bool marks(std::string text, uint32_t crc) {
  // The zero-filled buffer has the full scan size and is passed with that size, not the text
  // length, just as a scan would leave it. The text must be shorter than the buffer.
  std::vector<char> buf(PQ_SCAN_TEXT_SIZE, 0);
  std::copy(text.begin(), text.end(), buf.begin());
  return pq_text_marks_optimized(buf.data(), buf.size(), crc) != 0;
}

TEST(HeaderScan, ReadsSizeTextAndTableCrc) {
  Bytes b = soi();
  // A segment of no interest to the scan, which has to be stepped over by its length.
  add_segment(b, 0xE0, {'J', 'F', 'I', 'F', 0});
  add_segment(b, 0xDB, dqt_table(0, 1));
  add_com(b, "hello");
  add_sof(b, 4000, 3000, 3);
  add_sos(b);
  Scan s = scan(b);
  EXPECT_EQ(s.result, 0);
  EXPECT_EQ(s.width, 4000);
  EXPECT_EQ(s.height, 3000);
  EXPECT_EQ(s.text, "hello");
  EXPECT_NE(s.crc, 0u);
}

TEST(HeaderScan, CrcIsOfTableZeroInNaturalOrderLittleEndian) {
  // Zig-zag entries base+i land at natural positions; build the expected bytes independently.
  static const int zigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
  uint16_t natural[64];
  // Entry i moves to position zigzag[i]: entry 2, with value 12, lands at position 8, the start of
  // the second row.
  for (int i = 0; i < 64; ++i) natural[zigzag[i]] = static_cast<uint16_t>(10 + i);
  unsigned char le[128];
  for (int i = 0; i < 64; ++i) {
    // The 8-bit entries are widened to 16 bits before the CRC, so a 10 contributes the bytes 0A 00
    // and the table 128 bytes.
    le[2 * i] = static_cast<unsigned char>(natural[i] & 0xFF);
    le[2 * i + 1] = static_cast<unsigned char>(natural[i] >> 8);
  }
  EXPECT_EQ(crc_of_zigzag_table(10), pq_crc32(0, le, sizeof le));
}

TEST(HeaderScan, TableOrderOfDqtSegmentsDecidesTheCrc) {
  // The value expected below is that of a stream whose only table 0 starts at 1, the same table as
  // in the first segment of b.
  uint32_t t0 = crc_of_zigzag_table(1);
  // A segment holding tables 0 and 1 ends on table 1: the CRC of an earlier table-0 segment stays.
  Bytes both = dqt_table(0, 50);
  Bytes t1 = dqt_table(1, 90);
  // Both tables share one payload of 130 bytes and so end up in a single DQT segment.
  both.insert(both.end(), t1.begin(), t1.end());

  Bytes b = soi();
  add_segment(b, 0xDB, dqt_table(0, 1));
  add_segment(b, 0xDB, both);
  add_sof(b, 16, 16, 1);
  add_sos(b);
  // The later table 0, starting at 50, does not replace the CRC, because its segment ends on table
  // 1.
  EXPECT_EQ(scan(b).crc, t0);

  Bytes c = soi();
  add_segment(c, 0xDB, both);
  add_sof(c, 16, 16, 1);
  add_sos(c);
  // With no segment that ends on table 0, the CRC stays 0, which thus also means "none found".
  EXPECT_EQ(scan(c).crc, 0u);
}

TEST(HeaderScan, LaterCommentOverwritesTheStartOfAnEarlierOne) {
  Bytes b = soi();
  add_com(b, "ABCDEF");
  add_com(b, "XY");
  add_sof(b, 8, 8, 1);
  add_sos(b);
  // Each comment is written from the start of the buffer without a terminator, so the two bytes of
  // "XY" cover "AB" and the rest of the first comment shows through.
  EXPECT_EQ(scan(b).text, "XYCDEF");
}

TEST(HeaderScan, CommentLengthAgainstTheBuffer) {
  // The length includes its own two bytes, so the accepted comment has 8190 characters and the
  // refused one 8191. Both segments are complete, so the -1 can't come from truncation.
  for (int length : {8192, 8193}) {
    Bytes b = soi();
    b.push_back(0xFF);
    b.push_back(0xFE);
    put16(b, length);
    b.insert(b.end(), static_cast<size_t>(length - 2), 'a');
    add_sof(b, 8, 8, 1);
    add_sos(b);
    EXPECT_EQ(scan(b).result, length == 8192 ? 0 : -1) << length;
  }
}

TEST(HeaderScan, Failures) {
  struct Case {
    const char* name;
    Bytes data;
    int expected;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, -4});
  cases.push_back({"one byte", {0xFF}, -4});
  // The first marker is FF D9 instead of FF D8; the SOS marker behind it does not help.
  cases.push_back({"no SOI", {0xFF, 0xD9, 0xFF, 0xDA}, -4});
  {
    Bytes b = soi();
    add_sof(b, 8, 8, 1);
    cases.push_back({"no SOS", b, -2});
  }
  {
    Bytes b = soi();
    // A length of 1 is smaller than the length field itself, so stepping over the segment by it
    // would go wrong.
    b.insert(b.end(), {0xFF, 0xE1, 0x00, 0x01});
    cases.push_back({"length below 2", b, -1});
  }
  {
    Bytes b = soi();
    Bytes p{8};
    put16(p, 8);
    put16(p, 8);
    p.push_back(3);  // three components announced, none follow
    // The payload is 6 bytes, while three components of 3 bytes each would need 15.
    add_segment(b, 0xC0, p);
    add_sos(b);
    cases.push_back({"bogus SOF length", b, -4});
  }
  {
    Bytes b = soi();
    // JPEG has four quantization tables, 0 to 3, so 4 is the first index out of range.
    add_segment(b, 0xDB, dqt_table(4, 1));
    cases.push_back({"table index 4", b, -5});
  }
  {
    Bytes b = soi();
    b.insert(b.end(), {0xFF, 0xDB, 0x00});
    cases.push_back({"ends in DQT length", b, -5});
  }
  {
    Bytes b = soi();
    b.insert(b.end(), {0xFF, 0xDB, 0x00, 0x43});
    cases.push_back({"ends at Pq/Tq", b, -5});
  }
  {
    Bytes b = soi();
    // The table byte is there but only 3 of 64 entries, which counts as running out of data (-2),
    // not as a bad table (-5).
    b.insert(b.end(), {0xFF, 0xDB, 0x00, 0x43, 0x00, 1, 2, 3});
    cases.push_back({"ends inside entries", b, -2});
  }
  {
    Bytes b = soi();
    // The high four bits of 0x10 select 16-bit entries. Length 4 leaves one byte after the table
    // byte, less than an entry, so a loop that waits for whole entries would never finish.
    b.insert(b.end(), {0xFF, 0xDB, 0x00, 0x04, 0x10});  // one 16-bit table with no whole entry
    add_sof(b, 8, 8, 1);
    add_sos(b);
    cases.push_back({"16-bit table without entries terminates", b, 0});
  }
  for (const auto& c : cases) EXPECT_EQ(scan(c.data).result, c.expected) << c.name;
}

TEST(HeaderScan, EveryTruncationOfAValidHeaderFailsCleanly) {
  Bytes b = soi();
  add_segment(b, 0xDB, dqt_table(0, 1));
  add_com(b, "Optimized by Pressola 1.0 0x12345678");
  add_sof(b, 640, 480, 3);
  add_sos(b);
  // The scan stops at the SOS marker itself, so only cuts before its two bytes must fail.
  const size_t sos_at = b.size() - 10;
  // The longest cut, sos_at + 1 bytes, still ends between the two marker bytes. The exact code
  // depends on where the cut falls, so only the sign is checked.
  for (size_t n = 0; n < sos_at + 2; ++n) {
    Bytes cut(b.begin(), b.begin() + static_cast<long>(n));
    EXPECT_LT(scan(cut).result, 0) << n;
  }
  EXPECT_EQ(scan(b).result, 0);
}

TEST(AlreadyOptimized, CommentForms) {
  const uint32_t crc = 0x1a2b3c4d;
  char own[64];
  std::snprintf(own, sizeof own, "Optimized by Pressola %s 0x%.8x", "1.0", crc);
  struct Case {
    std::string text;
    bool expected;
  };
  // With a hex number present, the CRC must match; without one, the name alone is enough in upper
  // or lower case. The cmp form needs exactly four numbers, though a doubled dot is tolerated.
  const Case cases[] = {
      {own, true},
      {"Optimized by Pressola 1.0 0x00000001", false},
      {"made with pressola", true},
      {"PrEsSoLa", true},
      {"CMP1.2.3.4", true},
      {"xx cmp1..2.3.4", true},
      {"CMP1.2.3", false},
      {"CMP1.2.3.4.5", false},
      {"nothing here", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(marks(c.text, crc), c.expected) << c.text;
}

TEST(AlreadyOptimized, HexFarIntoTheTextFallsThroughToTheOtherForm) {
  std::string text = "PRESSOLA" + std::string(1100, ' ') + "0X1A2B3C4D";
  // The hex number starts at offset 1108 here and at 1008 below, so the search limit lies between
  // the two. Beyond it the number can't confirm the text, and the bare name does not count either.
  EXPECT_FALSE(marks(text, 0x1a2b3c4d));
  std::string near = "PRESSOLA" + std::string(1000, ' ') + "0X1A2B3C4D";
  EXPECT_TRUE(marks(near, 0x1a2b3c4d));
}

}  // namespace
