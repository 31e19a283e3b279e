/*
 * Drives a real pop-up control with window-system mouse events and a clock that the tests advance
 * by hand, and checks what gets chosen, what is sent, where the menu opens and when it closes. The
 * fixture builds a window around one control with seven items, and its mouse helpers take screen
 * points and find the window that should receive each event. Tests that use the control call
 * open() first, act on it, then step the blink to its end, because the selection and the action
 * come only after it. Two tests destroy the control or its window in mid-use.
 */
#include "pqui/PQPopupMenu.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pqui/PQScreenAdditions.h"
#include "pqui/PQSimpleColorView.h"
#include "pqui/PQUIColors.h"
#include "pquikit/image_library.h"
#include "pquikit/window.h"
#include "ui_fixture.h"
#include "ui_shots.h"

namespace {

using namespace pq::kit;
using pq::test::pixelAt;
using pq::test::renderWidget;

// A window holding one popup filled as the export's resize choices are, with the
// actions it sends and the selection each one saw.
class PQPopupMenuTest : public pq::test::UiTest {
 public:
  using pq::test::UiTest::clock;

  // May be called again within one test: the new window replaces the old one, and popup then
  // points at the new control. The sent list is not cleared, so a loop that expects it empty
  // checks all its earlier rounds too.
  void open(const Rect& windowFrame = Rect(300, 300, 400, 300), Point popupOrigin = {40, 200},
            Qt::WindowModality modality = Qt::NonModal) {
    window = std::make_unique<Window>(windowFrame);
    window->setWindowModality(modality);
    auto* root = new PQSimpleColorView;
    root->setBackgroundColor(pq_lightWindowBackgroundColor());
    window->setContentView(root);
    // A bare pointer: the control goes with the window that holds it, so popup is good only until
    // window is replaced or reset.
    popup = new PQPopupMenu(Rect(popupOrigin, Size{118, 28}));
    // Positions and identifications differ because the two separators count as items: item(3) is
    // "2", item(4) is "3" and item(6) is "4".
    for (const char* id : {"0", "", "1", "2", "3", "", "4"}) {
      static const std::map<std::string, const char*> titles = {
          {"0", "Original Size"}, {"1", "Small (960x720)"}, {"2", "Medium (1600x1200)"},
          {"3", "Large (2592x1944)"}, {"4", "Max Width"}};
      // Tests the first character for the string's terminator, not for the digit, so "0" still
      // becomes an item with a title.
      if (*id == 0) {
        popup->addItem(PQPopupMenuItem::seperatorItem());
      } else {
        popup->addItem(PQPopupMenuItem::itemWithTitle(titles.at(id), id));
      }
    }
    // Reads the selection at the moment the action runs, so a control that sent its action before
    // updating the selection would record the old identification.
    popup->setAction([this](PQPopupMenu& p) { sent.push_back(p.selectedItemIdentification().toStdString()); });
    root->addSubview(popup);
    window->makeKeyAndOrderFront();
    // Mouse events need the native window handle of a window on show. A failed ASSERT leaves only
    // this helper, not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  // No range check: i must be below the number of items. The items stay in the control's list
  // while the menu is open, even though another widget is then their parent.
  PQPopupMenuItem& item(std::size_t i) { return *popup->items()[i]; }
  // The middle of an item or of the control, on the screen.
  Point centreOf(const View& v) const { return v.convertToScreen(v.bounds().center()); }

  // A mouse event at a screen point through the window system, to the open menu when it
  // holds the point, else to the control's window (where the open menu gets it all the same).
  void mouse(QTest::MouseAction action, Point screen) {
    QPointF global = screenPointToQt(screen);
    QWidget* target = window.get();
    // popup may be null here, since a test that deletes the control sets it so. The menu's
    // rectangle is in Qt's global coordinates, hence the comparison with the converted point and
    // not with the screen point itself.
    if (QWidget* menu = popup ? popup->menuWindow() : nullptr; menu && menu->geometry().contains(global.toPoint()))
      target = menu;
    QWindow* handle = target->windowHandle();
    ASSERT_NE(handle, nullptr);
    // The event wants a position local to its target, so the same screen point gives different
    // numbers for the menu and for the control's window.
    QPoint local = handle->mapFromGlobal(global.toPoint());
    if (action == QTest::MouseMove) {
      QTest::mouseMove(handle, local);
    } else {
      QTest::mouseEvent(action, handle, Qt::LeftButton, {}, local);
    }
  }
  void press(Point p) { mouse(QTest::MousePress, p); }
  void release(Point p) { mouse(QTest::MouseRelease, p); }
  void move(Point p) { mouse(QTest::MouseMove, p); }
  void click(Point p) { mouse(QTest::MouseClick, p); }

  // Steps the blink through to its end, answering each item's highlight on the way.
  std::vector<bool> blink(std::size_t index) {
    // Takes the first sample before any time passes, which catches the highlight going off at once
    // on the choice. Two steps of 0.1 s add two more, so the result has three entries.
    std::vector<bool> seen{item(index).hilight()};
    const std::size_t before = sent.size();
    for (int i = 0; i < 2; ++i) {
      // Checked at 0 s and at 0.1 s: the action may arrive only within the second step, when the
      // blink ends.
      EXPECT_EQ(sent.size(), before);
      clock.advance(0.1);
      seen.push_back(item(index).hilight());
    }
    return seen;
  }

  std::unique_ptr<Window> window;
  PQPopupMenu* popup = nullptr;
  std::vector<std::string> sent;
};

// The press alone opens the menu. The release after 0.2 s and 3 points of travel is below both
// limits, 0.413 s and 4 points, so it neither chooses nor closes.
TEST_F(PQPopupMenuTest, AQuickClickLeavesTheMenuOpenAndASecondClickChoosesWithOneBlink) {
  open();
  Point at = centreOf(*popup);
  press(at);
  ASSERT_NE(popup->menuWindow(), nullptr);
  move({at.x + 3, at.y});  // 3 points: still a click
  clock.advance(0.2);
  release({at.x + 3, at.y});
  ASSERT_NE(popup->menuWindow(), nullptr);
  clock.advance(1);  // the hold time only counts while pressed
  EXPECT_NE(popup->menuWindow(), nullptr);
  EXPECT_TRUE(sent.empty());

  // The pointer now moves with no button down, and the highlight must still follow it.
  move(centreOf(item(3)));
  EXPECT_EQ(popup->currentHilightedItemIndex(), 3u);
  click(centreOf(item(3)));
  // Off at once, on after 0.1 s, off after 0.2 s; then closed, selected, sent once.
  EXPECT_EQ(popup->choiceAnimationState(), 2);
  EXPECT_EQ(blink(3), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(popup->menuWindow(), nullptr);
  EXPECT_EQ(popup->selectedItemIdentification(), "2");
  EXPECT_EQ(sent, (std::vector<std::string>{"2"}));
  EXPECT_FALSE(popup->currentHilightedItemIndex());
  // Another second would let a leftover timer fire, so a second send would show up here.
  clock.advance(1);
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(item(3).parentWidget(), popup);  // the items came back
}

// Covers the two ways one press can choose: by travelling far enough, or by lasting long enough.
TEST_F(PQPopupMenuTest, PressDragReleaseAndPressHoldReleaseChoose) {
  open();
  popup->selectItemWithIdentification("1");
  // Dragged more than 4 points onto an item.
  press(centreOf(*popup));
  // Item 6 lies well over 4 points from the control's centre, so no time has to pass before the
  // release counts as a choice.
  move(centreOf(item(6)));
  release(centreOf(item(6)));
  blink(6);
  // Held past 0.413 s over the selected item (which opened under the pointer) and
  // released without a move: the selected item again, which still blinks and sends.
  press(centreOf(*popup));
  EXPECT_EQ(popup->currentHilightedItemIndex(), 6u);
  // Just over the 0.413 s limit. The pointer stays put, so time is the one thing that tells this
  // release from that of a quick click.
  clock.advance(0.42);
  release(centreOf(*popup));
  EXPECT_EQ(blink(6), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(sent, (std::vector<std::string>{"4", "4"}));
}

// Each case gets a new window with "3" selected, closes the menu in its own way and must leave "3"
// selected.
TEST_F(PQPopupMenuTest, ClosingWithoutAChoiceKeepsTheSelectionAndSendsNothing) {
  struct Case {
    const char* what;
    std::function<void(PQPopupMenuTest&)> close;
  } cases[] = {
      {"release on a separator after a drag",
       [](PQPopupMenuTest& t) {
         t.press(t.centreOf(*t.popup));
         t.move(t.centreOf(t.item(5)));
         t.release(t.centreOf(t.item(5)));
       }},
      {"held and released off the menu",
       [](PQPopupMenuTest& t) {
         // 0.5 s is past the hold limit, so the release counts as an attempt to choose, yet it
         // finds no item 20 points left of the control.
         t.press(t.centreOf(*t.popup));
         t.clock.advance(0.5);
         t.release(t.popup->convertToScreen({-20, 14}));
       }},
      {"a press outside the open menu",
       [](PQPopupMenuTest& t) {
         t.click(t.centreOf(*t.popup));
         // Highlights an item first, so the press outside has to drop a highlight and not choose
         // it.
         t.move(t.centreOf(t.item(2)));
         t.click(t.popup->convertToScreen({-20, 14}));
       }},
      {"Escape",
       [](PQPopupMenuTest& t) {
         t.click(t.centreOf(*t.popup));
         // The key goes straight to the menu's own window, which a quick click has left open.
         QTest::keyClick(t.popup->menuWindow(), Qt::Key_Escape);
       }},
      {"the application going inactive (a click in another program)",
       [](PQPopupMenuTest& t) {
         t.press(t.centreOf(*t.popup));
         t.move(t.centreOf(t.item(2)));
         // Emitting the signal by hand stands for the switch to another program. The button is
         // still down, so the release that follows must not choose item 2.
         emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
         t.release(t.centreOf(t.item(2)));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open();
    popup->selectItemWithIdentification("3");
    c.close(*this);
    // Gives a blink started by mistake the time to finish and send, so the checks below would see
    // it.
    clock.advance(1);
    EXPECT_EQ(popup->menuWindow(), nullptr);
    EXPECT_FALSE(popup->isTracking());
    EXPECT_EQ(popup->selectedItemIdentification(), "3");
    EXPECT_TRUE(sent.empty());
    // The control opens again afterwards.
    click(centreOf(*popup));
    EXPECT_NE(popup->menuWindow(), nullptr);
    popup->hideMenuWindow();
  }
}

// The menu is a window of its own, and Qt keeps input from windows that an application-modal
// window blocks. This shows that the menu still gets the clicks.
TEST_F(PQPopupMenuTest, ChoosesInsideAnApplicationModalWindow) {
  open(Rect(300, 300, 400, 300), {40, 200}, Qt::ApplicationModal);
  click(centreOf(*popup));
  ASSERT_NE(popup->menuWindow(), nullptr);
  click(centreOf(item(4)));
  blink(4);
  EXPECT_EQ(sent, (std::vector<std::string>{"3"}));
}

TEST_F(PQPopupMenuTest, ADisabledControlDoesNotOpen) {
  open();
  // A point well inside the arrow's lower triangle, at full and at half strength.
  EXPECT_NEAR(pixelAt(renderWidget(*popup), 118 - 14, 18).alphaF(), 1, 0.05);
  popup->setEnabled(false);
  EXPECT_NEAR(pixelAt(renderWidget(*popup), 118 - 14, 18).alphaF(), 0.5, 0.05);
  click(centreOf(*popup));
  EXPECT_EQ(popup->menuWindow(), nullptr);
}

TEST_F(PQPopupMenuTest, TheSelectedTitleOpensOverTheControlsTitleOtherwiseTheMenuHangsBelow) {
  open();
  // Nothing is selected yet, so there is no title to line up with and the menu hangs from the
  // control's bottom edge.
  popup->showMenuWindow();
  Rect below = popup->menuWindowFrame();
  Point controlBottomLeft = popup->convertToScreen({0, 0});
  // Screen y grows upwards here, so the menu's origin, its lower left corner, lies a full menu
  // height below the control.
  EXPECT_EQ(below.origin(), (Point{controlBottomLeft.x, controlBottomLeft.y - below.height}));
  // Five titled items of 30 and two separators of 18 make 186.
  EXPECT_EQ(below.height, 5 * 30 + 2 * 18);
  // Qt counts y downwards from the top, so the frame is converted before it is compared with the
  // widget's geometry.
  EXPECT_EQ(popup->menuWindow()->geometry(), screenRectToQt(below).toRect());
  popup->hideMenuWindow();

  // First, middle and last item: the menu has to shift by a different amount for each to bring its
  // title over the control's.
  for (const char* id : {"0", "2", "4"}) {
    SCOPED_TRACE(id);
    popup->selectItemWithIdentification(id);
    popup->showMenuWindow();
    PQPopupMenuItem* selected = popup->itemWithIdentification(id);
    Point title = popup->convertToScreen(popup->titleBounds().origin());
    Point itemTitle = selected->convertToScreen(selected->titleBounds().origin());
    EXPECT_NEAR(itemTitle.x, title.x, 0.5);
    EXPECT_NEAR(itemTitle.y, title.y, 0.5);  // the window lands on whole points
    popup->hideMenuWindow();
  }
}

// The frames are laid out for a screen 1440 wide and 900 high, with y counted from the bottom, so
// 900 - 60 puts a window of height 60 against the top edge.
TEST_F(PQPopupMenuTest, TheMenuStaysOnTheScreen) {
  struct Case {
    const char* what;
    Rect window;
    const char* selected;
  } cases[] = {
      {"hanging below, near the bottom", Rect(200, 20, 300, 100), ""},
      {"last item selected, near the bottom", Rect(200, 0, 300, 60), "4"},
      {"first item selected, near the top", Rect(200, 900 - 60, 300, 60), "0"},
      {"near the right edge", Rect(1440 - 150, 400, 150, 100), "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.window, {20, 10});
    popup->selectItemWithIdentification(c.selected);
    popup->showMenuWindow();
    Rect menu = popup->menuWindowFrame();
    Rect usable = findMouseScreen(centreOf(*popup))->visibleFrame();
    // The intersection equals the menu only when the menu lies wholly inside the usable area.
    EXPECT_EQ(menu.intersected(usable), menu);
    // Every item can be reached and chosen.
    for (std::size_t i : {0u, 6u}) EXPECT_EQ(popup->hitTestMenu(centreOf(item(i))), i);
    popup->hideMenuWindow();
  }
}

TEST_F(PQPopupMenuTest, AWideTitleWidensOnlyItsItemAndTheWindowTakesTheWidest) {
  open();
  QString wide = QStringLiteral("Max Long Edge, for panoramas and very tall pictures");
  double w = AttributedString(wide, PQPopupMenuItem::titleTextAttributes(false)).size().width;
  // An item is at least 200 wide and adds 20 to its title, so a title of 180 or less would not
  // widen it and the checks below would prove nothing.
  ASSERT_GT(w, 180);
  PQPopupMenuItem* added = popup->addItem(PQPopupMenuItem::itemWithTitle(wide, "6"));
  EXPECT_EQ(added->frame().size(), (Size{w + 20, 30}));
  EXPECT_EQ(PQPopupMenuItem::itemSizeWithTitle(QStringLiteral("Small"), {}), (Size{200, 30}));
  // An empty title gets a separator's height, 18.
  EXPECT_EQ(PQPopupMenuItem::itemSizeWithTitle({}, {}), (Size{200, 18}));
  popup->showMenuWindow();
  EXPECT_EQ(popup->menuWindowFrame().width, w + 20);
  EXPECT_EQ(item(0).frame().width, 200);
  // The strip right of a narrow item has the items' ground.
  QImage shot = renderWidget(*popup->menuWindow());
  // x = 210 lies right of the first item, which ends at 200, and y = 15 is half-way down its 30
  // points.
  EXPECT_EQ(pixelAt(shot, 210, 15), pq_popupMenuItemBackgroundColor().toQt());
}

// An unknown identification leaves the selection as it was, while an empty one clears it.
TEST_F(PQPopupMenuTest, SelectionIgnoresUnknownIdentificationsAndEmptyMeansNone) {
  open();
  popup->selectItemWithIdentification("2");
  popup->selectItemWithIdentification("99");
  EXPECT_EQ(popup->selectedItemIdentification(), "2");
  EXPECT_EQ(popup->itemWithIdentification(""), nullptr);  // separators have none
  popup->selectItemWithIdentification("");
  EXPECT_EQ(popup->selectedItemIdentification(), "");
}

TEST_F(PQPopupMenuTest, DestroyedMidBlinkSendsNothing) {
  open();
  press(centreOf(*popup));
  move(centreOf(item(2)));
  release(centreOf(item(2)));
  ASSERT_NE(popup->choiceAnimationState(), 0);
  // A QPointer turns null when its widget is destroyed, which lets the end of the test ask whether
  // the menu went with the control.
  QPointer<QWidget> menu = popup->menuWindow();
  delete popup;
  // Keeps the mouse helper from reaching the deleted control.
  popup = nullptr;
  // Runs past the rest of the blink: a callback still waiting for the control would fire now.
  clock.advance(1);
  // Advancing the virtual clock does not run Qt's deferred deletions, so they are carried out here
  // before the menu is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(menu.isNull());
}

TEST_F(PQPopupMenuTest, DestroyedWithItsWindowWhileOpen) {
  open();
  click(centreOf(*popup));
  ASSERT_NE(popup->menuWindow(), nullptr);
  // popup dangles from here on, so nothing after this line may use it.
  window.reset();  // the menu, the control and the items go in whatever order Qt takes
  clock.advance(1);
  EXPECT_TRUE(sent.empty());
}

TEST_F(PQPopupMenuTest, Screenshots) {
  open(Rect(300, 300, 420, 60), {10, 16});
  popup->selectItemWithIdentification("2");
  // Has an item but no selection, to show the control's empty look beside the chosen and the
  // disabled one.
  auto* none = new PQPopupMenu(Rect(148, 16, 118, 28));
  none->addItem(PQPopupMenuItem::itemWithTitle(QStringLiteral("Original Size"), "0"));
  window->contentView()->addSubview(none);
  auto* disabled = new PQPopupMenu(Rect(286, 16, 118, 28));
  disabled->addItem(PQPopupMenuItem::itemWithTitle(QStringLiteral("Original Size"), "0"));
  disabled->selectItemWithIdentification("0");
  disabled->setEnabled(false);
  window->contentView()->addSubview(disabled);
  EXPECT_FALSE(pq::test::writeUiShot(*window, "popup_menu_closed").empty());

  popup->showMenuWindow();
  // Set by hand because no pointer event takes place in this test.
  popup->setHilightedItemIndex(4);
  EXPECT_FALSE(pq::test::writeUiShot(*popup->menuWindow(), "popup_menu_open").empty());
  popup->hideMenuWindow();
}

TEST_F(PQPopupMenuTest, ItsPicturesAreDrawn) {
  for (const char* name : {"popup_menu_arrow", "preferences_radio_on_n", "preferences_radio_on_mo",
                           "preferences_radio_on_h", "preferences_radio_off_n", "preferences_radio_off_mo",
                           "preferences_radio_off_h"})
    EXPECT_TRUE(ImageLibrary::named(name)) << name;
}

}  // namespace
