/*
 * A counting semaphore: waiting takes one unit and blocks while there is none, signalling gives
 * one back and wakes one waiter.
 */
#include "pqplatform/dispatch_semaphore.h"

#include <chrono>

namespace pq {

DispatchSemaphore::DispatchSemaphore(int64_t value) : value_(value) {}

void DispatchSemaphore::wait() {
  std::unique_lock lock(mutex_);
  available_.wait(lock, [this] { return value_ > 0; });
  --value_;
}

bool DispatchSemaphore::waitFor(double seconds) {
  std::unique_lock lock(mutex_);
  // A timeout leaves the value alone; only a true result has taken a unit.
  if (!available_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return value_ > 0; }))
    return false;
  --value_;
  return true;
}

void DispatchSemaphore::signal() {
  {
    std::lock_guard lock(mutex_);
    ++value_;
  }
  available_.notify_one();
}

}  // namespace pq
