// What one analytics hit says: its text, its dimensions, the client identifier,
// the user agent, and the installation values they rest on.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analytics_test_support.h"
#include "pqplatform/reference_time.h"
#include "pqplatform/user_defaults.h"
#include "pqservices/PQInstallationDate.h"
#include "pqservices/PQSalesChannel.h"
#include "pqservices/PQServiceEndpoints.h"
#include "services_test_support.h"

namespace {

using Fields = PQAnalyticsEvent::Fields;

// Pairs stored settings with a FakeSystem. Settings are looked up at each use instead of being
// kept in a member, so a test can call resetStandard() and go on with the reloaded instance.
class AnalyticsPayloadTest : public ServicesTest {
 protected:
  // The installation date of 1 February 2014 and FakeSystem's clock at 14 February lie 13 days
  // apart. That gives the one whole week and the day 32 that the expected hits below contain.
  void SetUp() override {
    ServicesTest::SetUp();
    defaults()->setString(kPQSalesChannelKey, "direct");
    defaults()->setDouble(kPQInstallationDateKey, reference_time_utc(2014, 2, 1, 12, 0));
  }

  static std::shared_ptr<pq::UserDefaults> defaults() { return pq::UserDefaults::standard(); }
  // The environment's functions read system_ at each call, but osReleasePath is copied here. A
  // test must therefore set that path before it calls sender(), while the clock, offset and random
  // switch may change afterwards.
  std::shared_ptr<PQAnalyticsSender> sender() { return PQAnalyticsSender::create(system_.environment()); }

  // As a fixture member it outlives the senders held in a test body, whose environment points back
  // to it.
  FakeSystem system_;
};

// Fixes the order of a hit: tracker and client, category, action, label, value, then dimensions,
// then metrics. A change of order or escaping breaks the whole-string comparison.
TEST_F(AnalyticsPayloadTest, TheHitListsItsPartsInOrderWithEveryKeyAndValueEscapedOnItsOwn) {
  // The cid is FakeSystem's six fixed bytes written as hexadecimal digits.
  const std::string head = "v=1&tid=UA-00000000-1&cid=0123abff009c&t=event";
  // cd2 and cd4 come from the settings made in SetUp, and cd3 from those settings and the clock.
  const std::string standard = "&cd1=mac-retail&cd2=direct&cd3=1&cd4=2014-32";
  struct Case {
    const char* name;
    std::function<std::shared_ptr<PQAnalyticsEvent>()> event;
    std::string expected;
  };
  // An empty label is left out like a missing one, whereas an empty category still writes "ec=". A
  // value that is not passed at all becomes 1.
  const std::vector<Case> cases = {
      {"short form", [] { return PQAnalyticsEvent::eventWithCategory("Start", "Launch"); },
       head + "&ec=Start&ea=Launch&ev=1" + standard},
      {"label", [] { return PQAnalyticsEvent::eventWithCategory("C", "A", std::string("L")); },
       head + "&ec=C&ea=A&el=L&ev=1" + standard},
      {"empty label", [] { return PQAnalyticsEvent::eventWithCategory("C", "A", std::string()); },
       head + "&ec=C&ea=A&ev=1" + standard},
      {"no category", [] { return PQAnalyticsEvent::eventWithCategory("", "A"); }, head + "&ec=&ea=A&ev=1" + standard},
      {"no event value, metrics",
       [] {
         // An explicit nullopt as fourth argument writes an empty "ev=", unlike leaving the
         // argument out.
         return PQAnalyticsEvent::eventWithCategory("C", "A", std::nullopt, std::nullopt, Fields{{"1", "5"}, {"10", "7"}},
                                                    std::nullopt);
       },
       head + "&ec=C&ea=A&ev=" + standard + "&cm1=5&cm10=7"},
      {"own dimensions",
       [] {
         // A dimension of the event's own replaces the standard one with the same number, so cd2
         // becomes "shop" in its usual place, while the new cd5 follows the standard four.
         return PQAnalyticsEvent::eventWithCategory("C", "A", std::nullopt, std::string("3"), std::nullopt,
                                                    Fields{{"2", "shop"}, {"5", "jpeg"}});
       },
       head + "&ec=C&ea=A&ev=3&cd1=mac-retail&cd2=shop&cd3=1&cd4=2014-32&cd5=jpeg"},
      {"space", [] { return PQAnalyticsEvent::eventWithCategory("C", "A", std::string("a b")); },
       head + "&ec=C&ea=A&el=a%20b&ev=1" + standard},
      {"delimiters and UTF-8",
       [] {
         // Without escaping, the value "2&ev=9" would add a second ev, and the metric key "1&cm2"
         // would start a parameter of its own. Each piece is escaped before the separators are put
         // between them.
         return PQAnalyticsEvent::eventWithCategory("x&y", "p=q", std::string("1+1#\xC3\xA9"), std::string("2&ev=9"),
                                                    Fields{{"1&cm2", "a=b"}}, Fields{{"6", "[x]%"}});
       },
       head + "&ec=x%26y&ea=p%3Dq&el=1%2B1%23%C3%A9&ev=2%26ev%3D9" + standard + "&cd6=%5Bx%5D%25&cm1%26cm2=a%3Db"},
  };
  // One sender serves all cases, and its stored client identifier keeps the head the same
  // throughout.
  const auto analytics = sender();
  for (const auto& c : cases) EXPECT_EQ(analytics->composePayload(*c.event()), c.expected) << c.name;
}

// The sender is made before the settings change, so each new result shows that the tracker
// identifier is read when a hit is composed.
TEST_F(AnalyticsPayloadTest, TheTrackerIdentifierFollowsTheStagingSwitchAndItsSettings) {
  const auto analytics = sender();
  const auto event = PQAnalyticsEvent::eventWithCategory("C", "A");
  // Cuts the value out between "&tid=" and the next "&". In "v=1&tid=UA-00000000-1&cid=..." the
  // match is at 3, the value starts at 8 and the next "&" is at 21, which leaves 13 characters.
  const auto tid = [&] {
    const std::string hit = analytics->composePayload(*event).value_or("");
    const size_t start = hit.find("&tid=") + 5;
    return hit.substr(start, hit.find('&', start) - start);
  };
  EXPECT_EQ(tid(), "UA-00000000-1");
  defaults()->setBool(PQAnalyticsSender::kUseStagingKey, true);
  EXPECT_EQ(tid(), "UA-00000000-2");
  // The space and "&" must arrive escaped; a raw "&" would also end the value early in tid().
  defaults()->setString(PQServiceEndpoints::kAnalyticsStagingTrackerIDKey, "UA-7 &x");
  EXPECT_EQ(tid(), "UA-7%20%26x");
  defaults()->setBool(PQAnalyticsSender::kUseStagingKey, false);
  defaults()->setString(PQServiceEndpoints::kAnalyticsTrackerIDKey, "UA-5");
  EXPECT_EQ(tid(), "UA-5");
}

// Both results count calendar dates after adding the offset, not elapsed seconds. Weeks are whole
// sevens of days, cut toward zero, and the day is the year with the day number from 1.
TEST_F(AnalyticsPayloadTest, WeeksAndTheInstallationDayCountLocalCalendarDates) {
  struct Case {
    const char* name;
    double installed;
    double now;
    // Seconds east of UTC, so negative to the west.
    int64_t utcOffset;
    std::string weeks;
    std::string day;
  };
  // With the clock set back, 15 to 1 February is -14 days, hence -2 weeks. The date 1e300 is held
  // at the last day of year 9999, and -2916794 days divided by 7 is cut to -416684.
  const std::vector<Case> cases = {
      {"13 days", reference_time_utc(2014, 2, 1, 12, 0), reference_time_utc(2014, 2, 14, 12, 0), 0, "1", "2014-32"},
      {"today", reference_time_utc(2014, 2, 14, 9, 0), reference_time_utc(2014, 2, 14, 9, 1), 0, "0", "2014-45"},
      // 00:30 on 1 February one hour east of UTC, still 31 January in UTC.
      {"east at 00:30", reference_time_utc(2014, 1, 31, 23, 30), reference_time_utc(2014, 2, 7, 22, 0), 3600, "0",
       "2014-32"},
      {"west", reference_time_utc(2014, 2, 1, 0, 30), reference_time_utc(2014, 2, 1, 0, 30), -3600, "0", "2014-31"},
      // Six days and an hour apart, but seven dates.
      {"dates, not hours", reference_time_utc(2014, 2, 1, 23, 30), reference_time_utc(2014, 2, 8, 0, 30), 0, "1",
       "2014-32"},
      {"leap year's last day", reference_time_utc(2016, 12, 31, 12, 0), reference_time_utc(2017, 1, 1, 12, 0), 0, "0",
       "2016-366"},
      {"clock set back", reference_time_utc(2014, 2, 15, 12, 0), reference_time_utc(2014, 2, 1, 12, 0), 0, "-2",
       "2014-46"},
      {"damaged date", 1e300, reference_time_utc(2014, 2, 1, 12, 0), 0, "-416684", "9999-365"},
  };
  const auto analytics = sender();
  for (const auto& c : cases) {
    defaults()->setDouble(kPQInstallationDateKey, c.installed);
    system_.now = c.now;
    system_.utcOffset = c.utcOffset;
    EXPECT_EQ(analytics->weeksSinceInstallationDimention(), c.weeks) << c.name;
    EXPECT_EQ(analytics->installationDateDimention(), c.day) << c.name;
  }
}

// Goes through failure, creation, reload, a new home and damaged values in turn; the later steps
// rest on what the earlier ones stored.
TEST_F(AnalyticsPayloadTest, TheClientIdentifierIsRandomMadeOnceAndKept) {
  system_.randomWorks = false;
  const auto failing = sender();
  EXPECT_EQ(failing->uniqueClientID(), std::nullopt);
  // A hit cannot be composed without its client identifier, so the failure reaches the caller as
  // nullopt.
  EXPECT_EQ(failing->composePayload(*PQAnalyticsEvent::eventWithCategory("C", "A")), std::nullopt);
  EXPECT_FALSE(defaults()->objectForKey(PQAnalyticsSender::kClientIDKey)) << "nothing stored without random bytes";

  // The system's random source.
  const auto made = PQAnalyticsSender::create()->uniqueClientID();
  ASSERT_TRUE(made);
  // Six random bytes, two characters each.
  EXPECT_EQ(made->size(), 12u);
  EXPECT_EQ(made->find_first_not_of(PQAnalyticsSender::kClientIDAlphabet), std::string::npos) << *made;
  // Dropping the loaded settings means the identifier compared next has to come from the file.
  pq::UserDefaults::resetStandard();
  EXPECT_EQ(PQAnalyticsSender::create()->uniqueClientID(), made) << "kept across a reload";

  // The file has to go before the reset, or the reload would bring the first identifier back.
  std::filesystem::remove(settingsFile());
  pq::UserDefaults::resetStandard();
  const auto other = PQAnalyticsSender::create()->uniqueClientID();
  ASSERT_TRUE(other);
  EXPECT_NE(*other, *made) << "a fresh home gets its own";

  system_.randomWorks = true;
  // An empty string and a non-string both count as no identifier: a new one is made and stored
  // over them.
  for (const nlohmann::json& damaged : {nlohmann::json(""), nlohmann::json(42)}) {
    defaults()->setObject(PQAnalyticsSender::kClientIDKey, damaged);
    EXPECT_EQ(sender()->uniqueClientID(), "0123abff009c") << damaged.dump();
    EXPECT_EQ(defaults()->stringForKey(PQAnalyticsSender::kClientIDKey), "0123abff009c");
  }
}

// 0xa5 picks entry 10, then entry 5: "a5" from the hexadecimal digits and "KF" from the letters.
TEST(AnalyticsAlphabet, EachByteGivesItsHighThenItsLowNibble) {
  const std::vector<uint8_t> bytes{0x0f, 0xa5, 0x00, 0xff};
  EXPECT_EQ(pq_sixteen_char_alphabet_representation(bytes, "0123456789abcdef"), "0fa500ff");
  EXPECT_EQ(pq_sixteen_char_alphabet_representation(bytes, "ABCDEFGHIJKLMNOP"), "APKFAAPP");
  EXPECT_EQ(pq_sixteen_char_alphabet_representation({}, "0123456789abcdef"), "");
}

TEST_F(AnalyticsPayloadTest, TheUserAgentNamesTheReleaseFromOsRelease) {
  const std::string build = PQ_EXPECTED_BUILD;
  struct Case {
    const char* name;
    std::optional<std::string> file;
    std::string expected;
  };
  // Dots in the version become underscores, other characters outside the permitted set are
  // dropped, and the identifier and version are joined by an underscore. Without an identifier or
  // a file, the third part in the brackets is left out.
  const std::vector<Case> cases = {
      {"debian", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\nVERSION_ID=\"12\"\n",
       "Mozilla/5.0 (X11; Linux x86_64; debian_12) Pressola/" + build},
      {"CR line ends", "ID=ubuntu\r\nVERSION_ID='22.04'\r\n",
       "Mozilla/5.0 (X11; Linux x86_64; ubuntu_22_04) Pressola/" + build},
      {"only letters, digits, _ and -", "ID=\"open)suse; x\"\nVERSION_ID=\"15.5\\\"\r\"\n",
       "Mozilla/5.0 (X11; Linux x86_64; opensusex_15_5) Pressola/" + build},
      {"no version", "ID=arch\n", "Mozilla/5.0 (X11; Linux x86_64; arch) Pressola/" + build},
      {"neither", "NAME=Other\n", "Mozilla/5.0 (X11; Linux x86_64) Pressola/" + build},
      {"no file", std::nullopt, "Mozilla/5.0 (X11; Linux x86_64) Pressola/" + build},
  };
  for (const auto& c : cases) {
    // Each case has its own path, so "no file" finds nothing left by another case. The path is set
    // before sender() copies it.
    system_.osReleasePath = root() + "/os-release-" + c.name;
    if (c.file) write_file(system_.osReleasePath, *c.file);
    EXPECT_EQ(sender()->userAgentString(), c.expected) << c.name;
  }
}

TEST_F(AnalyticsPayloadTest, InstallationDateAndSalesChannelAreStoredOnceAndKeptOnTheNextStart) {
  // SetUp stored both values; they must go for this to look like a first start.
  defaults()->removeObject(kPQInstallationDateKey);
  defaults()->removeObject(kPQSalesChannelKey);
  // The recorded time is bracketed by two clock readings, as its exact value cannot be known.
  const double before = pq::reference_time_now();
  pq_record_installation_date();
  const double installed = pq_installation_date();
  EXPECT_GE(installed, before);
  EXPECT_LE(installed, pq::reference_time_now());
  EXPECT_EQ(pq_sales_channel(), PQ_EXPECTED_SALES_CHANNEL);

  pq::UserDefaults::resetStandard();  // the next start
  EXPECT_EQ(defaults()->doubleForKey(kPQInstallationDateKey), installed);
  EXPECT_EQ(defaults()->stringForKey(kPQSalesChannelKey), PQ_EXPECTED_SALES_CHANNEL);
  // A second recording leaves the existing date alone.
  pq_record_installation_date();
  EXPECT_EQ(pq_installation_date(), installed);

  defaults()->setString(kPQSalesChannelKey, "shop");
  EXPECT_EQ(pq_sales_channel(), "shop") << "the stored channel wins over the build's";
  defaults()->setString(kPQInstallationDateKey, "yesterday");
  pq_record_installation_date();
  // A missing number reads as 0, which lies before the installed time and fails the check.
  EXPECT_GE(defaults()->doubleForKey(kPQInstallationDateKey).value_or(0), installed) << "a damaged date is recorded again";
}

}  // namespace
