/*
 * Draws through a QPainter in coordinates whose y grows upwards, converting kit shapes and colours
 * to Qt's on the way. The constructor saves the painter's state and the destructor restores it, so
 * saves made in between must be balanced. Group opacity and shadows first render the caller's
 * drawing into a device-sized image, then draw that image back with the transform reset.
 */
#include "pquikit/canvas.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <cmath>
#include <cstdint>
#include <vector>

#include "painter_space.h"
#include "pquikit/image.h"

namespace pq::kit {

Canvas::Canvas(QPainter& painter, double height) : Canvas(painter, height, true) {}

Canvas::Canvas(QPainter& painter, double height, bool flip) : painter_(painter), height_(height) {
  painter_.save();
  painter_.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
  if (flip) {
    // Maps y to height - y: in a canvas 100 high, y = 10 lands at 90 from the top.
    painter_.translate(0, height);
    painter_.scale(1, -1);
  }
}

Canvas::~Canvas() { painter_.restore(); }

double Canvas::deviceScale() const {
  const QTransform& t = painter_.worldTransform();
  double dpr = painter_.device() ? painter_.device()->devicePixelRatioF() : 1.0;
  // The root of the determinant's size is the mean scale; abs() is needed because the flip makes
  // the determinant negative. A scale of 2 on a device with ratio 2 gives 4.
  return dpr * std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
}

void Canvas::save() { painter_.save(); }
void Canvas::restore() { painter_.restore(); }

void Canvas::withSavedState(const std::function<void()>& fn) {
  painter_.save();
  fn();
  painter_.restore();
}

void Canvas::translate(double dx, double dy) { painter_.translate(dx, dy); }
void Canvas::rotate(double radians) { painter_.rotate(radians * 180.0 / M_PI); }
void Canvas::scale(double sx, double sy) { painter_.scale(sx, sy); }

// Clips intersect with the current one, so they can only narrow it; restoring a saved state widens
// it again.
void Canvas::clip(const Rect& r) { painter_.setClipRect(detail::painterRect(r), Qt::IntersectClip); }
void Canvas::clip(const Path& p) { painter_.setClipPath(p.qt(), Qt::IntersectClip); }

void Canvas::fill(const Rect& r, Color c) { painter_.fillRect(detail::painterRect(r), c.toQt()); }

void Canvas::fill(const Path& p, Color c) { painter_.fillPath(p.qt(), c.toQt()); }

void Canvas::stroke(const Path& p, Color c, double lineWidth) {
  QPen pen(c.toQt(), lineWidth);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  painter_.strokePath(p.qt(), pen);
}

void Canvas::fillLinearGradient(const Path& area, const Gradient& g, Point start, Point end) {
  QLinearGradient gradient(detail::painterPoint(start), detail::painterPoint(end));
  for (const Gradient::Stop& s : g.stops) gradient.setColorAt(s.location, s.color.toQt());
  painter_.fillPath(area.qt(), QBrush(gradient));
}

// Multiplies into the current opacity: 0.5 set twice gives 0.25. Going back takes a restore().
void Canvas::setAlpha(double alpha) { painter_.setOpacity(painter_.opacity() * alpha); }

// Runs fn on a transparent image covering the whole device, under the painter's current transform.
// Returns a null image, without calling fn, when there is no device or it has no area.
QImage Canvas::offscreen(const std::function<void(Canvas&)>& fn) {
  QPaintDevice* device = painter_.device();
  if (!device) return {};
  double dpr = device->devicePixelRatioF();
  // Images and pixmaps count their size in pixels, widgets in device-independent units.
  bool pixelSized = device->devType() == QInternal::Image || device->devType() == QInternal::Pixmap;
  // A widget 101 units wide at ratio 1.5 needs 151.5 pixels, rounded up to 152 so the edge is not
  // cut off.
  int pw = pixelSized ? device->width() : static_cast<int>(std::ceil(device->width() * dpr));
  int ph = pixelSized ? device->height() : static_cast<int>(std::ceil(device->height() * dpr));
  if (pw <= 0 || ph <= 0) return {};
  QImage layer(pw, ph, QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(dpr);
  layer.fill(Qt::transparent);
  QPainter layerPainter(&layer);
  layerPainter.setWorldTransform(painter_.worldTransform());
  {
    // The copied transform already contains the flip, so flipping again would turn the drawing
    // over. The block makes inner restore the painter before end() is called on it.
    Canvas inner(layerPainter, height_, false);
    fn(inner);
  }
  layerPainter.end();
  return layer;
}

// Fades the drawing as one picture: at opacity 0.5, overlapping opaque shapes do not show through
// each other.
void Canvas::transparencyLayer(double opacity, const std::function<void(Canvas&)>& fn) {
  QImage layer = offscreen(fn);
  if (layer.isNull()) return;
  painter_.save();
  // The layer's pixels are already transformed; leaving the transform on would apply it twice.
  painter_.resetTransform();
  painter_.setOpacity(painter_.opacity() * opacity);
  painter_.drawImage(QPointF(0, 0), layer);
  painter_.restore();
}

namespace {

// One box-blur pass over the alpha bytes, along rows (or columns), radius r pixels. `out`
// is scratch of the same size, swapped with `a`, so the passes of a paint share two buffers.
void boxBlur(std::vector<uint8_t>& a, std::vector<uint8_t>& out, int w, int h, int r, bool rows) {
  // Returns without touching out, which may therefore be empty when r is 0.
  if (r <= 0) return;
  int lines = rows ? h : w, length = rows ? w : h;
  auto at = [&](int line, int i) -> std::size_t {
    return rows ? std::size_t(line) * w + i : std::size_t(i) * w + line;
  };
  for (int line = 0; line < lines; ++line) {
    int sum = 0;
    // A running sum of the 2r + 1 bytes around i. Bytes beyond the ends count as 0 but the divisor
    // stays the same, so edges fade: with r = 1, 0 0 255 0 0 becomes 0 85 85 85 0.
    for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < length) ? a[at(line, i)] : 0;
    for (int i = 0; i < length; ++i) {
      out[at(line, i)] = uint8_t(sum / (2 * r + 1));
      int add = i + r + 1, drop = i - r;
      if (add < length) sum += a[at(line, add)];
      if (drop >= 0) sum -= a[at(line, drop)];
    }
  }
  a.swap(out);
}

}  // namespace

void Canvas::drawWithShadow(Color color, double blurRadius, Point offset, const std::function<void(Canvas&)>& fn) {
  QImage body = offscreen(fn);
  if (body.isNull()) return;
  int w = body.width(), h = body.height();
  std::vector<uint8_t> alpha(std::size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(body.constScanLine(y));
    for (int x = 0; x < w; ++x) alpha[std::size_t(y) * w + x] = uint8_t(qAlpha(line[x]));
  }
  // Three box passes come close to a gaussian of sigma = blurRadius / 2.
  double sigma = blurRadius / 2 * deviceScale();
  // Three boxes of width 2r + 1 have variance ((2r + 1)² - 1) / 4; setting that to sigma² and
  // solving gives r. A blurRadius of 4 at scale 1 has sigma 2, so r = 1.56, rounded to 2.
  int r = static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
  std::vector<uint8_t> scratch(r > 0 ? alpha.size() : 0);
  for (int pass = 0; pass < 3; ++pass) {
    boxBlur(alpha, scratch, w, h, r, true);
    boxBlur(alpha, scratch, w, h, r, false);
  }
  QImage shadow(w, h, QImage::Format_ARGB32_Premultiplied);
  shadow.setDevicePixelRatio(body.devicePixelRatio());
  QColor c = color.toQt();
  for (int y = 0; y < h; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
    for (int x = 0; x < w; ++x) {
      int a = alpha[std::size_t(y) * w + x] * c.alpha() / 255;
      // The format is premultiplied, so each channel is scaled by the pixel's alpha: red 255 at
      // alpha 128 is stored as 128.
      line[x] = qRgba(c.red() * a / 255, c.green() * a / 255, c.blue() * a / 255, a);
    }
  }
  // The offset in the device's logical units, through the current transform.
  QPointF o = painter_.worldTransform().map(detail::painterPoint(offset)) - painter_.worldTransform().map(QPointF(0, 0));
  painter_.save();
  painter_.resetTransform();
  // The shadow goes first so the body covers it.
  painter_.drawImage(o, shadow);
  painter_.drawImage(QPointF(0, 0), body);
  painter_.restore();
}

void Canvas::drawImage(const Image& image, const Rect& dst, double opacity) {
  if (image.isNull() || dst.isEmpty()) return;
  const QImage& rep = image.bestRepresentation(deviceScale());
  painter_.save();
  // Unflip locally so the picture stands upright.
  painter_.translate(dst.x, dst.maxY());
  painter_.scale(1, -1);
  painter_.setOpacity(painter_.opacity() * opacity);
  painter_.drawImage(QRectF(0, 0, dst.width, dst.height), rep, QRectF(0, 0, rep.width(), rep.height()));
  painter_.restore();
}

// Draws at the image's own size, with origin as its bottom-left corner.
void Canvas::drawImage(const Image& image, Point origin, double opacity) {
  drawImage(image, Rect(origin, image.size()), opacity);
}

}  // namespace pq::kit
