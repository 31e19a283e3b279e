/*
 * Finds the Exif orientation, 1 to 8, in the bytes of a JPEG, or gives 0 when there is none or the
 * data is malformed. It walks the marker segments up to the image data, then reads the first
 * directory of the TIFF block inside the Exif segment.
 */
#include "pqcore/PQExifOrientation.h"

#include <cstring>

namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kTypeShort = 3;

struct Tiff {
  std::span<const uint8_t> bytes;
  bool little = false;

  // Subtracts instead of adding offset and count, so large values cannot wrap around. u16 and u32
  // check nothing themselves and need this test first.
  bool has(uint64_t offset, uint64_t count) const { return offset <= bytes.size() && count <= bytes.size() - offset; }
  uint16_t u16(uint64_t at) const {
    const uint16_t a = bytes[at], b = bytes[at + 1];
    return little ? static_cast<uint16_t>(a | (b << 8)) : static_cast<uint16_t>((a << 8) | b);
  }
  uint32_t u32(uint64_t at) const {
    const uint32_t a = u16(at), b = u16(at + 2);
    return little ? (a | (b << 16)) : ((a << 16) | b);
  }
};

int orientation_in_tiff(std::span<const uint8_t> bytes) {
  Tiff tiff{bytes};
  if (!tiff.has(0, 8)) return 0;
  if (bytes[0] == 'I' && bytes[1] == 'I')
    tiff.little = true;
  else if (!(bytes[0] == 'M' && bytes[1] == 'M'))
    return 0;
  if (tiff.u16(2) != 42) return 0;
  const uint64_t ifd = tiff.u32(4);
  if (!tiff.has(ifd, 2)) return 0;
  const uint64_t count = tiff.u16(ifd);
  for (uint64_t i = 0; i < count; ++i) {
    // Entries are 12 bytes each after a 2-byte count: with the directory at 8, they start at 10,
    // 22 and 34.
    const uint64_t entry = ifd + 2 + 12 * i;
    if (!tiff.has(entry, 12)) return 0;
    if (tiff.u16(entry) != kOrientationTag) continue;
    if (tiff.u16(entry + 2) != kTypeShort || tiff.u32(entry + 4) < 1) return 0;
    const int value = tiff.u16(entry + 8);
    return value >= 1 && value <= 8 ? value : 0;
  }
  return 0;
}

}  // namespace

int pq_exif_orientation(std::span<const uint8_t> jpeg) {
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return 0;
  uint64_t at = 2;
  while (at + 4 <= jpeg.size()) {
    if (jpeg[at] != 0xFF) return 0;
    const uint8_t marker = jpeg[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    // These markers stand alone, with no length field to skip.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return 0;
    const uint64_t length = (static_cast<uint64_t>(jpeg[at + 2]) << 8) | jpeg[at + 3];
    // The length includes its own two bytes, so 2 means an empty payload.
    if (length < 2 || length > jpeg.size() - at - 2) return 0;
    const std::span<const uint8_t> payload = jpeg.subspan(at + 4, length - 2);
    if (marker == 0xE1 && payload.size() >= 6 && std::memcmp(payload.data(), "Exif\0\0", 6) == 0)
      return orientation_in_tiff(payload.subspan(6));
    at += 2 + length;
  }
  return 0;
}
