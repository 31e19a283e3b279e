#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "pqcore/PQJob.h"

// A floating-point size in points.
struct PQSize {
  double width;
  double height;
  bool operator==(const PQSize&) const = default;
};

// An 8-bit device RGB bitmap with premultiplied alpha stored first (A, R, G, B),
// pixels = size x scale, truncated.
struct PQBitmapImage {
  PQSize size{0, 0};
  int64_t pixelWidth = 0;
  int64_t pixelHeight = 0;
  std::vector<uint8_t> pixels;  // pixelWidth x 4 bytes per row
};

// The framed thumbnail size limited to the surface (600 x 400 points for the core).
PQSize calculateLimitedImageSize(PQSize size, PQSize maxSize);
PQSize pq_max_image_layer_size();

// A JPEG decoded at the smallest codec scale that still covers the size, then
// resampled to size x scale pixels; none when the data is no readable JPEG or
// the size is empty.
std::shared_ptr<const PQBitmapImage> resizedImageWithSize(std::span<const uint8_t> jpeg, PQSize size, double scale);

// The pixel size of JPEG data from its header; none when it cannot be read.
std::optional<PQSize> pq_jpeg_data_size(std::span<const uint8_t> jpeg);

inline std::shared_ptr<const PQBitmapImage> pq_bitmap_of(const PQPresentationImage& image) {
  return std::static_pointer_cast<const PQBitmapImage>(image);
}
