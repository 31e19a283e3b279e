#include "pqui/PQScreenAdditions.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using pq::kit::Point;
using pq::kit::Rect;
using pq::kit::Screen;

// The primary with a 23 pt panel along its top, and a taller screen to its right.
const std::vector<Screen> kScreens = {
    Screen({0, 0, 1440, 900}, {0, 0, 1440, 877}, 2, true),
    Screen({1440, -124, 1280, 1024}, {1440, -124, 1280, 1024}, 1, false),
};

TEST(PQScreenAdditions, TheScreenUnderAPointIncludesHalfAPointAroundItsEdges) {
  struct Case {
    Point point;
    int screen;  // index into kScreens
  };
  const std::vector<Case> cases = {
      {{700, 450}, 0},      {{1440.5, 450}, 0},  // on both grown edges: the first screen wins
      {{1440.6, 450}, 1},   {{-0.5, -0.5}, 0},   {{2000, -124.5}, 1},
      {{-0.6, 450}, 0},  // outside every screen: the first
      {{5000, 5000}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findMouseScreen(c.point, kScreens), kScreens[static_cast<size_t>(c.screen)])
        << c.point.x << ", " << c.point.y;
  }
  EXPECT_EQ(findMouseScreen({0, 0}, {}), std::nullopt);
}

TEST(PQScreenAdditions, OnlyThePrimarysVisibleFrameIsFudged) {
  EXPECT_EQ(fudgedVisibleFrame(kScreens[0]), Rect(1, 1, 1438, 876));
  EXPECT_EQ(fudgedVisibleFrame(kScreens[1]), kScreens[1].visibleFrame());
}

TEST(PQScreenAdditions, LimitingKeepsXAndSizeAndMovesTheFrameVerticallyOntoTheScreen) {
  struct Case {
    const char* what;
    Rect frame;
    Rect limited;
  };
  // The fudged visible frame of the primary is {1, 1, 1438, 876}: top 877.
  const std::vector<Case> cases = {
      {"inside", {100, 100, 400, 300}, {100, 100, 400, 300}},
      {"top above the visible top", {-50, 800, 400, 300}, {-50, 577, 400, 300}},
      {"below the visible bottom", {100, -1000, 400, 300}, {100, -263, 400, 300}},
      {"taller than the screen, far down", {100, -1000, 400, 1000}, {100, -963, 400, 1000}},
  };
  for (const Case& c : cases) EXPECT_EQ(limitWindowFrame(kScreens[0], c.frame, 36), c.limited) << c.what;
  // A zero frame has no title bar to keep: its top meets the visible bottom.
  EXPECT_EQ(limitWindowFrame(kScreens[0], {100, -1000, 400, 300}, 0), Rect(100, -299, 400, 300));
  // No screen at all: the frame stays as it is.
  EXPECT_EQ(limitWindowFrame(findMouseScreen({0, 0}, {}), {100, 5000, 400, 300}, 36), Rect(100, 5000, 400, 300));
}

}  // namespace
