#pragma once

#include <memory>
#include <mutex>

#include "pqplatform/main_executor.h"

namespace pq {

class TimedCalls;

// A main executor for tests: time stands still until advance() moves it, and
// calls run on the thread that advances, each at its own due time.
class VirtualClockExecutor final : public MainExecutor {
 public:
  VirtualClockExecutor();
  ~VirtualClockExecutor() override;

  void post(Work work) override;
  void postAfter(double seconds, const void* owner, Work work) override;
  void cancel(const void* owner) override;

  double now() const;
  // Runs every call due up to now + seconds, including calls they post meanwhile.
  void advance(double seconds);
  // Runs the calls already due at the current time.
  void runPending() { advance(0.0); }
  bool hasPending() const;

 private:
  mutable std::mutex mutex_;
  std::unique_ptr<TimedCalls> calls_;
  double now_ = 0.0;
};

}  // namespace pq
