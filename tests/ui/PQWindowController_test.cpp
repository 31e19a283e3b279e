/*
 * Exercises the controller that puts one screen at a time into a window: showing, switching with
 * and without animation, closing, and following the settings. Recording screens write down each
 * call they get together with the virtual time, and most tests compare that log with the expected
 * order. Animated switches are stepped through with the fixture's clock, so each phase can be
 * inspected. The fixture gives every test its own settings directory and analytics recorder, and
 * alerts are answered by a responder instead of a user.
 */
#include "pqui/PQWindowController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pqcore/PQAnalytics.h"
#include "pqplatform/user_defaults.h"
#include "pquikit/modal.h"
#include "ui_fixture.h"

namespace {

using pq::kit::Point;
using pq::kit::Rect;
using pq::kit::Size;
using pq::kit::View;

// Everything the screens were told, in order, with the virtual time.
struct Log {
  struct Entry {
    std::string what;
    double at;
  };
  std::vector<Entry> entries;
  // The space after the name keeps a screen called "A" from also matching one whose name merely
  // begins with "A". The result holds the calls without the name.
  std::vector<std::string> of(const std::string& screen) const {
    std::vector<std::string> out;
    for (const Entry& e : entries)
      if (e.what.starts_with(screen + " ")) out.push_back(e.what.substr(screen.size() + 1));
    return out;
  }
  std::vector<std::string> all() const {
    std::vector<std::string> out;
    for (const Entry& e : entries) out.push_back(e.what);
    return out;
  }
};

// A screen that records what the window controller tells it.
class RecordingScreen : public PQViewController {
 public:
  // The log and the clock are kept by reference and have to outlive the screen.
  RecordingScreen(std::string name, Size size, Log& log, pq::test::VirtualAnimationClock& clock)
      : name_(std::move(name)), view_(std::make_unique<View>(Rect(0, 0, size.width, size.height))), log_(log),
        clock_(clock) {}

  std::string title = "";
  // True asks for a window without a title bar, as large as the view itself; otherwise the frame
  // is 36 points higher.
  bool zeroFrame = false;
  // A centre of (0, 0) means that the screen has no wish, and the window keeps the centre it has.
  Point centre{0, 0};
  // False stands for work in progress and makes closing the window ask first.
  bool canTerminate = true;
  int titleReads = 0;
  // Holds the screen rectangle that the controller passed when it asked for the centre, and stays
  // empty until it asks.
  std::optional<Rect> screenFrameAsked;

  View* view() override { return view_.get(); }
  View* viewWithContentScale(double) override { return view_.get(); }
  bool viewControllerCanTerminate() override { return canTerminate; }
  void terminateViewController() override { note("terminate"); }
  std::string viewControllerWindowTitle() override {
    // The reads are counted so that a test can tell one refresh of the title from several.
    ++titleReads;
    return title;
  }
  void willShowView() override { note("willShow"); }
  void didShowView() override { note("didShow"); }
  void willRemoveView() override { note("willRemove"); }
  bool wantsZeroFrame() override { return zeroFrame; }
  Point windowCenterForScreenFrame(const Rect& screenFrame) override {
    screenFrameAsked = screenFrame;
    return centre;
  }
  bool isMainViewController() override { return false; }
  bool wantsSheets() override { return false; }

 private:
  void note(const std::string& what) { log_.entries.push_back({name_ + " " + what, clock_.now()}); }

  std::string name_;
  // The screen owns its view even while the window is its parent. The view has to leave the window
  // before the window is destroyed, since a Qt parent deletes its children and the view would then
  // be deleted twice.
  std::unique_ptr<View> view_;
  Log& log_;
  pq::test::VirtualAnimationClock& clock_;
};

class PQWindowControllerTest : public pq::test::UiTest {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so the pattern must be an array that
    // can be changed.
    char pattern[] = "/tmp/pq-ui-window-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    // The variable is set before the defaults are reset and before the controller exists, so that
    // what the tests write goes to the temporary directory and not to the user's settings.
    setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
    pq::UserDefaults::resetStandard();
    PQAnalytics::setSharedAnalytics(analytics);
    controller = std::make_unique<PQWindowController>();
    controller->setTerminateHook([this] { ++terminated; });
  }

  void TearDown() override {
    pq::kit::Alert::setTestResponder(nullptr);
    // The controller goes first, while the analytics and the defaults it works with are still in
    // place.
    controller.reset();
    // Objects released with deleteLater are destroyed when their event is delivered. No event loop
    // is running here, so the events are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PQAnalytics::setSharedAnalytics(nullptr);
    pq::UserDefaults::resetStandard();
    std::filesystem::remove_all(root_);
  }

  std::shared_ptr<RecordingScreen> screen(const std::string& name, Size size) {
    auto s = std::make_shared<RecordingScreen>(name, size, log, clock);
    // A common centre makes the expected frames easy to work out, and leaves room for the sizes
    // used here on the 1440 x 900 screen.
    s->centre = {700, 450};
    return s;
  }

  std::vector<std::string> exitEvents() const {
    std::vector<std::string> out;
    for (const auto& e : analytics->events()) out.push_back(e->category() + "/" + e->action());
    return out;
  }

  Log log;
  std::shared_ptr<PQRecordingAnalytics> analytics = std::make_shared<PQRecordingAnalytics>();
  std::unique_ptr<PQWindowController> controller;
  int terminated = 0;

 private:
  std::string root_;
};

using Strings = std::vector<std::string>;

// With no earlier screen there is nothing to fade from, so the request to animate has no effect
// and the screen is told both calls at once.
TEST_F(PQWindowControllerTest, TheFirstScreenIsShownAtOnceEvenWhenAnimationIsAsked) {
  auto a = screen("A", {400, 300});
  a->title = "First";
  controller->setViewController(a, true);
  EXPECT_EQ(log.all(), (Strings{"A willShow", "A didShow"}));
  EXPECT_FALSE(controller->isSwitching());
  EXPECT_EQ(controller->viewController(), a);
  EXPECT_EQ(controller->window().contentView(), a->view());
  EXPECT_EQ(controller->window().title(), "First");
  // The hidden window's screen is the primary one, never a zero rectangle.
  EXPECT_EQ(a->screenFrameAsked, Rect(0, 0, 1440, 900));

  // Setting the current screen again must not remove and show it, so the log still has its two
  // entries.
  controller->setViewController(a, true);  // the same screen: nothing at all
  EXPECT_EQ(log.all().size(), 2u);

  // An empty title shows the product name on the taskbar.
  auto b = screen("B", {400, 300});
  controller->setViewController(b, false);
  EXPECT_EQ(controller->window().title(), "Pressola");
  // The old screen hears that it will be removed before the new one hears that it will be shown.
  EXPECT_EQ(log.all(), (Strings{"A willShow", "A didShow", "A willRemove", "B willShow", "B didShow"}));
}

// Frames have their origin at the bottom left. With a title bar the 400 x 300 view needs 400 x
// 336, so the origin is (700 - 200, 450 - 168) = (500, 282). Near the right edge x would be 1200
// and the window would end at 1600, so it moves to 1440 - 400 = 1040. Near the top y would be 700
// and is lowered to 900 - 300 = 600.
TEST_F(PQWindowControllerTest, TheWindowGoesWhereTheScreenWantsItsCentreInsideTheVisibleFrame) {
  struct Case {
    const char* what;
    Size view;
    bool zeroFrame;
    Point centre;
    Rect frame;
  };
  // Each case follows a first screen of 400 x 300 centred at (700, 450) with a title bar.
  const std::vector<Case> cases = {
      {"title bar: 36 higher", {400, 300}, false, {700, 450}, {500, 282, 400, 336}},
      {"zero frame: the view's size", {400, 300}, true, {700, 450}, {500, 300, 400, 300}},
      {"near the right edge: moved left", {400, 300}, true, {1400, 450}, {1040, 300, 400, 300}},
      {"near the top: moved down", {400, 300}, true, {700, 850}, {500, 600, 400, 300}},
      {"(0, 0) keeps the centre", {200, 100}, true, {0, 0}, {600, 400, 200, 100}},
      {"larger than the screen: pinned left and bottom", {1600, 1000}, true, {700, 450}, {0, 0, 1600, 1000}},
  };
  for (const Case& c : cases) {
    // A controller of its own for each case, because the (0, 0) case depends on the centre left by
    // the screen before it: (700, 450) gives a 200 x 100 window the origin (600, 400).
    PQWindowController windows;
    auto first = screen("first", {400, 300});
    windows.setViewController(first, false);
    auto next = screen("next", c.view);
    next->zeroFrame = c.zeroFrame;
    next->centre = c.centre;
    windows.setViewController(next, false);
    EXPECT_EQ(windows.window().frame(), c.frame) << c.what;
    EXPECT_EQ(windows.window().contentView()->frame().size(), c.view) << c.what;
    EXPECT_EQ(windows.window().frameView()->hasZeroFrame(), c.zeroFrame) << c.what;
  }
}

// The switch takes two steps of 0.2 s. The old view fades out, the views are exchanged, and the
// new one fades in. The title follows at the very end, together with didShow.
TEST_F(PQWindowControllerTest, ASwitchBetweenScreensOfOneSizeCrossFadesAndRetitlesAtItsEnd) {
  auto a = screen("A", {400, 300});
  a->title = "A";
  auto b = screen("B", {400, 300});
  b->title = "B";
  controller->setViewController(a, false);
  controller->showWindow();
  // The calls made for the first screen are dropped, so that the log starts with the switch.
  log.entries.clear();

  controller->setViewController(b, true);
  EXPECT_EQ(controller->viewController(), b);  // current at once
  EXPECT_EQ(log.all(), (Strings{"A willRemove"}));
  // Halfway through the first step the old view is still the window's content, at about half its
  // opacity.
  clock.advance(0.1);
  EXPECT_NEAR(a->view()->alpha(), 0.5, 0.1);  // the old view fades out
  EXPECT_EQ(controller->window().contentView(), a->view());
  // At 0.22 s the views have been exchanged. The new screen has been told willShow and its view
  // has barely begun to appear.
  clock.advance(0.12);
  EXPECT_EQ(controller->window().contentView(), b->view());
  EXPECT_EQ(log.of("B"), (Strings{"willShow"}));
  EXPECT_NEAR(log.entries.back().at, 0.2, 0.02);
  EXPECT_LT(b->view()->alpha(), 0.3);  // and the new one in
  clock.advance(0.16);                 // 0.38 s
  EXPECT_EQ(controller->window().title(), "A");
  EXPECT_EQ(log.of("B"), (Strings{"willShow"}));
  clock.advance(0.08);  // each step ends at the first frame after its time
  EXPECT_EQ(log.of("B"), (Strings{"willShow", "didShow"}));
  EXPECT_GE(log.entries.back().at, 0.4);
  EXPECT_LT(log.entries.back().at, 0.45);
  EXPECT_EQ(controller->window().title(), "B");
  EXPECT_EQ(b->view()->alpha(), 1);
  EXPECT_FALSE(controller->isSwitching());
}

TEST_F(PQWindowControllerTest, ASwitchToAnotherSizeHidesTheWindowBehindAMovingGhost) {
  auto a = screen("A", {400, 300});
  a->title = "A";
  auto b = screen("B", {600, 500});
  b->title = "B";
  controller->setViewController(a, false);
  PQWindow& window = controller->window();
  controller->showWindow();
  // A copy, since the window's own frame changes later in the test.
  const Rect oldFrame = window.frame();
  std::vector<Rect> frames;
  // Each move and each resize of the real window is collected, to be checked at the end for places
  // between the old frame and the new one.
  QObject::connect(&window, &pq::kit::Window::didMove, [&] { frames.push_back(window.frame()); });
  QObject::connect(&window, &pq::kit::Window::didResize, [&] { frames.push_back(window.frame()); });
  log.entries.clear();

  controller->setViewController(b, true);
  PQWindow* ghost = controller->ghostWindow();
  ASSERT_NE(ghost, nullptr);
  EXPECT_TRUE(ghost->isVisible());
  EXPECT_EQ(ghost->frame(), oldFrame);
  // The ghost must not take the keyboard focus away from the real window while it is up.
  EXPECT_TRUE(ghost->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
  // At 0.05 s the ghost is still fading in, so the real window has to be visible and unchanged.
  clock.advance(0.05);
  EXPECT_EQ(window.title(), "A");
  EXPECT_EQ(window.alpha(), 1);
  clock.advance(0.04);  // 0.09 s: the ghost covers the window, which changes behind it
  EXPECT_EQ(window.title(), "B");
  EXPECT_EQ(window.alpha(), 0);
  EXPECT_EQ(window.contentView(), b->view());
  // The new view of 600 x 500 with its title bar is 536 high. Centred at (700, 450), that gives
  // the origin (700 - 300, 450 - 268) = (400, 182).
  EXPECT_EQ(window.frame(), Rect(400, 182, 600, 536));
  EXPECT_TRUE(log.of("B").empty());
  clock.advance(0.08);  // 0.17 s: the ghost is on its way
  const Rect moving = ghost->frame();
  // A width strictly between 400 and 600 shows that the ghost is moving in steps and has not
  // jumped.
  EXPECT_GT(moving.width, 400);
  EXPECT_LT(moving.width, 600);
  clock.advance(0.06);  // 0.23 s: arrived; the window is back
  // The window becomes visible again only where the ghost already stands, so the handover does not
  // show.
  EXPECT_EQ(ghost->frame(), window.frame());
  EXPECT_EQ(window.alpha(), 1);
  EXPECT_EQ(log.of("B"), (Strings{"willShow"}));
  clock.advance(0.15);  // 0.38 s
  EXPECT_EQ(log.of("B"), (Strings{"willShow"}));
  clock.advance(0.1);
  EXPECT_EQ(log.of("B"), (Strings{"willShow", "didShow"}));
  EXPECT_GE(log.entries.back().at, 0.4);
  EXPECT_LT(log.entries.back().at, 0.47);
  EXPECT_EQ(controller->ghostWindow(), nullptr);
  // The flag marks a ghost among the application's top-level widgets, so this also finds one that
  // the controller has lost track of.
  for (QWidget* top : QApplication::topLevelWidgets())
    EXPECT_FALSE(top->isVisible() && top->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus)) << "a ghost stays";
  // Never an intermediate size or place for the main window itself.
  for (const Rect& f : frames) EXPECT_TRUE(f == oldFrame || f == window.frame()) << f.x << " " << f.width;
  // The loop above would pass with nothing recorded, so this makes sure that the signals arrived
  // at all.
  EXPECT_FALSE(frames.empty());
}

// The second switch arrives in every phase of the first, with and without a ghost. The interrupted
// switch is completed on the spot, so the middle screen gets its full run of calls even if it was
// hardly seen, and the end result is the same in all the cases.
TEST_F(PQWindowControllerTest, ASwitchDuringASwitchEndsTheFirstAndShowsTheNewest) {
  struct Case {
    const char* what;
    Size second;
    // The time since the first switch began, chosen to fall inside the phase that the case names.
    double after;
  };
  const std::vector<Case> cases = {
      {"resizing, ghost fading in", {600, 500}, 0.03},
      {"resizing, ghost moving", {600, 500}, 0.12},
      {"resizing, ghost fading out", {600, 500}, 0.3},
      {"cross-fading out", {400, 300}, 0.1},
      {"cross-fading in", {400, 300}, 0.3},
  };
  for (const Case& c : cases) {
    // Declared before the controller and the screens, which write to it, so it outlives them. Each
    // case starts with an empty log.
    Log local;
    auto make = [&](const std::string& name, Size size) {
      auto s = std::make_shared<RecordingScreen>(name, size, local, clock);
      s->centre = {700, 450};
      s->title = name;
      return s;
    };
    PQWindowController windows;
    auto a = make("A", {400, 300});
    auto b = make("B", c.second);
    // The screen called "C" is held in d because c is the loop's case.
    auto d = make("C", {500, 400});
    windows.setViewController(a, false);
    windows.setViewController(b, true);
    clock.advance(c.after);
    windows.setViewController(d, true);
    // The first switch is over before the second begins.
    EXPECT_EQ(local.of("B"), (Strings{"willShow", "didShow", "willRemove"})) << c.what;
    // One second is more than either kind of switch needs, so what follows is the settled state.
    clock.advance(1.0);
    EXPECT_EQ(local.of("C"), (Strings{"willShow", "didShow"})) << c.what;
    EXPECT_EQ(local.all().back(), "C didShow") << c.what;
    EXPECT_EQ(windows.viewController(), d) << c.what;
    EXPECT_EQ(windows.window().contentView(), d->view()) << c.what;
    // The view of 500 x 400 plus the 36 of the title bar.
    EXPECT_EQ(windows.window().frame().size(), (Size{500, 436})) << c.what;
    EXPECT_EQ(windows.window().title(), "C") << c.what;
    EXPECT_EQ(windows.window().alpha(), 1) << c.what;
    EXPECT_EQ(d->view()->alpha(), 1) << c.what;
    EXPECT_EQ(windows.ghostWindow(), nullptr) << c.what;
    EXPECT_FALSE(windows.isSwitching()) << c.what;
  }
}

// Fading out leaves the old view at alpha 0. When the same screen comes back without animation,
// its view has to be set to 1 again or it would be shown but invisible.
TEST_F(PQWindowControllerTest, AScreenShownAgainAfterFadingOutIsWhole) {
  auto a = screen("A", {400, 300});
  auto b = screen("B", {400, 300});
  controller->setViewController(a, false);
  controller->setViewController(b, true);
  clock.advance(0.5);
  EXPECT_EQ(a->view()->alpha(), 0);
  controller->setViewController(a, false);
  EXPECT_EQ(a->view()->alpha(), 1);
  // Time moves on once more, to expose a leftover fade that would change the alpha after all.
  clock.advance(0.5);
  EXPECT_EQ(a->view()->alpha(), 1);
}

TEST_F(PQWindowControllerTest, ASwitchEndsTextEditingInTheWindow) {
  auto a = screen("A", {400, 300});
  controller->setViewController(a, false);
  controller->window().makeKeyAndOrderFront();
  // The window system activates a window in its own time, so the test waits. Without a key window
  // the line edit would not get the focus.
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->window().isKeyWindow(); }, 2000));
  auto* edit = new QLineEdit(a->view());
  edit->show();
  int finished = 0;
  QObject::connect(edit, &QLineEdit::editingFinished, [&] { ++finished; });
  edit->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 2000));
  QTest::keyClicks(edit, "typed");
  // The old view leaves the window here. The edit has to be ended before that, and editingFinished
  // must come exactly once for the typed text to be committed once.
  controller->setViewController(screen("B", {400, 300}), false);
  EXPECT_FALSE(edit->hasFocus());
  EXPECT_EQ(finished, 1);
}

// What the window system sends when the user closes the window from outside it.
bool close_from_window_system(QWidget& window) {
  QCloseEvent close;
  // Qt marks events from the window system as spontaneous, and this helper of its test module can
  // set that mark. The event goes through notify because sendEvent would clear the mark again.
  QSpontaneKeyEvent::setSpontaneous(&close);
  QCoreApplication::instance()->notify(&window, &close);
  return close.isAccepted();
}

// Both ways of closing lead to the same decision. An idle screen is terminated at once. A busy one
// brings up a warning, and only its first button goes through with it; after a cancel the window,
// the screen and the event count are as before.
TEST_F(PQWindowControllerTest, ClosingQuitsAtOnceWhenIdleAndAsksWhileBusy) {
  struct Case {
    const char* what;
    bool windowManager;  // else the drawn close button
    bool busy;
    // Zero in the idle cases is a filler, since no alert comes up there to return it.
    int answer;  // the alert's, when asked
    bool quits;
  };
  const int quit = pq::kit::kAlertFirstButtonReturn, cancel = quit + 1;
  const std::vector<Case> cases = {
      {"button, idle", false, false, 0, true},
      {"button, busy, confirmed", false, true, quit, true},
      {"button, busy, cancelled", false, true, cancel, false},
      {"window manager, idle", true, false, 0, true},
      {"window manager, busy, confirmed", true, true, quit, true},
      {"window manager, busy, cancelled", true, true, cancel, false},
  };
  for (const Case& c : cases) {
    PQWindowController windows;
    int hooked = 0;
    windows.setTerminateHook([&] { ++hooked; });
    // The recorder is shared by the cases, so each one counts from where the last one ended.
    const size_t eventsBefore = analytics->events().size();
    std::vector<const pq::kit::Alert*> asked;
    std::vector<std::string> buttons;
    QString informative;
    pq::kit::Alert::setTestResponder([&](const pq::kit::Alert& alert) {
      // The addresses are counted and not followed, because the alerts may be gone by the time
      // they are looked at.
      asked.push_back(&alert);
      EXPECT_EQ(alert.messageText(), "Operation still in progress");
      EXPECT_EQ(alert.alertStyle(), pq::kit::Alert::Style::Warning);
      informative = alert.informativeText();
      for (const QString& b : alert.buttonTitles()) buttons.push_back(b.toStdString());
      return c.answer;
    });
    Log local;
    auto s = std::make_shared<RecordingScreen>("S", Size{400, 300}, local, clock);
    s->canTerminate = !c.busy;
    windows.setViewController(s, false);
    windows.showWindow();
    // The reference is still used after the controller has given up its window. That works because
    // the window is destroyed later, when the deferred deletion is delivered below.
    PQWindow& window = windows.window();

    if (c.windowManager) {
      // The close event is refused even when the answer is to quit. The controller takes the
      // window down itself, so the window system's request does not do it a second time.
      EXPECT_FALSE(close_from_window_system(window)) << c.what << ": the window system's close is refused";
    } else {
      window.windowButton(*window.closeButton(), true);
    }
    EXPECT_EQ(asked.size(), c.busy ? 1u : 0u) << c.what;
    if (c.busy) {
      EXPECT_EQ(buttons, (Strings{"Close Window", "Cancel"})) << c.what;
      EXPECT_EQ(informative,
                "Pressola has not finished optimizing your photos. Closing the window will stop the optimizing "
                "process.\nAre you sure you want to close the window?")
          << c.what;
    }
    EXPECT_EQ(hooked, c.quits ? 1 : 0) << c.what;
    EXPECT_EQ(analytics->events().size() - eventsBefore, c.quits ? 1u : 0u) << c.what;
    EXPECT_EQ(windows.hasWindow(), !c.quits) << c.what;
    // A screen that is closed hears terminate as its last call, without a willRemove before it.
    const Strings told = c.quits ? Strings{"willShow", "didShow", "terminate"} : Strings{"willShow", "didShow"};
    EXPECT_EQ(local.of("S"), told) << c.what;
    if (c.quits) {
      EXPECT_EQ(windows.viewController(), nullptr) << c.what;
      EXPECT_FALSE(window.isVisible()) << c.what;
      EXPECT_EQ(s->view()->parentWidget(), nullptr) << c.what << ": the view is the screen's again";
      // This destroys the window, so its visibility and the view's parent have to be checked
      // before this line.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } else {
      EXPECT_TRUE(window.isVisible()) << c.what;
      EXPECT_EQ(windows.viewController(), s) << c.what;
    }
    // The responder refers to locals of this round and has to be removed before they go out of
    // scope.
    pq::kit::Alert::setTestResponder(nullptr);
  }
  for (const std::string& e : exitEvents()) EXPECT_EQ(e, "UI/ExitBtnPressed");
  // Four of the six cases end in quitting, and each leaves one event.
  EXPECT_EQ(exitEvents().size(), 4u);
}

TEST_F(PQWindowControllerTest, TheQuitPromptAsksToQuit) {
  std::vector<std::string> buttons;
  QString informative;
  // The responder reads this variable by reference, so changing it between the prompts gives each
  // its own answer.
  int answer = pq::kit::kAlertFirstButtonReturn;
  pq::kit::Alert::setTestResponder([&](const pq::kit::Alert& alert) {
    informative = alert.informativeText();
    buttons.clear();
    for (const QString& b : alert.buttonTitles()) buttons.push_back(b.toStdString());
    return answer;
  });
  std::vector<bool> answers;
  controller->promptToCloseForQuitting(true, [&](bool yes) { answers.push_back(yes); });
  answer = pq::kit::kAlertFirstButtonReturn + 1;
  controller->promptToCloseForQuitting(true, [&](bool yes) { answers.push_back(yes); });
  // An alert that was aborted counts as a no, just like Cancel, so the callback still runs and
  // gets false.
  answer = pq::kit::kModalResponseAbort;  // the application quit under it
  controller->promptToCloseForQuitting(true, [&](bool yes) { answers.push_back(yes); });
  EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(buttons, (Strings{"Quit", "Cancel"}));
  EXPECT_EQ(informative,
            "Pressola has not finished optimizing your photos. Quitting will stop the optimizing process.\nAre you "
            "sure you want to quit?");
}

// Three settings change on a second thread, and the controller answers them with a single refresh,
// which waits until the main thread runs its pending work.
TEST_F(PQWindowControllerTest, ASettingsChangeOnAnotherThreadRefreshesTheTitleOnce) {
  auto a = screen("A", {400, 300});
  a->title = "Before";
  controller->setViewController(a, false);
  // The title has already been read while the screen was shown, so the test compares with this
  // count and not with zero.
  const int reads = a->titleReads;
  a->title = "After";
  std::thread writer([] {
    auto defaults = pq::UserDefaults::standard();
    defaults->setBool("dry_run", true);
    defaults->setString("default-operation-mode", "overwrite");
    defaults->setInteger("memory-claim-limit", 7);
  });
  // After the join all three changes have been made, so the check that follows cannot pass merely
  // because the thread was slow.
  writer.join();
  EXPECT_EQ(controller->window().title(), "Before");  // nothing before the main thread runs it
  clock.executor().runPending();
  EXPECT_EQ(a->titleReads, reads + 1);
  EXPECT_EQ(controller->window().title(), "After");

  // A refresh that arrives after its controller went does nothing.
  auto late = std::make_unique<PQWindowController>();
  late->setViewController(screen("L", {200, 100}), false);
  std::thread([] { pq::UserDefaults::standard()->setBool("dry_run", false); }).join();
  // The change has been announced but not handled when the controller goes. Running the pending
  // work afterwards must not touch the destroyed object.
  late.reset();
  clock.executor().runPending();
}

TEST_F(PQWindowControllerTest, SheetsHangFromTheTopOfTheContent) {
  auto a = screen("A", {400, 300});
  controller->setViewController(a, false);
  // The sheet keeps its x, width and height, while its y of 20 is replaced by 300, the top edge of
  // the 300 point high content.
  EXPECT_EQ(controller->windowWillPositionSheet({10, 20, 200, 100}), Rect(10, 300, 200, 100));
}

}  // namespace
