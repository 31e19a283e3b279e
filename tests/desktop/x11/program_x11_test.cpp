// The program pressola itself on an X server (Xvfb): each start a process of its own in
// this test's home, ended by the signals a desktop sends, beside a second start and
// beside pressola-batch; what it leaves in the settings, the log and the state folder.
#include <gtest/gtest.h>
#include <signal.h>

#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "child_process.h"
#include "desktop_settings_support.h"
#include "pqdesktop/PQCrashReporter.h"
#include "pqdesktop/PQLaunchChecks.h"
#include "pqplatform/user_defaults.h"
#include "services_test_support.h"
#include "test_support.h"
#include "x11_support.h"

namespace {

using nlohmann::json;

// Counts lines, not occurrences: a line that holds the part twice adds one, and empty text gives
// 0.
int count_lines_with(const std::string& text, const std::string& part) {
  std::istringstream lines(text);
  int n = 0;
  for (std::string line; std::getline(lines, line);) n += line.find(part) != std::string::npos;
  return n;
}

// Each test starts the real program with start(), waits for its window as the sign that it is up,
// then ends it with a signal and reads what it left through stored() and log(). The program is
// another process, so changes made while it runs have to be polled for.
class ProgramTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    empty_service_hosts();
    const auto defaults = pq::UserDefaults::standard();
    // The licence was accepted by an earlier launch: the first screen is the newsletter.
    defaults->setInteger("PQAgreedEULAVersion", 3);
  }

  std::unique_ptr<ChildProcess> start(const std::vector<std::string>& arguments = {}) {
    return std::make_unique<ChildProcess>(PQ_PRESSOLA, arguments, true);
  }

  // The program's visible window, once it shows one; empty when none came in time.
  static QString windowOf(const ChildProcess& program, int patienceMs = 20000) {
    // Each round runs a fresh xdotool search for the process id. The outcome of the wait is
    // dropped because the string already tells it: empty after the last round means no window
    // came.
    QString found;
    (void)QTest::qWaitFor(
        [&] {
          QProcess search;
          search.start("xdotool", {"search", "--onlyvisible", "--pid", QString::number(program.pid())});
          search.waitForFinished(5000);
          // Several windows may match, one id to a line; the first is taken.
          found = QString::fromUtf8(search.readAllStandardOutput()).trimmed().section('\n', 0, 0);
          return !found.isEmpty();
        },
        patienceMs);
    return found;
  }

  // Where the X server has the window, from xdotool.
  static QRect geometryOf(const QString& window) {
    // A value that xdotool does not report stays 0, so a failed query gives an empty rectangle,
    // which a test can check with isEmpty().
    int x = 0, y = 0, width = 0, height = 0;
    for (const QString& line : pq::test::xdotool({"getwindowgeometry", "--shell", window}).split('\n')) {
      if (line.startsWith("X=")) x = line.mid(2).toInt();
      if (line.startsWith("Y=")) y = line.mid(2).toInt();
      if (line.startsWith("WIDTH=")) width = line.mid(6).toInt();
      if (line.startsWith("HEIGHT=")) height = line.mid(7).toInt();
    }
    return QRect(x, y, width, height);
  }
  // What the X server shows at the point of its screen.
  static QColor screenColourAt(const QPoint& point) {
    // Window id 0 grabs from the screen itself, so the pixel belongs to whatever lies on top at
    // that point and not to one chosen window.
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0, point.x(), point.y(), 1, 1).toImage();
    return screen.isNull() ? QColor() : screen.pixelColor(0, 0);
  }

  static std::optional<json> stored(const std::string& key) { return stored_setting(key); }
  // A key not yet written reads as an empty optional, which equals no value, so the wait goes on
  // until the key exists and matches.
  bool waitForStored(const std::string& key, const json& value) {
    return QTest::qWaitFor([&] { return stored(key) == value; }, 20000);
  }

  std::string log() const { return read_file(logFile()); }
};

TEST_F(ProgramTest, AnArgumentOrNoDisplayIsRefusedBeforeAnythingIsWritten) {
  // Taken after SetUp has stored the licence version, so the comparison at the end covers that
  // entry too.
  const std::string settingsBefore = read_file(settingsFile());
  {
    // QGuiApplication would consume -platform itself; the usage line as the whole output shows
    // that the program judged its arguments first.
    auto program = start({"-platform", "x"});
    EXPECT_EQ(program->wait(), 2);
    EXPECT_EQ(program->remainingOutput(), std::string(kPQUsageLine) + "\n");
  }
  {
    // The variables are removed from this test's own environment for the child to start without
    // them. DISPLAY and QT_QPA_PLATFORM are put back before the expectations, so a failure there
    // cannot leave later tests without a display.
    const std::string display = qEnvironmentVariable("DISPLAY").toStdString();
    const std::string platform = qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
    unsetenv("DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("WAYLAND_DISPLAY");
    auto program = start();
    const int status = program->wait();
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(program->remainingOutput(), std::string(kPQNoDisplayLine) + "\n");
  }
  EXPECT_EQ(read_file(settingsFile()), settingsBefore);
  EXPECT_FALSE(file_exists(logFile()));
  EXPECT_FALSE(file_exists(PQCrashReporter::markerPath()));
}

TEST_F(ProgramTest, SigtermAtTheNewsletterQuitsInOrderAndCountsTheLaunch) {
  auto program = start();
  // A visible window shows that the start is complete; a signal sent earlier could meet a program
  // that has not yet set up its handling of it.
  ASSERT_FALSE(windowOf(*program).isEmpty());
  EXPECT_TRUE(file_exists(PQCrashReporter::markerPath()));
  program->sendSignal(SIGTERM);
  EXPECT_EQ(program->wait(), 0) << program->remainingOutput();
  EXPECT_EQ(stored("PQLaunchCount"), json(1));
  // Quitting at the newsletter screen is no answer to it, so the key stays absent.
  EXPECT_FALSE(stored("did-prompt-newsletter"));
  EXPECT_FALSE(file_exists(PQCrashReporter::markerPath()));
  // This line stands for one start that opened the log; the second-start test counts it in the
  // same way.
  EXPECT_EQ(count_lines_with(log(), "(E) error logging on"), 1);
  EXPECT_EQ(count_lines_with(log(), "did not quit in order"), 0);
}

TEST_F(ProgramTest, ASecondStartBringsTheFirstForwardAndCountsNoLaunch) {
  auto first = start();
  const QString window = windowOf(*first);
  ASSERT_FALSE(window.isEmpty());
  const QRect frame = geometryOf(window);
  ASSERT_FALSE(frame.isEmpty());
  // Another program's window covers it.
  QWidget cover;
  // Without a frame the widget covers exactly the geometry given to it, and no title bar changes
  // the colours sampled below.
  cover.setWindowFlags(Qt::FramelessWindowHint);
  cover.setAutoFillBackground(true);
  QPalette magenta;
  magenta.setColor(QPalette::Window, Qt::magenta);
  cover.setPalette(magenta);
  // The cover reaches 20 pixels past the window on each side. That rim stays magenta when only the
  // first window is raised over it.
  cover.setGeometry(frame.adjusted(-20, -20, 20, 20));
  cover.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
  const QPoint middle = frame.center();
  // The cover must really be on the screen before the second start; otherwise the colour change
  // awaited later would prove nothing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return screenColourAt(middle) == QColor(Qt::magenta); }, 5000));

  auto second = start();
  // The second start gets no signal: it has to end by itself, with status 0.
  EXPECT_EQ(second->wait(), 0) << second->remainingOutput();
  EXPECT_TRUE(QTest::qWaitFor([&] { return screenColourAt(middle) != QColor(Qt::magenta); }, 10000))
      << "the first start's window came forward";
  // Ten pixels left of and above the window's corner lies inside the 20 pixel rim, so magenta here
  // means that the cover itself has not gone away.
  EXPECT_EQ(screenColourAt(frame.topLeft() - QPoint(10, 10)), QColor(Qt::magenta)) << "and only it";

  first->sendSignal(SIGTERM);
  EXPECT_EQ(first->wait(), 0);
  EXPECT_EQ(stored("PQLaunchCount"), json(1));
  EXPECT_EQ(count_lines_with(log(), "(E) error logging on"), 1) << "the second start wrote nothing";
}

TEST_F(ProgramTest, TheBatchRunnerBesideTheProgramKeepsBothRunsTotalsAndThePromptKeys) {
  const std::string source = std::string(PQ_PHOTOS_DIR) + "/meadow-1280x1024-420-progressive.jpg";
  if (!file_exists(source)) GTEST_SKIP() << "no shared photos at " << PQ_PHOTOS_DIR;
  const std::string photo = root() + "/photos/meadow.jpg";
  std::filesystem::create_directories(root() + "/photos");
  std::filesystem::copy_file(source, photo);
  // copy_file takes over the source's mode, so a read-only source would give a read-only copy; the
  // batch run gets one its owner can write.
  std::filesystem::permissions(photo, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  auto program = start();
  // The program is up before the batch run stores its totals. The comparison after the quit
  // therefore shows that the program does not put older totals back.
  const QString window = windowOf(*program);
  ASSERT_FALSE(window.isEmpty());

  ChildProcess batch(PQ_PRESSOLA_BATCH, {photo}, true);
  ASSERT_EQ(batch.wait(), 0) << batch.remainingOutput();
  const auto batchInput = stored("PQTotalInputKey");
  ASSERT_TRUE(batchInput && batchInput->get<uint64_t>() > 0);
  const auto batchOutput = stored("PQTotalOutputKey");

  // SKIP, at the newsletter screen's bottom right (its centre 355 points in, 32 up).
  const QRect frame = geometryOf(window);
  // QRect::bottom() is y + height - 1, so 31 less is 32 above the lower edge: with y 100 and
  // height 400, bottom() is 499 and the click lands at 468, which is 500 - 32.
  pq::test::xdotool({"mousemove", "--sync", QString::number(frame.x() + 355), QString::number(frame.bottom() - 31)});
  pq::test::xdotool({"click", "1"});
  // Waiting for the key proves that the click was handled before SIGTERM ends the program.
  ASSERT_TRUE(waitForStored("did-prompt-newsletter", true));

  program->sendSignal(SIGTERM);
  EXPECT_EQ(program->wait(), 0);
  EXPECT_EQ(stored("PQTotalInputKey"), batchInput);
  EXPECT_EQ(stored("PQTotalOutputKey"), batchOutput);
  EXPECT_EQ(stored("PQLaunchCount"), json(1)) << "the batch run is no launch";
  EXPECT_EQ(stored("did-prompt-newsletter"), json(true));
}

TEST_F(ProgramTest, AfterSigkillTheNextStartNotesTheEarlierRunOnce) {
  {
    auto killed = start();
    ASSERT_FALSE(windowOf(*killed).isEmpty());
    // SIGKILL cannot be caught, so the program has no chance to remove its marker or to count the
    // launch.
    killed->sendSignal(SIGKILL);
    // A death by signal is reported as 128 plus its number, here 128 + 9 = 137.
    EXPECT_EQ(killed->wait(), 128 + SIGKILL);
  }
  EXPECT_TRUE(file_exists(PQCrashReporter::markerPath()));
  EXPECT_FALSE(stored("PQLaunchCount")) << "a killed run counts no launch";

  auto next = start();
  ASSERT_FALSE(windowOf(*next).isEmpty());
  // The note is already in the log when the window shows. The same count after the quit shows that
  // an orderly end adds no second one.
  EXPECT_EQ(count_lines_with(log(), "did not quit in order"), 1);
  next->sendSignal(SIGTERM);
  EXPECT_EQ(next->wait(), 0);
  EXPECT_FALSE(file_exists(PQCrashReporter::markerPath()));
  EXPECT_EQ(count_lines_with(log(), "did not quit in order"), 1);
  // Two starts but one count: the launch is counted for the run that quit in order.
  EXPECT_EQ(stored("PQLaunchCount"), json(1));
}

}  // namespace
