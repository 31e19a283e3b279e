#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "pqplatform/dispatch_queue.h"

namespace pq {

// Counts work in flight; wait() returns once every enter() has had its leave().
// Copies share one count, so work handed to a queue may keep it alive.
class DispatchGroup {
 public:
  DispatchGroup();

  void enter();
  void leave();
  void wait() const;
  // False when the count did not reach zero within the time.
  bool waitFor(double seconds) const;

  template <class Queue>
  void async(Queue& queue, Work work) {
    enter();
    queue.async([group = *this, work = std::move(work)]() mutable {
      work();
      group.leave();
    });
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable idle;
    int64_t count = 0;
  };
  std::shared_ptr<State> state_;
};

}  // namespace pq
