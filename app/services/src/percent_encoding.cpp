/*
 * Encodes byte by byte, so a multi-byte UTF-8 character becomes several escapes: the bytes C3 A9
 * give "%C3%A9".
 */
#include "percent_encoding.h"

namespace pq::services {

std::string percent_encode(std::string_view text, std::string_view space) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and index outside kHex.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-' ||
        byte == '.' || byte == '_' || byte == '~') {
      encoded += c;
    } else if (byte == ' ') {
      encoded += space;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    }
  }
  return encoded;
}

}  // namespace pq::services
