// Driving a transcoder context over a JPEG in memory, and JPEGs with layouts the
// shared test support does not make.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include "pq_opts.h"
#include "pq_test_coefficients.h"
#include "pq_test_jpeg.h"

namespace pqtest {

struct TransResult {
  int rc = 0;
  int error = 0;
  int copy = 0;
  int smallResize = 0;
  std::vector<uint8_t> out;
};

// A fixed quality factor of 100 and no chroma adjustment: the search keeps every
// source table and coefficient, so the output differs only in its coding.
inline void keep_source_tables(pqtrans_opts& o) {
  o.op_mqf_start = 100;
  o.op_lmc = 0;
}

// The default options with the given changes, then one pqtrans_do over the source.
TransResult transcode(const std::vector<uint8_t>& src, const std::function<void(pqtrans_opts&)>& tweak = {});

// Options with their defaults; cleared when destroyed.
struct Options {
  pqtrans_opts o{};
  Options();
  ~Options();
  Options(const Options&) = delete;
  Options& operator=(const Options&) = delete;
};

// The shared test JPEG at quality 90: fine enough for the highly-compressed rule.
inline JpegParams q90() {
  JpegParams p;
  p.quality = 90;
  return p;
}

// A JPEG with chosen components, sampling factors, table slots and tables.
struct LayoutJpeg {
  int width = 64;
  int height = 64;
  int components = 3;
  J_COLOR_SPACE space = JCS_YCbCr;
  int h[4] = {2, 1, 1, 1};
  int v[4] = {2, 1, 1, 1};
  int tbl[4] = {0, 1, 1, 0};
  // Table values per slot (natural order); a slot with an empty table is left undefined.
  std::vector<std::vector<unsigned>> tables;
  bool progressive = false;
};
std::vector<uint8_t> make_layout_jpeg(const LayoutJpeg& layout);

// The standard table of the codec for luma (0) or chroma (1) scaled to a quality.
std::vector<unsigned> standard_table(int which, int quality);

// The pixels of one-component JPEG as the codec's accurate decoder gives them; empty on failure.
std::vector<uint8_t> decode_gray(const std::vector<uint8_t>& jpeg);

// Offset of the first marker with this code, or npos.
size_t find_marker(const std::vector<uint8_t>& jpeg, int code);
// Sets the frame header's image size.
void patch_size(std::vector<uint8_t>& jpeg, int width, int height);
// Offset of the first entropy-coded byte of the first scan.
size_t scan_data_start(const std::vector<uint8_t>& jpeg);

// Every Huffman table of the file: 16 code-length counts each.
std::vector<std::vector<uint8_t>> huffman_bits(const std::vector<uint8_t>& jpeg);
bool has_standard_huffman(const std::vector<uint8_t>& jpeg);

// The comment marker text the engine writes for a quantization table 0.
std::string expected_com_text(const std::array<uint16_t, 64>& table0);

// Coefficients, sampling and per-component table contents equal.
::testing::AssertionResult same_image(const Coefficients& a, const Coefficients& b);

}  // namespace pqtest
