/*
 * Holds a picture as a point size plus one or more pixel buffers, each tagged with its device
 * pixel ratio. Pictures come from running a draw function on a Canvas or from raw ARGB bytes, and
 * failures yield a null Image instead of an error.
 */
#include "pquikit/image.h"

#include <QPainter>
#include <algorithm>

#include "pquikit/canvas.h"

namespace pq::kit {

Image::Image(Size size, std::vector<QImage> representations)
    : size_(size), representations_(std::move(representations)) {
  // bestRepresentation relies on this ascending order of scale.
  std::sort(representations_.begin(), representations_.end(),
            [](const QImage& a, const QImage& b) { return a.devicePixelRatio() < b.devicePixelRatio(); });
}

Image Image::withSize(Size size, double scale, const DrawFunction& draw) {
  // Fractions of a pixel are cut off: 9.5 points at scale 1 give 9 pixels.
  int w = static_cast<int>(size.width * scale);
  int h = static_cast<int>(size.height * scale);
  if (w <= 0 || h <= 0) return {};
  QImage pixels(w, h, QImage::Format_ARGB32_Premultiplied);
  // Set before the painter starts, so that drawing happens in points at any scale.
  pixels.setDevicePixelRatio(scale);
  pixels.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the pixels are moved into the result.
    QPainter painter(&pixels);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    Canvas canvas(painter, size.height);
    draw(canvas, {0, 0, size.width, size.height});
  }
  return Image(size, {std::move(pixels)});
}

// The draw function runs twice, so it should give the same picture each time.
Image Image::drawnAtBothScales(Size size, const DrawFunction& draw) {
  Image one = withSize(size, 1.0, draw);
  Image two = withSize(size, 2.0, draw);
  if (one.isNull() || two.isNull()) return {};
  return Image(size, {one.representations_.front(), two.representations_.front()});
}

Image Image::fromArgbPremultiplied(std::span<const uint8_t> bytes, int pw, int ph, std::size_t bytesPerRow,
                                   Size pointSize) {
  if (pw <= 0 || ph <= 0 || bytesPerRow < std::size_t(pw) * 4) return {};
  // The last row needs no padding: 2 x 3 pixels at 16 bytes per row need 16 * 2 + 8 = 40 bytes.
  if (bytes.size() < bytesPerRow * std::size_t(ph - 1) + std::size_t(pw) * 4) return {};
  QImage pixels(pw, ph, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < ph; ++y) {
    const uint8_t* src = bytes.data() + bytesPerRow * std::size_t(y);
    auto* dst = reinterpret_cast<QRgb*>(pixels.scanLine(y));
    // Source bytes are in the order alpha, red, green, blue, whatever the machine's byte order.
    for (int x = 0; x < pw; ++x, src += 4) dst[x] = qRgba(src[1], src[2], src[3], src[0]);
  }
  pixels.setDevicePixelRatio(pointSize.width > 0 ? pw / pointSize.width : 1.0);
  return Image(pointSize, {std::move(pixels)});
}

Image Image::resized(Size size, double scale) const {
  Image source = *this;
  return withSize(size, scale, [&](Canvas& c, const Rect& r) { c.drawImage(source, r); });
}

const QImage* Image::representation(double scale) const {
  for (const QImage& rep : representations_)
    if (rep.devicePixelRatio() == scale) return &rep;
  return nullptr;
}

const QImage& Image::bestRepresentation(double deviceScale) const {
  static const QImage none;
  if (representations_.empty()) return none;
  for (const QImage& rep : representations_)
    if (rep.devicePixelRatio() >= deviceScale - 1e-6) return rep;
  return representations_.back();
}

}  // namespace pq::kit
