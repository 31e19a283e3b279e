/*
 * Runs posted calls one at a time on the thread inside run(), in due order. Posting and stopping
 * wake the loop, which then looks afresh at what is due.
 */
#include "pqplatform/run_loop_executor.h"

#include <algorithm>
#include <chrono>

#include "pqplatform/reference_time.h"
#include "pqplatform/timed_calls.h"

namespace pq {

RunLoopExecutor::RunLoopExecutor() : calls_(std::make_unique<TimedCalls>()) {}
RunLoopExecutor::~RunLoopExecutor() = default;

void RunLoopExecutor::post(Work work) { postAfter(0.0, nullptr, std::move(work)); }

void RunLoopExecutor::postAfter(double seconds, const void* owner, Work work) {
  {
    std::lock_guard lock(mutex_);
    // A negative delay counts as 0, so it does not put a call ahead of earlier ones already due.
    calls_->add(monotonic_seconds() + std::max(0.0, seconds), owner, std::move(work));
  }
  wake_.notify_all();
}

void RunLoopExecutor::cancel(const void* owner) {
  std::lock_guard lock(mutex_);
  calls_->cancel(owner);
}

void RunLoopExecutor::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  wake_.notify_all();
}

void RunLoopExecutor::run() {
  std::unique_lock lock(mutex_);
  // Lets run() be used again after a stop(); a stop counts once run() has begun.
  stopped_ = false;
  while (!stopped_) {
    if (auto work = calls_->takeDue(monotonic_seconds())) {
      // The call runs unlocked, because it may post, cancel or stop, and each of these takes the
      // mutex.
      lock.unlock();
      (*work)();
      lock.lock();
      continue;
    }
    if (auto due = calls_->nextDue()) {
      const double wait = *due - monotonic_seconds();
      wake_.wait_for(lock, std::chrono::duration<double>(std::max(0.0, wait)));
    } else {
      wake_.wait(lock);
    }
  }
}

}  // namespace pq
