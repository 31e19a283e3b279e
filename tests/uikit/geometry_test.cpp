#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "pquikit/geometry.h"

namespace {

using namespace pq::kit;

TEST(Geometry, FlipsOnceBetweenKitAndQtCoordinates) {
  // A 10 pt high strip 5 pt above the bottom of a 100 pt container starts 85 pt down in Qt.
  EXPECT_EQ(toQt(Rect(3, 5, 20, 10), 100), QRectF(3, 85, 20, 10));
  EXPECT_EQ(fromQt(QRectF(3, 85, 20, 10), 100), Rect(3, 5, 20, 10));
  EXPECT_EQ(toQt(Point{1, 0}, 50), QPointF(1, 50));
  // Widgets get rounded edges, so neighbours stay neighbours.
  EXPECT_EQ(toQtRounded(Rect(0.4, 0.6, 10.2, 9.8), 20), QRect(0, 10, 11, 9));
}

TEST(Geometry, ScreensCountFromThePrimaryScreensBottomLeft) {
  QList<QScreen*> screens = QGuiApplication::screens();
  ASSERT_EQ(screens.size(), 2);
  EXPECT_EQ(screenRectFromQt(screens[0]->geometry()), Rect(0, 0, 1440, 900));
  EXPECT_EQ(screenRectFromQt(screens[1]->geometry()), Rect(1440, -124, 1280, 1024));
  EXPECT_EQ(screens[0]->devicePixelRatio(), 2.0);
  EXPECT_EQ(screens[1]->devicePixelRatio(), 1.0);
  EXPECT_EQ(screenPointToQt({10, 0}), QPointF(10, 900));
}

}  // namespace
