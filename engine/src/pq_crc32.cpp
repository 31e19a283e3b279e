/*
 * Table-driven CRC-32, one byte per step. The inversions on entry and exit cancel between calls,
 * so passing one result as the next start continues the checksum; null bytes return start
 * unchanged.
 */
#include "pq_crc32.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> make_table() {
  std::array<uint32_t, 256> t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}

constexpr std::array<uint32_t, 256> kTable = make_table();

}  // namespace

extern "C" uint32_t pq_crc32(uint32_t start, const void* bytes, size_t count) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  uint32_t c = ~start;
  if (p) {
    for (size_t i = 0; i < count; ++i) c = kTable[(c ^ p[i]) & 0xFFu] ^ (c >> 8);
  }
  return ~c;
}
