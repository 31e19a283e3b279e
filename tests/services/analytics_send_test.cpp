// Analytics hits as the collector sees them: when they go, how often, and what
// an event says afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics_test_support.h"
#include "pqcore/PQUtilities.h"
#include "pqplatform/dispatch_queue.h"
#include "pqplatform/user_defaults.h"
#include "pqservices/PQServiceEndpoints.h"
#include "services_test_support.h"
#include "tls_test_server.h"

namespace {

// Runs a sender against a local TLS server that stands for both the collector and the web host.
// The sender asks whether the web host can be reached and posts to the collector, so tests can
// break one and leave the other working.
class AnalyticsSendTest : public ServicesTest {
 protected:
  // The route is added before the server starts. Its handler reads answer_ at each request, so a
  // test can change the status between events.
  void SetUp() override {
    ServicesTest::SetUp();
    server_.http().Post("/collect", [this](const httplib::Request&, httplib::Response& response) {
      response.status = answer_.load();
      response.set_content("GIF89a", "image/gif");
    });
    server_.start();
    server_.trust();
    defaults()->setString(PQServiceEndpoints::kAnalyticsHostKey, server_.host());
    defaults()->setString(kPQWebHostKey, server_.host());
  }

  static std::shared_ptr<pq::UserDefaults> defaults() { return pq::UserDefaults::standard(); }
  std::shared_ptr<PQAnalyticsSender> sender() { return PQAnalyticsSender::create(system_.environment()); }

  // Returns once every reachability answer the sender asked for before has arrived.
  void settle(PQAnalyticsSender& sender) {
    bool answered = false;
    // Goes through the sender's own notifier, so this question queues behind the ones the sender
    // has already asked.
    sender.reachabilityNotifier()->hasConnection([&](bool) { answered = true; });
    ASSERT_TRUE(runUntil([&] { return answered; }));
  }

  // Waits until the event's request has ended and the collector has seen that many hits.
  void runUntilSent(const PQAnalyticsEvent& event, size_t hits) {
    // Status is compared by order, so a status past finished ends the wait as well; callers check
    // which one it was. More hits than asked for also pass here, so an exact count needs its own
    // check.
    EXPECT_TRUE(runUntil([&] { return event.status() >= PQAnalyticsEvent::kStatusFinished && hitCount() >= hits; }));
  }

  // Counts from the start of the test, not per event: a second event waits for a total of 2.
  size_t hitCount() const { return server_.requests().size(); }

  // Posts the event and waits for the reachability answer; the event must still be new.
  void postExpectingNoSend(PQAnalyticsSender& sender, const std::shared_ptr<const PQAnalyticsEvent>& event) {
    // A dropped event has no signal of its own to wait for, which is why the reachability answer
    // is awaited instead.
    sender.postEvent(event);
    settle(sender);
    EXPECT_EQ(event->status(), PQAnalyticsEvent::kStatusNew);
  }

  // Posts the event and waits for its hit, the first the collector sees.
  void postExpectingTheFirstHit(PQAnalyticsSender& sender, const std::shared_ptr<const PQAnalyticsEvent>& event) {
    sender.postEvent(event);
    runUntilSent(*event, 1);
    EXPECT_EQ(event->status(), PQAnalyticsEvent::kStatusFinished);
    // A count of exactly one also shows that earlier dropped postings of the event were not kept
    // and sent along with this one.
    EXPECT_EQ(hitCount(), 1u);
  }

  FakeSystem system_;
  TlsTestServer server_;
  // Atomic because the server's threads read it while the test thread writes it.
  std::atomic<int> answer_{200};
};

TEST_F(AnalyticsSendTest, AnEventGoesOutAsOnePostWithTheHitWhileTheOptInWasNeverWritten) {
  // A switch that was never written counts as permission, which the hit below proves.
  ASSERT_FALSE(defaults()->objectForKey(PQAnalytics::kAllowAnalyticsKey));
  // The path and file must be ready before sender(), which takes a copy of the path.
  system_.osReleasePath = root() + "/os-release";
  write_file(system_.osReleasePath, "ID=debian\nVERSION_ID=\"12\"\n");
  captureLog();
  const auto analytics = sender();
  const auto event = PQAnalyticsEvent::eventWithCategory("Application", "Startup", std::string("a b"));
  // Empty until the completion runs, so a completion that never came differs from one that
  // reported failure.
  std::optional<bool> finished;
  event->setCompletion([&](bool ok) { finished = ok; });
  analytics->postEvent(event);
  EXPECT_EQ(event->status(), PQAnalyticsEvent::kStatusNew) << "posting never sends on the spot";
  runUntilSent(*event, 1);

  EXPECT_EQ(event->status(), PQAnalyticsEvent::kStatusFinished);
  EXPECT_EQ(finished, true);
  const auto seen = server_.requests();
  ASSERT_EQ(seen.size(), 1u);
  // Composing again gives the text that was sent, because the fake clock stands still and the
  // client identifier is stored by now.
  const std::string payload = analytics->composePayload(*event).value_or("?");
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].path, "/collect");
  EXPECT_EQ(seen[0].body, payload);
  EXPECT_NE(payload.find("&el=a%20b&"), std::string::npos) << payload;
  EXPECT_EQ(seen[0].header("User-Agent"), "Mozilla/5.0 (X11; Linux x86_64; debian_12) Pressola/" PQ_EXPECTED_BUILD);
  EXPECT_EQ(seen[0].header("Content-Type"), "application/x-www-form-urlencoded");

  const auto lines = logLines();
  const std::vector<std::string> expected = {
      "================ sending analytics: Startup ===================",
      "url: " + server_.url("/collect"),
      "User-Agent: " + analytics->userAgentString(),
      "payload: " + payload,
  };
  // Looks for each line by itself; other log lines may stand between them, and their order is not
  // checked.
  for (const auto& line : expected) EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

// A dropped event keeps its new status, and that is what lets the same object be posted again.
TEST_F(AnalyticsSendTest, SwitchedOffNothingGoesAndTheDroppedEventGoesWhenPostedAgain) {
  const auto analytics = sender();
  const auto event = PQAnalyticsEvent::eventWithCategory("C", "Off");
  PQAnalytics::setAnalyticsEnabled(false);
  postExpectingNoSend(*analytics, event);

  PQAnalytics::setAnalyticsEnabled(true);
  postExpectingTheFirstHit(*analytics, event);
}

// The switch has to be read again when the answer arrives; a check made in postEvent alone would
// let this event through.
TEST_F(AnalyticsSendTest, SwitchedOffWhileTheReachabilityAnswerIsPendingNothingGoes) {
  const auto analytics = sender();
  const auto event = PQAnalyticsEvent::eventWithCategory("C", "Pending");
  analytics->postEvent(event);
  PQAnalytics::setAnalyticsEnabled(false);  // before the main executor ran the answer
  settle(*analytics);
  EXPECT_EQ(event->status(), PQAnalyticsEvent::kStatusNew);
  // Gives a request started by mistake time to reach the server before the count is read.
  runFor(0.2);
  EXPECT_EQ(hitCount(), 0u);
}

TEST_F(AnalyticsSendTest, AnUnreachableWebHostDropsTheEventUntilItCanBeReached) {
  // Opening and closing a listener yields a port on which nothing listens, so connections to it
  // are refused.
  LoopbackListener probe;
  const int port = probe.port();
  probe.close();
  defaults()->setString(kPQWebHostKey, "127.0.0.1:" + std::to_string(port));
  const auto analytics = sender();
  const auto event = PQAnalyticsEvent::eventWithCategory("C", "Unreachable");
  postExpectingNoSend(*analytics, event);

  // Listening on the same port is enough to make the web host reachable; the hit itself still goes
  // to server_. The sender is the same one, so it must ask anew at each posting.
  LoopbackListener reopened(port);
  ASSERT_EQ(reopened.port(), port);
  postExpectingTheFirstHit(*analytics, event);
}

// The event's status guards against repeats: the first answer moves it on from new, and later
// answers and calls find it changed.
TEST_F(AnalyticsSendTest, AnEventGoesOutOnceHoweverOftenItIsPosted) {
  const auto analytics = sender();
  const auto twice = PQAnalyticsEvent::eventWithCategory("C", "Twice");
  analytics->postEvent(twice);
  analytics->postEvent(twice);  // both answers come while it is still new
  runUntilSent(*twice, 1);

  analytics->postEvent(twice);  // already finished
  // Calls the sending step directly, which must respect the status just as postEvent does.
  analytics->sendHome(twice);
  // A later event's hit arrives after anything the first could still have sent.
  const auto later = PQAnalyticsEvent::eventWithCategory("C", "Later");
  analytics->postEvent(later);
  // The total of two is one hit for each event; a repeat of the first would make it three.
  runUntilSent(*later, 2);
  runFor(0.1);
  EXPECT_EQ(hitCount(), 2u);
  EXPECT_EQ(twice->status(), PQAnalyticsEvent::kStatusFinished);
}

// What counts is that an HTTP answer came, not its code: 500 finishes the event like 200, while a
// refused connection fails it.
TEST_F(AnalyticsSendTest, AnyHttpAnswerFinishesTheEventAndAFailedRequestFailsIt) {
  LoopbackListener closed;
  const std::string closedHost = closed.host();
  closed.close();
  struct Case {
    int answer;
    bool collectorClosed;
    int32_t status;
    bool completion;
  };
  // In the last case the 200 is never served, since the collector's port is closed. The web host
  // stays reachable, so the event gets as far as its request.
  const std::vector<Case> cases = {{200, false, PQAnalyticsEvent::kStatusFinished, true},
                                   {500, false, PQAnalyticsEvent::kStatusFinished, true},
                                   {200, true, PQAnalyticsEvent::kStatusFailed, false}};
  const auto analytics = sender();
  for (const auto& c : cases) {
    answer_ = c.answer;
    // The sender was made before the loop, so this works because the collector's host is looked up
    // for each event.
    defaults()->setString(PQServiceEndpoints::kAnalyticsHostKey, c.collectorClosed ? closedHost : server_.host());
    // Each case needs a new event, as one that has finished would not go again.
    const auto event = PQAnalyticsEvent::eventWithCategory("C", "Status");
    std::optional<bool> completion;
    event->setCompletion([&](bool ok) { completion = ok; });
    analytics->postEvent(event);
    // Waits for the completion rather than a hit, because a refused request leaves none at the
    // server.
    EXPECT_TRUE(runUntil([&] { return completion.has_value(); })) << c.answer;
    EXPECT_EQ(event->status(), c.status) << c.answer << c.collectorClosed;
    EXPECT_EQ(completion, c.completion) << c.answer << c.collectorClosed;
  }
}

TEST_F(AnalyticsSendTest, WithoutAClientIdentifierTheEventWaitsForALaterPosting) {
  system_.randomWorks = false;
  const auto analytics = sender();
  const auto event = PQAnalyticsEvent::eventWithCategory("C", "NoIdentifier");
  postExpectingNoSend(*analytics, event);
  // Shows that the sender got as far as asking for random bytes, so the missing identifier held
  // the event back and not the reachability answer.
  EXPECT_GE(system_.randomCalls, 1);
  EXPECT_FALSE(defaults()->objectForKey(PQAnalyticsSender::kClientIDKey));

  // The existing sender sees this change, because its random function reads system_ at each call.
  system_.randomWorks = true;
  analytics->postEvent(event);
  runUntilSent(*event, 1);
  ASSERT_EQ(hitCount(), 1u);
  EXPECT_NE(server_.requests()[0].body.find("&cid=0123abff009c&"), std::string::npos);
}

// Posting from another thread must work, with the rest of the sending left to the main executor
// that runUntilSent drives.
TEST_F(AnalyticsSendTest, AnEventPostedFromASerialQueueThroughTheSharedAnalyticsReachesTheCollector) {
  PQAnalytics::setSharedAnalytics(sender());
  const auto event = PQAnalyticsEvent::eventWithCategory("PhotoOptimization", "OptimizedPhotos");
  {
    pq::SerialQueue scanner("pq.test.scanner");
    // sync returns once the posting is done, and the queue is gone before the wait begins, so
    // sending cannot depend on the queue that posted.
    scanner.sync([&] { PQAnalytics::sharedAnalytics()->postEvent(event); });
  }
  runUntilSent(*event, 1);
  // The shared sender reads system_, which ends with this test, so it must not stay behind for the
  // next one.
  PQAnalytics::setSharedAnalytics(nullptr);
  EXPECT_EQ(event->status(), PQAnalyticsEvent::kStatusFinished);
  EXPECT_EQ(hitCount(), 1u);
}

}  // namespace
