/*
 * Exercises the pull-notification manager, its records and their shared storage within one
 * process. Making a manager stores the platform values and counts a launch; setNotificationsData
 * turns a feed into records, evaluateNotifications picks one that applies, and didRun and
 * dontShowAgain write keys that later evaluations read. Storage and platform dictionary are shared
 * by the whole process, so the fixture resets them around its tests. Several tests compare the
 * diagnostic log, which shows how a decision was reached.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "pqplatform/reference_time.h"
#include "pqplatform/user_defaults.h"
#include "pqservices/PQBundleInfo.h"
#include "pqservices/PQPullNotificationManager.h"
#include "pqservices/PQPullNotificationStorage.h"
#include "pqservices/PQServiceEndpoints.h"
#include "services_test_support.h"

namespace {

// The URL host the feeds below use; set only after the manager exists, so it fetches nothing.
constexpr const char* kFeedHost = "127.0.0.1:9";

std::string feed(const std::string& notifications) {
  return "<pull-notifications>" + notifications + "</pull-notifications>";
}

std::string page(const std::string& name) { return "<url value=\"https://127.0.0.1:9/" + name + ".html\"/>"; }

// The dictionary is static and would carry one test's product and build into the next manager, so
// it is cleared at both ends. The base SetUp runs first and the base TearDown last, which keeps
// this work inside the fresh home.
class RecordTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    PQPullNotificationManager::platformInformationDictionary().clear();
  }
  void TearDown() override {
    PQPullNotificationManager::platformInformationDictionary().clear();
    ServicesTest::TearDown();
  }

  static std::shared_ptr<PQPullNotificationStorage> storage() { return PQPullNotificationStorage::sharedStorage(); }

  static size_t count_lines(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
  }
};

TEST_F(RecordTest, TheManagerCountsTheLaunchAndStoresTheDayAndPlatformValues) {
  captureLog();
  // These go in before the first manager is made, because making it is what copies them to the
  // storage.
  PQPullNotificationManager::platformInformationDictionary()["product"] = pq_platform_product_code();
  PQPullNotificationManager::platformInformationDictionary()["build"] = pq_build_number_from_text("1234");
  const int64_t today = PQPullNotificationManager::dayCountAt(pq::reference_time_now());
  {
    PQPullNotificationManager first;
    EXPECT_FALSE(first.isFetching());  // no notification host
    EXPECT_FALSE(first.notifications());
  }
  // The first manager is gone by now; the count lives in the storage, so this one raises it from 1
  // to 2.
  PQPullNotificationManager second;
  EXPECT_EQ(storage()->storageValueForKey("launch-count"), 2);
  // Not an exact match, as midnight may pass between reading today and making the managers.
  EXPECT_GE(storage()->storageValueForKey("day-count"), today);
  EXPECT_EQ(storage()->storageValueForKey("product"), 1);
  EXPECT_EQ(storage()->storageValueForKey("build"), 1234);
  const auto lines = logLines();
  EXPECT_EQ(count_lines(lines, "setting up basic values for pull-notification manager"), 2u);
  EXPECT_EQ(count_lines(lines, "launch-count = 2"), 1u);
  EXPECT_EQ(count_lines(lines, "build = 1234"), 2u);
}

TEST(RecordDays, DayCountsAreWholeDaysSinceTheReferenceDate) {
  // A day is 86400 seconds: 599529600 / 86400 is exactly 6939, and one second less falls just
  // short and is cut to 6938. Half a day before the reference date is -0.5, which becomes 0 and
  // not -1.
  EXPECT_EQ(PQPullNotificationManager::dayCountAt(599529600.0), 6939);  // 1 January 2020 00:00:00 GMT
  EXPECT_EQ(PQPullNotificationManager::dayCountAt(599529599.0), 6938);
  EXPECT_EQ(PQPullNotificationManager::dayCountAt(43200.0), 0);          // 1 January 2001 12:00 GMT
  EXPECT_EQ(PQPullNotificationManager::dayCountAt(-43200.0), 0);         // truncated toward zero
  EXPECT_EQ(PQPullNotificationManager::dayCountAt(-86400.0), -1);
}

TEST(RecordBuild, BuildNumbersAreTheLeadingDigits) {
  struct Case {
    const char* text;
    int64_t number;
  };
  // Reading stops at the first character that is not a digit, so "12b3" gives 12. A leading sign
  // or space leaves nothing to read and gives 0, and a number too large for int64_t stays at the
  // maximum instead of wrapping.
  for (const Case c : {Case{"1234", 1234}, Case{"1.2", 1}, Case{"", 0}, Case{"abc", 0}, Case{"-5", 0},
                       Case{" 7", 0}, Case{"12b3", 12}, Case{"99999999999999999999", std::numeric_limits<int64_t>::max()}})
    EXPECT_EQ(pq_build_number_from_text(c.text), c.number) << c.text;

  EXPECT_EQ(pq_bundle_value("CFBundleVersion"), PQ_EXPECTED_BUILD);
  EXPECT_EQ(pq_bundle_value("CFBundleShortVersionString"), PQ_EXPECTED_VERSION);
  EXPECT_EQ(pq_bundle_value("PQSalesChannel"), PQ_EXPECTED_SALES_CHANNEL);
  EXPECT_FALSE(pq_bundle_value("CFBundleIdentifier"));
  EXPECT_EQ(pq_bundle_build_number(), pq_build_number_from_text(PQ_EXPECTED_BUILD));
  EXPECT_EQ(pq_platform_product_code(), 1u);
}

TEST_F(RecordTest, TheFirstApplicableRecordIsChosenAndEachEarlierOneSaysNo) {
  PQPullNotificationManager manager;
  pq::UserDefaults::standard()->setString(PQServiceEndpoints::kNotificationHostKey, kFeedHost);
  captureLog();
  // Fresh storage and a single manager make launch-count 1. Record A asks for 1 > 5 and fails; B
  // has no conditions and applies.
  ASSERT_TRUE(manager.setNotificationsData(feed(
      "<notification name=\"A\"><condition left=\"launch-count\" operator=\"greater-then\" right=\"5\"/>" + page("a") +
      "</notification><notification name=\"B\">" + page("b") + "</notification>")));
  const auto chosen = manager.evaluateNotifications();
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->name(), "B");
  EXPECT_EQ(chosen->URL(), "https://127.0.0.1:9/b.html");
  const auto lines = logLines();
  EXPECT_EQ(count_lines(lines, "pull-notification A - NO"), 1u);
  EXPECT_EQ(count_lines(lines, "pull-notification B - YES"), 1u);
  EXPECT_EQ(count_lines(lines, "condition (launch-count) greater-then (5) left = 1, right = 5"), 1u);
}

TEST_F(RecordTest, ARecordWithoutAUsableUrlNeverApplies) {
  PQPullNotificationManager manager;
  pq::UserDefaults::standard()->setString(PQServiceEndpoints::kNotificationHostKey, kFeedHost);
  captureLog();
  ASSERT_TRUE(manager.setNotificationsData(
      feed("<notification name=\"none\"/>"
           "<notification name=\"refused\"><url value=\"javascript:alert(1)\"/></notification>"
           "<notification name=\"elsewhere\"><url value=\"https://127.0.0.1:10/x\"/></notification>")));
  ASSERT_EQ(manager.notifications()->size(), 3u);
  EXPECT_FALSE(manager.evaluateNotifications());
  const auto lines = logLines();
  for (const char* name : {"none", "refused", "elsewhere"})
    EXPECT_EQ(count_lines(lines, std::string("pull-notification ") + name + " has no url"), 1u) << name;
}

TEST_F(RecordTest, ABlockedCategorySkipsTheConditions) {
  PQPullNotification record({{"name", "N"}, {"category", "promo"}});
  record.setURL("https://127.0.0.1:9/n.html");
  record.addCondition(PQPullNotificationCondition({{"left", "1"}, {"right", "1"}}));
  EXPECT_TRUE(record.evaluate());

  captureLog();
  // Logging starts after the first evaluate, so the exact list below holds only the block and the
  // second evaluate. It has no condition line, which shows that the category is checked first.
  record.dontShowAgain();
  EXPECT_EQ(storage()->storageValueForKey("promo:dont-show-again"), 1);
  EXPECT_FALSE(record.evaluate());
  const auto lines = logLines();
  EXPECT_EQ(lines, (std::vector<std::string>{"setting \"don't show\" for category: \"promo\"",
                                             "evaluating pull-notification: N",
                                             "pull-notification category (promo) is blocked"}));

  // Without a category nothing can be blocked.
  for (const PQXMLAttributes& attributes : {PQXMLAttributes{{"name", "M"}}, PQXMLAttributes{{"category", ""}}}) {
    PQPullNotification open(attributes);
    open.setURL("https://127.0.0.1:9/m.html");
    open.dontShowAgain();
    EXPECT_TRUE(open.evaluate());
  }
  EXPECT_EQ(storage()->dictionary().size(), 1u);
}

TEST_F(RecordTest, DidRunRecordsTheLaunchTheDayAndTheShowing) {
  storage()->setStorageValue(7, "launch-count");
  storage()->setStorageValue(9490, "day-count");
  // The record can be const because didRun writes to the storage. It copies the current
  // launch-count and day-count under the "N:" prefix, where a second run leaves the same 7 and
  // 9490, while show-count grows by one per run and reaches 2.
  const PQPullNotification named(PQXMLAttributes{{"name", "N"}});
  named.didRun();
  named.didRun();
  EXPECT_EQ(storage()->storageValueForKey("N:launch-count"), 7);
  EXPECT_EQ(storage()->storageValueForKey("N:day-count"), 9490);
  EXPECT_EQ(storage()->storageValueForKey("N:show-count"), 2);

  // A record without a name writes under the empty name.
  PQPullNotification(PQXMLAttributes{}).didRun();
  EXPECT_EQ(storage()->storageValueForKey(":launch-count"), 7);
  EXPECT_EQ(storage()->storageValueForKey(":show-count"), 1);
}

TEST_F(RecordTest, AFailedParseKeepsTheEarlierRecordsAndLogsOnlyTheByteCount) {
  PQPullNotificationManager manager;
  EXPECT_FALSE(manager.setNotificationsData(""));
  EXPECT_FALSE(manager.notifications());
  ASSERT_TRUE(manager.setNotificationsData(feed("<notification name=\"kept\"/>")));
  captureLog();
  // The elements are never closed, so parsing fails. The log must give the length, 53 bytes, and
  // not the name inside.
  const std::string broken = "<pull-notifications><notification name=\"secret-text\">";
  EXPECT_FALSE(manager.setNotificationsData(broken));
  ASSERT_TRUE(manager.notifications());
  ASSERT_EQ(manager.notifications()->size(), 1u);
  EXPECT_EQ((*manager.notifications())[0].name(), "kept");
  EXPECT_EQ(logLines(), (std::vector<std::string>{"will parse fetched nofitication data", "failed to parse pull-notification data",
                                                  "pull-notification data: " + std::to_string(broken.size()) + " bytes"}));

  // A feed without records is valid and replaces the list with an empty one, so "kept" is gone.
  // Before the first successful parse there is no list at all.
  ASSERT_TRUE(manager.setNotificationsData("<pull-notifications/>"));
  ASSERT_TRUE(manager.notifications());
  EXPECT_TRUE(manager.notifications()->empty());
  EXPECT_FALSE(manager.evaluateNotifications());
}

}  // namespace
