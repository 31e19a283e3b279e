#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "pqui/PQClickTransparentTextField.h"
#include "pqui/PQClickableImageView.h"
#include "pqui/PQLayer.h"
#include "pqui/PQSimpleBackgroundView.h"
#include "pqui/PQSimpleColorView.h"
#include "pqui/PQTallScreenErrorView.h"
#include "pqui/PQUIColors.h"
#include "pqui/PQVerticallyCenteredTextFieldCell.h"
#include "pquikit/canvas.h"
#include "pquikit/layer.h"
#include "ui_fixture.h"
#include "ui_shots.h"

namespace {

using namespace pq::kit;
using pq::test::pixelAt;
using pq::test::renderWidget;

class PQSimpleViewsTest : public pq::test::UiTest {};

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

TEST_F(PQSimpleViewsTest, ColorViewDrawsItsBlockElseItsColour) {
  PQSimpleColorView view(Rect(0, 0, 10, 10));
  EXPECT_EQ(pixelAt(renderWidget(view), 5, 5).alpha(), 0);  // neither: nothing
  view.setBackgroundColor(kRed);
  EXPECT_EQ(pixelAt(renderWidget(view), 5, 5), QColor(Qt::red));
  std::vector<Rect> calls;
  view.setDrawBlock([&](PQSimpleColorView&, Canvas& c, const Rect& r) {
    calls.push_back(r);
    c.fill(Rect(0, 0, 5, 10), kBlue);
  });
  QImage both = renderWidget(view);
  EXPECT_EQ(pixelAt(both, 2, 5), QColor(Qt::blue));
  EXPECT_EQ(pixelAt(both, 7, 5).alpha(), 0);  // only the block, no colour below it
  EXPECT_EQ(calls.back(), Rect(0, 0, 10, 10));
  view.setDrawBlock(nullptr);
  EXPECT_EQ(pixelAt(renderWidget(view), 7, 5), QColor(Qt::red));
}

TEST_F(PQSimpleViewsTest, BackgroundViewStretchesItsImage) {
  PQSimpleBackgroundView view(Rect(0, 0, 40, 20));
  EXPECT_EQ(pixelAt(renderWidget(view), 20, 10).alpha(), 0);
  view.setBackgroundImage(Image::drawnAtBothScales({4, 4}, [](Canvas& c, const Rect&) {
    c.fill(Rect(0, 2, 4, 2), kRed);  // the upper half
    c.fill(Rect(0, 0, 4, 2), kBlue);
  }));
  QImage shot = renderWidget(view);
  EXPECT_EQ(pixelAt(shot, 35, 3), QColor(Qt::red));
  EXPECT_EQ(pixelAt(shot, 35, 17), QColor(Qt::blue));
}

TEST_F(PQSimpleViewsTest, ClickableImageSendsOnReleaseWhereverItHappensAndTransparentTextLetsClicksThrough) {
  struct Super : View {
    using View::View;
    void mouseDown(const MouseEvent&) override { ++presses; }
    int presses = 0;
  } root(Rect(0, 0, 100, 40));
  auto* image = new PQClickableImageView(Rect(0, 0, 40, 40));
  auto* label = new PQClickTransparentTextField(Rect(50, 0, 50, 40));
  root.addSubview(image);
  root.addSubview(label);
  int clicks = 0;
  image->setAction([&](PQClickableImageView&) { ++clicks; });
  root.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));

  QTest::mousePress(image, Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseMove(image, QPoint(95, 30));
  QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(95, 30));
  EXPECT_EQ(clicks, 1);

  EXPECT_EQ(root.hitTest({70, 20}), &root);
  QTest::mouseClick(&root, Qt::LeftButton, {}, QPoint(70, 20));
  EXPECT_EQ(root.presses, 1);
}

TEST_F(PQSimpleViewsTest, CentredCellRects) {
  PQVerticallyCenteredTextFieldCell cell(Rect(0, 0, 200, 40));
  cell.setPqHorizontalMargin(6);
  double h = cell.naturalHeight();
  ASSERT_GT(h, 14);
  ASSERT_LT(h, 24);
  struct Case {
    Rect bounds;
    Rect expected;
  } cases[] = {
      // Taller than the text: the text's height, half the spare below it and 2 points more
      // (y up: raised by 2), inset by the margins.
      {Rect(0, 0, 200, 40), Rect(6, (40 - h) / 2 + 2, 188, h)},
      {Rect(10, 5, 100, h + 10), Rect(16, 5 + 5 + 2, 88, h)},
      // Shorter than the text: the bounds apart from the margins.
      {Rect(0, 0, 200, h - 4), Rect(6, 0, 188, h - 4)},
  };
  for (const Case& c : cases) {
    Rect r = cell.drawingRectForBounds(c.bounds);
    EXPECT_NEAR(r.x, c.expected.x, 1e-9);
    EXPECT_NEAR(r.y, c.expected.y, 1e-9);
    EXPECT_NEAR(r.width, c.expected.width, 1e-9);
    EXPECT_NEAR(r.height, c.expected.height, 1e-9);
  }
  // Display and editing share one place: the line edit sits at the drawing rect.
  QRect editor = cell.lineEdit().geometry();
  EXPECT_EQ(editor, toQtRounded(cell.drawingRectForBounds(cell.bounds()), 40));
  cell.editWithFrame(cell.bounds());
  EXPECT_EQ(cell.lineEdit().geometry(), editor);
  cell.setFrameSize({300, 60});
  EXPECT_EQ(cell.lineEdit().geometry(), toQtRounded(cell.drawingRectForBounds(cell.bounds()), 60));
}

TEST_F(PQSimpleViewsTest, CentredCellPlaceholderIsDrawnEvenOverText) {
  PQVerticallyCenteredTextFieldCell cell(Rect(0, 0, 200, 30));
  EXPECT_TRUE(cell.lineEdit().placeholderText().isEmpty());
  auto ink = [](const QImage& shot) {
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) n += qAlpha(shot.pixel(x, y)) > 0;
    return n;
  };
  int empty = ink(renderWidget(cell));
  cell.setPqPlaceholderText("Your e-mail address");
  int placeholder = ink(renderWidget(cell));
  EXPECT_GT(placeholder, empty);
  cell.setStringValue("someone@example.org");
  int both = ink(renderWidget(cell));
  EXPECT_GT(both, placeholder);
  EXPECT_TRUE(cell.lineEdit().placeholderText().isEmpty());
  cell.setPqPlaceholderText({});
  EXPECT_LT(ink(renderWidget(cell)), both);
}

TEST_F(PQSimpleViewsTest, TallScreenErrorView) {
  PQTallScreenErrorView view(Rect(0, 0, 300, 60));
  EXPECT_EQ(view.title(), "Title");
  EXPECT_TRUE(view.message().isEmpty());
  TextAttributes title = PQTallScreenErrorView::titleTextAttributes();
  EXPECT_EQ(title.font, Font::named("Roboto-Light", 10));
  EXPECT_EQ(title.color, pq_gaugeColor());
  EXPECT_FLOAT_EQ(title.kern, 1.0f);
  EXPECT_EQ(title.paragraph->alignment, TextAlignment::Center);
  TextAttributes message = PQTallScreenErrorView::messageTextAttributes();
  EXPECT_EQ(message.color, Color::white());
  EXPECT_EQ(message.paragraph->maximumLineHeight, 16);

  view.setTitle("CONNECTION FAILED");
  view.setMessage("Pressola could not reach the server. Please check your internet connection and try again.");
  QImage shot = renderWidget(view);
  // The title's ink lies in the top 14 points, centred; the message below it.
  int titleInk = 0, messageInk = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 300; ++x)
      if (qAlpha(shot.pixel(x, y)) > 0) (y < 14 ? titleInk : messageInk)++;
  EXPECT_GT(titleInk, 0);
  EXPECT_GT(messageInk, titleInk);
  EXPECT_EQ(pixelAt(shot, 5, 7).alpha(), 0);

  PQSimpleColorView backdrop(Rect(0, 0, 320, 80));
  backdrop.setBackgroundColor(pq_darkWindowBackgroundColor());
  auto* shown = new PQTallScreenErrorView(Rect(10, 10, 300, 60));
  shown->setTitle(view.title());
  shown->setMessage(view.message());
  backdrop.addSubview(shown);
  EXPECT_FALSE(pq::test::writeUiShot(backdrop, "tall_screen_error_view").empty());
}

TEST_F(PQSimpleViewsTest, LayerHitTestingCanBeSwitchedOff) {
  auto root = std::make_shared<Layer>();
  root->setFrame({0, 0, 100, 100});
  auto foreground = std::make_shared<PQLayer>();
  foreground->setFrame({0, 0, 100, 100});
  auto inside = std::make_shared<Layer>();
  inside->setFrame({10, 10, 10, 10});
  foreground->addSublayer(inside);
  auto below = std::make_shared<Layer>();
  below->setFrame({0, 0, 50, 50});
  root->addSublayer(below);
  root->addSublayer(foreground);
  EXPECT_EQ(root->hitTest({15, 15}), inside.get());
  foreground->setHitTestingDisabled(true);
  EXPECT_EQ(root->hitTest({15, 15}), below.get());
  EXPECT_EQ(root->hitTest({80, 80}), root.get());
}

}  // namespace
