/*
 * Builds small JPEG files byte by byte and checks which orientation is read from them, 0 meaning
 * none. The builders nest: tiff writes a header and one directory, exif_payload puts the Exif
 * prefix before it, segment adds marker and length, and jpeg_with places the segments between the
 * start marker and a tiny scan. Tests then damage single bytes at known offsets or cut the file
 * short.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pqcore/PQExifOrientation.h"
#include "pq_test_jpeg.h"

namespace {

// One directory entry, 12 bytes in the file: tag 2, type 2, count 4 and a value field of 4, of
// which only the first two are set here.
struct Entry {
  uint16_t tag, type;
  uint32_t count;
  uint16_t value;
};

// Byte by byte: gcc 12 warns falsely on inserting ranges into short vectors.
void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
  for (const uint8_t b : more) out.push_back(b);
}

// Writes the low 16 bits and drops the rest. 0x0112 becomes 12 01 in little order and 01 12 in big
// order.
void put16(std::vector<uint8_t>& out, bool little, uint32_t v) {
  if (little) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
  } else {
    out.push_back((v >> 8) & 0xFF);
    out.push_back(v & 0xFF);
  }
}
// The order applies to the halves as well as to the bytes in them: 8 is 08 00 00 00 or 00 00 00
// 08.
void put32(std::vector<uint8_t>& out, bool little, uint32_t v) {
  if (little) {
    put16(out, true, v & 0xFFFF);
    put16(out, true, v >> 16);
  } else {
    put16(out, false, v >> 16);
    put16(out, false, v & 0xFFFF);
  }
}

// The directory is written right behind the 8-byte header whatever ifdOffset says, so any other
// value gives a header that points to the wrong place.
std::vector<uint8_t> tiff(bool little, const std::vector<Entry>& entries, uint32_t ifdOffset = 8) {
  std::vector<uint8_t> out = little ? std::vector<uint8_t>{'I', 'I'} : std::vector<uint8_t>{'M', 'M'};
  put16(out, little, 42);
  put32(out, little, ifdOffset);
  put16(out, little, static_cast<uint32_t>(entries.size()));
  for (const auto& e : entries) {
    put16(out, little, e.tag);
    put16(out, little, e.type);
    put32(out, little, e.count);
    // A 16-bit value stands at the start of its 4-byte field in both byte orders, so the padding
    // comes after it: 6 in big order is 00 06 00 00.
    put16(out, little, e.value);
    put16(out, little, 0);
  }
  // Offset of the next directory; 0 says there is none.
  put32(out, little, 0);
  return out;
}

std::vector<uint8_t> segment(uint8_t marker, const std::vector<uint8_t>& payload) {
  // The length counts its own two bytes but not the marker, so the 14-byte payload of app0 gives
  // 16, written as 00 10.
  std::vector<uint8_t> out = {0xFF, marker, static_cast<uint8_t>((payload.size() + 2) >> 8),
                              static_cast<uint8_t>((payload.size() + 2) & 0xFF)};
  append(out, payload);
  return out;
}

std::vector<uint8_t> exif_payload(const std::vector<uint8_t>& tiffBytes) {
  // These six bytes shift the TIFF data, which puts its byte order mark at 6 and its magic number
  // at 8 in the payload. The damaged cases below rely on that.
  std::vector<uint8_t> out = {'E', 'x', 'i', 'f', 0, 0};
  append(out, tiffBytes);
  return out;
}

std::vector<uint8_t> jpeg_with(const std::vector<std::vector<uint8_t>>& segments) {
  std::vector<uint8_t> out = {0xFF, 0xD8};
  for (const auto& s : segments) append(out, s);
  // A scan with an empty header, two bytes of image data and the end marker, enough to show where
  // the segments stop.
  append(out, {0xFF, 0xDA, 0x00, 0x02, 0x12, 0x34, 0xFF, 0xD9});
  return out;
}

std::vector<uint8_t> app0() { return segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}); }

TEST(ExifOrientation, BothByteOrdersAndEveryValue) {
  for (const bool little : {true, false}) {
    for (uint16_t value = 0; value <= 10; ++value) {
      // The orientation entry comes second, so the reader has to step over another tag first.
      const auto jpeg = jpeg_with({app0(), segment(0xE1, exif_payload(tiff(little, {{0x010F, 2, 4, 0}, {0x0112, 3, 1, value}})))});
      // Only 1 to 8 are orientations; 0, 9 and 10 must read as none. From 5 on, width and height
      // are swapped, which is what counts as rotated.
      const int expected = value >= 1 && value <= 8 ? value : 0;
      EXPECT_EQ(pq_exif_orientation(jpeg), expected) << little << " " << value;
      EXPECT_EQ(pq_exif_orientation_is_rotated(pq_exif_orientation(jpeg)), value >= 5 && value <= 8);
    }
  }
}

TEST(ExifOrientation, AbsentOrUnusableGivesNone) {
  const auto good = exif_payload(tiff(true, {{0x0112, 3, 1, 6}}));
  const struct {
    const char* what;
    std::vector<uint8_t> jpeg;
    int expected;
  } cases[] = {
      {"no Exif", jpeg_with({app0()}), 0},
      {"no orientation tag", jpeg_with({segment(0xE1, exif_payload(tiff(true, {{0x010F, 2, 4, 0}})))}), 0},
      {"wrong type", jpeg_with({segment(0xE1, exif_payload(tiff(true, {{0x0112, 4, 1, 6}})))}), 0},
      {"count 0", jpeg_with({segment(0xE1, exif_payload(tiff(true, {{0x0112, 3, 0, 6}})))}), 0},
      {"IFD offset past the block", jpeg_with({segment(0xE1, exif_payload(tiff(true, {{0x0112, 3, 1, 6}}, 0xFFFFFFF0u)))}), 0},
      {"bad TIFF magic", [&] {
         auto p = good;
         // Changes the low byte of the little-endian 42, so the magic number reads 43.
         p[8] = 43;
         return jpeg_with({segment(0xE1, p)});
       }(), 0},
      {"bad byte order", [&] {
         auto p = good;
         p[6] = 'X';
         return jpeg_with({segment(0xE1, p)});
       }(), 0},
      {"XMP block first, then Exif", jpeg_with({segment(0xE1, {'h', 't', 't', 'p', ':', '/', '/'}), segment(0xE1, good)}), 6},
      {"Exif after the image data", [&] {
         auto j = jpeg_with({app0()});
         // Leaves out the end marker, adds the Exif segment behind the image data and then closes
         // the file again. The reader must have stopped at the scan.
         std::vector<uint8_t> out(j.begin(), j.end() - 2);
         append(out, segment(0xE1, good));
         append(out, {0xFF, 0xD9});
         return out;
       }(), 0},
      {"fill bytes before a marker", [&] {
         const auto j = jpeg_with({segment(0xE1, good)});
         std::vector<uint8_t> out = {0xFF, 0xD8, 0xFF, 0xFF};
         // Copies everything behind the start marker, so two extra FF bytes stand before the
         // segment's own FF.
         append(out, std::vector<uint8_t>(j.begin() + 2, j.end()));
         return out;
       }(), 6},
      {"not a JPEG", std::vector<uint8_t>(good.begin(), good.end()), 0},
      {"empty", {}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(pq_exif_orientation(c.jpeg), c.expected) << c.what;
}

TEST(ExifOrientation, HostileCountsAndLengthsStayInsideTheBlock) {
  // An entry count far beyond the block: entries are read only while they lie inside it.
  auto absent = tiff(false, {{0x010F, 2, 4, 0}});
  // Bytes 8 and 9 of the TIFF data hold the entry count, which now claims 65535 entries where
  // there is one.
  absent[8] = 0xFF;
  absent[9] = 0xFF;
  EXPECT_EQ(pq_exif_orientation(jpeg_with({segment(0xE1, exif_payload(absent))})), 0);
  auto present = tiff(false, {{0x010F, 2, 4, 0}, {0x0112, 3, 1, 6}});
  present[8] = 0xFF;
  // The same false count must not hide a real entry: the orientation is second and still inside
  // the block, so 6 is found.
  present[9] = 0xFF;
  EXPECT_EQ(pq_exif_orientation(jpeg_with({segment(0xE1, exif_payload(present))})), 6);

  // The segment claims 65535 bytes, but only the six of the Exif prefix follow its length.
  std::vector<uint8_t> longSegment = {0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 'E', 'x', 'i', 'f', 0, 0};
  EXPECT_EQ(pq_exif_orientation(longSegment), 0);
}

TEST(ExifOrientation, EveryCutOfTheFileIsSafe) {
  const auto jpeg = jpeg_with({app0(), segment(0xE1, exif_payload(tiff(false, {{0x010F, 2, 4, 0}, {0x0112, 3, 1, 8}})))});
  ASSERT_EQ(pq_exif_orientation(jpeg), 8);
  // Each cut is its own allocation, so a read past the end shows under the sanitizers.
  for (size_t n = 0; n < jpeg.size(); ++n) {
    const std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(n));
    const int got = pq_exif_orientation(cut);
    // A cut may lose the orientation or keep it, but it must never produce another number.
    EXPECT_TRUE(got == 0 || got == 8) << n;
  }
}

TEST(ExifOrientation, ReadsAJpegMadeByTheCodec) {
  pqtest::JpegParams params;
  pqtest::Segment exif;
  exif.marker = 0xE1;
  // The segment goes into a JPEG from the test encoder, so the reader also meets a file that was
  // not put together by jpeg_with.
  exif.data = exif_payload(tiff(true, {{0x0112, 3, 1, 6}}));
  params.segments.push_back(exif);
  const auto jpeg = pqtest::make_jpeg(params);
  ASSERT_FALSE(jpeg.empty());
  EXPECT_EQ(pq_exif_orientation(jpeg), 6);
}

}  // namespace
