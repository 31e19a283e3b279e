/*
 * Checks both executors: one whose clock moves only when the test advances it, and one that runs a
 * real loop until it is stopped. The tests log calls as they run and compare the order, which
 * covers due times, cancelling by owner and posting from inside a call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pqplatform/run_loop_executor.h"
#include "pqplatform/virtual_clock_executor.h"

namespace {

TEST(VirtualClockExecutor, RunsCallsAtTheirTimesAndCancelsPerOwner) {
  pq::VirtualClockExecutor executor;
  std::vector<std::string> log;
  int ownerA = 0, ownerB = 0;
  // The time is read when the call runs, not when it is posted, so the log shows the clock each
  // call saw.
  auto note = [&](std::string name) {
    return [&log, &executor, name] { log.push_back(name + "@" + std::to_string(executor.now())); };
  };
  executor.postAfter(1.0, &ownerA, note("a1"));
  executor.postAfter(2.0, &ownerB, note("b2"));
  executor.postAfter(3.0, &ownerA, note("a3"));
  executor.postAfter(2.0, &ownerB, note("b2bis"));  // equal times: posting order
  executor.post(note("now"));

  executor.runPending();
  EXPECT_EQ(log, (std::vector<std::string>{"now@0.000000"}));

  // The call due at 1.0 sees 1.0 on the clock, and only afterwards does the clock move on to 1.5.
  executor.advance(1.5);
  EXPECT_EQ(log.back(), "a1@1.000000");
  EXPECT_DOUBLE_EQ(executor.now(), 1.5);

  executor.cancel(&ownerA);  // takes a3, leaves b's calls
  // Moves from 1.5 to 11.5, well past the 3.0 at which a3 would have run had it not been
  // cancelled.
  executor.advance(10.0);
  EXPECT_EQ(log, (std::vector<std::string>{"now@0.000000", "a1@1.000000", "b2@2.000000", "b2bis@2.000000"}));
  EXPECT_FALSE(executor.hasPending());
}

TEST(VirtualClockExecutor, CallsPostedWhileAdvancingRunWhenTheyFallInside) {
  pq::VirtualClockExecutor executor;
  std::vector<double> times;
  int owner = 0;
  std::function<void()> tick = [&] {
    times.push_back(executor.now());
    // Each tick posts the next. The one at 1.0 still runs, and the fifth, due at 1.25, stays
    // pending until it is cancelled. The bound of 10 ends the chain if time does not.
    if (times.size() < 10) executor.postAfter(0.25, &owner, tick);
  };
  executor.postAfter(0.25, &owner, tick);
  executor.advance(1.0);
  EXPECT_EQ(times, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
  executor.cancel(&owner);
  executor.advance(5.0);
  EXPECT_EQ(times.size(), 4u);
}

TEST(RunLoopExecutor, RunsPostedCallsInOrderUntilStopped) {
  auto executor = std::make_shared<pq::RunLoopExecutor>();
  std::vector<int> order;
  int owner = 0;
  executor->postAfter(0.02, &owner, [&] { order.push_back(99); });  // cancelled below
  // Due after the cancelled call at 0.02, so a cancel without effect would put 99 in the list
  // before the loop stops.
  executor->postAfter(0.05, nullptr, [&] {
    order.push_back(3);
    executor->stop();
  });
  executor->post([&] { order.push_back(1); });
  std::thread poster([&] { executor->post([&] { order.push_back(2); }); });
  // Joining before run makes sure that 2 is posted after 1 and that the loop finds both waiting.
  poster.join();
  executor->cancel(&owner);
  executor->run();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(MainExecutor, TheProcessWideExecutorIsWhatWasInstalled) {
  EXPECT_EQ(pq::main_executor(), nullptr);
  auto executor = std::make_shared<pq::VirtualClockExecutor>();
  pq::set_main_executor(executor);
  bool ran = false;
  pq::main_executor()->post([&] { ran = true; });
  executor->runPending();
  EXPECT_TRUE(ran);
  // The executor is shared by the whole process, so it is taken out again for the tests that
  // follow.
  pq::set_main_executor(nullptr);
}

}  // namespace
