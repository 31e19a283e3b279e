#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "pquikit/geometry.h"

namespace pq::kit {

class Canvas;

// A picture with a size in points and one or more pixel representations (1x, 2x), each an
// ARGB32 premultiplied QImage whose device pixel ratio is its scale. Cheap to copy.
class Image {
 public:
  using DrawFunction = std::function<void(Canvas&, const Rect&)>;

  Image() = default;
  Image(Size size, std::vector<QImage> representations);

  // A new image whose pixels are size x scale (each truncated), cleared, then drawn by
  // draw into {0, 0, width, height} in points.
  static Image withSize(Size size, double scale, const DrawFunction& draw);
  // The same drawing at 1x and at 2x.
  static Image drawnAtBothScales(Size size, const DrawFunction& draw);
  // Bytes A, R, G, B per pixel, premultiplied, rows of bytesPerRow; the point size may
  // differ from the pixel size (a 2x bitmap). An empty or short buffer gives a null image.
  static Image fromArgbPremultiplied(std::span<const uint8_t> bytes, int pixelWidth, int pixelHeight,
                                     std::size_t bytesPerRow, Size pointSize);

  // A new image of the size at the scale with the whole of this one drawn over it.
  Image resized(Size size, double scale) const;

  bool isNull() const { return representations_.empty(); }
  Size size() const { return size_; }
  const std::vector<QImage>& representations() const { return representations_; }
  // The representation with exactly this scale, or null.
  const QImage* representation(double scale) const;
  // The one to draw at a device scale: the smallest at least as fine, else the finest.
  const QImage& bestRepresentation(double deviceScale) const;

 private:
  Size size_;
  std::vector<QImage> representations_;
};

}  // namespace pq::kit
