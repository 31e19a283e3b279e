/*
 * Checks PQWindow and its title bar buttons by sending Qt events and reading back frames, button
 * states, question counts and pixels. ScriptedDelegate takes the controller's place: a test sets
 * its answers, acts on the window, then checks the outcome and how often it was asked. ButtonSheet
 * and KeyAnswer put buttons into their states without a PQWindow. Window and view rectangles count
 * y upwards from the bottom left, while mouse points and pixels count down from the top left, so
 * the drag cases convert between the two.
 */
#include "pqui/PQWindow.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pqui/PQUIColors.h"
#include "pquikit/canvas.h"
#include "pquikit/path.h"
#include "pquikit/view.h"
#include "ui_shots.h"
#include "ui_test_support.h"

namespace {

using pq::kit::Rect;
using pq::kit::Size;
using pq::kit::View;


// Answers what it is told and counts the questions.
class ScriptedDelegate : public PQWindowDelegate {
 public:
  // Starts as an answered no; the two click answers start empty, which means not answered.
  std::optional<bool> shouldClose = false;
  std::optional<bool> defaultClick, alternateClick;
  int closeAsked = 0, defaultAsked = 0, alternateAsked = 0;

  std::optional<bool> windowShouldClose(pq::kit::Window&) override {
    ++closeAsked;
    return shouldClose;
  }
  std::optional<bool> simulateDefaultButtonClick() override {
    ++defaultAsked;
    return defaultClick;
  }
  std::optional<bool> simulateAlternateButtonClick() override {
    ++alternateAsked;
    return alternateClick;
  }
};

TEST(PQWindow, TheContentSizeGetsTheTitleBarAddedWithOrWithoutContent) {
  struct Case {
    const char* what;
    bool content;
    bool zeroFrame;
    Size window;
  };
  // The title bar is 36 high, so a 400 x 300 content needs a 400 x 336 window. A zero frame has no
  // bar and adds nothing.
  const std::vector<Case> cases = {
      {"content", true, false, {400, 336}},
      {"content, zero frame", true, true, {400, 300}},
      {"no content", false, false, {400, 336}},
      {"no content, zero frame", false, true, {400, 300}},
  };
  for (const Case& c : cases) {
    PQWindow window({100, 100, 250, 120});
    window.frameView()->setHasZeroFrame(c.zeroFrame);
    window.setContentView(c.content ? new View : nullptr);
    window.setContentSize({400, 300});
    EXPECT_EQ(window.frame().size(), c.window) << c.what;
    if (c.content) {
      EXPECT_EQ(window.contentView()->frame(), Rect(0, 0, 400, 300)) << c.what;
    }
  }
}

TEST(PQWindow, ButtonsSitInTheTitleBarAndExistExactlyWhileThereIsOne) {
  PQWindow window({100, 100, 300, 200});
  auto* content = new View;
  window.setContentView(content);
  EXPECT_EQ(window.contentView(), content);
  // 200 - 36 leaves 164 for the content, and the bar starts there because y grows upwards. The
  // buttons sit 13 above the bar's lower edge: 164 + 13 = 177.
  EXPECT_EQ(content->frame(), Rect(0, 0, 300, 164));
  EXPECT_EQ(window.frameView()->titleBarRect(), Rect(0, 164, 300, 36));
  PQWindowButton* close = window.closeButton();
  PQWindowButton* minimize = window.minimizeButton();
  ASSERT_TRUE(close && minimize);
  EXPECT_EQ(close->frame(), Rect(9, 177, 12, 12));
  EXPECT_EQ(minimize->frame(), Rect(29, 177, 12, 12));

  window.setContentView(content);  // the same view: nothing is rebuilt
  EXPECT_EQ(window.closeButton(), close);
  EXPECT_EQ(window.minimizeButton(), minimize);

  window.setFrame({100, 100, 400, 300});  // the content follows, the buttons keep the corner
  EXPECT_EQ(content->frame(), Rect(0, 0, 400, 264));
  // 264 + 13 = 277, still 11 below the window's top.
  EXPECT_EQ(window.closeButton()->frame(), Rect(9, 277, 12, 12));

  window.frameView()->setHasZeroFrame(true);
  auto* full = new View;
  window.setContentView(full);
  EXPECT_EQ(window.closeButton(), nullptr);
  EXPECT_EQ(window.minimizeButton(), nullptr);
  EXPECT_EQ(full->frame(), Rect(0, 0, 400, 300));
  EXPECT_TRUE(window.frameView()->titleBarRect().isEmpty());
  // The window does not delete a content view it has let go, so the test does, once the
  // replacement is in place.
  delete content;

  window.frameView()->setHasZeroFrame(false);
  window.setContentView(new View);
  EXPECT_NE(window.closeButton(), nullptr);
  delete full;

  // The style mask decides which buttons exist.
  PQWindow closable({0, 0, 200, 100}, pq::kit::kWindowStyleClosable);
  EXPECT_NE(closable.closeButton(), nullptr);
  EXPECT_EQ(closable.minimizeButton(), nullptr);
}

TEST(PQWindow, AWindowButtonActsOnlyWhenReleasedInsideAndShowsKeyPressAndHover) {
  PQWindow window({100, 100, 300, 200});
  ScriptedDelegate delegate;  // answers NO, as the main window's controller does
  window.setDelegate(&delegate);
  window.makeKeyAndOrderFront();
  // Becoming key arrives through the event loop, so it gets up to 2000 ms; the button states
  // checked below depend on it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.isKeyWindow(); }, 2000));
  PQWindowButton& close = *window.closeButton();
  EXPECT_EQ(close.state(), PQWindowButton::kNormal);

  QTest::mousePress(&close, Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_EQ(close.state(), PQWindowButton::kPressed);
  // (40, 40) is outside the 12 x 12 button: leaving it drops the pressed look, and letting go
  // there must ask nobody.
  QTest::mouseMove(&close, QPoint(40, 40));
  EXPECT_EQ(close.state(), PQWindowButton::kNormal);
  QTest::mouseRelease(&close, Qt::LeftButton, {}, QPoint(40, 40));
  EXPECT_EQ(delegate.closeAsked, 0);

  QTest::mouseClick(&close, Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_EQ(delegate.closeAsked, 1);
  EXPECT_TRUE(window.isVisible());  // told NO
  EXPECT_EQ(close.state(), PQWindowButton::kNormal);

  // Another window becomes key: both buttons step back, unless the pointer is over one.
  PQWindow other({600, 100, 200, 100});
  other.makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitFor([&] { return other.isKeyWindow(); }, 2000));
  EXPECT_EQ(close.state(), PQWindowButton::kBackground);
  EXPECT_EQ(window.minimizeButton()->state(), PQWindowButton::kBackground);
  close.setMouseOver(true);
  EXPECT_EQ(close.state(), PQWindowButton::kMouseOver);
  close.setMouseOver(false);

  // Works while another window is key and asks the delegate nothing: the count moves from 1 to 2
  // only with performClose below.
  QTest::mouseClick(window.minimizeButton(), Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_TRUE(window.isMiniaturized());

  delegate.shouldClose = true;
  window.showNormal();
  window.performClose();  // the menu's close: asks too, and closes on YES
  EXPECT_EQ(delegate.closeAsked, 2);
  EXPECT_FALSE(window.isVisible());
  // The button outlives the close and can still be read; no press highlight may stay on it.
  EXPECT_FALSE(close.clickHilight());
  other.orderOut();
}

TEST(PQWindow, ReturnEnterAndEscapeGoToTheDelegateAndOnOnlyWhenItDoesNotTakeThem) {
  struct Case {
    const char* what;
    Qt::Key key;
    std::optional<bool> defaultClick, alternateClick;
    bool consumed;
  };
  // The answer that must not be used is true where it matters: if an unanswered Escape fell back
  // to the default click, or the letter A were offered to either method, the key would be consumed
  // and the case would fail.
  const std::vector<Case> cases = {
      {"Return taken", Qt::Key_Return, true, std::nullopt, true},
      {"Enter taken", Qt::Key_Enter, true, std::nullopt, true},
      {"Return refused", Qt::Key_Return, false, std::nullopt, false},
      {"Return not answered", Qt::Key_Return, std::nullopt, std::nullopt, false},
      {"Escape taken", Qt::Key_Escape, std::nullopt, true, true},
      {"Escape not answered", Qt::Key_Escape, true, std::nullopt, false},
      {"another key", Qt::Key_A, true, true, false},
  };
  for (const Case& c : cases) {
    PQWindow window({100, 100, 200, 100});
    ScriptedDelegate delegate;
    delegate.defaultClick = c.defaultClick;
    delegate.alternateClick = c.alternateClick;
    window.setDelegate(&delegate);
    QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, c.key == Qt::Key_A ? "a" : "");
    // Returns once the window has handled the event, so the event can live on the stack. Key
    // events start out accepted; false below means the window passed it on.
    QCoreApplication::sendEvent(&window, &press);
    EXPECT_EQ(press.isAccepted(), c.consumed) << c.what;
    // A sum of 1 means exactly one of the two methods was asked, once, whatever it answered.
    EXPECT_EQ(delegate.defaultAsked + delegate.alternateAsked, c.key == Qt::Key_A ? 0 : 1) << c.what;
  }
  // A delegate of the plain kind has neither method: every key goes on.
  PQWindow window({100, 100, 200, 100});
  pq::kit::WindowDelegate plain;
  window.setDelegate(&plain);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &press);
  EXPECT_FALSE(press.isAccepted());
}

TEST(PQWindow, DraggingTheTitleBarMovesTheWindowWithinTheScreenUnderThePointer) {
  struct Case {
    const char* what;
    QPoint to;  // where the pointer goes, in Qt's global coordinates
    Rect frame;
  };
  // Pressed 10 below the top of a 300 x 200 window, 150 from its left. The primary's
  // fudged visible frame is {1, 1, 1438, 899}; the second screen's {1440, -124, 1280, 1024}.
  const std::vector<Case> cases = {
      {"on the screen", {650, 310}, {500, 400, 300, 200}},
      {"beyond the primary's top", {250, -100}, {100, 700, 300, 200}},
      {"below the primary's bottom", {250, 1500}, {100, -163, 300, 200}},
      {"onto the second screen, low", {2000, 1000}, {1850, -288, 300, 200}},
      {"below every screen: the primary's limits", {2000, 1500}, {1850, -163, 300, 200}},
  };
  // In the first case the window's top left goes to (650 - 150, 310 - 10) = (500, 300), so y is
  // 900 - 300 - 200 = 400 on the 900 high primary. Downwards, the 36 high title bar must stay
  // above the visible frame's lower edge: 1 + 36 - 200 = -163 on the primary, -124 + 36 - 200 =
  // -288 on the second screen. Upwards, the window stops at 1 + 899 - 200 = 700.
  for (const Case& c : cases) {
    PQWindow window({100, 400, 300, 200});
    window.show();
    PQWindowFrameView* frame = window.frameView();
    QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(150, 10));
    QTest::mouseMove(frame, frame->mapFromGlobal(c.to));
    // The move has shifted the frame, so the same global point must be mapped again: in the first
    // case it is (550, 10) before the move and (150, 10) after it.
    QTest::mouseRelease(frame, Qt::LeftButton, {}, frame->mapFromGlobal(c.to));
    EXPECT_EQ(window.frame(), c.frame) << c.what;
    EXPECT_EQ(window.geometry().size(), QSize(300, 200)) << c.what;
  }
}

TEST(PQWindow, TheFrameDrawsARoundedDarkBackgroundWithTheTitleCentredInTheBar) {
  PQWindow window({100, 100, 320, 160});
  window.setTitle("Pressola Preferences");
  const QImage image = pq::test::renderWidget(window, 2);
  EXPECT_EQ(pq::test::pixelAt(image, 0.25, 0.25).alpha(), 0);  // a rounded corner
  EXPECT_EQ(pq::test::pixelAt(image, 20, 100), pq_darkWindowBackgroundColor().toQt());
  // Some of the title's light pixels lie around the bar's centre, none far off it.
  auto lightIn = [&](QRect r) {
    int light = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) light += pq::test::pixelAt(image, x, y).lightness() > 150;
    return light;
  };
  // The bar's centre is at x 160, y 18. This area covers x 100 to 219 and y 8 to 29 around it; the
  // next starts at y 40, below the 36 high bar.
  EXPECT_GT(lightIn(QRect(100, 8, 120, 22)), 20);
  EXPECT_EQ(lightIn(QRect(60, 40, 200, 100)), 0);

  window.frameView()->setHasZeroFrame(true);
  window.setContentView(new View);
  EXPECT_EQ(pq::test::pixelAt(pq::test::renderWidget(window, 1), 20, 100).alpha(), 0);  // draws nothing
}

// Answers whether its buttons' window is key.
struct KeyAnswer : PQWindowButtonDelegate {
  explicit KeyAnswer(bool key) : key(key) {}
  void windowButton(PQWindowButton&, bool) override {}
  bool isKeyWindow() const override { return key; }
  bool key;
};

// The button pictures of both types in all four states, side by side on the window colour.
class ButtonSheet : public View {
 public:
  ButtonSheet() : View({0, 0, 164, 24}) {
    for (int32_t type : {PQWindowButton::kClose, PQWindowButton::kMinimize}) {
      for (int32_t state = 0; state < 4; ++state) {
        // The background look belongs to a window that is not key, so only that state gets the
        // delegate answering no.
        auto* button = new PQWindowButton(type, state == PQWindowButton::kBackground ? &notKey_ : &key_);
        // Places are 20 apart from x 4 on: type 1 in state 2 goes to 4 + (1 * 4 + 2) * 20 = 124.
        button->setFrameOrigin({4.0 + (type * 4 + state) * 20, 6});
        addSubview(button);
        button->setMouseOver(state == PQWindowButton::kMouseOver);
        button->setClickHilight(state == PQWindowButton::kPressed);
        // The state is not set directly but follows from key, hover and press, so this comes after
        // all three are in place.
        button->adjustState();
        buttons.push_back(button);
      }
    }
  }
  void draw(pq::kit::Canvas& canvas, const Rect&) override { canvas.fill(bounds(), pq_darkWindowBackgroundColor()); }

  std::vector<PQWindowButton*> buttons;

 private:
  // Both exist before the constructor body runs and hands their addresses to the buttons.
  KeyAnswer key_{true}, notKey_{false};
};

TEST(PQWindow, EachButtonStateHasItsOwnTwelvePointPictureAtBothScales) {
  // Kept across both types, so a close picture may not equal a minimize picture either.
  std::vector<QImage> seen;
  for (int32_t type : {PQWindowButton::kClose, PQWindowButton::kMinimize}) {
    for (int32_t state = 0; state < 4; ++state) {
      const auto image = PQWindowButton::imageForType(type, state);
      ASSERT_TRUE(image) << type << " " << state;
      EXPECT_EQ(image->size(), (Size{12, 12}));
      ASSERT_NE(image->representation(2), nullptr);
      EXPECT_EQ(image->representation(2)->size(), QSize(24, 24));
      for (const QImage& other : seen) EXPECT_NE(*image->representation(1), other) << type << " " << state;
      seen.push_back(*image->representation(1));
    }
  }
  // Just past either range, type 2 or state 4, the result is empty.
  EXPECT_FALSE(PQWindowButton::imageForType(2, 0));
  EXPECT_FALSE(PQWindowButton::imageForType(0, 4));

  ButtonSheet sheet;
  // Buttons were added type by type, four states each: index 6 is the second type in state 6 % 4 =
  // 2.
  for (size_t i = 0; i < sheet.buttons.size(); ++i) EXPECT_EQ(sheet.buttons[i]->state(), int32_t(i % 4));
  EXPECT_FALSE(pq::test::writeUiShot(sheet, "window_buttons").empty());
}

TEST(PQWindow, Screenshots) {
  PQWindow titled({100, 100, 420, 260});
  titled.setTitle("Pressola Preferences");
  titled.makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitFor([&] { return titled.isKeyWindow(); }, 2000));
  EXPECT_FALSE(pq::test::writeUiShot(titled, "window_titled").empty());
  titled.orderOut();

  // A zero frame shows only its content: here a light panel filling the window.
  class Panel : public View {
    void draw(pq::kit::Canvas& canvas, const Rect&) override {
      // The inset fills from 0.5 to 419.5 across the 420 wide window and leaves the corners
      // outside the radius unpainted.
      canvas.fill(pq::kit::Path::roundedRect(bounds().insetBy(0.5, 0.5), 8, 8), pq_lightWindowBackgroundColor());
    }
  };
  PQWindow zero({100, 100, 420, 260});
  zero.frameView()->setHasZeroFrame(true);
  zero.setContentView(new Panel);
  EXPECT_FALSE(pq::test::writeUiShot(zero, "window_zero_frame").empty());
}

}  // namespace
