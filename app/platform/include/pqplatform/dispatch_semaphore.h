#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace pq {

// A counting semaphore: wait() takes one unit, blocking while none is left.
class DispatchSemaphore {
 public:
  explicit DispatchSemaphore(int64_t value);

  void wait();
  // False when no unit became free within the time.
  bool waitFor(double seconds);
  void signal();

 private:
  std::mutex mutex_;
  std::condition_variable available_;
  int64_t value_;
};

}  // namespace pq
