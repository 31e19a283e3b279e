/*
 * Runs posted work on a simulated clock that moves only in advance, on the thread calling it. One
 * mutex guards the clock and the queue.
 */
#include "pqplatform/virtual_clock_executor.h"

#include <algorithm>

#include "pqplatform/timed_calls.h"

namespace pq {

VirtualClockExecutor::VirtualClockExecutor() : calls_(std::make_unique<TimedCalls>()) {}
VirtualClockExecutor::~VirtualClockExecutor() = default;

void VirtualClockExecutor::post(Work work) { postAfter(0.0, nullptr, std::move(work)); }

void VirtualClockExecutor::postAfter(double seconds, const void* owner, Work work) {
  std::lock_guard lock(mutex_);
  calls_->add(now_ + std::max(0.0, seconds), owner, std::move(work));
}

void VirtualClockExecutor::cancel(const void* owner) {
  std::lock_guard lock(mutex_);
  calls_->cancel(owner);
}

double VirtualClockExecutor::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

bool VirtualClockExecutor::hasPending() const {
  std::lock_guard lock(mutex_);
  return !calls_->empty();
}

void VirtualClockExecutor::advance(double seconds) {
  std::unique_lock lock(mutex_);
  const double target = now_ + std::max(0.0, seconds);
  for (;;) {
    auto due = calls_->nextDue();
    if (!due || *due > target) break;
    // The clock stops at each due time, so from 0, advance(5) running work due at 2 that posts 1
    // second ahead also runs that at 3.
    now_ = std::max(now_, *due);
    auto work = calls_->takeDue(now_);
    // Unlocked because the work may call post, cancel or now, which lock this mutex.
    lock.unlock();
    (*work)();
    lock.lock();
  }
  now_ = target;
}

}  // namespace pq
