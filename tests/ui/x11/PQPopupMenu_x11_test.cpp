// On a real X server, with the X pointer: the popup menu opens on a press, stays open after
// a quick click, chooses with a second click or a drag, and a press outside closes it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>
#include <memory>
#include <vector>

#include "pqplatform/main_executor.h"
#include "pqui/PQPopupMenu.h"
#include "pquikit/qt_main_executor.h"
#include "pquikit/window.h"
#include "x11_support.h"

namespace {

using namespace pq::kit;
using pq::test::xdotool;

class X11PopupMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the xcb platform on an X server";
    ASSERT_FALSE(QStandardPaths::findExecutable("xdotool").isEmpty());
    pq::set_main_executor(std::make_shared<QtMainExecutor>());
    window = std::make_unique<Window>(Rect(200, 300, 400, 300));
    auto* root = new View;
    window->setContentView(root);
    // At X (240, 372) to (358, 400): 900 - 300 - 300 = 300 is the window's top.
    popup = new PQPopupMenu(Rect(40, 200, 118, 28));
    for (const char* id : {"0", "1", "2"})
      popup->addItem(PQPopupMenuItem::itemWithTitle(QStringLiteral("Size %1").arg(id), id));
    popup->selectItemWithIdentification("0");
    popup->setAction([this](PQPopupMenu& p) { sent.push_back(p.selectedItemIdentification()); });
    root->addSubview(popup);
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    window.reset();
    pq::set_main_executor(nullptr);
  }

  // An item's middle in X coordinates.
  QStringList at(std::size_t index) const {
    const PQPopupMenuItem& item = *popup->items()[index];
    QPointF p = screenPointToQt(item.convertToScreen(item.bounds().center()));
    return {QString::number(int(p.x())), QString::number(int(p.y()))};
  }

  std::unique_ptr<Window> window;
  PQPopupMenu* popup = nullptr;
  std::vector<QString> sent;
};

TEST_F(X11PopupMenu, AClickOpensASecondClickChooses) {
  xdotool({"mousemove", "300", "386", "click", "1"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return popup->menuWindow() && popup->menuWindow()->isVisible(); }, 3000));
  QTest::qWait(600);  // past the hold time: still open
  ASSERT_NE(popup->menuWindow(), nullptr);
  EXPECT_TRUE(sent.empty());
  xdotool(QStringList{"mousemove"} + at(2) + QStringList{"click", "1"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return !sent.empty(); }, 3000));
  EXPECT_EQ(sent, (std::vector<QString>{"2"}));
  EXPECT_EQ(popup->menuWindow(), nullptr);
}

TEST_F(X11PopupMenu, PressDragReleaseChoosesAndAPressOutsideCloses) {
  // The selected item opens under the pointer; the drag goes two items down.
  xdotool({"mousemove", "300", "386", "mousedown", "1"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return popup->menuWindow() && popup->menuWindow()->isVisible(); }, 3000));
  xdotool(QStringList{"mousemove", "300", "400", "mousemove"} + at(2) + QStringList{"mouseup", "1"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return !sent.empty(); }, 3000));
  EXPECT_EQ(sent, (std::vector<QString>{"2"}));

  xdotool({"mousemove", "300", "386", "click", "1"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return popup->menuWindow() != nullptr; }, 3000));
  xdotool({"mousemove", "1000", "100", "click", "1"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return popup->menuWindow() == nullptr; }, 3000));
  QTest::qWait(300);
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(popup->selectedItemIdentification(), "2");
}

}  // namespace
