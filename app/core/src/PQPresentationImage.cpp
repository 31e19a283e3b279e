#include "pqcore/PQPresentationImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "PQJpegDecode.h"

namespace {

constexpr double kFrame = 30.0;

}  // namespace

PQSize calculateLimitedImageSize(PQSize size, PQSize maxSize) {
  const double w = size.width + kFrame;
  const double h = size.height + kFrame;
  if (w > maxSize.width || h > maxSize.height) {
    const float s = static_cast<float>(std::min(maxSize.width / w, maxSize.height / h));
    const auto framedFloor = [s](double side) { return static_cast<double>(std::floor(s * static_cast<float>(side))); };
    PQSize limited;
    limited.width = framedFloor(w) - kFrame;
    limited.height = limited.width * size.height / size.width;
    // A photo far taller than wide loses its whole width to the frame: limit it by
    // its height instead, so it still gets a thumbnail.
    if (!(limited.width >= 1)) {
      limited.height = framedFloor(h) - kFrame;
      limited.width = limited.height * size.width / size.height;
    }
    // At extreme ratios the short side falls below a point; keep it visible.
    return {std::max(limited.width, 1.0), std::max(limited.height, 1.0)};
  }
  return size;
}

PQSize pq_max_image_layer_size() { return {570.0 + kFrame, 370.0 + kFrame}; }

std::optional<PQSize> pq_jpeg_data_size(std::span<const uint8_t> jpeg) {
  uint32_t width = 0, height = 0;
  if (pq_jpeg_header_size_memory(jpeg.data(), jpeg.size(), &width, &height) != 0 || width == 0 || height == 0)
    return std::nullopt;
  return PQSize{static_cast<double>(width), static_cast<double>(height)};
}

std::shared_ptr<const PQBitmapImage> resizedImageWithSize(std::span<const uint8_t> jpeg, PQSize size, double scale) {
  if (!(size.width > 0) || !(size.height > 0) || !(scale > 0)) return nullptr;
  const double wide = size.width * scale;
  const double high = size.height * scale;
  if (!(wide >= 1 && high >= 1 && wide <= 16384 && high <= 16384)) return nullptr;
  const auto width = static_cast<int64_t>(wide);
  const auto height = static_cast<int64_t>(high);

  PQJpegPixels decoded;
  if (pq_jpeg_decode_argb(jpeg.data(), jpeg.size(), static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                          &decoded) != 0)
    return nullptr;
  std::unique_ptr<unsigned char, decltype(&std::free)> source(decoded.argb, &std::free);

  auto image = std::make_shared<PQBitmapImage>();
  image->size = size;
  image->pixelWidth = width;
  image->pixelHeight = height;
  image->pixels.assign(static_cast<size_t>(width * height * 4), 0);
  // Each target pixel averages the source pixels its area covers.
  const double sx = static_cast<double>(decoded.width) / static_cast<double>(width);
  const double sy = static_cast<double>(decoded.height) / static_cast<double>(height);
  for (int64_t y = 0; y < height; ++y) {
    const auto y0 = static_cast<int64_t>(y * sy);
    const int64_t y1 = std::max(y0 + 1, std::min<int64_t>(decoded.height, static_cast<int64_t>((y + 1) * sy)));
    for (int64_t x = 0; x < width; ++x) {
      const auto x0 = static_cast<int64_t>(x * sx);
      const int64_t x1 = std::max(x0 + 1, std::min<int64_t>(decoded.width, static_cast<int64_t>((x + 1) * sx)));
      uint64_t sum[4] = {0, 0, 0, 0};
      for (int64_t v = y0; v < y1; ++v) {
        const unsigned char* row = source.get() + (static_cast<uint64_t>(v) * decoded.width + x0) * 4;
        for (int64_t u = x0; u < x1; ++u, row += 4)
          for (int c = 0; c < 4; ++c) sum[c] += row[c];
      }
      const auto count = static_cast<uint64_t>((y1 - y0) * (x1 - x0));
      uint8_t* target = image->pixels.data() + (y * width + x) * 4;
      for (int c = 0; c < 4; ++c) target[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
    }
  }
  return image;
}
