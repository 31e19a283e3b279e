// Test JPEGs made in memory with libjpeg.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pqtest {

enum class Sampling { Gray, S420, S422, S444 };

// One extra marker segment: an APPn code (0xE0..0xEF) or COM (0xFE) and its data.
struct Segment {
  int marker = 0xFE;
  std::vector<uint8_t> data;
};

Segment app_segment(int n, std::string_view data);
Segment com_segment(std::string_view text);

struct JpegParams {
  int width = 64;
  int height = 64;
  Sampling sampling = Sampling::S420;
  bool progressive = false;
  int quality = 75;
  bool jfif = true;          // the writer's own APP0 JFIF marker
  std::vector<Segment> segments;  // written after SOI (and JFIF) in this order
  uint32_t seed = 1;         // picture content
};

// Deterministic picture content: gradients with texture, interleaved 8-bit samples
// (1 per pixel for Gray, else 3: R, G, B).
std::vector<uint8_t> make_pixels(int width, int height, int channels, uint32_t seed);

// The encoded JPEG; empty when libjpeg refuses them (the reason is in *error when given).
std::vector<uint8_t> make_jpeg(const JpegParams& params, std::string* error = nullptr);

std::vector<uint8_t> read_file(const std::string& path);
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace pqtest
