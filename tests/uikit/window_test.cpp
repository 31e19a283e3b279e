/*
 * Checks window frames, the key and main roles, stacking and closing. Frames are kit screen rects
 * with y up from the primary screen's bottom. Activation comes from the window system, so tests
 * that depend on it wait in the event loop before they look. The recording window turns its
 * signals into log lines, which lets a test compare the order of events across several windows.
 */
#include "pquikit/window.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <string>
#include <vector>

#include "pquikit/view.h"
#include "window_system_events.h"

namespace {

using namespace pq::kit;

// A window that records what it hears, in order.
class RecordingWindow : public Window {
 public:
  // The connections hold log by reference, so it must outlive the window; the tests declare it
  // first for that reason. The name is copied into each one.
  RecordingWindow(const std::string& name, std::vector<std::string>& log, bool canBeMain = true)
      : Window({100, 100, 200, 100}), canBeMain_(canBeMain) {
    connect(this, &Window::didBecomeKey, [&log, name] { log.push_back(name + " key"); });
    connect(this, &Window::didResignKey, [&log, name] { log.push_back(name + " resigns key"); });
    connect(this, &Window::didBecomeMain, [&log, name] { log.push_back(name + " main"); });
    connect(this, &Window::didResignMain, [&log, name] { log.push_back(name + " resigns main"); });
    connect(this, &Window::willClose, [&log, name] { log.push_back(name + " closes"); });
  }
  bool canBecomeMainWindow() const override { return canBeMain_; }

 private:
  bool canBeMain_;
};

TEST(Window, FramesAreScreenRectsKeptExactlyAndTheContentFillsTheWindow) {
  Window window({100.25, 200, 300, 150});
  // y up from the primary screen's bottom (900 high): the top edge is 900 - 350.
  EXPECT_EQ(window.geometry(), QRect(100, 550, 300, 150));
  // Qt's geometry holds whole pixels (x is 100 above), while frame() gives back the 100.25 that
  // was set.
  EXPECT_EQ(window.frame(), Rect(100.25, 200, 300, 150));
  EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));

  auto* content = new View;
  window.setContentView(content);
  EXPECT_EQ(window.contentView(), content);
  EXPECT_EQ(content->frame(), Rect(0, 0, 300, 150));
  window.setFrame({10, 20, 400, 250});
  EXPECT_EQ(content->frame(), Rect(0, 0, 400, 250));
  // Only the size changes; the origin stays at (10, 20).
  window.setContentSize({120, 80});
  EXPECT_EQ(window.frame(), Rect(10, 20, 120, 80));

  // A replaced content view is handed back, not deleted.
  auto* other = new View;
  window.setContentView(other);
  EXPECT_EQ(content->parentWidget(), nullptr);
  // Replacing the content view gave it back to the caller, who must delete it. The view now in
  // place still belongs to the window.
  delete content;

  window.center();  // on the primary screen, 1440 x 900
  // (1440 - 120) / 2 = 660 and (900 - 80) / 2 = 410.
  EXPECT_EQ(window.frame(), Rect(660, 410, 120, 80));
}

TEST(Window, KeyFollowsActivationAndMainIsTheLastKeyWindowThatCanBeMain) {
  std::vector<std::string> log;
  RecordingWindow document("document", log);
  RecordingWindow panel("panel", log, /*canBeMain=*/false);

  document.makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitFor([&] { return document.isKeyWindow(); }, 2000));
  EXPECT_TRUE(document.isMainWindow());
  panel.makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel.isKeyWindow(); }, 2000));
  EXPECT_EQ(Window::mainWindow(), &document);  // a panel leaves the main window main
  // The document lost the key role to the panel but was still main. With it gone, only the panel
  // is left, which cannot be main, so no window is.
  document.orderOut();
  EXPECT_EQ(Window::mainWindow(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"document key", "document main", "document resigns key", "panel key",
                                           "document resigns main"}));
  panel.orderOut();
}

TEST(Window, ARaisedLevelKeepsAWindowAboveTheMainWindowOnly) {
  std::vector<std::string> log;
  RecordingWindow document("document", log);
  document.makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitFor([&] { return document.isMainWindow(); }, 2000));
  Window warning({150, 150, 100, 50});
  warning.setLevel(101);
  warning.orderFront();
  ASSERT_NE(warning.windowHandle(), nullptr);
  // The level works through a transient parent, which keeps the warning above the document; the
  // stays-on-top flag would put it above other programs' windows too.
  EXPECT_EQ(warning.windowHandle()->transientParent(), document.windowHandle());
  EXPECT_FALSE(warning.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(document.isKeyWindow());  // ordered front without taking the keyboard
  warning.orderOut();
  document.orderOut();
}

class Refusing : public WindowDelegate {
 public:
  bool allow = false;
  int asked = 0;
  // Counts each question, so a test can tell a close that asked the delegate from one that did
  // not.
  std::optional<bool> windowShouldClose(Window&) override {
    ++asked;
    return allow;
  }
};

TEST(Window, TheWindowSystemsCloseGoesThroughPerformCloseAndTheDelegateMayRefuseIt) {
  std::vector<std::string> log;
  RecordingWindow window("window", log);
  Refusing delegate;
  window.setDelegate(&delegate);
  window.show();

  // The event is marked as coming from the window system. The delegate is asked and refuses, so
  // the window must stay visible.
  pq::test::close_from_window_system(window);
  EXPECT_EQ(delegate.asked, 1);
  EXPECT_TRUE(window.isVisible());

  delegate.allow = true;
  // The same question is asked again, bringing the count to 2; this time the window closes and
  // announces it last.
  window.performClose();
  EXPECT_EQ(delegate.asked, 2);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(log.back(), "window closes");

  // The program's own close asks nobody.
  window.show();
  window.close();
  EXPECT_EQ(delegate.asked, 2);
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
