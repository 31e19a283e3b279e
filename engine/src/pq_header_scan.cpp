// Header scan without the codec: walks the markers from SOI to the first SOS, reads the frame
// size, collects comment text and takes the CRC-32 of quantization table 0.
#include "pq_header_scan.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "pq_crc32.h"
#include "pqlib.h"

namespace {

// Walks the markers of a JPEG held in memory without decoding it, and tests comment text for signs
// that the file was already optimized. pq_scan_jpeg_header drives one pq_scan_io, whose cur and
// pos must move together, and passes each segment to a reader for its kind. A reader has to leave
// the cursor just past its segment, or the search for the next 0xFF starts in the wrong place.
// Failures are kept in io.err, which the loop tests after reading the next marker, so several
// readers' results are not checked on the spot.
constexpr int kLogError = 16;
constexpr int kLogInfo = 0;

// Zig-zag order of an NxN block, as positions in the 8x8 natural layout.
constexpr std::array<int, 64> zigzag_order(int n) {
  // Walks the diagonals, where row + col = s, reversing direction each time and dropping positions
  // outside the block. For n = 2 this gives 0, 1, 8, 9; the unused tail is filled with 63, so
  // every entry stays a valid table index.
  std::array<int, 64> order{};
  int i = 0;
  for (int s = 0; s <= 2 * (n - 1); ++s) {
    if (s % 2 == 1) {
      for (int row = 0; row <= s; ++row) {
        int col = s - row;
        if (row < n && col < n) order[i++] = row * 8 + col;
      }
    } else {
      for (int row = s; row >= 0; --row) {
        int col = s - row;
        if (row < n && col < n) order[i++] = row * 8 + col;
      }
    }
  }
  while (i < 64) order[i++] = 63;
  return order;
}

// Indexed by block edge, so entry 2 is the 2x2 order. Entry 0 only keeps the index direct.
constexpr std::array<std::array<int, 64>, 9> kOrders = {
    zigzag_order(8), zigzag_order(1), zigzag_order(2), zigzag_order(3), zigzag_order(4),
    zigzag_order(5), zigzag_order(6), zigzag_order(7), zigzag_order(8)};

// A short table with a square number of values is laid out as a smaller block: 4 values go to
// positions 0, 1, 8 and 9. Other counts, 64 included, follow the 8x8 order.
const std::array<int, 64>& natural_order_for(int count) {
  switch (count) {
    case 4: return kOrders[2];
    case 9: return kOrders[3];
    case 16: return kOrders[4];
    case 25: return kOrders[5];
    case 36: return kOrders[6];
    case 49: return kOrders[7];
    default: return kOrders[8];
  }
}

// Indexed by the low four bits of the frame marker, so 0xC2 gives Progressive. Entries 4, 8 and 12
// hold the place of codes that is_frame_marker rejects.
const char* const kProcessNames[16] = {
    "Baseline", "Extended sequential", "Progressive", "Lossless",
    "Unknown", "Differential sequential", "Differential progressive", "Differential lossless",
    "Unknown", "Extended sequential, arithmetic coding", "Progressive, arithmetic coding",
    "Lossless, arithmetic coding", "Unknown", "Differential sequential, arithmetic coding",
    "Differential progressive, arithmetic coding", "Differential lossless, arithmetic coding"};

// Big-endian, as JPEG stores its lengths and sizes. The -1 for missing data cannot be confused
// with a value, which lies in 0 to 65535.
int read_u16(pq_scan_io* io) {
  int hi = pq_scan_read_byte(io);
  int lo = pq_scan_read_byte(io);
  if (hi < 0 || lo < 0) return -1;
  return (hi << 8) | lo;
}

bool is_parameterless_marker(int code) { return code == 0x01 || (code >= 0xD0 && code <= 0xD7); }

bool is_frame_marker(int code) {
  // C4, C8 and CC lie in the range but are the Huffman table, reserved and arithmetic conditioning
  // markers, not frame headers.
  return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// Reads one DQT segment into the tables. Returns 0, -5 when the data ends at the length or a
// Pq/Tq byte or a table index is above 3; entries cut short leave err at -2.
int read_dqt(pq_scan_io* io, uint16_t (&tables)[4][64], uint32_t* crc) {
  if (io->size - io->pos < 2) return -5;
  // The length counts its own two bytes: 67 leaves 65, which is one Pq/Tq byte and 64 single-byte
  // values.
  int64_t n = read_u16(io) - 2;
  int last = 0;
  while (n > 0) {
    if (io->pos >= io->size) return -5;
    int pqtq = pq_scan_read_byte(io);
    int tq = pqtq & 0x0F;
    if (tq > 3) return -5;
    last = tq;
    n -= 1;
    bool wide = pqtq >= 16;
    // Takes no more values than the segment still holds, and at most 64. With 8 bytes left, a
    // 16-bit table gets 4 values and an 8-bit one gets 8.
    int count = wide ? (n > 127 ? 64 : static_cast<int>(n / 2)) : (n >= 64 ? 64 : static_cast<int>(n));
    if (count < 64) {
      // Positions that a short table does not supply become 1 instead of keeping values from an
      // earlier table of the same number.
      for (auto& v : tables[tq]) v = 1;
    }
    const auto& order = natural_order_for(count);
    for (int i = 0; i < count; ++i) {
      int v;
      if (wide) {
        int hi = pq_scan_read_byte(io);
        int lo = pq_scan_read_byte(io);
        v = ((hi & 0xFF) << 8) | (lo & 0xFF);
        if (hi < 0 || lo < 0) v = 0xFFFE;
      } else {
        v = pq_scan_read_byte(io);
        if (v < 0) v = 0xFFFE;
      }
      tables[tq][order[i]] = static_cast<uint16_t>(v);
    }
    n -= wide ? 2 * count : count;
    if (count == 0) break;  // a lone Pq/Tq byte cannot make progress
  }
  if (last == 0) {
    unsigned char bytes[128];
    // The CRC covers 128 bytes: 64 values in natural order, low byte first, so 16 becomes 10 00.
    // An 8-bit and a 16-bit table with equal values thus give the same CRC on any host.
    for (int i = 0; i < 64; ++i) {
      bytes[2 * i] = static_cast<unsigned char>(tables[0][i] & 0xFF);
      bytes[2 * i + 1] = static_cast<unsigned char>(tables[0][i] >> 8);
    }
    *crc = pq_crc32(0, bytes, sizeof bytes);
  }
  return 0;
}

}  // namespace

extern "C" {

int pq_scan_read_byte(pq_scan_io* io) {
  if (io->pos >= io->size) {
    // Keeps an earlier error code, so running out of data afterwards does not hide the first
    // cause.
    if (io->err == 0) io->err = -2;
    pqlib_message(kLogError, "%s\n", "Premature EOF in JPEG file");
    return -1;
  }
  io->pos++;
  return *io->cur++;
}

int pq_scan_fail(pq_scan_io* io, const char* text, int code) {
  pqlib_message(kLogError, "%s\n", text);
  // Replaces any earlier code, unlike the premature-end case in pq_scan_read_byte.
  io->err = code;
  return code;
}

int pq_skip_segment(pq_scan_io* io) {
  int length = read_u16(io);
  if (length < 0) return io->err;
  if (length < 2) return pq_scan_fail(io, "Erroneous JPEG marker length", -1);
  // The length includes its own two bytes, already read: a length of 16 leaves 14 to skip.
  int64_t skip = length - 2;
  // Compared with what is left before moving, so cur cannot pass the end of the data.
  if (skip > io->size - io->pos) {
    io->cur += io->size - io->pos;
    io->pos = io->size;
    return io->err;  // the next read meets the end of the data
  }
  io->cur += skip;
  io->pos += skip;
  return io->err;
}

int pq_scan_sof(pq_scan_io* io, int marker, int* width, int* height) {
  int length = read_u16(io);
  int precision = pq_scan_read_byte(io);
  int h = read_u16(io);
  int w = read_u16(io);
  int components = pq_scan_read_byte(io);
  // One test covers all the reads above, since a failed read leaves err set. Width and height are
  // not touched in that case.
  if (io->err != 0) return io->err;
  pqlib_message(kLogInfo, "JPEG image is %uw * %uh, %d color components, %d bits per sample\n",
                static_cast<unsigned>(w), static_cast<unsigned>(h), components, precision);
  pqlib_message(kLogInfo, "JPEG process: %s\n", kProcessNames[(marker - 0xC0) & 0x0F]);
  *width = w;
  *height = h;
  // Three components need a length of 17. The size is stored before this test, so the caller has
  // it even when -4 is reported.
  if (length != 8 + 3 * components) return pq_scan_fail(io, "Bogus SOF marker length", -4);
  // The component entries are not used, but must be consumed so that the next marker search starts
  // after the segment.
  for (int i = 0; i < 3 * components && io->err == 0; ++i) pq_scan_read_byte(io);
  return io->err;
}

int process_COM(pq_scan_io* io, char* text, size_t capacity) {
  int length = read_u16(io);
  if (length < 0) return -1;
  // At most capacity - 2 characters are stored, and no zero is added after them. The text ends
  // properly because the buffer was cleared beforehand, which a direct caller has to do itself.
  if (length < 2 || static_cast<size_t>(length) > capacity) {
    pq_scan_fail(io, "Erroneous JPEG marker length", -1);
    return -1;
  }
  int64_t n = length - 2;
  for (int64_t i = 0; i < n; ++i) {
    int c = pq_scan_read_byte(io);
    if (c < 0) return -1;
    text[i] = static_cast<char>(c);
  }
  pqlib_message(kLogInfo, "process_COM() buf=%s\n", text);
  return 0;
}

int pq_scan_jpeg_header(const void* data, int64_t size, char* text, size_t capacity,
                        int* width, int* height, uint32_t* crc) {
  if (text != nullptr && capacity > 0) std::memset(text, 0, capacity);
  *crc = 0;
  *width = 0;
  *height = 0;
  // A negative size is treated as empty, so the size test below rejects it.
  pq_scan_io io{static_cast<const unsigned char*>(data), 0, size < 0 ? 0 : size, 0};
  // The order matters: the two SOI bytes are read only once the pointer and the size are known to
  // allow it.
  if (data == nullptr || io.size < 2 || io.cur[0] != 0xFF || io.cur[1] != 0xD8) {
    pqlib_message(kLogError, "%s\n", "Not a JPEG file");
    pqlib_message(kLogError, "%s\n", "Expected SOI marker first");
    return -4;
  }
  io.cur += 2;
  io.pos = 2;
  // Lives for the whole scan, because a file may spread its tables over several DQT segments.
  uint16_t tables[4][64] = {};
  // Text is read into a capacity-bounded buffer; keep one byte for the terminating zero.
  size_t text_room = capacity > 0 ? capacity : 0;
  for (;;) {
    long skipped = 0;
    // Skips and counts bytes up to the next 0xFF, so the scan can resume after stray data.
    int c = pq_scan_read_byte(&io);
    while (c >= 0 && c != 0xFF) {
      ++skipped;
      c = pq_scan_read_byte(&io);
    }
    while (c == 0xFF) c = pq_scan_read_byte(&io);
    if (skipped > 0) pqlib_message(kLogError, "Warning: garbage data found in JPEG file\n");
    // Also catches errors left by the previous segment's reader, whose return value may have been
    // ignored.
    if (io.err != 0) {
      pqlib_message(kLogInfo, "io->err=%ld\n", static_cast<long>(io.err));
      return io.err;
    }
    int code = c;
    // The scan walks the decoder's path, or a segment only the scan skips could hide the frame
    // header the decoder reads: 0xFF 0x00 is garbage to the codec, RSTn and TEM carry no length.
    if (code == 0x00 || is_parameterless_marker(code)) {
      continue;
    } else if (is_frame_marker(code)) {
      pq_scan_sof(&io, code, width, height);
    } else if (code == 0xDA) {
      pqlib_message(kLogInfo, "M_SOS hitted\n");
      // The one successful end of the scan: io.err was found to be 0 just above.
      return io.err;
    } else if (code == 0xD9) {
      // Does not end the loop; data without an SOS runs on to a premature end and gives -2.
      pqlib_message(kLogInfo, "M_EOI hitted\n");
    } else if (code == 0xDB) {
      int r = read_dqt(&io, tables, crc);
      // The -5 results are not recorded in io.err, so they have to be returned here.
      if (r != 0) return r;
    } else if (code == 0xFE || code == 0xEC) {
      if (code == 0xEC) pqlib_message(kLogInfo, "APP12 contains:\n");
      // Without a usable buffer the segment is still stepped over, so the size and CRC can be
      // found.
      if (text == nullptr || text_room < 2) {
        pq_skip_segment(&io);
      } else {
        process_COM(&io, text, text_room);
      }
    } else {
      pq_skip_segment(&io);
    }
  }
}

double pq_byte_sum(const void* bytes, size_t count) {
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  // Whole numbers add exactly in a double up to 2^53, so the sum does not depend on the order of
  // the bytes.
  double sum = 0.0;
  for (size_t i = 0; i < count; ++i) sum += p[i];
  return sum;
}

int pq_true(void) { return 1; }

int pq_text_marks_optimized(char* text, size_t capacity, uint32_t crc) {
  if (text == nullptr || capacity == 0) return 0;
  size_t len = strnlen(text, capacity);
  // Folding the case first lets the searches below use one spelling: 0x1a2b becomes 0X1A2B. The
  // caller's text stays changed whatever the result.
  for (size_t i = 0; i < len; ++i) {
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
  }
  if (len == capacity) return 0;  // never search past an unterminated buffer
  if (std::strstr(text, "PRESSOLA") != nullptr) {
    const char* hex = std::strstr(text, "0X");
    // The marker word with no hex number after or before it is accepted for any CRC.
    if (hex == nullptr) return 1;
    if (hex - text <= 1014) {
      unsigned long value = std::strtoul(hex + 2, nullptr, 16);
      // strtoul stops at the first character that is not a hex digit, so 0X1A2B gives 6699. The
      // second test rejects longer numbers whose low 32 bits happen to match; a mismatch goes on
      // to the CMP test.
      if (static_cast<uint32_t>(value) == crc && value <= 0xFFFFFFFFul) return 1;
    }
  }
  const char* cmp = std::strstr(text, "CMP");
  if (cmp != nullptr) {
    int pieces = 0;
    bool in_piece = false;
    // Counts the runs of characters between dots, from CMP to the end of the text. CMP.1.2.3 has
    // four, and so does CMP..1.2.3, since adjacent dots make no empty piece.
    for (const char* p = cmp; *p != '\0'; ++p) {
      if (*p == '.') {
        in_piece = false;
      } else if (!in_piece) {
        in_piece = true;
        ++pieces;
      }
    }
    if (pieces == 4) return 1;
  }
  return 0;
}

}  // extern "C"
