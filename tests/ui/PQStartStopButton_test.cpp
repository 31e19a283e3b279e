/*
 * Drives a button with two faces, normal and alternate, through its fade and turn. It compares the
 * values the layers are set to, which are final at once, with those they show at a given moment.
 * Time moves only through the fixture's clock, so a transition can be stopped and measured
 * halfway. Completions wait in the clock's executor and can be run without moving time, which is
 * how a late one is provoked. The other tests cover clicks, dimming and the pictures.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <numbers>

#include "pqui/PQStartStopButton.h"
#include "pquikit/layer.h"
#include "ui_fixture.h"
#include "ui_shots.h"

namespace {

using namespace pq::kit;
using pq::test::pixelAt;
using pq::test::renderWidget;

// An eighth of a full circle, 45 degrees. The faces are expected at half of this, 22.5 degrees,
// midway through a transition.
constexpr double kQuarter = std::numbers::pi / 4;

class PQStartStopButtonTest : public pq::test::UiTest {
 protected:
  PQStartStopButton button{QStringLiteral("main_ss_button")};

  // The faces' shown opacities and turns.
  void expectFaces(double normalOpacity, double alternateOpacity, double normalTurn, double alternateTurn) {
    // The presentation values are what is on screen at the clock's current time, as opposed to the
    // model values behind opacity(). The tolerance covers rounding and nothing more.
    EXPECT_NEAR(button.normalLayer().presentationOpacity(), normalOpacity, 1e-9);
    EXPECT_NEAR(button.alternateLayer().presentationOpacity(), alternateOpacity, 1e-9);
    EXPECT_NEAR(button.normalLayer().presentationRotation(), normalTurn, 1e-9);
    EXPECT_NEAR(button.alternateLayer().presentationRotation(), alternateTurn, 1e-9);
  }
};

TEST_F(PQStartStopButtonTest, IsSizedByItsNormalPictureAndShowsTheNormalFace) {
  EXPECT_EQ(button.frame(), Rect(0, 0, 56, 56));
  ASSERT_TRUE(PQStartStopButton::imageForAlternateState(true, "main_ss_button", 2));
  // A name without a picture gives an empty result instead of some other image.
  EXPECT_FALSE(PQStartStopButton::imageForAlternateState(false, "no_such_button", 0));
  expectFaces(1, 0, 0, 0);
  EXPECT_TRUE(button.isEnabled());
}

TEST_F(PQStartStopButtonTest, TransitionFadesAndTurnsBothFaces) {
  button.setAlternateOn(true, true);
  EXPECT_TRUE(button.isAnimating());
  EXPECT_EQ(button.normalLayer().opacity(), 0);  // the model is final at once
  EXPECT_EQ(button.alternateLayer().opacity(), 1);
  // After 0.1 s the fade is at 0.1 / 0.25 = 0.4, so the normal face shows 0.6 and the alternate
  // 0.4. The turn is at 0.1 / 0.2, exactly half.
  clock.advance(0.1);
  // Opacity runs on the default 0.25 s, cut off with the 0.2 s group; rotation on 0.2 s.
  expectFaces(0.6, 0.4, -kQuarter / 2, kQuarter / 2);
  // This takes the clock to 0.25 s, past the group's 0.2 s. With the animations gone, the layers
  // show their model values, without any turn.
  clock.advance(0.15);
  EXPECT_FALSE(button.isAnimating());
  expectFaces(0, 1, 0, 0);

  button.setAlternateOn(true, true);  // the face it shows: nothing happens
  EXPECT_FALSE(button.isAnimating());
  // On the way back the opacities change roles, while both faces pass through the same angles as
  // before.
  button.setAlternateOn(false, true);
  clock.advance(0.1);
  expectFaces(0.4, 0.6, -kQuarter / 2, kQuarter / 2);
}

TEST_F(PQStartStopButtonTest, ASupersededTransitionsCompletionChangesNothing) {
  button.setAlternateOn(true, true);
  clock.advance(0.05);
  button.setAlternateOn(false, true);
  // The first transition's animations were removed; its completion comes now and must
  // neither show the alternate face nor end the running transition.
  clock.executor().runPending();
  EXPECT_TRUE(button.isAnimating());
  EXPECT_EQ(button.normalLayer().opacity(), 1);
  EXPECT_EQ(button.alternateLayer().opacity(), 0);
  // At this point 0.1 s of the second transition's 0.2 s have passed, so it must still be running.
  // The next step takes it to 0.25 s and past its end.
  clock.advance(0.1);
  EXPECT_TRUE(button.isAnimating());
  clock.advance(0.15);
  EXPECT_FALSE(button.isAnimating());
  EXPECT_FALSE(button.alternateOn());
  expectFaces(1, 0, 0, 0);
}

TEST_F(PQStartStopButtonTest, ASwitchWithoutAnimationEndsARunningTransition) {
  button.setAlternateOn(true, true);
  clock.advance(0.05);
  button.setAlternateOn(false, false);
  EXPECT_FALSE(button.isAnimating());
  // Half a second is well beyond the 0.2 s transition, so anything left over from it would have
  // taken effect by now.
  clock.advance(0.5);
  // The transition's completion would have shown the alternate face again.
  expectFaces(1, 0, 0, 0);
}

TEST_F(PQStartStopButtonTest, PressesAreIgnoredWhileDisabledOrTurning) {
  View root(Rect(0, 0, 56, 56));
  auto* b = new PQStartStopButton(QStringLiteral("main_ss_button"));
  root.addSubview(b);
  int clicks = 0;
  b->setAction([&](PQStartStopButton&) { ++clicks; });
  root.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
  QPoint centre(28, 28);

  QTest::mouseClick(b, Qt::LeftButton, {}, centre);
  EXPECT_EQ(clicks, 1);
  // The clock does not move by itself, so the button is still turning when the next click arrives,
  // and that click must not count.
  b->setAlternateOn(true, true);
  QTest::mouseClick(b, Qt::LeftButton, {}, centre);
  EXPECT_EQ(clicks, 1);
  // This outlasts the 0.2 s transition, after which clicks count again.
  clock.advance(0.3);
  QTest::mouseClick(b, Qt::LeftButton, {}, centre);
  EXPECT_EQ(clicks, 2);
  b->setEnabled(false);
  QTest::mouseClick(b, Qt::LeftButton, {}, centre);
  EXPECT_EQ(clicks, 2);
}

TEST_F(PQStartStopButtonTest, DisabledFacesAreDrawnAtHalfOpacity) {
  // The edge of the disc, where the picture is opaque and the glyph is not.
  QColor enabled = pixelAt(renderWidget(button), 28, 5);
  // The halved value below is worked out from 255, so the sampled point has to be fully opaque to
  // begin with.
  ASSERT_EQ(enabled.alpha(), 255);
  button.setEnabled(false);
  QColor disabled = pixelAt(renderWidget(button), 28, 5);
  // Half of 255 is 127.5. The colour itself must stay as it was, which tells dimming by opacity
  // from blending with grey.
  EXPECT_NEAR(disabled.alpha(), 128, 2);
  EXPECT_NEAR(disabled.green(), enabled.green(), 2);
}

TEST_F(PQStartStopButtonTest, Screenshots) {
  struct Shot {
    const char* name;
    std::function<void(PQStartStopButton&)> set;
  } shots[] = {
      {"normal", [](PQStartStopButton&) {}},
      {"normal_over", [](PQStartStopButton& b) { b.setMouseOver(true); }},
      {"normal_pressed", [](PQStartStopButton& b) { b.setClickHilight(true); }},
      {"alternate", [](PQStartStopButton& b) { b.setAlternateOn(true, false); }},
      {"alternate_over", [](PQStartStopButton& b) { b.setAlternateOn(true, false), b.setMouseOver(true); }},
      {"alternate_pressed", [](PQStartStopButton& b) { b.setAlternateOn(true, false), b.setClickHilight(true); }},
      {"disabled", [](PQStartStopButton& b) { b.setEnabled(false); }},
      {"mid_transition", [](PQStartStopButton& b) { b.setAlternateOn(true, true); }},
  };
  // Eight buttons of 56 points, each with a gap of 10, take 8 * 66, and the first margin adds 10,
  // which makes 538.
  View sheet(Rect(0, 0, 8 * 66 + 10, 76));
  sheet.layer().setBackgroundColor(Color::rgb255(41, 42, 49));
  int i = 0;
  for (const Shot& s : shots) {
    auto* b = new PQStartStopButton(QStringLiteral("main_ss_button"));
    b->setFrameOrigin({10.0 + 66 * i++, 10});
    s.set(*b);
    sheet.addSubview(b);
  }
  // One button on the sheet was switched with animation, so this step moves it to the middle of
  // its transition and leaves the others as they are.
  clock.advance(0.1);
  EXPECT_FALSE(pq::test::writeUiShot(sheet, "start_stop_faces").empty());
}

}  // namespace
