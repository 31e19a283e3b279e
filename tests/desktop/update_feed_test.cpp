/*
 * Checks the two pure functions behind the update check: comparing dotted version numbers and
 * reading the feed's JSON. Both answer with an empty optional when the input is not usable, so a
 * caller can tell that apart from an equal or older version.
 */
#include "pqdesktop/PQUpdateFeed.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(UpdateFeed, VersionsCompareAsDottedNumbers) {
  struct Case {
    std::string a, b;
    // No value means that at least one side is not a version number.
    std::optional<int> order;
  };
  const std::vector<Case> cases = {
      {"1.2.3", "1.2.3", 0},
      {"1.10", "1.9", 1},  // numbers, not text
      {"1.2", "1.2.0", 0},
      {"1.2.0.1", "1.2", 1},
      {"0.9.9", "1.0", -1},
      {"2", "10", -1},
      {"01.2", "1.2", 0},
      {"18446744073709551615", "18446744073709551614", 1},
      {"18446744073709551616", "1", std::nullopt},  // beyond 64 bits
      {"1.2-beta", "1.2", std::nullopt},
      {"1..2", "1.2", std::nullopt},
      {"1.2.", "1.2", std::nullopt},
      {".1", "1", std::nullopt},
      {" 1.2", "1.2", std::nullopt},
      {"-1", "1", std::nullopt},
      {"", "1", std::nullopt},
      {"1", "v1", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pq_compare_versions(c.a, c.b), c.order) << c.a << " vs " << c.b;
    if (c.order) {
      // Swapping the sides must flip the sign: 1.10 against 1.9 gives 1, and 1.9 against 1.10
      // gives -1.
      EXPECT_EQ(pq_compare_versions(c.b, c.a), -*c.order) << c.b << " vs " << c.a;
    }
  }
}

TEST(UpdateFeed, TakesAnObjectWithAVersionNumberAndTextForAPage) {
  // Members the parser does not know, such as the notes here, do no harm.
  const auto full = pq_parse_update_feed(R"({"version": "1.2.3", "page": "https://u.example/p", "notes": [1]})");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->version, "1.2.3");
  EXPECT_EQ(full->page, "https://u.example/p");
  const auto bare = pq_parse_update_feed(R"({"version": "2"})");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->page, "");

  // An absent page is fine, but one that is not text spoils the whole feed.
  for (const char* text : {R"({"version": "1.2.3")", R"(["1.2.3"])", R"({"version": 1.2})", R"({"page": "https://u.example"})",
                           R"({"version": "1.2.3", "page": 7})", R"({"version": "latest"})", "", "null"})
    EXPECT_FALSE(pq_parse_update_feed(text)) << text;
}

}  // namespace
