#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pqplatform/error_report.h"
#include "pqplatform/main_executor.h"
#include "pqplatform/notification_center.h"
#include "pqplatform/virtual_clock_executor.h"
#include "pqservices/PQSimpleReachabilityNotifier.h"
#include "pqservices/http_client.h"
#include "services_test_support.h"

namespace {

class ReachabilityTest : public ServicesTest {
 protected:
  std::optional<bool> ask(PQSimpleReachabilityNotifier& notifier) {
    std::optional<bool> answer;
    notifier.hasConnection([&](bool reachable) { answer = reachable; });
    EXPECT_FALSE(answer) << "answered inside hasConnection";
    EXPECT_TRUE(runUntil([&] { return answer.has_value(); }));
    return answer;
  }
};

TEST_F(ReachabilityTest, ALoopbackListenerIsReachableAndAClosedPortIsNot) {
  LoopbackListener open;
  LoopbackListener closed;
  closed.close();
  const auto reachable = PQSimpleReachabilityNotifier::create(open.host());
  const auto unreachable = PQSimpleReachabilityNotifier::create(closed.host());
  ASSERT_TRUE(reachable && unreachable);
  EXPECT_EQ(ask(*reachable), true);
  EXPECT_EQ(ask(*unreachable), false);
}

TEST(Reachability, EmptyOrRefusedHostsGiveNoNotifier) {
  for (const char* host : {"", "https://www.example.org", "user@www.example.org", "www.example.org/x", "a b",
                           "www.example.org:0", "::1"})
    EXPECT_EQ(PQSimpleReachabilityNotifier::create(host), nullptr) << host;
  const auto made = PQSimpleReachabilityNotifier::create("[::1]:8443");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->host().port, 8443);
}

TEST(Reachability, WithoutAMainExecutorAnswersAreDroppedAndTheDropsReported) {
  pq::set_main_executor(nullptr);
  std::vector<std::string> reports;
  pq::set_error_sink([&](const std::string& message) { reports.push_back(message); });
  std::atomic<int> probes{0};
  bool answered = false;
  {
    const auto notifier = PQSimpleReachabilityNotifier::create("127.0.0.1:9", [&](const PQServiceHost&, double) {
      ++probes;
      return true;
    });
    notifier->hasConnection([&](bool) { answered = true; });
  }  // waits for a probe under way
  {
    pq::HttpClient client;
    pq::HttpRequest refused;
    refused.url = "not a url";
    client.start(refused, [&](const pq::HttpResponse&) { answered = true; });
  }
  pq::set_error_sink(nullptr);
  EXPECT_EQ(probes, 0);
  EXPECT_FALSE(answered);
  EXPECT_EQ(reports, (std::vector<std::string>{"no main executor: a reachability answer dropped",
                                               "no main executor: the completion of a network request dropped"}));
}

// A probe answering from a switch, counting its calls; it may be held until released.
struct FakeProbe {
  std::atomic<bool> reachable{true};
  std::atomic<int> calls{0};
  std::atomic<bool> hold{false};
  std::promise<void> release;
  std::shared_future<void> released{release.get_future().share()};

  PQSimpleReachabilityNotifier::Probe probe() {
    return [this](const PQServiceHost&, double) {
      ++calls;
      if (hold) released.wait();
      return reachable.load();
    };
  }
};

class ReachabilityClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pq::set_main_executor(clock_);
    pq::NotificationCenter::defaultCenter().addObserver(
        PQSimpleReachabilityNotifier::kReachabilityChangedNotification, this, [this](const void* object) {
          EXPECT_EQ(object, notifier_.get());
          ++changes_;
        });
    notifier_ = PQSimpleReachabilityNotifier::create("127.0.0.1:9", fake_.probe());
  }
  void TearDown() override {
    pq::NotificationCenter::defaultCenter().removeObserver(this);
    fake_.hold = false;
    if (!released_) fake_.release.set_value();
    notifier_.reset();
    pq::set_main_executor(nullptr);
  }

  // Runs what is due until the condition holds; the probe itself answers on its own thread.
  bool settle(const std::function<bool()>& done, int limit_ms = 5000) {
    for (int i = 0; i < limit_ms; ++i) {
      clock_->runPending();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  std::shared_ptr<pq::VirtualClockExecutor> clock_ = std::make_shared<pq::VirtualClockExecutor>();
  FakeProbe fake_;
  bool released_ = false;
  std::shared_ptr<PQSimpleReachabilityNotifier> notifier_;
  int changes_ = 0;
};

TEST_F(ReachabilityClockTest, AHangingProbeAnswersFalseAtFiveSecondsAndItsLateAnswerIsDropped) {
  fake_.hold = true;
  int answers = 0;
  std::optional<bool> answer;
  notifier_->hasConnection([&](bool reachable) {
    ++answers;
    answer = reachable;
  });
  ASSERT_TRUE(settle([&] { return fake_.calls == 1; }));
  clock_->advance(4.9);
  EXPECT_FALSE(answer);
  clock_->advance(0.1);
  EXPECT_EQ(answer, false);
  fake_.release.set_value();
  released_ = true;
  settle([] { return false; }, 50);
  EXPECT_EQ(answers, 1);
}

TEST_F(ReachabilityClockTest, NotificationsProbeEveryThirtySecondsAndPostOnChange) {
  notifier_->startNotifications();
  notifier_->startNotifications();
  EXPECT_TRUE(notifier_->isNotifying());
  ASSERT_TRUE(settle([&] { return notifier_->lastKnownReachability().has_value(); }));
  EXPECT_EQ(fake_.calls, 1);
  EXPECT_EQ(changes_, 0);  // the first answer only sets the known state

  clock_->advance(29.0);
  EXPECT_EQ(fake_.calls, 1);
  fake_.reachable = false;
  clock_->advance(1.0);
  ASSERT_TRUE(settle([&] { return notifier_->lastKnownReachability() == false; }));
  EXPECT_EQ(fake_.calls, 2);  // started twice, scheduled once
  EXPECT_EQ(changes_, 1);

  clock_->advance(30.0);
  ASSERT_TRUE(settle([&] { return fake_.calls == 3; }));
  settle([] { return false; }, 50);
  EXPECT_EQ(changes_, 1);  // unchanged: nothing posted

  notifier_->stopNotifications();
  EXPECT_FALSE(notifier_->isNotifying());
  fake_.reachable = true;
  clock_->advance(120.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  clock_->runPending();
  EXPECT_EQ(fake_.calls, 3);
  EXPECT_EQ(changes_, 1);
  notifier_->stopNotifications();  // a second stop does nothing
}

}  // namespace
