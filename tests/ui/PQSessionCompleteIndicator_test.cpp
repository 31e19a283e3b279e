#include "pqui/PQSessionCompleteIndicator.h"

#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "pqui/PQUIColors.h"
#include "pqui/PQWindow.h"
#include "pquikit/canvas.h"
#include "pquikit/image_library.h"
#include "ui_fixture.h"
#include "ui_shots.h"

namespace {

using namespace pq::kit;

class PQSessionCompleteIndicatorTest : public pq::test::UiTest {};

// Qt's point for a point of the badge (y up).
QPoint qt(const PQSessionCompleteIndicator& badge, Point p) {
  return QPoint(int(p.x), int(badge.bounds().height - p.y));
}

TEST_F(PQSessionCompleteIndicatorTest, TheLayoutFollowsTheSkipCountAndTheVariant) {
  struct Case {
    uint64_t skipped;
    bool zelome;
    const char* background;
    Size size;
    const char* skippedText;
    double captionPoints;
    double captionLift;
    double skippedDrop;
  };
  const std::vector<Case> cases = {
      {0, false, "main_session_complete", {300, 56}, "", 14, 1, 0},
      {1, false, "main_session_complete_skipped", {300, 56}, "One photo was skipped", 14, 10, 9},
      {2, false, "main_session_complete_skipped", {300, 56}, "2 photos were skipped", 14, 10, 9},
      {0, true, "zelome_session_complete", {240, 46}, "", 12, 1, 0},
      {12, true, "zelome_session_complete_skipped", {240, 46}, "12 photos were skipped", 12, 9, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.background + std::string(" ") + std::to_string(c.skipped));
    PQSessionCompleteIndicator badge(c.skipped, c.zelome);
    EXPECT_EQ(badge.frame(), Rect({0, 0}, c.size));
    auto background = PQSessionCompleteIndicator::backgroundImageForSkipCount(c.skipped, c.zelome);
    ASSERT_TRUE(background);
    EXPECT_EQ(background->representations().front().cacheKey(),
              ImageLibrary::named(c.background)->representations().front().cacheKey());

    const AttributedString caption = badge.captionString();
    EXPECT_EQ(caption.string(), "SESSION COMPLETED");
    const TextAttributes& look = caption.runs().front().attributes;
    EXPECT_EQ(look.font, Font::named("Roboto-Light", c.captionPoints));
    EXPECT_EQ(look.color, pq_gaugeColor());
    EXPECT_FLOAT_EQ(look.kern, c.captionPoints * 50 / 1000);

    const auto layout = badge.viewLayout();
    const Point centre = badge.bounds().center();
    EXPECT_DOUBLE_EQ(layout.captionRect.midY(), centre.y + c.captionLift);
    EXPECT_NEAR(layout.captionRect.midX(), centre.x + 0.5, 1e-9);
    EXPECT_EQ(badge.tracksMouse(), c.skipped != 0);
    if (c.skipped == 0) {
      EXPECT_TRUE(layout.skippedTextRect.isEmpty());
      EXPECT_TRUE(layout.arrowButtonRect.isEmpty());
      EXPECT_TRUE(layout.clickRect.isEmpty());
      continue;
    }
    EXPECT_EQ(badge.skipCountString().string(), c.skippedText);
    EXPECT_DOUBLE_EQ(layout.skippedTextRect.midY(), centre.y - c.skippedDrop);
    EXPECT_EQ(layout.arrowButtonRect,
              Rect(layout.skippedTextRect.maxX() + 3, layout.skippedTextRect.midY() - 5 - 2, 10, 10));
    EXPECT_EQ(layout.clickRect, layout.skippedTextRect.united(layout.arrowButtonRect));
  }
}

TEST_F(PQSessionCompleteIndicatorTest, OnlyAPressReleasedOnTheSkippedLineSendsTheAction) {
  struct Case {
    const char* what;
    uint64_t skipped;
    bool action;
    bool dragOut, dragBack;
    int sent;
    bool pressedLook;
  };
  const std::vector<Case> cases = {
      {"click", 3, true, false, false, 1, true},
      {"dragged out, released outside", 3, true, true, false, 0, true},
      {"dragged out and back in", 3, true, true, true, 1, true},
      {"no action: only the look", 3, false, false, false, 0, true},
      {"nothing skipped: nothing at all", 0, true, false, false, 0, false},
  };
  for (const Case& c : cases) {
    PQSessionCompleteIndicator badge(c.skipped, false);
    int sent = 0;
    if (c.action) badge.setAction([&](PQSessionCompleteIndicator& sender) {
      EXPECT_EQ(&sender, &badge);
      ++sent;
    });
    const Rect click = badge.viewLayout().clickRect;
    const QPoint on = c.skipped ? qt(badge, click.center()) : QPoint(150, 40);
    const QPoint off(5, 5);
    QTest::mousePress(&badge, Qt::LeftButton, {}, on);
    EXPECT_EQ(badge.clickHilight(), c.pressedLook) << c.what;
    QPoint last = on;
    if (c.dragOut) {
      QTest::mouseMove(&badge, off);
      EXPECT_FALSE(badge.clickHilight()) << c.what;
      last = off;
    }
    if (c.dragBack) {
      QTest::mouseMove(&badge, on);
      EXPECT_TRUE(badge.clickHilight()) << c.what;
      last = on;
    }
    QTest::mouseRelease(&badge, Qt::LeftButton, {}, last);
    EXPECT_FALSE(badge.clickHilight()) << c.what;
    EXPECT_EQ(sent, c.sent) << c.what;
  }
  // A press off the line does nothing either.
  PQSessionCompleteIndicator badge(3, false);
  int sent = 0;
  badge.setAction([&](PQSessionCompleteIndicator&) { ++sent; });
  QTest::mouseClick(&badge, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(badge.clickHilight());
  EXPECT_EQ(sent, 0);
}

TEST_F(PQSessionCompleteIndicatorTest, ThePointerLightsTheSkippedLineInAnActiveApplication) {
  PQWindow window({200, 200, 300, 56});
  window.frameView()->setHasZeroFrame(true);
  auto* badge = new PQSessionCompleteIndicator(2, false);
  window.setContentView(badge);
  window.makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }, 2000));
  const Rect click = badge->viewLayout().clickRect;
  MouseEvent move;
  move.location = click.center();
  badge->mouseMoved(move);
  EXPECT_TRUE(badge->mouseOver());
  EXPECT_EQ(badge->skipCountString().runs().front().attributes.color, pq_gaugeColor());
  move.location = {5, 5};
  badge->mouseMoved(move);
  EXPECT_FALSE(badge->mouseOver());
  move.location = click.center();
  badge->mouseMoved(move);
  badge->mouseExited();
  EXPECT_FALSE(badge->mouseOver());
  badge->setClickHilight(true);
  EXPECT_EQ(badge->skipCountString().runs().front().attributes.color, pq_gaugeHilightColor());
  badge->setClickHilight(false);
  EXPECT_EQ(badge->skipCountString().runs().front().attributes.color, pq_mediumTextColor());

  PQSessionCompleteIndicator none(0, false);
  none.mouseMoved(move);
  EXPECT_FALSE(none.mouseOver());
}

// The badges on the main screen's ground, one row each.
class BadgeSheet : public View {
 public:
  BadgeSheet() : View(Rect(0, 0, 320, 6 * 66)) {}

  PQSessionCompleteIndicator* add(uint64_t skipped, bool zelome) {
    auto* badge = new PQSessionCompleteIndicator(skipped, zelome);
    const double row = double(subviews().size());
    badge->setFrameOrigin({(320 - badge->frame().width) / 2, bounds().height - 61 - row * 66});
    addSubview(badge);
    return badge;
  }

 protected:
  void draw(Canvas& canvas, const Rect& r) override { canvas.fill(r, pq_darkWindowBackgroundColor()); }
};

TEST_F(PQSessionCompleteIndicatorTest, Screenshots) {
  BadgeSheet sheet;
  sheet.add(0, false);
  sheet.add(1, false);
  sheet.add(12, false);
  sheet.add(12, false)->setMouseOver(true);
  sheet.add(12, false)->setClickHilight(true);
  sheet.add(12, true);
  const QImage image = pq::test::renderWidget(sheet, 2);
  // The pressed arrow is drawn in the highlight colour somewhere in its rect.
  auto* pressed = sheet.subviews()[4];
  const Rect arrow = static_cast<PQSessionCompleteIndicator*>(pressed)->viewLayout().arrowButtonRect;
  bool hilighted = false;
  for (double y = arrow.y; y < arrow.maxY(); y += 0.5)
    for (double x = arrow.x; x < arrow.maxX(); x += 0.5) {
      const Point p = pressed->convertToView({x, y}, &sheet);
      hilighted = hilighted || pq::test::pixelAt(image, p.x, sheet.bounds().height - p.y) == pq_gaugeHilightColor().toQt();
    }
  EXPECT_TRUE(hilighted);
  EXPECT_FALSE(pq::test::writeUiShot(sheet, "session_complete_badges").empty());
}

}  // namespace
