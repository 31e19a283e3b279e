/*
 * Checks how notification conditions are worked out from text and stored counters. A condition has
 * a left side, an operator and a right side; each side is evaluated to a 64-bit integer, and names
 * in it are looked up in the shared notification storage. That storage loads its map from the user
 * defaults and writes changes back, so tests that alter the defaults directly must reset the
 * shared storage before reading it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "pqplatform/user_defaults.h"
#include "pqservices/PQPullNotificationCondition.h"
#include "pqservices/PQPullNotificationStorage.h"
#include "services_test_support.h"

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Stores launch-count as 7, the one variable with a value that the expressions below use.
class ConditionTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    PQPullNotificationStorage::sharedStorage()->setStorageValue(7, "launch-count");
  }

  static bool holds(const PQXMLAttributes& attributes) { return PQPullNotificationCondition(attributes).evaluate(); }
};

// There is no precedence: "7 - 2 * 3" is (7 - 2) * 3 = 15. An operator stays in force until
// another replaces it, so "1 + 2 3" is 6, and before the first operator each value replaces the
// last, so "3 4" is 4.
TEST_F(ConditionTest, SidesRunStrictlyLeftToRight) {
  struct Case {
    std::string text;
    int64_t value;
  };
  // Tokens are split at single spaces. "5 -3" is therefore two numbers, and "1  + 2" has an empty
  // token worth 0 that replaces the 1, giving 2. Numbers too large for 64 bits stop at the limit,
  // while arithmetic wraps around and division by zero gives 0.
  const std::vector<Case> cases = {
      {"", 0},  // one empty token: an unset variable
      {"5", 5},
      {"-5", -5},
      {"- 5", -5},
      {"5 - 3", 2},
      {"5 -3", -3},
      {"3 4", 4},
      {"1 + 2 3", 6},
      {"7 - 2 * 3", 15},
      {"7 / 2", 3},
      {"-7 / 2", -3},
      {"+ 4", 4},
      {"4 +", 4},
      {"1  + 2", 2},
      {"12abc", 12},
      {"5-3", 5},
      {"3\t4", 3},  // a tab separates nothing
      {"launch-count + 1", 8},
      {"-x", 0},
      // Defined where plain arithmetic is not.
      {"5 / 0", 0},
      {"launch-count / unset", 0},
      {"-9223372036854775808 / -1", kMin},
      {"9223372036854775807 * 2", -2},
      {"9223372036854775807 + 1", kMin},
      {"-9223372036854775808 - 1", kMax},
      {"99999999999999999999", kMax},
      {"-99999999999999999999", kMin},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PQPullNotificationConditionSide::conditionSideWithString(c.text).evaluate(), c.value) << '"' << c.text << '"';

  // A missing side has no elements, unlike an empty text with its one empty token, yet both are
  // worth 0.
  const auto absent = PQPullNotificationConditionSide::conditionSideWithString(std::nullopt);
  EXPECT_FALSE(absent.elements().has_value());
  EXPECT_EQ(absent.evaluate(), 0);
  EXPECT_EQ(absent.description(), "()");
  // The description keeps the text as written, spaces included.
  EXPECT_EQ(PQPullNotificationConditionSide(std::string(" a  b ")).description(), "( a  b )");
}

// The names are spelled with "then". "less-than" is thus unknown and compares for equality, as a
// missing operator does.
TEST_F(ConditionTest, EachOperatorComparesAndUnknownNamesMeanEqual) {
  struct Case {
    std::optional<std::string> op;
    bool below, same, above;  // 3, 5 and 7 against 5
  };
  const std::vector<Case> cases = {
      {"equal", false, true, false},
      {"not-equal", true, false, true},
      {"less-then", true, false, false},
      {"less-then-or-equal", true, true, false},
      {"greater-then", false, false, true},
      {"greater-then-or-equal", false, true, true},
      {"Less-then", false, true, false},   // names match exactly, case included
      {"less-than", false, true, false},
      {std::nullopt, false, true, false},
  };
  for (const auto& c : cases) {
    PQXMLAttributes attributes{{"right", "5"}};
    // For nullopt the attribute is left out altogether, not set to an empty text.
    if (c.op) attributes["operator"] = *c.op;
    const char* label = c.op ? c.op->c_str() : "(none)";
    attributes["left"] = "3";
    EXPECT_EQ(holds(attributes), c.below) << label;
    attributes["left"] = "5";
    EXPECT_EQ(holds(attributes), c.same) << label;
    attributes["left"] = "7";
    EXPECT_EQ(holds(attributes), c.above) << label;
  }

  EXPECT_TRUE(holds({{"left", "launch-count"}, {"operator", "greater-then-or-equal"}, {"right", "5"}}));
  EXPECT_TRUE(holds({}));  // no sides: 0 equal 0
  EXPECT_FALSE(holds({{"operator", "not-equal"}}));

  PQPullNotificationCondition outside({});
  // A number outside the known operators makes the condition false, although both sides are 0 and
  // equality would hold. The description still prints "equal".
  outside.setOp(9);
  EXPECT_FALSE(outside.evaluate());
  EXPECT_EQ(outside.description(), "() equal ()");
  EXPECT_EQ(PQPullNotificationCondition({{"left", "launch-count"}, {"operator", "less-then"}, {"right", "1 + 2"}})
                .description(),
            "(launch-count) less-then (1 + 2)");
}

TEST_F(ConditionTest, TheConditionLineNamesBothValues) {
  captureLog();
  PQPullNotificationCondition({{"left", "launch-count"}, {"operator", "greater-then"}, {"right", "-2"}}).evaluate();
  // Comparing the whole list shows that one evaluation writes exactly one line.
  EXPECT_EQ(logLines(), (std::vector<std::string>{"condition (launch-count) greater-then (-2) left = 7, right = -2"}));
}

TEST_F(ConditionTest, StorageSurvivesARestartAndWrapsAtTheLimit) {
  auto storage = PQPullNotificationStorage::sharedStorage();
  EXPECT_EQ(storage->storageValueForKey("never-set"), 0);
  // A key that was never set counts from 0.
  storage->incrementStorageValueForKey("N:show-count");
  EXPECT_EQ(storage->storageValueForKey("N:show-count"), 1);

  // Both resets are needed: the first drops the loaded settings, the second the map the storage
  // holds. The pointer is then fetched again, since the old one still refers to the earlier
  // storage.
  pq::UserDefaults::resetStandard();
  PQPullNotificationStorage::resetSharedStorage();
  storage = PQPullNotificationStorage::sharedStorage();
  EXPECT_EQ(storage->storageValueForKey("N:show-count"), 1);
  EXPECT_EQ(storage->storageValueForKey("launch-count"), 7);

  storage->setStorageValue(kMax, "big");
  storage->incrementStorageValueForKey("big");
  EXPECT_EQ(storage->storageValueForKey("big"), kMin);
}

TEST_F(ConditionTest, StoredValuesAreReadAsIntegersOrDropped) {
  const auto defaults = pq::UserDefaults::standard();
  // Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2, and numbers above the range
  // become the largest value. Texts, booleans and lists are dropped, even the text "4".
  defaults->setObject(PQPullNotificationStorage::kDefaultsKey,
                      {{"whole", 3}, {"up", 2.9}, {"down", -2.9}, {"huge", 1e300}, {"unsigned", 18446744073709551615u},
                       {"text", "4"}, {"flag", true}, {"list", {1, 2}}});
  PQPullNotificationStorage::resetSharedStorage();
  const auto& map = PQPullNotificationStorage::sharedStorage()->dictionary();
  const std::map<std::string, int64_t> expected = {
      {"whole", 3}, {"up", 2}, {"down", -2}, {"huge", kMax}, {"unsigned", kMax}};
  EXPECT_EQ(map, expected);

  // Something other than an object starts empty, and the next change replaces it.
  defaults->setObject(PQPullNotificationStorage::kDefaultsKey, "not a map");
  PQPullNotificationStorage::resetSharedStorage();
  const auto storage = PQPullNotificationStorage::sharedStorage();
  EXPECT_TRUE(storage->dictionary().empty());
  storage->setStorageValue(2, "launch-count");
  // The stored value is now an object with this one key; nothing of the earlier text remains.
  EXPECT_EQ(*defaults->objectForKey(PQPullNotificationStorage::kDefaultsKey), nlohmann::json({{"launch-count", 2}}));
}

}  // namespace
