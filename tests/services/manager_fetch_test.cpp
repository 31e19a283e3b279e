#include <gtest/gtest.h>

#include <mutex>
#include <chrono>
#include <string>
#include <thread>

#include "pqplatform/notification_center.h"
#include "pqplatform/user_defaults.h"
#include "pqservices/PQPullNotificationManager.h"
#include "pqservices/PQServiceEndpoints.h"
#include "services_test_support.h"
#include "tls_test_server.h"

namespace {

const std::string kFeedPath = "/app_notifications/notifications.xml";
const std::string kStagingFeedPath = "/app_notifications/staging_notifications.xml";

class ManagerFetchTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    pq::NotificationCenter::defaultCenter().addObserver(PQPullNotificationManager::kReadyNotification, this,
                                                        [this](const void* object) {
                                                          EXPECT_EQ(object, nullptr);
                                                          ++readyPosts_;
                                                        });
    for (const std::string& path : {kFeedPath, kStagingFeedPath})
      server_.http().Get(path, [this, path](const httplib::Request&, httplib::Response& response) {
        Answer answer;
        {
          std::lock_guard lock(mutex_);
          answer = answer_;
        }
        if (answer.path != path) {
          response.status = 404;
          return;
        }
        if (answer.delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(answer.delay_ms));
        response.status = answer.status;
        response.set_content(answer.body, "application/xml");
      });
    server_.start();
    server_.trust();
    pq::UserDefaults::standard()->setString(PQServiceEndpoints::kNotificationHostKey, server_.host());
  }
  void TearDown() override {
    pq::NotificationCenter::defaultCenter().removeObserver(this);
    ServicesTest::TearDown();
  }

  // What the server answers at the path; any other path gives 404.
  void serve(const std::string& path, int status, const std::string& body, int delay_ms = 0) {
    std::lock_guard lock(mutex_);
    answer_ = Answer{path, status, body, delay_ms};
  }

  // Makes the manager, which starts its fetch, and runs until the fetch ended.
  std::unique_ptr<PQPullNotificationManager> fetched() {
    auto manager = std::make_unique<PQPullNotificationManager>();
    EXPECT_TRUE(manager->isFetching());
    EXPECT_TRUE(runUntil([&] { return !manager->isFetching(); }));
    return manager;
  }

  std::string feedOf(const std::string& name) const {
    return "<pull-notifications><notification name=\"" + name + "\"><url value=\"" + server_.url("/" + name) +
           "\"/></notification></pull-notifications>";
  }

  struct Answer {
    std::string path;
    int status = 404;
    std::string body;
    int delay_ms = 0;
  };
  std::mutex mutex_;
  Answer answer_;
  TlsTestServer server_;
  int readyPosts_ = 0;
};

TEST_F(ManagerFetchTest, AFeedServedWith200PostsTheReadyNotificationOnce) {
  const std::string feed = feedOf("N");
  serve(kFeedPath, 200, feed);
  captureLog();
  const auto manager = fetched();
  EXPECT_EQ(readyPosts_, 1);
  EXPECT_EQ(manager->statusCode(), 200u);
  ASSERT_TRUE(manager->notifications());
  ASSERT_EQ(manager->notifications()->size(), 1u);
  EXPECT_EQ(manager->evaluateNotifications()->URL(), server_.url("/N"));
  const auto seen = server_.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].path, kFeedPath);

  // The log counts the feed's bytes and never holds them.
  const std::string text = logText();
  EXPECT_NE(text.find("will fetch notification data from url: " + server_.url(kFeedPath)), std::string::npos) << text;
  EXPECT_NE(text.find("connection:didReceiveResponse:] status = 200"), std::string::npos) << text;
  EXPECT_NE(text.find("connection:didReceiveData:] data = " + std::to_string(feed.size()) + " bytes"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("<notification"), std::string::npos) << text;
}

TEST_F(ManagerFetchTest, TheStagingSettingFetchesTheStagingFeed) {
  serve(kStagingFeedPath, 200, feedOf("S"));
  pq::UserDefaults::standard()->setBool(PQPullNotificationManager::kUseStagingKey, true);
  const auto manager = fetched();
  EXPECT_EQ(readyPosts_, 1);
  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(server_.requests()[0].path, kStagingFeedPath);
}

TEST_F(ManagerFetchTest, AnythingButAParsedFeedWith200PostsNothing) {
  struct Case {
    const char* what;
    std::string path;
    int status;
    std::string body;
    uint64_t statusCode;
  };
  const std::vector<Case> cases = {
      {"404", kFeedPath, 404, "<pull-notifications/>", 404},
      {"the staging feed only", kStagingFeedPath, 200, "<pull-notifications/>", 404},
      {"empty 200", kFeedPath, 200, "", 200},
      {"malformed 200", kFeedPath, 200, "<pull-notifications>", 200},
      {"a 3xx", kFeedPath, 301, "<pull-notifications/>", 301},
      {"oversize 200", kFeedPath, 200, "<p>" + std::string(PQPullNotificationManager::kFeedCap, ' ') + "</p>", 500},
  };
  for (const auto& c : cases) {
    serve(c.path, c.status, c.body);
    const auto manager = fetched();
    EXPECT_EQ(readyPosts_, 0) << c.what;
    EXPECT_FALSE(manager->notifications()) << c.what;
    EXPECT_EQ(manager->statusCode(), c.statusCode) << c.what;
  }
}

TEST_F(ManagerFetchTest, ASecondFetchWhileOneRunsMakesNoSecondRequest) {
  serve(kFeedPath, 200, feedOf("N"), 200);
  auto manager = std::make_unique<PQPullNotificationManager>();
  manager->fetchNewNotifications();
  manager->fetchNewNotifications();
  ASSERT_TRUE(runUntil([&] { return !manager->isFetching(); }));
  runFor(0.3);
  EXPECT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(readyPosts_, 1);
}

TEST_F(ManagerFetchTest, AServerWhoseCertificateIsNotTrustedFails) {
  serve(kFeedPath, 200, feedOf("N"));
  TlsTestServer other;
  other.trust();  // a certificate file without server_'s certificate
  const auto manager = fetched();
  EXPECT_EQ(manager->statusCode(), 500u);
  EXPECT_EQ(readyPosts_, 0);
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(ManagerFetchTest, ADestroyedManagerGetsNoCompletion) {
  serve(kFeedPath, 200, feedOf("N"), 200);
  auto manager = std::make_unique<PQPullNotificationManager>();
  manager.reset();
  runFor(0.5);
  EXPECT_EQ(readyPosts_, 0);
}

}  // namespace
