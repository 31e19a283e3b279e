// On a real X server, in real time, as a new user would see it: the main window shows the
// main view, three photos arrive one a second while the gauge counts up, the run completes,
// and the window switches to a screen of another size and back. Grabs of the real screen
// go to the build tree's ui-shots/ (e2e_*.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core_thumbnails.h"
#include "pqcore/PQJobCounters.h"
#include "pqcore/PQUtilities.h"
#include "pqplatform/main_executor.h"
#include "pqplatform/user_defaults.h"
#include "pqui/PQImageDrawings.h"
#include "pqui/PQMainProgressDisplay.h"
#include "pqui/PQMainView.h"
#include "pqui/PQPresentationSurfaceLayer.h"
#include "pqui/PQSessionCompleteIndicator.h"
#include "pqui/PQSimpleColorView.h"
#include "pqui/PQTotalSavingsDisplay.h"
#include "pqui/PQUIColors.h"
#include "pqui/PQWindowController.h"
#include "pquikit/animation.h"
#include "pquikit/qt_main_executor.h"

namespace {

using pq::kit::Point;
using pq::kit::Rect;
using pq::kit::View;

// The main screen as the main screen controller lays it out, without its controls.
class MainScreen : public PQViewController {
 public:
  std::unique_ptr<PQMainView> mainView;
  std::shared_ptr<PQPresentationSurfaceLayer> stack;
  std::shared_ptr<PQMainProgressDisplay> gauge;
  std::shared_ptr<PQTotalSavingsDisplay> savings;

  View* view() override { return mainView.get(); }
  View* viewWithContentScale(double scale) override {
    if (mainView) return mainView.get();
    mainView = std::make_unique<PQMainView>(Rect(0, 0, 800, 650), scale, nullptr);
    stack = std::make_shared<PQPresentationSurfaceLayer>(pq::kit::Size{800, 650}, scale);
    mainView->setPresentationLayer(stack);
    savings = std::make_shared<PQTotalSavingsDisplay>();
    savings->setPosition({400, 650 - 65});
    gauge = std::make_shared<PQMainProgressDisplay>();
    gauge->setPosition({400, 140});
    for (auto layer : std::initializer_list<std::shared_ptr<pq::kit::Layer>>{savings, gauge}) {
      layer->setContentsScale(scale);
      mainView->forgroundLayer().addSublayer(layer);
    }
    stack->loadBlankImages();
    return mainView.get();
  }
  bool viewControllerCanTerminate() override { return true; }
  void terminateViewController() override {}
  std::string viewControllerWindowTitle() override { return ""; }
  void willShowView() override {}
  void didShowView() override {}
  void willRemoveView() override {}
  bool wantsZeroFrame() override { return true; }
  Point windowCenterForScreenFrame(const Rect& frame) override { return frame.center(); }
  bool isMainViewController() override { return true; }
  bool wantsSheets() override { return true; }
};

// A start-up prompt's size: 420 x 600 under a title bar, in the light window colour.
class TallScreen : public PQViewController {
 public:
  TallScreen() : view_(std::make_unique<PQSimpleColorView>(Rect(0, 0, 420, 600))) {
    view_->setBackgroundColor(pq_lightWindowBackgroundColor());
  }
  View* view() override { return view_.get(); }
  View* viewWithContentScale(double) override { return view_.get(); }
  bool viewControllerCanTerminate() override { return true; }
  void terminateViewController() override {}
  std::string viewControllerWindowTitle() override { return "A prompt"; }
  void willShowView() override {}
  void didShowView() override {}
  void willRemoveView() override {}
  bool wantsZeroFrame() override { return false; }
  Point windowCenterForScreenFrame(const Rect&) override { return {0, 0}; }
  bool isMainViewController() override { return false; }
  bool wantsSheets() override { return false; }

 private:
  std::unique_ptr<PQSimpleColorView> view_;
};

class X11MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the xcb platform on an X server";
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 1024));
    char pattern[] = "/tmp/pq-ui-x11-main-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
    pq::UserDefaults::resetStandard();
    executor_ = std::make_shared<pq::kit::QtMainExecutor>();
    pq::set_main_executor(executor_);
    pq::kit::AnimationClock::setCurrent(nullptr);  // made anew over this executor
    pq_register_image_drawings();
  }

  void TearDown() override {
    if (root_.empty()) return;
    pq::kit::AnimationClock::setCurrent(nullptr);
    pq::set_main_executor(nullptr);
    pq::UserDefaults::resetStandard();
    std::filesystem::remove_all(root_);
  }

  // The whole screen as the X server shows it, saved for a reviewer.
  static QImage grab(const char* name) {
    QTest::qWait(50);  // the last frame reaches the server
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QDir dir(QStringLiteral(PQ_UI_SHOTS_DIR));
    dir.mkpath(QStringLiteral("."));
    EXPECT_TRUE(image.save(dir.filePath(QStringLiteral("e2e_%1.png").arg(name)), "PNG")) << name;
    return image;
  }

  // A screen point in kit coordinates (y up) as the grab's pixel.
  static QColor at(const QImage& image, double x, double y) { return image.pixelColor(int(x), int(1024 - y)); }

  std::shared_ptr<pq::kit::QtMainExecutor> executor_;
  std::string root_;
};

TEST_F(X11MainWindow, PhotosArriveWhileTheGaugeCountsAndTheWindowSwitchesAndComesBack) {
  const auto thumbnails = pq::test::core_thumbnails(
      {"storm-1920x1280-422-q98.jpg", "cups-2560x1600-422-progressive.jpg", "raindrops-1920x1200-420-q100.jpg"});
  if (thumbnails.size() != 3) GTEST_SKIP() << "the test photos are missing at " PQ_PHOTOS_DIR;

  PQWindowController windows;
  windows.setTerminateHook([] {});
  auto main = std::make_shared<MainScreen>();
  windows.setViewController(main, true);
  windows.showWindow();
  PQWindow& window = windows.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const Rect mainFrame(240, 187, 800, 650);  // centred on the screen
  EXPECT_EQ(window.frame(), mainFrame);
  EXPECT_EQ(window.title(), "Pressola");
  main->gauge->adjustToOperationMonitorState(0, nullptr, 0, false);
  QImage shot = grab("1_idle");
  EXPECT_EQ(at(shot, 250, 197), pq_darkWindowBackgroundColor().toQt()) << "the main view's ground";
  EXPECT_EQ(at(shot, 640, 187 + 283), pq_lightTextColor().toQt()) << "a blank card";

  // A run: three photos one a second, the gauge counting with them.
  PQJobCounters counters;
  counters.increaseItemsInputCount(3);
  main->stack->clearCurrentImages();
  main->gauge->adjustToOperationMonitorState(3, &counters, 0, false);
  for (int i = 0; i < 3; ++i) {
    counters.didCompleteImageWithPath("/photos/" + std::to_string(i) + ".jpg", 0,
                                      pq_make_io_count(4'000'000, 2'600'000), 0.5);
    main->gauge->adjustToOperationMonitorState(3, &counters, uint64_t(i + 1), true);
    main->stack->addImage(thumbnails[size_t(i)]);
    if (i == 1) {
      QTest::qWait(500);
      grab("2_second_photo_sliding_in");
      QTest::qWait(500);
    } else {
      QTest::qWait(1000);
    }
  }
  QTest::qWait(200);
  EXPECT_EQ(main->stack->lastImages().size(), 3u);
  EXPECT_EQ(main->gauge->shownTexts().photoCount, "3");
  EXPECT_EQ(main->gauge->shownTexts().savedAmount, "4.20");
  shot = grab("3_three_photos");
  EXPECT_NE(at(shot, 640, 187 + 283), pq_lightTextColor().toQt()) << "a photo, not a blank card";

  // Completed, with the badge where the main screen puts it and the lifetime total up.
  main->gauge->adjustToOperationMonitorState(6, &counters, 3, true);
  main->savings->setByteCount(4'200'000);
  auto* badge = new PQSessionCompleteIndicator(2, false);
  badge->setFrameOrigin({400 - badge->frame().width / 2, 650 - badge->frame().height - 111});
  main->mainView->addSubview(badge);
  QTest::qWait(1200);
  grab("4_completed");

  // To a screen of another size: the ghost covers the window while it changes.
  auto tall = std::make_shared<TallScreen>();
  windows.setViewController(tall, true);
  QTest::qWait(150);
  EXPECT_NE(windows.ghostWindow(), nullptr);
  grab("5_switching");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !windows.isSwitching(); }, 3000));
  const Rect tallFrame(430, 194, 420, 636);  // around the same centre, 36 higher than the view
  EXPECT_EQ(window.frame(), tallFrame);
  EXPECT_EQ(window.title(), "A prompt");
  shot = grab("6_other_size");
  EXPECT_EQ(at(shot, 640, 400), pq_lightWindowBackgroundColor().toQt()) << "the tall screen's view";
  EXPECT_NE(at(shot, 250, 400), pq_darkWindowBackgroundColor().toQt()) << "outside the narrower window";

  windows.setViewController(main, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !windows.isSwitching(); }, 3000));
  EXPECT_EQ(window.frame(), mainFrame);
  shot = grab("7_main_again");
  EXPECT_EQ(at(shot, 250, 197), pq_darkWindowBackgroundColor().toQt());
  EXPECT_NE(at(shot, 640, 187 + 283), pq_lightTextColor().toQt()) << "the photos are still there";
  for (QWidget* top : QApplication::topLevelWidgets())
    EXPECT_FALSE(top->isVisible() && top != &window && top->windowFlags().testFlag(Qt::Tool)) << "a ghost stays";
}

}  // namespace
