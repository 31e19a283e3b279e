#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pqservices/PQHTTPForm.h"
#include "services_test_support.h"
#include "tls_test_server.h"

namespace {

TEST(FormEncoding, OnlyUnreservedCharactersPassUnescaped) {
  struct Case {
    std::string value;
    std::string encoded;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"x y", "x+y"},
      {"&", "%26"},
      {"=", "%3D"},
      {"/", "%2F"},
      {"*", "%2A"},
      {"+", "%2B"},
      {"!'()", "%21%27%28%29"},
      {"%", "%25"},
      {"\xC3\xA9", "%C3%A9"},
      {"a\nb", "a%0Ab"},
      {std::string("a\0b", 3), "a"},  // up to the first zero byte
  };
  for (const auto& c : cases) EXPECT_EQ(stringByApplyingHTTPFormEncoding(c.value), c.encoded) << c.value;
}

TEST(FormEncoding, TheBodyJoinsKeysAsTheyAreWithEncodedValues) {
  EXPECT_EQ(PQHTTPForm::encodeForm(PQHTTPForm::Fields{{"name", "x y"}}), "name=x+y");
  EXPECT_EQ(PQHTTPForm::encodeForm(PQHTTPForm::Fields{{"a&b c", "1"}, {"z", "a=b"}}), "a&b c=1&z=a%3Db");
  EXPECT_EQ(PQHTTPForm::encodeForm(PQHTTPForm::Fields{}), "");
  EXPECT_EQ(PQHTTPForm::encodeForm(std::nullopt), "");
}

class FormTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    for (const int status : {200, 201, 500})
      server_.http().Post("/status/" + std::to_string(status), [status](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_content("thanks", "text/plain");
      });
    server_.http().Post("/slow", [](const httplib::Request&, httplib::Response& response) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      response.set_content("late", "text/plain");
    });
    server_.start();
    server_.trust();
  }

  struct Outcome {
    bool sent;
    int64_t resultCode;
  };

  Outcome post(const std::string& url, std::optional<PQHTTPForm::Fields> fields) {
    const auto form = PQHTTPForm::create();
    form->setURL(url);
    form->setFields(std::move(fields));
    std::optional<bool> sent;
    bool busyInside = true;
    form->sendForm([&](bool ok) {
      sent = ok;
      busyInside = form->busy();
    });
    EXPECT_TRUE(form->busy());
    EXPECT_FALSE(sent) << "answered inside sendForm";
    EXPECT_TRUE(runUntil([&] { return sent.has_value(); })) << url;
    EXPECT_FALSE(busyInside);
    return {sent.value_or(true), form->resultCode()};
  }

  TlsTestServer server_;
};

TEST_F(FormTest, TheServerSeesAUrlEncodedPostWithItsOwnHeaders) {
  const auto outcome = post(server_.url("/status/200"), PQHTTPForm::Fields{{"name", "x y"}});
  EXPECT_TRUE(outcome.sent);
  EXPECT_EQ(outcome.resultCode, 200);
  post(server_.url("/status/200"), PQHTTPForm::Fields{});
  post(server_.url("/status/200"), PQHTTPForm::Fields{{"n\xC3\xA9 m", "\xC3\xA9"}});

  const auto seen = server_.requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].path, "/status/200");
  EXPECT_EQ(seen[0].body, "name=x+y");
  EXPECT_EQ(seen[0].headerCount("Content-Length"), 1u);
  EXPECT_EQ(seen[0].header("Content-Length"), "8");
  EXPECT_EQ(seen[0].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(seen[0].header("charset"), "UTF-8");
  EXPECT_EQ(seen[1].body, "");
  EXPECT_EQ(seen[1].header("Content-Length"), "0");
  EXPECT_EQ(seen[2].body, "n? m=%C3%A9");  // a key's character outside ASCII becomes one "?"
}

TEST_F(FormTest, OnlyStatus200ReportsSuccess) {
  struct Case {
    std::string url;
    bool sent;
    int64_t resultCode;
  };
  const std::vector<Case> cases = {
      {server_.url("/status/200"), true, 200},
      {server_.url("/status/201"), false, 201},
      {server_.url("/status/500"), false, 500},
      {server_.url("/missing"), false, 404},
      {"https://127.0.0.1:1/closed", false, 799},
      {"http://" + server_.host() + "/status/200", false, 799},
      {"not a url at all", false, 799},
      {"", false, 799},
  };
  for (const auto& c : cases) {
    const auto outcome = post(c.url, PQHTTPForm::Fields{{"k", "v"}});
    EXPECT_EQ(outcome.sent, c.sent) << c.url;
    EXPECT_EQ(outcome.resultCode, c.resultCode) << c.url;
  }
}

TEST_F(FormTest, AbortAndASecondSendDropTheRunningRequestsCompletion) {
  const auto form = PQHTTPForm::create();
  form->setURL(server_.url("/slow"));
  int completions = 0;
  form->sendForm([&](bool) { ++completions; });
  form->abort();
  EXPECT_FALSE(form->busy());
  runFor(0.5);  // past the server's answer
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(form->resultCode(), 0);

  std::vector<std::string> reports;
  form->sendForm([&](bool ok) { reports.push_back(std::string("first ") + (ok ? "yes" : "no")); });
  form->setURL(server_.url("/status/500"));
  form->sendForm([&](bool ok) { reports.push_back(std::string("second ") + (ok ? "yes" : "no")); });
  ASSERT_TRUE(runUntil([&] { return !form->busy(); }));
  runFor(0.5);
  EXPECT_EQ(reports, (std::vector<std::string>{"second no"}));
  EXPECT_EQ(form->resultCode(), 500);
}

TEST_F(FormTest, TheLogNamesTheFieldsButNeverTheirValues) {
  captureLog();
  post(server_.url("/status/200"), PQHTTPForm::Fields{{"email", "ann.lee@mail.test"}, {"name", "Ann Lee"}});
  const std::string text = logText();
  EXPECT_NE(text.find("will post: fields (email, name), 38 bytes"), std::string::npos) << text;
  EXPECT_NE(text.find("url: " + server_.url("/status/200")), std::string::npos) << text;
  for (const char* value : {"ann", "Ann", "Lee", "mail.test"}) EXPECT_EQ(text.find(value), std::string::npos) << value;
}

}  // namespace
