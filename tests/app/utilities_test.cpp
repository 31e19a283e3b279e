/*
 * Pins down the core's plain helpers by value: JPEG name checks, CSV quoting, the name tables for
 * modes and sources, byte-count arithmetic, rectangle and size geometry, and the session clock.
 * The cases lean on the edges, such as empty text, zero totals, numbers outside a table and
 * rectangles that do not fit. The tests need no fixture, and only the session clock test depends
 * on an order of calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pqcore/PQIntSize.h"
#include "pqcore/PQUtilities.h"

namespace {

TEST(Utilities, JpegExtensionsAndPaths) {
  struct Case {
    const char* text;
    bool extension;
    bool path;
  };
  // The two checks differ in case: the bare extension must be lower case, while a path may end in
  // any mix, as "photo.JpEg" does. A slash after the name does not stop "/folder.jpg/" from
  // counting as a JPEG path.
  const std::vector<Case> cases = {
      {"jpg", true, false},  // a bare name has no extension
      {"jpeg", true, false},
      {"JPG", false, false},
      {"/a/b.JPG", false, true},
      {"/a/b.jpeg", false, true},
      {"photo.JpEg", false, true},
      {"photo.jpe", false, false},
      {"photo.jpg.txt", false, false},
      {"/folder.jpg/", false, true},
      {"/a.b/c", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isJPEGExtension(c.text), c.extension) << c.text;
    EXPECT_EQ(isJpegFilePath(c.text), c.path) << c.text;
  }
}

TEST(Utilities, CsvFieldsAreQuotedWhenTheyHoldCommaQuoteOrLineBreak) {
  struct Case {
    std::string text;
    std::string field;
  };
  // A quote inside a field is doubled and the whole field is then wrapped, so a single quote
  // becomes four: the outer pair around the doubled one.
  const std::vector<Case> cases = {
      {"", ""},
      {"/photos/a.jpg", "/photos/a.jpg"},
      {"a,b", "\"a,b\""},
      {"\"", "\"\"\"\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      // A line break would split the row: quoted as well.
      {"\n", "\"\n\""},
      {"/p/line\nbreak.jpg", "\"/p/line\nbreak.jpg\""},
      {"/p/cr\rreturn.jpg", "\"/p/cr\rreturn.jpg\""},
  };
  for (const auto& c : cases) EXPECT_EQ(stringByEscapingForCSV(c.text), c.field) << c.text;
}

TEST(Utilities, NameTables) {
  EXPECT_EQ(pq_operation_mode_name(PQOperationModeOverwrite), "overwrite");
  EXPECT_EQ(pq_operation_mode_name(PQOperationModeExport), "default-folder");
  // A number outside the table falls back to the default mode, and so does a name whose case
  // differs.
  EXPECT_EQ(pq_operation_mode_name(5), "overwrite");
  EXPECT_EQ(pq_operation_mode_from_name("default-folder"), PQOperationModeExport);
  EXPECT_EQ(pq_operation_mode_from_name("Default-Folder"), PQOperationModeOverwrite);

  // The position in this array is the mode's number, so the order must match the enum values. The
  // loop checks both directions of the mapping.
  const char* names[] = {"none", "small", "medium", "large", "limit-width", "limit-height", "limit-long-edge",
                         "limit-short-edge"};
  for (int32_t mode = 0; mode < 8; ++mode) {
    EXPECT_EQ(pq_resize_mode_name(mode), names[mode]);
    EXPECT_EQ(pq_resize_mode_from_name(names[mode]), mode);
  }
  EXPECT_EQ(pq_resize_mode_name(8), "none");
  EXPECT_EQ(pq_resize_mode_name(-1), "none");
  EXPECT_EQ(pq_resize_mode_from_name("Small"), PQResizeModeNone);
  EXPECT_EQ(pq_resize_mode_from_name(""), PQResizeModeNone);

  EXPECT_EQ(pq_url_source_type_name(PQURLSourceTypeDrag), "Drag");
  EXPECT_EQ(pq_url_source_type_name(PQURLSourceTypeOpen), "Open");
  EXPECT_EQ(pq_url_source_type_name(PQURLSourceTypeChoose), "Choose");
  // An unknown source gives an empty name, unlike the two mode tables, which fall back to their
  // default.
  EXPECT_EQ(pq_url_source_type_name(3), "");
}

TEST(Utilities, CountPairs) {
  PQIOCount count = pq_make_io_count(1000, 250);
  // The pairs add up side by side: 1000 + 1000 in and 250 + 750 out. The saving is then 2000 -
  // 1000 = 1000, which is half of the input.
  count = pq_io_count_add(count, 1000, 750);
  EXPECT_EQ(count, (PQIOCount{2000, 1000}));
  EXPECT_EQ(pq_io_count_difference(count), 1000u);
  EXPECT_FLOAT_EQ(pq_io_count_saving_fraction(count), 0.5f);
  EXPECT_FLOAT_EQ(pq_io_count_fraction(count), 0.5f);

  // With no input there is nothing to divide by, and both fractions must come out as 0 and not as
  // NaN.
  const PQIOCount empty{0, 0};
  EXPECT_EQ(pq_io_count_saving_fraction(empty), 0.0f);
  EXPECT_EQ(pq_io_count_fraction(empty), 0.0f);
  // More out than in never wraps round.
  EXPECT_EQ(pq_io_count_difference(PQIOCount{10, 11}), 0u);

  // Here a zero divisor gives 1, not 0 as for the fractions above.
  EXPECT_EQ(pq_ratio_or_one(5, 0), 1.0f);
  EXPECT_FLOAT_EQ(pq_ratio_or_one(1, 4), 0.25f);
  EXPECT_EQ(pq_total_skip_count(PQItemSkipCount{1, 2, 3, 4, 5}), 15u);
}

TEST(Utilities, GeometryWithoutDrawing) {
  EXPECT_DOUBLE_EQ(pq_point_distance({0, 0}, {3, 4}), 5.0);
  // Tracking counts in thousandths of the font size: 12 * 50 / 1000 = 0.6.
  EXPECT_FLOAT_EQ(pq_kerning_for_tracking(12.0f, 50.0f), 0.6f);
  const PQRect bounds{0, 0, 100, 100};
  EXPECT_EQ(pq_constrain_rect_to_rect({10, 10, 20, 20}, bounds), (PQRect{10, 10, 20, 20}));
  // The rectangle is moved, not shrunk: 90 + 20 passes the right edge at 100, so x becomes 100 -
  // 20 = 80, and y goes from 95 to 80 likewise.
  EXPECT_EQ(pq_constrain_rect_to_rect({90, 95, 20, 20}, bounds), (PQRect{80, 80, 20, 20}));
  EXPECT_EQ(pq_constrain_rect_to_rect({-5, -5, 20, 20}, bounds), (PQRect{0, 0, 20, 20}));
  // Wider than the bounds: the left edge wins.
  EXPECT_EQ(pq_constrain_rect_to_rect({30, 10, 150, 20}, bounds), (PQRect{0, 10, 150, 20}));
}

TEST(Utilities, LaunchTimeAndSessionDuration) {
  // The stamp comes first because the duration read below is measured from it.
  const double stamped = pq_stamp_launch_time();
  EXPECT_GT(stamped, 788918400.0);  // after 2026 began, in seconds since 2001
  const double duration = pq_session_duration();
  EXPECT_GE(duration, 0.0);
  EXPECT_LT(duration, 60.0);
  EXPECT_EQ(pq_localized_product_name(), "Pressola");
}

TEST(IntSize, Helpers) {
  EXPECT_EQ(pq_make_int_size(4000, 3000), (PQIntSize{4000, 3000}));
  // Portrait means strictly taller than wide, so a square is not portrait.
  EXPECT_FALSE(pq_int_size_is_portrait({100, 100}));
  EXPECT_TRUE(pq_int_size_is_portrait({99, 100}));
  EXPECT_FALSE(pq_int_size_is_portrait({-1, -2}));
  EXPECT_EQ(pq_swap_int_size({4000, 3000}), (PQIntSize{3000, 4000}));
}

}  // namespace
