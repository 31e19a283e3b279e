/*
 * Checks that a menu asks its items' validators both when it is shown and when an item is chosen,
 * and that a window can run the items by shortcut. The fixture supplies a menu whose "open" item
 * depends on a flag, which the tests flip between steps. Items are reached by popping the menu up,
 * through Qt's actions, by identifier, and by key presses sent to a window.
 */
#include "pquikit/menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <memory>

#include "pquikit/window.h"

namespace {

using namespace pq::kit;

struct MenuFixture {
  bool canOpen = true;
  int opened = 0;
  int about = 0;
  Menu menu{"Pressola"};

  // The callbacks capture this, so the fixture has to stay where it was built for as long as its
  // menu is used.
  MenuFixture() {
    menu.addItem({"about", "About Pressola", {}, [this] { ++about; }, nullptr, nullptr});
    menu.addItem(MenuItem::separator());
    menu.addItem({"open", "Open...", QKeySequence("Ctrl+O"), [this] { ++opened; }, [this] { return canOpen; }, nullptr});
    // Has neither an action nor a submenu, and is therefore shown disabled without any validator.
    menu.addItem({"nothing", "Does Nothing", {}, nullptr, nullptr, nullptr});
  }

  std::vector<bool> shownEnabledStates() {
    // Showing the menu is what brings the enabled states up to date, so they are read after this
    // call and before the menu is hidden again.
    menu.popUp({100, 800});
    std::vector<bool> states;
    for (QAction* action : menu.qmenu().actions()) {
      if (!action->isSeparator()) states.push_back(action->isEnabled());
    }
    menu.qmenu().hide();
    return states;
  }
};

TEST(Menu, ItemsAreValidatedAtEachShowingAndWhenChosen) {
  MenuFixture f;
  EXPECT_EQ(f.shownEnabledStates(), (std::vector<bool>{true, true, false}));
  f.canOpen = false;
  EXPECT_EQ(f.shownEnabledStates(), (std::vector<bool>{true, false, false}));

  // Chosen while shown enabled, but refused by now: nothing runs.
  QAction* open = f.menu.qmenu().actions().at(2);
  EXPECT_EQ(open->text(), "Open...");
  EXPECT_EQ(open->shortcut(), QKeySequence("Ctrl+O"));
  // Qt ignores trigger() on a disabled action. Enabling it by hand lets the call through, so that
  // it is the menu's own validation that refuses.
  open->setEnabled(true);
  open->trigger();
  EXPECT_EQ(f.opened, 0);
  EXPECT_FALSE(f.menu.performItem("open"));
  f.canOpen = true;
  EXPECT_TRUE(f.menu.performItem("open"));
  EXPECT_EQ(f.opened, 1);

  // Items go in after the one they follow, as the application menu is put together.
  f.menu.insertItem({"updates", "Check for Updates...", {}, [] {}, nullptr, nullptr},
                    static_cast<size_t>(f.menu.indexOfItem("about") + 1));
  EXPECT_EQ(f.menu.indexOfItem("updates"), 1);
  EXPECT_EQ(f.menu.qmenu().actions().at(1)->text(), "Check for Updates...");
}

TEST(Menu, AWindowTakesTheShortcutsOnceEachValidatedWhenPressed) {
  MenuFixture f;
  auto sub = std::make_shared<Menu>("Help");
  int help = 0;
  sub->addItem({"help", "Pressola Help", QKeySequence("Ctrl+?"), [&] { ++help; }, nullptr, nullptr});
  f.menu.addItem({"help-menu", "Help", {}, nullptr, nullptr, sub});

  Window window({100, 100, 200, 100});
  f.menu.installShortcuts(window);
  // Were the shortcuts added twice, Qt would find the keys ambiguous and the items would not run
  // as expected below.
  f.menu.installShortcuts(window);  // replaces, does not add
  window.makeKeyAndOrderFront();
  // Qt delivers window shortcuts to the active window, so key presses sent any earlier could be
  // lost.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(f.opened, 1);
  f.canOpen = false;
  QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(f.opened, 1);
  // This item sits in the submenu, so installing the shortcuts must also have gone down into
  // submenus.
  QTest::keySequence(&window, QKeySequence("Ctrl+?"));
  EXPECT_EQ(help, 1);
  window.orderOut();
}

}  // namespace
