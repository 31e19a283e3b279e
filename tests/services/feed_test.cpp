#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "pqservices/PQPullNotificationFeed.h"
#include "services_test_support.h"

namespace {

const std::vector<PQServiceHost> kHosts = {*PQServiceEndpoints::parseHost("notify.test:8443"),
                                           *PQServiceEndpoints::parseHost("www.test")};

std::optional<std::vector<PQPullNotification>> parse(const std::string& feed) {
  return pq_parse_pull_notification_feed(feed, kHosts);
}

std::string repeat(const std::string& text, size_t times) {
  std::string all;
  for (size_t i = 0; i < times; ++i) all += text;
  return all;
}

class FeedTest : public ServicesTest {};

TEST(FeedWindowSize, ReadsWidthXHeightWithAFloorOf200) {
  struct Case {
    std::optional<std::string> text;
    PQWindowSize size;
  };
  const std::vector<Case> cases = {
      {"640x480", {640, 480}},
      {"100x900", {200, 900}},
      {"x", {200, 200}},
      {"-5x300", {200, 300}},
      {" 640x\t480", {640, 480}},  // white space before the digits
      {"640px480", {640, 480}},
      {"abcx300", {200, 300}},
      {"99999999999999999999x300", {9223372036854775807.0, 300}},
      {"800X600", {0, 0}},
      {"800x600x2", {0, 0}},
      {"800", {0, 0}},
      {std::nullopt, {0, 0}},
  };
  for (const auto& c : cases) {
    PQPullNotification record;
    record.parseWindowSize(c.text);
    EXPECT_EQ(record.windowSize(), c.size) << c.text.value_or("(absent)");
  }
  PQPullNotification kept;
  kept.parseWindowSize("640x480");
  kept.parseWindowSize("800X600");
  EXPECT_EQ(kept.windowSize(), (PQWindowSize{640, 480}));
}

TEST_F(FeedTest, ConditionsAndUrlsBelongToTheLatestNotification) {
  const auto records = parse(R"(<?xml version="1.0" encoding="UTF-8"?>
<pull-notifications>
  <condition left="1" operator="equal" right="2"/>
  <url value="https://www.test/dropped"/>
  <notification name="A" category="news" window-size="640x480">
    <condition left="launch-count" operator="greater-then" right="3"/>
    <url value="https://www.test/first"/>
    <url value="https://notify.test:8443/a.html"/>
  </notification>
  <condition left="day-count" operator="less-then" right="9000"/>
  <extra/>
  <notification name="B"/>
  <p:notification name="C"/>
</pull-notifications>)");
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 2u);
  const auto& a = (*records)[0];
  EXPECT_EQ(a.name(), "A");
  EXPECT_EQ(a.category(), "news");
  EXPECT_EQ(a.windowSize(), (PQWindowSize{640, 480}));
  EXPECT_EQ(a.URL(), "https://notify.test:8443/a.html");  // the last url wins
  ASSERT_TRUE(a.conditions());
  ASSERT_EQ(a.conditions()->size(), 2u);
  EXPECT_EQ((*a.conditions())[1].description(), "(day-count) less-then (9000)");
  const auto& b = (*records)[1];
  EXPECT_EQ(b.name(), "B");
  EXPECT_FALSE(b.category());
  EXPECT_FALSE(b.URL());
  EXPECT_FALSE(b.conditions());
}

TEST_F(FeedTest, OnlyHttpsUrlsOnTheServiceHostsAreKept) {
  struct Case {
    std::string value;
    std::optional<std::string> kept;
  };
  const std::vector<Case> cases = {
      {"https://www.test/page?x=1", "https://www.test/page?x=1"},
      {"HTTPS://WWW.TEST:443/p", "https://WWW.TEST/p"},
      {"https://notify.test:8443/n", "https://notify.test:8443/n"},
      {"http://www.test/page", std::nullopt},
      {"https://evil.test/page", std::nullopt},
      {"https://www.test.evil.test/page", std::nullopt},
      {"https://notify.test/n", std::nullopt},  // port 443, not the host's 8443
      {"https://www.test:8443/p", std::nullopt},
      {"https://user@www.test/p", std::nullopt},
      {"https://user:secret@www.test/p", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"//www.test/p", std::nullopt},
      {"/relative", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto records = parse("<pull-notifications><notification name=\"N\"><url value=\"" + c.value +
                               "\"/></notification></pull-notifications>");
    ASSERT_TRUE(records) << c.value;
    ASSERT_EQ(records->size(), 1u);
    EXPECT_EQ((*records)[0].URL(), c.kept) << c.value;
  }
  // A later refused or value-less url takes an earlier one's place.
  for (const char* later : {R"(<url value="http://www.test/"/>)", "<url/>"}) {
    const auto records = parse(std::string(R"(<pull-notifications><notification><url value="https://www.test/"/>)") +
                               later + "</notification></pull-notifications>");
    ASSERT_TRUE(records);
    EXPECT_FALSE((*records)[0].URL()) << later;
  }
}

TEST_F(FeedTest, AWellFormedFeedWithoutNotificationsGivesAnEmptyList) {
  for (const char* feed : {"<pull-notifications/>", "<other><notificationx/></other>"}) {
    const auto records = parse(feed);
    ASSERT_TRUE(records) << feed;
    EXPECT_TRUE(records->empty());
  }
}

TEST_F(FeedTest, MalformedHostileAndOversizeFeedsFail) {
  const std::string one = R"(<notification name="n"><url value="https://www.test/"/></notification>)";
  const std::string condition = R"(<condition left="1" right="1"/>)";
  auto nested = [](int levels) { return repeat("<a>", static_cast<size_t>(levels)) + repeat("</a>", static_cast<size_t>(levels)); };
  struct Case {
    const char* what;
    std::string feed;
    bool parses;
  };
  const std::vector<Case> cases = {
      {"unclosed", "<pull-notifications><notification name=\"a\">", false},
      {"two roots", "<a/><b/>", false},
      {"not xml", "notifications", false},
      {"an entity", R"(<!DOCTYPE p [<!ENTITY e "x">]><p a="&e;"/>)", false},
      {"a bare doctype", "<!DOCTYPE p><p/>", false},
      {"entity expansion", R"(<!DOCTYPE p [<!ENTITY a "aaaa"><!ENTITY b "&a;&a;&a;&a;">]><p>&b;</p>)", false},
      {"an external entity", R"(<!DOCTYPE p [<!ENTITY x SYSTEM "file:///etc/passwd">]><p>&x;</p>)", false},
      {"32 levels", nested(32), true},
      {"33 levels", nested(33), false},
      {"1000 notifications", "<p>" + repeat(one, 1000) + "</p>", true},
      {"1001 notifications", "<p>" + repeat(one, 1001) + "</p>", false},
      {"100 conditions", "<p><notification>" + repeat(condition, 100) + "</notification></p>", true},
      {"101 conditions", "<p><notification>" + repeat(condition, 101) + "</notification></p>", false},
      {"over 1 MiB", "<p>" + std::string(PQPullNotificationFeedLimits::kMaxBytes, ' ') + "</p>", false},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.feed).has_value(), c.parses) << c.what;
}

TEST_F(FeedTest, TheFeedsTextNeverStartsALineOfTheLog) {
  captureLog();
  auto records = parse(
      "<p><bad:tag/><notification name=\"x&#10;2001-01-01 00:00:00: (E) forged\" category=\"c&#13;&#10;forged\">"
      "<url value=\"http://x/&#10;forged\"/><condition left=\"a&#10;forged\"/></notification></p>");
  ASSERT_TRUE(records);
  (*records)[0].setURL("https://www.test/");
  (*records)[0].evaluate();
  (*records)[0].dontShowAgain();
  const std::regex stamped(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}: \(A\) .*)");
  std::istringstream in(logText());
  size_t lines = 0;
  for (std::string line; std::getline(in, line); ++lines) {
    EXPECT_TRUE(std::regex_match(line, stamped)) << line;
  }
  EXPECT_EQ(lines, 7u) << logText();
  const std::string text = logText();
  EXPECT_NE(text.find("unknown tag in pull-notification data xml: bad:tag"), std::string::npos) << text;
  EXPECT_NE(text.find("pull-notification url refused"), std::string::npos) << text;
  EXPECT_NE(text.find("evaluating pull-notification: x\\x0A2001"), std::string::npos) << text;
}

}  // namespace
