#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "pqplatform/main_executor.h"

namespace pq {

class TimedCalls;

// The main executor of a command-line program: run() works through the calls
// on the calling thread, sleeping until the next one is due, until stop().
class RunLoopExecutor final : public MainExecutor {
 public:
  RunLoopExecutor();
  ~RunLoopExecutor() override;

  void post(Work work) override;
  void postAfter(double seconds, const void* owner, Work work) override;
  void cancel(const void* owner) override;

  void run();
  // Safe from any thread and from inside a call; run() returns after the current call.
  void stop();

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::unique_ptr<TimedCalls> calls_;
  bool stopped_ = false;
};

}  // namespace pq
