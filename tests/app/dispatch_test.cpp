/*
 * Tries the serial queue, the global queue, groups and semaphores with real threads and real time.
 * Work reports through atomics or through data that one queue owns, and each test waits for that
 * work before it reads the outcome. The 30-second waits are upper bounds that only a failing run
 * uses up.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "pqplatform/dispatch_group.h"
#include "pqplatform/dispatch_queue.h"
#include "pqplatform/dispatch_semaphore.h"

namespace {

TEST(SerialQueue, RunsWorkInSubmissionOrderOnItsOwnThread) {
  pq::SerialQueue queue("test.serial");
  std::vector<int> order;  // touched only on the queue
  std::atomic<bool> offCaller{true};
  const auto caller = std::this_thread::get_id();
  for (int i = 0; i < 2000; ++i)
    queue.async([&, i] {
      if (std::this_thread::get_id() == caller || !queue.isCurrent()) offCaller = false;
      order.push_back(i);
    });
  // An empty item that has to wait its turn behind the 2000 others. Once it returns they have all
  // run, and the vector can be read here without a lock.
  queue.sync([] {});
  ASSERT_EQ(order.size(), 2000u);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(order[static_cast<size_t>(i)], i);
  EXPECT_TRUE(offCaller);
  EXPECT_FALSE(queue.isCurrent());
}

TEST(SerialQueue, DestructionRunsWhatIsStillQueued) {
  std::atomic<int> ran{0};
  {
    pq::SerialQueue queue("test.drain");
    // The queue is destroyed at the closing brace, possibly with items still waiting. The counter
    // is declared outside so that it outlives them.
    for (int i = 0; i < 100; ++i) queue.async([&] { ++ran; });
  }
  EXPECT_EQ(ran.load(), 100);
}

TEST(DispatchGroup, WaitReturnsOnceAllWorkHasLeft) {
  pq::DispatchGroup group;
  std::atomic<int> done{0};
  for (int i = 0; i < 200; ++i)
    group.async(pq::GlobalQueue::defaultPriority(), [&] {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
      ++done;
    });
  group.wait();
  EXPECT_EQ(done.load(), 200);
}

TEST(DispatchGroup, TimedWaitFailsWhileWorkIsInFlight) {
  pq::DispatchGroup group;
  pq::DispatchSemaphore release(0);
  // Keeps one item in flight until the signal below, so the short wait has to run out.
  group.async(pq::GlobalQueue::defaultPriority(), [&] { release.wait(); });
  EXPECT_FALSE(group.waitFor(0.05));
  release.signal();
  EXPECT_TRUE(group.waitFor(30.0));
  // An empty group never blocks.
  pq::DispatchGroup empty;
  EXPECT_TRUE(empty.waitFor(0.0));
}

// Work admitted through a semaphore of n never runs more than n at a time.
TEST(DispatchSemaphore, AdmitsAtMostItsValueAtOnce) {
  for (int64_t slots : {1, 2}) {
    pq::DispatchSemaphore admission(slots);
    pq::DispatchGroup group;
    std::atomic<int> running{0}, most{0}, done{0};
    for (int i = 0; i < 24; ++i) {
      // A unit is taken here, before the work is handed over, and given back by the work itself,
      // so no more items than slots are ever between the two.
      admission.wait();
      group.async(pq::GlobalQueue::defaultPriority(), [&] {
        const int now = ++running;
        int seen = most.load();
        // Raises the maximum without a lock. A failed exchange loads the current value into seen,
        // so the loop ends as soon as another thread has stored one at least as high.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Has to come before the signal; otherwise the next item could start while this one still
        // counts, and one slot would show 2 running.
        --running;
        ++done;
        admission.signal();
      });
    }
    group.wait();
    EXPECT_EQ(done.load(), 24);
    EXPECT_LE(most.load(), slots);
    EXPECT_GE(most.load(), 1);
  }
}

TEST(DispatchSemaphore, TimedWaitFailsWithoutAUnitAndTakesOneWhenSignalled) {
  pq::DispatchSemaphore semaphore(0);
  EXPECT_FALSE(semaphore.waitFor(0.02));
  semaphore.signal();
  EXPECT_TRUE(semaphore.waitFor(0.0));
  // The unit was used up by the wait before, so a semaphore signalled once lets only one waiter
  // through.
  EXPECT_FALSE(semaphore.waitFor(0.0));
}

TEST(GlobalQueue, RunsWorkOnSeveralThreads) {
  auto& queue = pq::GlobalQueue::defaultPriority();
  ASSERT_GE(queue.workerCount(), 2u);
  // Two items that each wait for the other can only finish when run side by side.
  pq::DispatchSemaphore a(0), b(0);
  pq::DispatchGroup group;
  std::atomic<bool> bothRan{true};
  group.async(queue, [&] {
    a.signal();
    if (!b.waitFor(30.0)) bothRan = false;
  });
  group.async(queue, [&] {
    b.signal();
    if (!a.waitFor(30.0)) bothRan = false;
  });
  group.wait();
  EXPECT_TRUE(bothRan);
}

}  // namespace
