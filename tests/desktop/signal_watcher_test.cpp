/*
 * Sends real signals to the test process and checks that the watcher counts each one but asks for
 * a single quit, run on the main executor. The signals must be blocked before other threads start,
 * as otherwise one could end the process instead of waiting for the watcher.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "pqdesktop/PQSignalWatcher.h"
#include "pqplatform/virtual_clock_executor.h"

namespace {

// As in the program: blocked before gtest or anything else starts a thread.
const bool blocked = (PQSignalWatcher::blockQuitSignals(), true);

// Polls because the count changes on another thread. The limit turns a lost signal into a failure
// instead of a hang.
bool wait_for(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class SignalWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override { pq::set_main_executor(executor_); }
  void TearDown() override { pq::set_main_executor(nullptr); }
  // Work posted here runs when the test says so, which lets it see the quit waiting before it
  // happens.
  std::shared_ptr<pq::VirtualClockExecutor> executor_ = std::make_shared<pq::VirtualClockExecutor>();
};

TEST_F(SignalWatcherTest, TheFirstSignalQuitsInOrderOnTheMainExecutorAndLaterOnesChangeNothing) {
  ASSERT_TRUE(blocked);
  for (const int first : {SIGINT, SIGTERM, SIGHUP}) {
    int quits = 0;
    std::thread::id ranOn;
    // A new watcher for each first signal, so its count starts from zero again.
    PQSignalWatcher watcher([&] {
      ++quits;
      ranOn = std::this_thread::get_id();
    });
    ASSERT_EQ(kill(getpid(), first), 0);
    ASSERT_TRUE(wait_for([&] { return watcher.receivedCount() == 1; })) << first;
    EXPECT_TRUE(watcher.quitRequested());
    EXPECT_EQ(quits, 0);  // handed over, not run on the watcher's thread
    executor_->runPending();
    EXPECT_EQ(quits, 1) << first;
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    // Each one taken before the next is sent, since pending signals of one kind merge.
    int taken = 1;
    for (const int later : {SIGTERM, SIGINT, SIGHUP, SIGTERM}) {
      ASSERT_EQ(kill(getpid(), later), 0);
      ++taken;
      ASSERT_TRUE(wait_for([&] { return watcher.receivedCount() == taken; })) << later;
    }
    EXPECT_FALSE(executor_->hasPending()) << first;
    // Five seconds of virtual time would also bring out a quit that had been posted with a delay.
    executor_->advance(5.0);
    EXPECT_EQ(quits, 1) << first;
  }
}

}  // namespace
