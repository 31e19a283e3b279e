/*
 * Checks the text forms of a byte count against tables of exact results, so a change in cutting,
 * padding or unit choice shows up as one failing row. The list form returns whole part, decimals
 * and unit separately, and the two-decimals form returns one string and hands the unit out through
 * a pointer. The last test pins the unit table and the decimal text of a double.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "pqcore/PQUtilities.h"

namespace {

// Without trim the whole part is padded to three digits; with trim a zero whole part becomes
// empty. MB is the smallest unit given out, so 999999 bytes read .999 MB. 1234567 is first cut to
// 1234 thousandths, which makes five digits .23400.
TEST(ByteSize, ListForm) {
  struct Case {
    bool trim;
    int digits;
    double bytes;
    std::array<std::string, 3> parts;
  };
  const std::vector<Case> cases = {
      {true, 1, 1234567, {"1", ".2", "MB"}},
      {false, 2, 4500000000, {"004", ".50", "GB"}},
      {true, 2, 1000000, {"1", ".", "MB"}},
      {false, 3, 0, {"000", ".000", "MB"}},
      {true, 2, 0, {"", ".", "MB"}},
      {true, 3, 999999, {"", ".999", "MB"}},
      {false, 2, 1230000, {"001", ".23", "MB"}},  // whole divisions: never 1.22
      {true, 2, 1230000, {"1", ".23", "MB"}},
      {false, 5, 1234567, {"001", ".23400", "MB"}},
      {false, 0, 123456789012, {"123", ".", "GB"}},
      {true, 2, 1e21, {"1", ".", "ZB"}},
      {true, 2, 1e27, {"1", ".", "??"}},
      {true, 2, -5, {"", ".", "MB"}},  // nothing below zero
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pq_format_byte_size(c.trim, c.digits, c.bytes), c.parts)
        << "bytes " << c.bytes << " trim " << c.trim << " digits " << c.digits;
  }
}

TEST(ByteSize, TwoDecimalsForm) {
  struct Case {
    bool wide;
    double bytes;
    const char* text;
    const char* unit;
  };
  const std::vector<Case> cases = {
      {false, 999999, "0.99", "MB"},
      {true, 999999, "000.99", "MB"},
      {false, 1500000, "1.50", "MB"},
      {false, 999999999, "999.99", "MB"},  // truncated, never rounded up
      {false, 1000000000, "1.00", "GB"},
      {false, 1230000, "1.23", "MB"},
      {false, 4560000000, "4.56", "GB"},
      {false, 2340000000000, "2.34", "TB"},
      {false, 0x1p80, "1.20", "??"},  // 1.2e24 bytes: past ZB
      {true, 0, "000.00", "MB"},
  };
  for (const auto& c : cases) {
    std::string unit;
    EXPECT_EQ(pq_format_byte_size_two_decimals(&unit, c.wide, c.bytes), c.text) << c.bytes;
    EXPECT_EQ(unit, c.unit) << c.bytes;
  }
  // The unit pointer may be null when the caller wants only the number.
  EXPECT_EQ(pq_format_byte_size_two_decimals(nullptr, false, 1500000), "1.50");
  std::string unit;
  pq_format_byte_size_two_decimals(&unit, false, 1e300);
  EXPECT_EQ(unit, "??");
}

TEST(ByteSize, UnitsAndDecimalText) {
  EXPECT_EQ(pq_byte_units(), (std::vector<std::string>{"B", "KB", "MB", "GB", "TB", "PB", "EB", "ZB"}));
  EXPECT_EQ(pq_decimal_string(0.25), ".25000000000000000000");
  EXPECT_EQ(pq_decimal_string(0.0), ".00000000000000000000");
  EXPECT_EQ(pq_decimal_string(12.5), "12.50000000000000000000");
  // Rounded toward zero from the double's exact value.
  EXPECT_EQ(pq_decimal_string(0.1), ".10000000000000000555");
  // The double nearest 1.23 lies just below it, so cutting its decimal text at two places would
  // give 1.22.
  EXPECT_EQ(pq_decimal_string(1.23), "1.22999999999999998223");
  EXPECT_EQ(pq_decimal_string(-0.5), "-.50000000000000000000");
}

}  // namespace
