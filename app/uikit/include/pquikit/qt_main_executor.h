#pragma once

#include <QObject>
#include <mutex>
#include <optional>

#include "pqplatform/main_executor.h"
#include "pqplatform/timed_calls.h"

class QTimer;

namespace pq::kit {

// The program's main executor on Qt's event loop. Made on the main thread after the
// QApplication; posting is safe from any thread. One precise single-shot timer waits
// for the next due call; calls run one at a time with the lock released, in whatever
// event loop is turning, nested ones included, so a call that opens a modal session
// holds back none of the calls behind it: they run inside that session.
class QtMainExecutor final : public QObject, public MainExecutor {
 public:
  QtMainExecutor();
  ~QtMainExecutor() override;

  void post(Work work) override;
  void postAfter(double seconds, const void* owner, Work work) override;
  void cancel(const void* owner) override;

  // The executor's clock (monotonic seconds), for an animation clock beside it.
  static double now();

 private:
  void schedule(double due);
  void rearm();
  void runDue();

  std::mutex mutex_;
  TimedCalls calls_;
  // What the timer waits for, and whether a re-arm is already on its way from
  // another thread; both under the lock.
  std::optional<double> armedFor_;
  bool rearmQueued_ = false;
  QTimer* timer_;
};

}  // namespace pq::kit
