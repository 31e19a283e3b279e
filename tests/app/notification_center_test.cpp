/*
 * Checks how pq::NotificationCenter delivers posts: to the observers of that name, in the order
 * they registered, directly on the posting thread. Observers are registered under an owner
 * address, and removing an owner drops its registrations. The tests use the addresses of local
 * ints as owners and collect the calls in a list.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "pqplatform/notification_center.h"

namespace {

TEST(NotificationCenter, PostsReachObserversOfTheNameInRegistrationOrder) {
  pq::NotificationCenter center;
  std::vector<std::string> calls;
  int first = 0, second = 0, other = 0;
  const int object = 0;
  // "second" registers before "first", so the expected order can come only from registration.
  center.addObserver("ready", &second, [&](const void* posted) {
    calls.push_back(posted == &object ? "second(object)" : "second");
  });
  center.addObserver("ready", &first, [&](const void*) { calls.push_back("first"); });
  center.addObserver("changed", &other, [&](const void*) { calls.push_back("other"); });
  center.addObserver("changed", &first, [&](const void*) { calls.push_back("first on changed"); });

  center.post("ready", &object);
  EXPECT_EQ(calls, (std::vector<std::string>{"second(object)", "first"}));

  calls.clear();
  center.removeObserver(&first);  // every registration of the owner
  center.post("ready", nullptr);
  center.post("changed", nullptr);
  center.post("unknown", nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "other"}));
}

TEST(NotificationCenter, AnObserverRemovedDuringAPostIsNotCalledAfter) {
  pq::NotificationCenter center;
  std::vector<std::string> calls;
  int a = 0, b = 0, c = 0;
  center.addObserver("n", &a, [&](const void*) {
    calls.push_back("a");
    center.removeObserver(&b);
    center.addObserver("n", &c, [&](const void*) { calls.push_back("c"); });  // from the next post on
  });
  center.addObserver("n", &b, [&](const void*) { calls.push_back("b"); });
  center.post("n", nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
  // Without this, the next post would run "a" again and register "c" once more.
  center.removeObserver(&a);
  center.post("n", nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
}

TEST(NotificationCenter, DeliveryIsOnThePostingThread) {
  auto& center = pq::NotificationCenter::defaultCenter();
  EXPECT_EQ(&center, &pq::NotificationCenter::defaultCenter());
  int owner = 0;
  std::thread::id seen;
  // The default center outlives this test, while the callback refers to its locals, so the owner
  // must be removed before the test returns.
  center.addObserver("threaded", &owner, [&](const void*) { seen = std::this_thread::get_id(); });
  std::thread poster([&] { center.post("threaded", nullptr); });
  // Read before join, because a joined thread object no longer has the id.
  const auto posterId = poster.get_id();
  poster.join();
  center.removeObserver(&owner);
  EXPECT_EQ(seen, posterId);
}

}  // namespace
