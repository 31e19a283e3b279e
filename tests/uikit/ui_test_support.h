#pragma once

#include <QColor>
#include <QImage>
#include <memory>

#include "pqplatform/virtual_clock_executor.h"

class QWidget;

namespace pq::test {

// Installs an animation clock on a virtual-clock executor for the lifetime of the object.
class VirtualAnimationClock {
 public:
  VirtualAnimationClock();
  ~VirtualAnimationClock();
  VirtualAnimationClock(const VirtualAnimationClock&) = delete;
  VirtualAnimationClock& operator=(const VirtualAnimationClock&) = delete;

  void advance(double seconds) { executor_->advance(seconds); }
  double now() const { return executor_->now(); }
  VirtualClockExecutor& executor() { return *executor_; }
  std::shared_ptr<VirtualClockExecutor> shared() { return executor_; }

 private:
  std::shared_ptr<VirtualClockExecutor> executor_;
};

// The widget and its children rendered at the scale (device pixels per point).
QImage renderWidget(QWidget& widget, int scale = 1);

// The colour of the pixel at Qt point (x, y) of an image rendered at its scale.
QColor pixelAt(const QImage& image, double x, double y);

}  // namespace pq::test
