/*
 * Gives widget tests a hand-driven animation clock and a way to render a widget and read its
 * pixels.
 */
#include "ui_test_support.h"

#include <QWidget>

#include "pquikit/animation.h"

namespace pq::test {

VirtualAnimationClock::VirtualAnimationClock() : executor_(std::make_shared<VirtualClockExecutor>()) {
  // The clock's time function keeps this raw pointer; executor_ holds the object until the
  // destructor has uninstalled the clock.
  VirtualClockExecutor* e = executor_.get();
  kit::AnimationClock::setCurrent(std::make_shared<kit::AnimationClock>(executor_, [e] { return e->now(); }));
}

VirtualAnimationClock::~VirtualAnimationClock() { kit::AnimationClock::setCurrent(nullptr); }

QImage renderWidget(QWidget& widget, int scale) {
  QImage image(widget.size() * scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  // DrawChildren alone leaves out the window background, so undrawn parts stay transparent.
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

QColor pixelAt(const QImage& image, double x, double y) {
  double s = image.devicePixelRatio();
  return image.pixelColor(int(x * s), int(y * s));
}

}  // namespace pq::test
