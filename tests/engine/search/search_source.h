// A JPEG decoded to its coefficient arrays, with the pipeline's DCT records
// filled from it, as the transcoder hands them to the search.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pq_test_codec_error.h"
#include "search/pqtrans_laq.h"

namespace searchtest {

class DecodedSource {
 public:
  DecodedSource() = default;
  DecodedSource(const DecodedSource&) = delete;
  DecodedSource& operator=(const DecodedSource&) = delete;
  ~DecodedSource();

  // False when the codec cannot read the bytes (the reason in error()).
  bool open(std::span<const std::uint8_t> jpeg);

  // A search object over the codec's arrays (isUseFIODCT 0), or over
  // component records holding copies of the coefficients (isUseFIODCT 1).
  pqtrans_laq* create(int isUseFIODCT, int gfDCTSourceIsIQ = 0, std::uint8_t** gYDS = nullptr);

  int components() const { return header.numComponents; }
  const std::string& error() const { return message; }

  pq_dct_header header{};
  pq_dct_component records[4]{};
  int tables[4][64]{};
  jpeg_decompress_struct cinfo{};
  jvirt_barray_ptr* coefArrays[4]{};
  int errorCode = 0;

 private:
  pqtest::CodecError err{};
  bool created = false;
  std::vector<std::int16_t> coded[4];
  std::vector<std::int16_t> iq[4];
  std::string message;
};

// The codec's own decode of each component plane (no upsampling), rows of
// the component's pixel width, for comparisons.
bool decodeRawPlanes(std::span<const std::uint8_t> jpeg, std::vector<std::vector<std::uint8_t>>& planes,
                     std::vector<int>& widths, std::vector<int>& heights);

}  // namespace searchtest
