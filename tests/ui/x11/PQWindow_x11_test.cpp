// On a real X server: a frameless window is placed exactly where it was asked to be,
// and a drag of its title bar by the X pointer moves it, kept on the screen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <map>

#include "pqui/PQWindow.h"
#include "x11_support.h"

namespace {

using pq::kit::Rect;

using pq::test::xdotool;

// The window's place as the X server has it (X, Y, WIDTH, HEIGHT).
std::map<QString, int> server_geometry(const QWidget& window) {
  std::map<QString, int> values;
  const QString shell = xdotool({"getwindowgeometry", "--shell", QString::number(window.winId())});
  for (const QString& line : shell.split('\n', Qt::SkipEmptyParts)) {
    const QStringList pair = line.split('=');
    if (pair.size() == 2) values[pair[0]] = pair[1].toInt();
  }
  return values;
}

class X11Window : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the xcb platform on an X server";
    ASSERT_FALSE(QStandardPaths::findExecutable("xdotool").isEmpty());
    // Xvfb's screen, 1440 x 900, with no panels: the fudged visible frame is {1, 1, 1438, 899}.
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1440, 900));
  }
};

TEST_F(X11Window, AFramelessWindowLandsWhereAsked) {
  PQWindow window({200, 300, 400, 250});
  window.setTitle("Placed");
  window.makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // 900 - (300 + 250) from the top: the X server's y grows downwards.
  const auto geometry = server_geometry(window);
  EXPECT_EQ(geometry.at("X"), 200);
  EXPECT_EQ(geometry.at("Y"), 350);
  EXPECT_EQ(geometry.at("WIDTH"), 400);
  EXPECT_EQ(geometry.at("HEIGHT"), 250);
  EXPECT_EQ(window.frame(), Rect(200, 300, 400, 250));
}

TEST_F(X11Window, DraggingTheTitleBarMovesTheWindowAndKeepsItOnTheScreen) {
  struct Case {
    const char* what;
    int toX, toY;  // where the pointer goes, in X coordinates
    Rect frame;
    int serverY;
  };
  // Pressed at (200, 10) from the window's top-left, in its title bar.
  const std::vector<Case> cases = {
      {"across the screen", 700, 210, {500, 450, 400, 250}, 200},
      // At the top edge the window's top would lie 10 above the screen: held at its top.
      {"up to the top edge", 400, 0, {200, 650, 400, 250}, 0},
      // At the bottom only the title bar and the 1 pt margin stay above the bottom.
      {"down to the bottom edge", 400, 899, {200, -213, 400, 250}, 863},
  };
  for (const Case& c : cases) {
    PQWindow window({200, 300, 400, 250});
    window.makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    xdotool({"mousemove", "400", "360", "mousedown", "1", "mousemove", "450", "330", "mousemove",
             QString::number(c.toX), QString::number(c.toY), "mouseup", "1"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.frame() == c.frame; }, 3000))
        << c.what << ": at " << window.frame().x << ", " << window.frame().y;
    EXPECT_TRUE(QTest::qWaitFor([&] { return server_geometry(window).at("Y") == c.serverY; }, 3000)) << c.what;
    EXPECT_EQ(window.frame().size(), (pq::kit::Size{400, 250})) << c.what;
  }
}

}  // namespace
