#include "pquikit/canvas.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <cmath>

#include "pquikit/image.h"

namespace pq::kit {

Canvas::Canvas(QPainter& painter, double height) : Canvas(painter, height, true) {}

Canvas::Canvas(QPainter& painter, double height, bool flip) : painter_(painter), height_(height) {
  painter_.save();
  painter_.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
  if (flip) {
    painter_.translate(0, height);
    painter_.scale(1, -1);
  }
}

Canvas::~Canvas() { painter_.restore(); }

double Canvas::deviceScale() const {
  const QTransform& t = painter_.worldTransform();
  double dpr = painter_.device() ? painter_.device()->devicePixelRatioF() : 1.0;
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

void Canvas::clip(const Rect& r) { painter_.setClipRect(QRectF(r.x, r.y, r.width, r.height), Qt::IntersectClip); }
void Canvas::clip(const Path& p) { painter_.setClipPath(p.qt(), Qt::IntersectClip); }

void Canvas::fill(const Rect& r, Color c) { painter_.fillRect(QRectF(r.x, r.y, r.width, r.height), c.toQt()); }

void Canvas::fill(const Path& p, Color c) { painter_.fillPath(p.qt(), c.toQt()); }

void Canvas::stroke(const Path& p, Color c, double lineWidth) {
  QPen pen(c.toQt(), lineWidth);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  painter_.strokePath(p.qt(), pen);
}

void Canvas::fillLinearGradient(const Path& area, const Gradient& g, Point start, Point end) {
  QLinearGradient gradient(QPointF(start.x, start.y), QPointF(end.x, end.y));
  for (const Gradient::Stop& s : g.stops) gradient.setColorAt(s.location, s.color.toQt());
  painter_.fillPath(area.qt(), QBrush(gradient));
}

void Canvas::setComposite(Composite mode) {
  switch (mode) {
    case Composite::SourceOver: painter_.setCompositionMode(QPainter::CompositionMode_SourceOver); break;
    case Composite::Copy: painter_.setCompositionMode(QPainter::CompositionMode_Source); break;
    case Composite::Clear: painter_.setCompositionMode(QPainter::CompositionMode_Clear); break;
  }
}

void Canvas::setAlpha(double alpha) { painter_.setOpacity(painter_.opacity() * alpha); }

void Canvas::transparencyLayer(double opacity, const std::function<void(Canvas&)>& fn) {
  QPaintDevice* device = painter_.device();
  if (!device) return;
  double dpr = device->devicePixelRatioF();
  // Images and pixmaps count their size in pixels, widgets in device-independent units.
  bool pixelSized = device->devType() == QInternal::Image || device->devType() == QInternal::Pixmap;
  int pw = pixelSized ? device->width() : static_cast<int>(std::ceil(device->width() * dpr));
  int ph = pixelSized ? device->height() : static_cast<int>(std::ceil(device->height() * dpr));
  if (pw <= 0 || ph <= 0) return;
  QImage layer(pw, ph, QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(dpr);
  layer.fill(Qt::transparent);
  {
    QPainter layerPainter(&layer);
    layerPainter.setWorldTransform(painter_.worldTransform());
    Canvas inner(layerPainter, height_, false);
    fn(inner);
  }
  painter_.save();
  painter_.resetTransform();
  painter_.setOpacity(painter_.opacity() * opacity);
  painter_.drawImage(QPointF(0, 0), layer);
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

void Canvas::drawImage(const Image& image, Point origin, double opacity) {
  drawImage(image, Rect(origin, image.size()), opacity);
}

}  // namespace pq::kit
