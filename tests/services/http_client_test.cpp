#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pqplatform/main_executor.h"
#include "pqplatform/virtual_clock_executor.h"
#include "pqservices/http_client.h"
#include "services_test_support.h"
#include "tls_test_server.h"

namespace {

class HttpClientTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    server_.http().Get("/text", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(std::string(2000, 'x'), "text/plain");
    });
    server_.http().Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
      response.status = 201;
      response.set_content(request.body, "text/plain");
    });
    server_.http().Get("/moved", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("/text");
    });
    server_.http().Get("/slow", [](const httplib::Request&, httplib::Response& response) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      response.set_content("late", "text/plain");
    });
    server_.start();
    server_.trust();
  }

  // Runs one request to its end on a client of its own.
  std::optional<pq::HttpResponse> fetch(pq::HttpRequest request) {
    pq::HttpClient client;
    std::optional<pq::HttpResponse> result;
    client.start(std::move(request), [&](const pq::HttpResponse& response) { result = response; });
    EXPECT_TRUE(runUntil([&] { return result.has_value(); }));
    return result;
  }

  static pq::HttpRequest get(const std::string& url, std::optional<size_t> cap = std::nullopt) {
    pq::HttpRequest request;
    request.url = url;
    request.bodyCap = cap;
    return request;
  }

  TlsTestServer server_;
};

TEST_F(HttpClientTest, BodiesAreKeptUnderTheirCapAndCountedOtherwise) {
  auto kept = fetch(get(server_.url("/text"), 2000));
  ASSERT_TRUE(kept && kept->received) << (kept ? kept->error : "");
  EXPECT_EQ(kept->status, 200);
  EXPECT_EQ(kept->body, std::string(2000, 'x'));

  auto counted = fetch(get(server_.url("/text")));
  ASSERT_TRUE(counted && counted->received);
  EXPECT_EQ(counted->body, "");
  EXPECT_EQ(counted->bodyBytes, 2000u);

  auto over = fetch(get(server_.url("/text"), 1999));
  ASSERT_TRUE(over);
  EXPECT_FALSE(over->received);
  EXPECT_EQ(over->status, 0);
  EXPECT_EQ(over->body, "");
  EXPECT_NE(over->error.find("longer than 1999 bytes"), std::string::npos) << over->error;

  // A redirection is an answer of its own, never followed.
  auto moved = fetch(get(server_.url("/moved"), 100));
  ASSERT_TRUE(moved && moved->received);
  EXPECT_EQ(moved->status, 302);
  EXPECT_EQ(server_.requests().size(), 4u);
}

TEST_F(HttpClientTest, APostCarriesItsBodyHeadersAndUserAgentWithOneContentLength) {
  pq::HttpRequest request;
  request.method = "POST";
  request.url = server_.url("/echo");
  request.body = "a=1&b=2";
  request.userAgent = "Pressola-Test/1.0";
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"Content-Length", "999"}, {"X-One", "1"}};
  request.bodyCap = 64;
  const auto response = fetch(request);
  ASSERT_TRUE(response && response->received) << (response ? response->error : "");
  EXPECT_EQ(response->status, 201);
  EXPECT_EQ(response->body, "a=1&b=2");
  const auto seen = server_.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].body, "a=1&b=2");
  EXPECT_EQ(seen[0].headerCount("Content-Length"), 1u);
  EXPECT_EQ(seen[0].header("Content-Length"), "7");
  EXPECT_EQ(seen[0].header("User-Agent"), "Pressola-Test/1.0");
  EXPECT_EQ(seen[0].header("X-One"), "1");
  EXPECT_EQ(seen[0].headerCount("Expect"), 0u);
}

TEST_F(HttpClientTest, ARequestStartedOnAnyThreadCompletesOnTheMainExecutor) {
  pq::HttpClient client;
  std::optional<pq::HttpResponse> result;
  std::thread::id completedOn;
  std::thread starter([&] {
    client.start(get(server_.url("/text"), 4096), [&](const pq::HttpResponse& response) {
      result = response;
      completedOn = std::this_thread::get_id();
    });
  });
  starter.join();
  ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(result->received);
  EXPECT_EQ(completedOn, std::this_thread::get_id());  // the thread that runs the executor
}

TEST_F(HttpClientTest, RefusedRequestsFailLaterAndSendNothing) {
  struct Case {
    const char* what;
    pq::HttpRequest request;
  };
  auto with = [&](auto change) {
    pq::HttpRequest request = get(server_.url("/text"));
    change(request);
    return request;
  };
  const std::vector<Case> cases = {
      {"http", with([&](pq::HttpRequest& r) { r.url = "http://" + server_.host() + "/text"; })},
      {"ftp", with([](pq::HttpRequest& r) { r.url = "ftp://127.0.0.1/x"; })},
      {"no URL", with([](pq::HttpRequest& r) { r.url = "not a url"; })},
      {"relative", with([](pq::HttpRequest& r) { r.url = "/text"; })},
      {"method", with([](pq::HttpRequest& r) { r.method = "DELETE"; })},
      {"value with CR LF", with([](pq::HttpRequest& r) { r.headers = {{"X-A", "1\r\nX-Injected: 2"}}; })},
      {"value with LF", with([](pq::HttpRequest& r) { r.headers = {{"X-A", "1\nX"}}; })},
      {"name with colon", with([](pq::HttpRequest& r) { r.headers = {{"X-A: 1", "2"}}; })},
      {"user agent", with([](pq::HttpRequest& r) { r.userAgent = "a\r\nb"; })},
  };
  pq::HttpClient client;
  for (const auto& c : cases) {
    std::optional<pq::HttpResponse> result;
    client.start(c.request, [&](const pq::HttpResponse& response) { result = response; });
    EXPECT_FALSE(result) << c.what << ": answered inside start";
    ASSERT_TRUE(runUntil([&] { return result.has_value(); })) << c.what;
    EXPECT_FALSE(result->received) << c.what;
    EXPECT_FALSE(result->error.empty()) << c.what;
  }
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(HttpClientTest, CertificatesAreChecked) {
  TlsTestServer stranger;
  stranger.http().Get("/text", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("x", "text/plain");
  });
  stranger.start();
  const auto response = fetch(get(stranger.url("/text"), 10));  // the setting names server_'s certificate only
  ASSERT_TRUE(response);
  EXPECT_FALSE(response->received);
  EXPECT_TRUE(stranger.requests().empty());
  stranger.trust();
  const auto trusted = fetch(get(stranger.url("/text"), 10));
  ASSERT_TRUE(trusted);
  EXPECT_TRUE(trusted->received) << trusted->error;
}

TEST_F(HttpClientTest, AProxyInTheEnvironmentNeverTakesLoopbackElsewhere) {
  LoopbackListener proxy;
  const std::string address = "http://127.0.0.1:" + std::to_string(proxy.port());
  for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) setenv(name, address.c_str(), 1);
  pq::HttpRequest request = get(server_.url("/text"), 4096);
  request.totalTimeout = 5.0;
  const auto response = fetch(request);
  for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
  ASSERT_TRUE(response);
  EXPECT_TRUE(response->received) << response->error;
}

TEST_F(HttpClientTest, ASilentServerRunsIntoTheTotalTimeOut) {
  LoopbackListener silent;
  ASSERT_NE(silent.port(), 0);
  pq::HttpRequest request = get("https://127.0.0.1:" + std::to_string(silent.port()) + "/");
  request.totalTimeout = 0.3;
  const auto response = fetch(request);
  ASSERT_TRUE(response);
  EXPECT_FALSE(response->received);
  EXPECT_NE(response->error.find("timed out"), std::string::npos) << response->error;
}

TEST_F(HttpClientTest, ACancelledRequestNeverCompletesEvenWhenItsResultIsQueued) {
  // Before the result: cancelled while the server still works on it.
  pq::HttpClient client;
  bool slowCompleted = false;
  const auto slow = client.start(get(server_.url("/slow"), 100), [&](const pq::HttpResponse&) { slowCompleted = true; });
  client.cancel(slow);
  std::optional<pq::HttpResponse> later;
  client.start(get(server_.url("/slow"), 100), [&](const pq::HttpResponse& response) { later = response; });
  ASSERT_TRUE(runUntil([&] { return later.has_value(); }));
  runFor(0.2);
  EXPECT_FALSE(slowCompleted);

  // After the result: it already waits on the main executor when the cancel comes.
  auto clock = std::make_shared<pq::VirtualClockExecutor>();
  pq::set_main_executor(clock);
  bool queuedCompleted = false;
  const auto queued = client.start(get(server_.url("/text"), 4096), [&](const pq::HttpResponse&) { queuedCompleted = true; });
  for (int i = 0; i < 2000 && !clock->hasPending(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(clock->hasPending());
  client.cancel(queued);
  clock->runPending();
  EXPECT_FALSE(queuedCompleted);
}

TEST_F(HttpClientTest, NoCompletionRunsAfterShutdown) {
  auto clock = std::make_shared<pq::VirtualClockExecutor>();
  pq::set_main_executor(clock);
  pq::HttpClient client;
  int completions = 0;
  client.start(get(server_.url("/text"), 4096), [&](const pq::HttpResponse&) { ++completions; });
  for (int i = 0; i < 2000 && !clock->hasPending(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  client.start(get(server_.url("/slow"), 4096), [&](const pq::HttpResponse&) { ++completions; });
  client.shutdown();
  client.start(get(server_.url("/text"), 4096), [&](const pq::HttpResponse&) { ++completions; });
  clock->advance(1.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  clock->advance(1.0);
  EXPECT_EQ(completions, 0);
}

}  // namespace
