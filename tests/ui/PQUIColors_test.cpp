/*
 * Calls a sample of the palette's colour functions and compares their components with the whole
 * numbers, 0 to 255, that they are defined by.
 */
#include <gtest/gtest.h>

#include "pqui/PQUIColors.h"

namespace {

using pq::kit::Color;

struct PaletteCase {
  const char* name;
  // The table holds the function and not its result, so each colour is made inside the loop, where
  // the trace names the entry.
  Color (*color)();
  int red, green, blue;
  double alpha;
};

// A few entries from each group of the palette, the two transparent ones among them.
TEST(PQUIColors, ComponentsAreTheTableValuesOver255) {
  const PaletteCase cases[] = {
      {"gauge", pq_gaugeColor, 25, 232, 220, 1},
      {"darkWindowBackground", pq_darkWindowBackgroundColor, 41, 42, 49, 1},
      {"popupMenuSeperator", pq_popupMenuSeperatorColor, 41, 42, 49, 0.5},
      {"popupMenuItemBackground", pq_popupMenuItemBackgroundColor, 219, 221, 226, 1},
      {"lightWindowBackground", pq_lightWindowBackgroundColor, 240, 240, 240, 1},
      {"mediumTextTransparent", pq_mediumTextColorTransparent, 144, 147, 167, 0.5},
      {"lighterText", pq_lighterTextColor, 205, 208, 231, 1},
      {"darkLine", pq_darkLineColor, 14, 14, 16, 1},
      {"darkerText", pq_darkerTextColor, 104, 106, 123, 1},
      {"gaugeRim", pq_gaugeRimColor, 31, 32, 38, 1},
  };
  for (const PaletteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Color color = c.color();
    // The expected value comes from the same float division, which is why an exact comparison can
    // hold.
    EXPECT_EQ(color.red, float(c.red) / 255.0f);
    EXPECT_EQ(color.green, float(c.green) / 255.0f);
    EXPECT_EQ(color.blue, float(c.blue) / 255.0f);
    EXPECT_EQ(color.alpha, c.alpha);
    // The way back to whole numbers must not lose a step: 25 / 255 has to come out as 25 again.
    EXPECT_EQ(color.toQt().red(), c.red);
  }
}

}  // namespace
