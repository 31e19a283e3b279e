#include "pquikit/screen.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

namespace {

using pq::kit::Rect;
using pq::kit::Screen;

TEST(Screen, ThePrimaryComesFirstAndFramesAreFlippedAboutItsBottomEdge) {
  const std::vector<Screen> screens = Screen::screens();
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_TRUE(screens[0].isPrimary());
  EXPECT_EQ(screens[0].qscreen(), QGuiApplication::primaryScreen());
  EXPECT_EQ(screens[0].frame(), Rect(0, 0, 1440, 900));
  EXPECT_EQ(screens[0].backingScaleFactor(), 2.0);
  // Top edges level in Qt; 1024 high, so its bottom lies 124 below the primary's.
  EXPECT_FALSE(screens[1].isPrimary());
  EXPECT_EQ(screens[1].frame(), Rect(1440, -124, 1280, 1024));
  EXPECT_EQ(screens[1].backingScaleFactor(), 1.0);
  // The offscreen platform has no panels: all of a screen is visible.
  EXPECT_EQ(screens[1].visibleFrame(), screens[1].frame());
}

}  // namespace
