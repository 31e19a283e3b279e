#include "pquikit/qt_main_executor.h"

#include <QThread>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cmath>

#include "pqplatform/reference_time.h"

namespace pq::kit {

QtMainExecutor::QtMainExecutor() : timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  timer_->setTimerType(Qt::PreciseTimer);
  connect(timer_, &QTimer::timeout, this, [this] { runDue(); });
}

QtMainExecutor::~QtMainExecutor() = default;

double QtMainExecutor::now() { return monotonic_seconds(); }

void QtMainExecutor::post(Work work) { postAfter(0.0, nullptr, std::move(work)); }

void QtMainExecutor::postAfter(double seconds, const void* owner, Work work) {
  const double due = now() + std::max(0.0, seconds);
  {
    std::lock_guard lock(mutex_);
    calls_.add(due, owner, std::move(work));
  }
  schedule(due);
}

void QtMainExecutor::cancel(const void* owner) {
  // A timer left armed for a cancelled call finds nothing due and re-arms.
  std::lock_guard lock(mutex_);
  calls_.cancel(owner);
}

void QtMainExecutor::schedule(double due) {
  const bool onMainThread = QThread::currentThread() == thread();
  {
    std::lock_guard lock(mutex_);
    if (armedFor_ && *armedFor_ <= due) return;
    if (!onMainThread) {
      if (rearmQueued_) return;
      rearmQueued_ = true;
    }
  }
  // Only the timer's own thread may start it; other threads ask it to.
  if (onMainThread) {
    rearm();
  } else {
    QMetaObject::invokeMethod(this, [this] { rearm(); }, Qt::QueuedConnection);
  }
}

void QtMainExecutor::rearm() {
  std::optional<double> next;
  {
    std::lock_guard lock(mutex_);
    rearmQueued_ = false;
    next = calls_.nextDue();
    armedFor_ = next;
  }
  if (!next) {
    timer_->stop();
    return;
  }
  const double waitMs = std::ceil((*next - now()) * 1000.0);
  timer_->start(static_cast<int>(std::clamp(waitMs, 0.0, static_cast<double>(INT_MAX))));
}

void QtMainExecutor::runDue() {
  // Calls posted while this batch runs wait for the next turn of the event loop.
  const double batchEnd = now();
  for (;;) {
    std::optional<Work> work;
    {
      std::lock_guard lock(mutex_);
      armedFor_.reset();
      work = calls_.takeDue(batchEnd);
    }
    if (!work) break;
    // Armed before the call runs, so an event loop the call opens runs what follows.
    rearm();
    (*work)();
  }
  rearm();
}

}  // namespace pq::kit
