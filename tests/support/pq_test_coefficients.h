// Decoding a JPEG down to its quantized coefficients, for comparisons.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pq_test_jpeg.h"

namespace pqtest {

struct ComponentCoefficients {
  int component_id = 0;
  int h_samp_factor = 0;
  int v_samp_factor = 0;
  int width_in_blocks = 0;
  int height_in_blocks = 0;
  int quant_tbl_no = 0;
  std::vector<int16_t> coef;  // blocks in row order, 64 coefficients each in natural order

  const int16_t* block(int row, int col) const {
    return coef.data() + (static_cast<size_t>(row) * width_in_blocks + col) * 64;
  }
};

struct Coefficients {
  int width = 0;
  int height = 0;
  int color_space = 0;  // libjpeg's J_COLOR_SPACE of the file
  bool progressive = false;
  std::vector<ComponentCoefficients> components;
  std::array<bool, 4> has_quant{};
  std::array<std::array<uint16_t, 64>, 4> quant{};  // natural order
  std::vector<Segment> markers;                     // every APPn and COM, in file order
};

// False (with a reason in *error) when libjpeg cannot read the data.
bool read_coefficients(std::span<const uint8_t> jpeg, Coefficients& out, std::string* error = nullptr);

}  // namespace pqtest
