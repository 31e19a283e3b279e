/*
 * Checks PQOutputSpec, a resize mode paired with a limit: how limits are clamped, how specs are
 * derived from one another and compared, which folder name they give, and how they are stored as
 * JSON. One rule runs through the tests: modes 4 to 7 use the limit and keep it within 32 to
 * 10800, while other modes carry it along unchanged.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pqcore/PQOutputSpec.h"

namespace {

using nlohmann::json;

TEST(OutputSpec, LimitsOfModesFourToSevenAreClamped) {
  struct Case {
    int32_t mode;
    int64_t limit;
    int64_t kept;
  };
  const std::vector<Case> cases = {
      {4, 5, 32},       {4, 20000, 10800}, {5, 31, 32},   {6, 32, 32},   {7, 10800, 10800},
      {7, 10801, 10800}, {6, -100, 32},    {1, 5, 5},     {0, 20000, 20000}, {3, -1, -1},
      {8, 5, 5},  // not a limit mode
  };
  // Both ways of making a spec are covered. The mode is never corrected, not even the unknown 8.
  for (const auto& c : cases) {
    EXPECT_EQ(PQOutputSpec(c.mode, c.limit).resizeLimit(), c.kept) << c.mode << "/" << c.limit;
    EXPECT_EQ(PQOutputSpec::outputSpecWithResizeMode(c.mode, c.limit).resizeMode(), c.mode);
  }
  const PQOutputSpec standard = PQOutputSpec::outputSpec();
  EXPECT_EQ(standard.resizeMode(), PQResizeModeNone);
  EXPECT_EQ(standard.resizeLimit(), 1200);
}

TEST(OutputSpec, DerivedSpecs) {
  const PQOutputSpec medium(PQResizeModeMedium, 5);
  const PQOutputSpec same = medium.outputSpecBySettingResizeLimit(900);
  EXPECT_EQ(same.resizeMode(), PQResizeModeMedium);
  EXPECT_EQ(same.resizeLimit(), 5);  // the very spec, limit untouched

  const PQOutputSpec width = medium.outputSpecBySettingResizeMode(PQResizeModeLimitWidth);
  EXPECT_EQ(width.resizeLimit(), 32);  // clamped on entering a limit mode
  EXPECT_EQ(width.outputSpecBySettingResizeLimit(99999).resizeLimit(), 10800);
  // Leaving a limit mode does not bring the old value back: the 5 became 32 on entry and stays 32.
  EXPECT_EQ(width.outputSpecBySettingResizeMode(PQResizeModeSmall).resizeLimit(), 32);
}

TEST(OutputSpec, EqualityIgnoresTheLimitOfModesWithoutOne) {
  EXPECT_EQ(PQOutputSpec(1, 5), PQOutputSpec(1, 900));
  EXPECT_EQ(PQOutputSpec(0, 1), PQOutputSpec(0, 2));
  EXPECT_FALSE(PQOutputSpec(4, 500) == PQOutputSpec(4, 501));
  EXPECT_EQ(PQOutputSpec(4, 5), PQOutputSpec(4, 32));  // both clamped to 32
  EXPECT_FALSE(PQOutputSpec(1, 5) == PQOutputSpec(2, 5));
  // The same limit in two limit modes is not equal, because the mode counts as well.
  EXPECT_FALSE(PQOutputSpec(6, 800) == PQOutputSpec(7, 800));
}

TEST(OutputSpec, FolderNames) {
  struct Case {
    int32_t mode;
    int64_t limit;
    const char* name;
  };
  // The name uses the clamped limit, so 1 gives 32 and 20000 gives 10800. Modes 1 to 3 leave the
  // limit out, and unknown modes share the name of the original size.
  const std::vector<Case> cases = {
      {0, 1200, "size_original"},          {1, 0, "size_small"},
      {2, 0, "size_medium"},               {3, 0, "size_large"},
      {4, 800, "size_max_width_800"},      {5, 600, "size_max_height_600"},
      {6, 1, "size_max_long_edge_32"},     {7, 20000, "size_max_short_edge_10800"},
      {8, 800, "size_original"},           {-1, 800, "size_original"},
  };
  for (const auto& c : cases) EXPECT_EQ(PQOutputSpec(c.mode, c.limit).folderName(), c.name);
}

TEST(OutputSpec, KeyedArchiveRoundTripsAndDecodingClamps) {
  const PQOutputSpec spec(PQResizeModeLimitLongEdge, 2048);
  const json archive = spec.encodeWithCoder();
  EXPECT_EQ(archive, (json{{"resize-mode", 6}, {"resize-limit", 2048}}));
  const auto decoded = PQOutputSpec::initWithCoder(archive);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->resizeMode(), 6);
  EXPECT_EQ(decoded->resizeLimit(), 2048);

  struct Case {
    json archive;
    bool decodes;
    int32_t mode;
    int64_t limit;
  };
  // A value that is missing, of the wrong type or too big for the mode's 32 bits reads as 0, and a
  // limit mode then raises a limit of 0 to 32. The largest unsigned number must end at 10800;
  // wrapped to -1 it would have become 32. Only an archive that is no JSON object fails to decode.
  const std::vector<Case> cases = {
      {json{{"resize-mode", 4}, {"resize-limit", 3}}, true, 4, 32},
      {json{{"resize-mode", 5}, {"resize-limit", 1e9}}, true, 5, 32},  // a double is no integer: 0, clamped
      {json{{"resize-mode", 7}}, true, 7, 32},
      {json{{"resize-mode", "large"}, {"resize-limit", 100}}, true, 0, 100},
      {json{{"resize-mode", 1ll << 40}, {"resize-limit", 100}}, true, 0, 100},
      {json{{"resize-mode", 4}, {"resize-limit", 18446744073709551615ull}}, true, 4, 10800},
      {json::object(), true, 0, 0},
      {json("size_small"), false, 0, 0},
      {json::array({4, 800}), false, 0, 0},
  };
  for (const auto& c : cases) {
    const auto spec = PQOutputSpec::initWithCoder(c.archive);
    ASSERT_EQ(spec.has_value(), c.decodes) << c.archive.dump();
    // The mode and limit of such a row are mere fillers.
    if (!spec) continue;
    EXPECT_EQ(spec->resizeMode(), c.mode) << c.archive.dump();
    EXPECT_EQ(spec->resizeLimit(), c.limit) << c.archive.dump();
  }
}

}  // namespace
