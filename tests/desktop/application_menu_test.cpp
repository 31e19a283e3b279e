/*
 * Checks the application menu both as data and as a live Qt menu. Counting hooks stand in for the
 * delegate's actions, and the flags busy_ and canOpen_ decide whether two of the items are
 * enabled. The tests compare the item table with the QActions made from it, then reach items by
 * identifier, by shortcut and by popping the menu up from a window. License and Acknowledgments
 * have no hook here, so they are checked through the addresses they hand to the launch recorder.
 */
#include "pqdesktop/PQApplicationMenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "desktop_ui_test_support.h"
#include "pqcore/PQUtilities.h"
#include "pqplatform/user_defaults.h"
#include "pquikit/view.h"
#include "pquikit/window.h"
#include "test_support.h"
#include "ui_shots.h"

namespace {

using pq::kit::Window;

// The conditions given to the menu read busy_ and canOpen_ through this fixture, so a test can
// flip a flag after building the menu and see it at the next validation. The menu must not outlive
// the fixture.
class ApplicationMenuTest : public TempHomeTest {
 protected:
  // Every hook counts its runs under the item's identifier.
  PQApplicationMenuHooks countingHooks() {
    const auto hook = [this](const char* identifier, std::function<bool()> enabled = nullptr) {
      // Only the pointer of the identifier is captured, which is enough for the menu's own
      // constants but would dangle for a temporary string.
      return PQMenuHook{[this, identifier] { ++runs_[identifier]; }, std::move(enabled)};
    };
    PQApplicationMenuHooks hooks;
    hooks.showAboutPanel = hook(PQApplicationMenu::kAboutItem);
    hooks.getPro = hook(PQApplicationMenu::kGetProItem, [this] { return !busy_; });
    hooks.checkForUpdates = hook(PQApplicationMenu::kCheckForUpdatesItem);
    hooks.preferences = hook(PQApplicationMenu::kPreferencesItem);
    hooks.openDocument = hook(PQApplicationMenu::kOpenItem, [this] { return canOpen_; });
    hooks.hide = hook(PQApplicationMenu::kHideItem);
    hooks.quit = hook(PQApplicationMenu::kQuitItem);
    return hooks;
  }

  // The enabled state of each item as the menu shows now, separators left out.
  static std::vector<bool> shownStates(PQApplicationMenu& menu) {
    // Popping up is what makes the menu ask its conditions again; reading the actions without it
    // could return the states of an earlier showing.
    menu.popUp({100, 800});
    std::vector<bool> states;
    for (QAction* action : menu.menu().qmenu().actions())
      if (!action->isSeparator()) states.push_back(action->isEnabled());
    menu.menu().qmenu().hide();
    return states;
  }

  std::map<std::string, int> runs_;
  bool busy_ = false;
  bool canOpen_ = true;
  LaunchRecorder launches_;
};

// Takes right-clicks for itself, as a text field does.
class ClaimsRightClicks : public pq::kit::View {
 public:
  using View::View;
  int claimed = 0;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override {
    ++claimed;
    // An accepted event stops here. Left ignored, Qt would pass it on to the parent widget and in
    // the end to the window.
    event->accept();
  }
};

TEST_F(ApplicationMenuTest, OneTableGivesTheTitlesOrderShortcutsAndActions) {
  PQApplicationMenu menu(countingHooks());
  struct Line {
    const char* identifier;  // "" for a separator
    const char* title;
    const char* shortcut;
  };
  const std::vector<Line> expected = {
      {"about", "About Pressola", ""},
      {"", "", ""},
      {"get-pro", "Pressola Pro", ""},
      {"", "", ""},
      {"check-for-updates", "Check for Updates...", ""},
      {"", "", ""},
      {"preferences", "Preferences...", "Ctrl+,"},
      {"", "", ""},
      {"open", "Open...", "Ctrl+O"},
      {"", "", ""},
      {"license", "License", ""},
      {"acknowledgments", "Acknowledgments", ""},
      {"", "", ""},
      {"hide", "Hide Pressola", "Ctrl+H"},
      {"quit", "Quit Pressola", "Ctrl+Q"},
  };
  EXPECT_EQ(menu.menu().title(), "Pressola");
  const auto& items = menu.menu().items();
  const QList<QAction*> actions = menu.menu().qmenu().actions();
  // Both sizes are asserted, not just expected, because the loop below indexes the two lists by
  // the position in the expected table.
  ASSERT_EQ(items.size(), expected.size());
  ASSERT_EQ(static_cast<size_t>(actions.size()), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const Line& line = expected[i];
    SCOPED_TRACE(line.title);
    const QAction& shown = *actions[static_cast<qsizetype>(i)];
    EXPECT_EQ(items[i].identifier, line.identifier);
    EXPECT_EQ(items[i].isSeparator(), *line.identifier == '\0');
    EXPECT_EQ(shown.isSeparator(), *line.identifier == '\0');
    EXPECT_EQ(shown.text(), line.title);
    // PortableText makes the expected strings parse the same way in any locale; an empty string
    // gives an empty sequence, which matches an item without a shortcut.
    EXPECT_EQ(shown.shortcut(), QKeySequence(line.shortcut, QKeySequence::PortableText));
  }

  // Each item runs its own hook, once.
  for (const Line& line : expected) {
    // These two open web pages instead of running a hook, so they would leave no count. The
    // std::string makes this a comparison of text, not of pointers.
    if (*line.identifier == '\0' || line.identifier == std::string("license") ||
        line.identifier == std::string("acknowledgments"))
      continue;
    EXPECT_TRUE(menu.menu().performItem(line.identifier)) << line.identifier;
    EXPECT_EQ(runs_[line.identifier], 1) << line.identifier;
  }
  // The table has 15 lines: 6 separators and 9 items, of which 2 have no hook, leaving 7. Reading
  // runs_ above inserts missing keys, so this guards against a hook that counted under some other
  // identifier.
  EXPECT_EQ(runs_.size(), 7u);
  EXPECT_TRUE(launches_.openedURLs().empty());
}

TEST_F(ApplicationMenuTest, ItemsAreValidatedAtEachShowingAndAShortcutDoesNothingWhileItsItemIsDisabled) {
  PQApplicationMenuHooks hooks = countingHooks();
  hooks.checkForUpdates = {};  // left out by the delegate: shown disabled
  PQApplicationMenu menu(std::move(hooks));
  // About, Pro, Updates, Preferences, Open, License, Acknowledgments, Hide, Quit.
  EXPECT_EQ(shownStates(menu), (std::vector<bool>{true, true, false, true, true, true, true, true, true}));
  pq::test::writeUiShot(menu.menu().qmenu(), "application-menu");
  busy_ = true;
  canOpen_ = false;
  // Compared with the first showing, busy_ turns off the second entry, Pro, and canOpen_ the
  // fifth, Open. Updates stays off because it has no hook at all.
  EXPECT_EQ(shownStates(menu), (std::vector<bool>{true, false, false, true, false, true, true, true, true}));
  menu.popUp({100, 800});
  pq::test::writeUiShot(menu.menu().qmenu(), "application-menu-busy");
  menu.menu().qmenu().hide();
  // Both kinds of disabled item refuse to run: Pro because its condition is false, Updates because
  // its hook is empty.
  EXPECT_FALSE(menu.menu().performItem(PQApplicationMenu::kGetProItem));
  EXPECT_FALSE(menu.menu().performItem(PQApplicationMenu::kCheckForUpdatesItem));

  Window window({100, 300, 600, 400});
  menu.attachToWindow(window);
  menu.attachToWindow(window);  // replaces: a doubled shortcut would be ambiguous and never fire
  window.makeKeyAndOrderFront();
  // Qt matches a window's shortcuts only while that window is active, so keys sent earlier could
  // be lost.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(runs_["open"], 0);
  // The menu is not shown again between the two presses of Ctrl+O, so the second works only if the
  // shortcut does not depend on the state from the last showing.
  canOpen_ = true;
  QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
  QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
  QTest::keyClick(&window, Qt::Key_H, Qt::ControlModifier);
  QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
  // Comparing the whole map also shows that the refused Pro and Updates items left no entry, and
  // that the first Ctrl+O added nothing to the count of 1.
  EXPECT_EQ(runs_, (std::map<std::string, int>{{"open", 1}, {"preferences", 1}, {"hide", 1}, {"quit", 1}}));
  window.orderOut();
}

TEST_F(ApplicationMenuTest, ARightClickOnTheBackgroundF10AndTheMenuKeyOpenTheMenuOnTheWindow) {
  PQApplicationMenu menu(countingHooks());
  QMenu& shown = menu.menu().qmenu();
  Window window({100, 300, 600, 400});
  auto* content = new pq::kit::View;
  window.setContentView(content);
  auto* background = new pq::kit::View({20, 20, 200, 100});
  auto* field = new ClaimsRightClicks({300, 20, 200, 100});
  content->addSubview(background);
  content->addSubview(field);
  menu.attachToWindow(window);
  window.makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  // A right-click's request reaches the window when no widget under it takes it.
  const QPoint inside(50, 30);
  QContextMenuEvent click(QContextMenuEvent::Mouse, inside, background->mapToGlobal(inside));
  // sendEvent() goes through Qt's usual delivery, so an event the background ignores climbs from
  // it through the content view to the window, where the menu picks it up.
  QApplication::sendEvent(background, &click);
  ASSERT_TRUE(shown.isVisible());
  EXPECT_EQ(shown.pos(), background->mapToGlobal(inside));
  shown.hide();

  QContextMenuEvent claimed(QContextMenuEvent::Mouse, inside, field->mapToGlobal(inside));
  QApplication::sendEvent(field, &claimed);
  // The count proves the event did arrive at the field, so the hidden menu below is due to the
  // claim and not to a lost event.
  EXPECT_EQ(field->claimed, 1);
  EXPECT_FALSE(shown.isVisible());

  // The point is given in the kit's screen coordinates and converted to Qt's before comparing. It
  // lies 8 to the right of and 8 below the window's top left corner.
  const QPoint keyboardPlace = pq::kit::screenPointToQt(PQApplicationMenu::keyboardPopUpPoint(window)).toPoint();
  EXPECT_EQ(keyboardPlace, window.geometry().topLeft() + QPoint(8, 8));
  for (const Qt::Key key : {Qt::Key_F10, Qt::Key_Menu}) {
    SCOPED_TRACE(key);
    QTest::keyClick(&window, key);
    ASSERT_TRUE(shown.isVisible());
    EXPECT_EQ(shown.pos(), keyboardPlace);
    shown.hide();
    // An open popup takes the keyboard, so the window has to be active again before the next key
    // is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  window.orderOut();
}

TEST_F(ApplicationMenuTest, LicenseAndAcknowledgmentsOpenTheWebHostsPagesAndNothingWithoutOne) {
  PQApplicationMenu menu(countingHooks());
  struct Case {
    std::optional<std::string> webHost;  // none: unset
    std::string origin;                  // "": nothing opens
  };
  // Covers the default host, explicit hosts with a port, and values that yield no address. An
  // unset key and an empty string differ: the first falls back to the default host, the second
  // turns the pages off.
  const std::vector<Case> cases = {
      {std::nullopt, "https://www.pressola.example"},
      {"127.0.0.1:8443", "https://127.0.0.1:8443"},
      {"[::1]:8443", "https://[::1]:8443"},
      {"", ""},
      {"evil.example/x?", ""},           // refused: a path
      {"user@www.pressola.example", ""},  // refused: user info
  };
  const auto defaults = pq::UserDefaults::standard();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.webHost.value_or("(unset)"));
    if (c.webHost) {
      defaults->setString(kPQWebHostKey, *c.webHost);
    } else {
      defaults->removeObject(kPQWebHostKey);
    }
    // The recorder keeps adding up, so it is cleared to make the counts below belong to this case
    // alone.
    launches_.clear();
    const std::string license = c.origin.empty() ? "" : c.origin + "/mac/external/eula";
    const std::string acknowledgments = c.origin.empty() ? "" : c.origin + "/mac/external/acknowledgments";
    EXPECT_EQ(PQApplicationMenu::licenseURL(), license);
    EXPECT_EQ(PQApplicationMenu::acknowledgmentsURL(), acknowledgments);
    // Performing the item succeeds even without an address: it stays enabled, and only the launch
    // is left out.
    EXPECT_TRUE(menu.menu().performItem(PQApplicationMenu::kLicenseItem));
    EXPECT_TRUE(menu.menu().performItem(PQApplicationMenu::kAcknowledgmentsItem));
    const std::vector<QString> opened =
        c.origin.empty() ? std::vector<QString>{}
                         : std::vector<QString>{QString::fromStdString(license), QString::fromStdString(acknowledgments)};
    EXPECT_EQ(launches_.openedURLs(), opened);
    EXPECT_EQ(launches_.startCount(), opened.size());
  }
}

}  // namespace
