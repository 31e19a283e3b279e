/*
 * Checks the order, thread and cancelling of calls queued on the Qt main-thread executor. Queued
 * calls run only while an event loop turns, so each test posts first and then spins the loop with
 * qWaitFor until the expected number of calls has been recorded.
 */
#include "pquikit/qt_main_executor.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTest>
#include <QThread>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using pq::kit::QtMainExecutor;

TEST(QtMainExecutor, RunsCallsByDueTimeThenPostingOrderAndCancelsPerOwner) {
  QtMainExecutor executor;
  std::vector<std::string> order;
  int owner = 0;
  executor.postAfter(0.06, nullptr, [&] { order.push_back("late"); });
  executor.postAfter(0.02, nullptr, [&] { order.push_back("soon-1"); });
  executor.postAfter(0.02, &owner, [&] { order.push_back("cancelled"); });
  executor.postAfter(0.02, nullptr, [&] { order.push_back("soon-2"); });
  executor.post([&] { order.push_back("now"); });
  // Cancelling takes out the calls posted with this owner and leaves those with a null owner: five
  // were posted, four run.
  executor.cancel(&owner);
  // Nothing runs before the event loop turns.
  EXPECT_TRUE(order.empty());

  ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 4; }, 5000));
  EXPECT_EQ(order, (std::vector<std::string>{"now", "soon-1", "soon-2", "late"}));
}

TEST(QtMainExecutor, CallsPostedFromAWorkerRunOnTheMainThreadInOrderAndWithoutWaitingForALaterTimer) {
  QtMainExecutor executor;
  bool farCallRan = false;
  // The timer waits for this one; the worker's calls must re-arm it.
  executor.postAfter(60.0, nullptr, [&] { farCallRan = true; });
  std::vector<int> seen;
  std::atomic<bool> offMainThread{false};
  QThread* mainThread = QThread::currentThread();
  std::thread worker([&] {
    for (int i = 0; i < 200; ++i) {
      // i is copied because the worker's loop moves on before the call runs; the rest is captured
      // by reference and outlives the wait below.
      executor.post([&, i] {
        if (QThread::currentThread() != mainThread) offMainThread = true;
        seen.push_back(i);
      });
    }
  });
  // The main thread is blocked here, so all 200 calls are queued before the first one runs. seen
  // needs no lock, being touched on the main thread only.
  worker.join();
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 200; }, 5000));
  for (int i = 0; i < 200; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
  EXPECT_FALSE(offMainThread);
  EXPECT_FALSE(farCallRan);
}

TEST(QtMainExecutor, ACallThatRunsANestedEventLoopHoldsBackNoLaterCall) {
  QtMainExecutor executor;
  std::vector<std::string> order;
  QEventLoop* nested = nullptr;
  executor.post([&] {
    order.push_back("outer begins");
    QEventLoop loop;
    // The loop lives on the stack of the outer call, so the pointer is good only until that call
    // returns. The 0.02 s call uses it in time, as it runs inside loop.exec().
    nested = &loop;
    loop.exec();
    order.push_back("outer ends");
  });
  executor.postAfter(0.01, nullptr, [&] { order.push_back("inside"); });
  executor.postAfter(0.02, nullptr, [&] {
    order.push_back("ends the loop");
    nested->exit();
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 4; }, 5000));
  EXPECT_EQ(order, (std::vector<std::string>{"outer begins", "inside", "ends the loop", "outer ends"}));
}

}  // namespace
