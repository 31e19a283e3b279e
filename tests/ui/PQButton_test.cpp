/*
 * Tests how PQButton chooses its look and when it sends its action, and how PQButtonLayer does the
 * same inside a host view. Looks are checked by setting the state directly and comparing the draw
 * mode or a rendered pixel, with plain colour fills as draw blocks. Clicks are checked with Qt
 * mouse events on shown views, whose actions count the calls. Simulated clicks run on the
 * fixture's clock, which the test moves forward by hand. The last test saves the four modes side
 * by side as a screenshot.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "pqui/PQButton.h"
#include "pqui/PQButtonLayer.h"
#include "pquikit/canvas.h"
#include "pquikit/text.h"
#include "pquikit/window.h"
#include "ui_fixture.h"
#include "ui_shots.h"

namespace {

using namespace pq::kit;
using pq::test::pixelAt;
using pq::test::renderWidget;

class PQButtonTest : public pq::test::UiTest {};

// A block that fills the bounds with one colour.
PQButton::DrawBlock fillWith(Color color) {
  // The colour is captured by value, so the block stays valid after this function returns.
  return [color](PQButton&, Canvas& c, const Rect& r) { c.fill(r, color); };
}

const Color kRed{1, 0, 0, 1};

TEST_F(PQButtonTest, DrawModeFollowsEnabledPressAndPointer) {
  // Disabled beats pressed, and pressed beats the pointer: with all of them set at once the mode
  // is Disabled, and enabled with the other two it is Hilight.
  struct Case {
    bool enabled, pressed, over;
    PQButtonDrawMode mode;
  } cases[] = {
      {true, false, false, PQButtonDrawModeNormal},   {true, false, true, PQButtonDrawModeMouseOver},
      {true, true, false, PQButtonDrawModeHilight},   {true, true, true, PQButtonDrawModeHilight},
      {false, true, true, PQButtonDrawModeDisabled},
  };
  for (const Case& c : cases) {
    PQButton button(Rect(0, 0, 10, 10));
    button.setEnabled(c.enabled);
    button.setClickHilight(c.pressed);
    button.setMouseOver(c.over);
    EXPECT_EQ(button.drawMode(), c.mode) << c.enabled << c.pressed << c.over;
  }
}

TEST_F(PQButtonTest, TheNormalBlockStandsInAndIsHalfOpaqueWhenDisabled) {
  PQButton button(Rect(0, 0, 10, 10));
  button.setNormalDrawBlock(fillWith(kRed));
  for (bool over : {false, true}) {
    // With no mouse-over block set, both passes must give the same fully opaque red.
    button.setMouseOver(over);
    EXPECT_EQ(pixelAt(renderWidget(button), 5, 5), QColor(Qt::red));
  }
  button.setEnabled(false);
  QColor disabled = pixelAt(renderWidget(button), 5, 5);
  EXPECT_NEAR(disabled.alphaF(), 0.5, 0.01);
  // Fading touches the alpha alone; the red component is still 255.
  EXPECT_EQ(disabled.red(), 255);

  // The mode's own block wins; without a normal block nothing at all is drawn.
  button.setDisabledDrawBlock(fillWith({0, 0, 1, 1}));
  EXPECT_EQ(pixelAt(renderWidget(button), 5, 5), QColor(Qt::blue));
  button.setNormalDrawBlock(nullptr);
  // The blue disabled block is still set here, so the missing normal block alone suppresses the
  // drawing.
  EXPECT_EQ(pixelAt(renderWidget(button), 5, 5).alpha(), 0);
  button.clearBlocks();
  EXPECT_FALSE(button.disabledDrawBlock());
}

TEST_F(PQButtonTest, ReleasingInsideSendsTheActionDraggingOutCancelsIt) {
  View root(Rect(0, 0, 100, 100));
  auto* button = new PQButton(Rect(10, 10, 30, 20));
  root.addSubview(button);
  int clicks = 0;
  button->setAction([&](PQButton&) { ++clicks; });
  root.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
  // Points are in the button's own coordinates: it is 30 x 20, so x 80 lies outside. It still gets
  // the move and the release there, as the press was its own.
  QPoint inside(15, 15), outside(80, 15);

  QTest::mousePress(button, Qt::LeftButton, {}, inside);
  EXPECT_EQ(button->drawMode(), PQButtonDrawModeHilight);
  QTest::mouseMove(button, outside);
  EXPECT_FALSE(button->clickHilight());
  QTest::mouseRelease(button, Qt::LeftButton, {}, outside);
  EXPECT_EQ(clicks, 0);

  // Leaving cancels the press just while the pointer is outside; coming back before the release
  // arms it again, so this drag counts as a click.
  QTest::mousePress(button, Qt::LeftButton, {}, inside);
  QTest::mouseMove(button, outside);
  QTest::mouseMove(button, inside);
  QTest::mouseRelease(button, Qt::LeftButton, {}, inside);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->clickHilight());

  button->setEnabled(false);
  QTest::mouseClick(button, Qt::LeftButton, {}, inside);
  EXPECT_EQ(clicks, 1);
}

TEST_F(PQButtonTest, ThePointerOverItShowsTheMouseOverLook) {
  View root(Rect(0, 0, 100, 100));
  auto* button = new PQButton(Rect(10, 10, 30, 20));
  root.addSubview(button);
  root.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
  // Qt counts y downwards and the kit upwards: Qt (20, 80) in this 100-point view is kit (20, 20),
  // inside the button's 10 to 40 by 10 to 30. The later point (80, 20) is off it.
  QTest::mouseMove(&root, QPoint(20, 80));
  EXPECT_EQ(button->drawMode(), PQButtonDrawModeMouseOver);
  QTest::mouseMove(&root, QPoint(80, 20));
  EXPECT_EQ(button->drawMode(), PQButtonDrawModeNormal);
}

TEST_F(PQButtonTest, SimulatedClickSendsOnceAfterATenthOfASecond) {
  PQButton button(Rect(0, 0, 10, 10));
  int clicks = 0;
  button.setAction([&](PQButton&) { ++clicks; });
  button.simulateClick();
  button.simulateClick();  // still pending: nothing more
  EXPECT_TRUE(button.clickHilight());
  // 0.09 s is just short of the delay, and the next step reaches 0.11 s. The full second after
  // that shows that neither the second request nor a repeat follows.
  clock.advance(0.09);
  EXPECT_EQ(clicks, 0);
  clock.advance(0.02);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button.clickHilight());
  clock.advance(1);
  EXPECT_EQ(clicks, 1);
  // A button that goes away first sends nothing.
  auto* gone = new PQButton(Rect(0, 0, 10, 10));
  gone->setAction([&](PQButton&) { ++clicks; });
  gone->simulateClick();
  // The button is deleted with its click pending. The pending call must go with it, or the clock
  // would run it on a destroyed object.
  delete gone;
  clock.advance(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(PQButtonTest, DrawsDisabledWhileItsWindowIsInTheBackground) {
  Window front(Rect(100, 100, 200, 100)), other(Rect(400, 100, 200, 100));
  auto* content = new View(Rect(0, 0, 200, 100));
  front.setContentView(content);
  auto* button = new PQButton(Rect(10, 10, 40, 20));
  button->setNormalDrawBlock(fillWith(kRed));
  button->setDrawDisabledOnBackgroundWindow(true);
  content->addSubview(button);

  front.makeKeyAndOrderFront();
  // Activation comes from the window system with a delay, so the mode is read after the window is
  // reported active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&front));
  EXPECT_EQ(button->drawMode(), PQButtonDrawModeNormal);
  other.makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  // The button was never disabled itself; the look comes from its window, and without a disabled
  // block it is the normal one at half opacity.
  EXPECT_EQ(button->drawMode(), PQButtonDrawModeDisabled);
  EXPECT_NEAR(pixelAt(renderWidget(*button), 5, 5).alphaF(), 0.5, 0.01);
  front.makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&front));
  EXPECT_EQ(button->drawMode(), PQButtonDrawModeNormal);
  // Switched off while the window is in front, so the next change to the background must leave the
  // look alone.
  button->setDrawDisabledOnBackgroundWindow(false);
  other.makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_EQ(button->drawMode(), PQButtonDrawModeNormal);
}

TEST_F(PQButtonTest, ButtonLayerTracksThePressItsViewHandsOn) {
  View host(Rect(0, 0, 100, 60));
  auto layer = std::make_shared<PQButtonLayer>();
  layer->setFrame({20, 20, 40, 20});
  // Keeps the sender's address, not just a count, so the test also proves which layer the action
  // was given.
  std::vector<const PQButtonLayer*> senders;
  layer->setAction([&](PQButtonLayer& l) { senders.push_back(&l); });
  host.layer().addSublayer(layer);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  QPoint inside(30, 30), outside(90, 30);  // kit (30, 30) and (90, 30)

  QTest::mousePress(&host, Qt::LeftButton, {}, inside);
  EXPECT_TRUE(layer->hilite());
  QTest::mouseMove(&host, outside);
  EXPECT_FALSE(layer->hilite());
  QTest::mouseRelease(&host, Qt::LeftButton, {}, outside);
  EXPECT_TRUE(senders.empty());

  QTest::mousePress(&host, Qt::LeftButton, {}, inside);
  // At 60 points high, Qt y 32 is kit y 28, still within the layer's 20 to 40: moving inside the
  // frame must not cancel the press.
  QTest::mouseMove(&host, QPoint(35, 32));
  QTest::mouseRelease(&host, Qt::LeftButton, {}, QPoint(35, 32));
  EXPECT_EQ(senders, std::vector<const PQButtonLayer*>{layer.get()});
  EXPECT_FALSE(layer->hilite());

  layer->setEnabled(false);
  QTest::mouseClick(&host, Qt::LeftButton, {}, inside);
  EXPECT_EQ(senders.size(), 1u);
  EXPECT_FALSE(layer->hilite());
}

// Screenshots of the four modes of a bordered, titled button.
TEST_F(PQButtonTest, Screenshots) {
  View sheet(Rect(0, 0, 4 * 90, 40));
  const char* names[] = {"normal", "mouse over", "pressed", "disabled"};
  for (int mode = 0; mode < 4; ++mode) {
    auto* b = new PQButton(Rect(10 + mode * 90, 8, 80, 24));
    // Makes a block for a fill and a text colour, both captured by value because look is gone when
    // the sheet is drawn. No disabled block is set, so the fourth button shows the normal one
    // faded.
    auto look = [](Color fill, Color text) {
      return [fill, text](PQButton& button, Canvas& c, const Rect& r) {
        c.fill(Path::roundedRect(r, 4, 4), fill);
        TextAttributes a{Font::named("Roboto-Regular", 11), text, 0.5, ParagraphStyle{}};
        a.paragraph->alignment = TextAlignment::Center;
        // any_cast throws unless the type matches exactly, so the represented object must be
        // stored as const char*, as the names array provides it.
        c.drawText(QString::fromUtf8(std::any_cast<const char*>(button.representedObject())), a,
                   Rect(r.x, r.y + 5, r.width, r.height - 10));
      };
    };
    b->setRepresentedObject(names[mode]);
    b->setNormalDrawBlock(look(Color::rgb255(41, 42, 49), Color::white()));
    b->setMouseoverDrawBlock(look(Color::rgb255(25, 232, 220), Color::rgb255(41, 42, 49)));
    b->setHilightDrawBlock(look(Color::rgb255(21, 186, 177), Color::white()));
    if (mode == 1) b->setMouseOver(true);
    if (mode == 2) b->setClickHilight(true);
    if (mode == 3) b->setEnabled(false);
    sheet.addSubview(b);
  }
  EXPECT_FALSE(pq::test::writeUiShot(sheet, "pqbutton_modes").empty());
}

}  // namespace
