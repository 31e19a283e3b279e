/*
 * Checks views against Qt's widget geometry, mouse delivery, painting and screen scale. Kit
 * coordinates have y growing up from the superview's bottom edge and Qt's grow down from the top,
 * so many expected values are flips of one another. The mouse tests record events as strings in
 * each view's log; the drawing test reads back a rendered pixel.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "pquikit/canvas.h"
#include "pquikit/view.h"
#include "ui_test_support.h"

namespace {

using namespace pq::kit;

TEST(View, FramesAreKitCoordinatesAndSubviewsStayPutWhenTheSuperviewGrows) {
  View super(Rect(0, 0, 100, 50));
  auto* bottom = new View(Rect(10, 0, 20, 10));
  auto* top = new View(Rect(10, 40, 20, 10));
  top->setAutoresizingMask(MinYMargin);
  super.addSubview(bottom);
  super.addSubview(top);
  // Flipped in a superview 50 high: 50 - 0 - 10 = 40 for the bottom view and 50 - 40 - 10 = 0 for
  // the top one.
  EXPECT_EQ(bottom->geometry(), QRect(10, 40, 20, 10));
  EXPECT_EQ(top->geometry(), QRect(10, 0, 20, 10));
  EXPECT_EQ(super.subviews(), (std::vector<View*>{bottom, top}));

  // The superview grows by 30. The bottom view keeps its kit y, so its Qt y moves to 80 - 0 - 10 =
  // 70; the top view's kit y goes from 40 to 70, so its Qt y stays 0.
  super.setFrameSize({100, 80});
  EXPECT_EQ(bottom->frame(), Rect(10, 0, 20, 10));  // fixed to the bottom
  EXPECT_EQ(bottom->geometry(), QRect(10, 70, 20, 10));
  EXPECT_EQ(top->frame(), Rect(10, 70, 20, 10));  // its bottom margin took the change
  EXPECT_EQ(top->geometry(), QRect(10, 0, 20, 10));

  top->removeFromSuperview();
  EXPECT_EQ(super.subviews(), std::vector<View*>{bottom});
  // Once removed, the view no longer has a parent to delete it.
  delete top;
}

TEST(View, AutoresizingSharesAChangeAmongTheFlexibleParts) {
  struct Case {
    unsigned mask;
    Rect after;
  } cases[] = {
      {NotSizable, Rect(10, 10, 20, 20)},
      {WidthSizable | HeightSizable, Rect(10, 10, 80, 60)},
      {MinXMargin | MaxXMargin, Rect(40, 10, 20, 20)},
      {MinXMargin | WidthSizable | MaxXMargin | MinYMargin, Rect(30, 50, 40, 20)},
      {MaxXMargin | MinYMargin, Rect(10, 50, 20, 20)},  // fixed to the top-left corner
  };
  for (const Case& c : cases) {
    View super(Rect(0, 0, 40, 40));
    auto* sub = new View(Rect(10, 10, 20, 20));
    sub->setAutoresizingMask(c.mask);
    super.addSubview(sub);
    super.setFrameSize({100, 80});
    EXPECT_EQ(sub->frame(), c.after) << c.mask;
  }
}

class Recorder : public View {
 public:
  using View::View;
  void mouseDown(const MouseEvent& e) override { log.push_back("down " + std::to_string(int(e.location.x)) + "," + std::to_string(int(e.location.y))); }
  void mouseDragged(const MouseEvent&) override { log.push_back("drag"); }
  void mouseUp(const MouseEvent&) override { log.push_back("up"); }
  std::vector<std::string> log;
};

// Lets presses through everywhere.
class Glass : public Recorder {
 public:
  using Recorder::Recorder;
  View* hitTest(Point) override { return nullptr; }
};

TEST(View, APressGoesToTheHitViewAndFollowsItToTheRelease) {
  Recorder super(Rect(0, 0, 100, 100));
  auto* child = new Recorder(Rect(10, 10, 40, 40));
  auto* glass = new Glass(Rect(0, 0, 100, 100));
  super.addSubview(child);
  super.addSubview(glass);  // on top of everything, but never hit
  super.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&super));

  QTest::mousePress(glass, Qt::LeftButton, {}, QPoint(20, 80));  // kit (20, 20): the child
  // This point lies outside the child, yet the child still gets the drag and the release, because
  // it took the press.
  QTest::mouseMove(glass, QPoint(95, 5));
  QTest::mouseRelease(glass, Qt::LeftButton, {}, QPoint(95, 5));
  EXPECT_EQ(child->log, (std::vector<std::string>{"down 10,10", "drag", "up"}));
  // Kit (80, 90) is outside the child and the glass is never hit, so the superview itself takes
  // the click.
  QTest::mouseClick(glass, Qt::LeftButton, {}, QPoint(80, 10));
  EXPECT_EQ(super.log, (std::vector<std::string>{"down 80,90", "up"}));
  EXPECT_TRUE(glass->log.empty());
}

TEST(View, AlphaBelowOneFadesTheDrawing) {
  struct Red : View {
    using View::View;
    void draw(Canvas& c, const Rect& r) override { c.fill(r, Color{1, 0, 0, 1}); }
  };
  View super(Rect(0, 0, 10, 10));
  auto* red = new Red(Rect(0, 0, 10, 10));
  super.addSubview(red);
  red->setAlpha(0.25);
  // A quarter of 255 is about 64. The image starts transparent, so the alpha read is the red
  // view's own.
  EXPECT_NEAR(pq::test::pixelAt(pq::test::renderWidget(super), 5, 5).alpha(), 64, 2);
  red->setAlpha(1);
  EXPECT_EQ(pq::test::pixelAt(pq::test::renderWidget(super), 5, 5).alpha(), 255);
}

TEST(View, BackingPropertiesChangeWithTheScreen) {
  struct Watcher : View {
    using View::View;
    void viewDidChangeBackingProperties() override { scales.push_back(backingScaleFactor()); }
    std::vector<double> scales;
  } view(Rect(0, 0, 50, 50));
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // Showing the view on the first screen, at scale 2, must report exactly once; the move to the
  // second, at scale 1, adds one more.
  ASSERT_EQ(view.scales, std::vector<double>{2});
  view.windowHandle()->setScreen(QGuiApplication::screens().at(1));
  EXPECT_EQ(view.scales, (std::vector<double>{2, 1}));
}

}  // namespace
