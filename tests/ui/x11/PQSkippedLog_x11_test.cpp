// End to end on a real X server, as a new user meets it: the real engine runs a folder with
// a cut-off photo, a text file named like a photo and a photo that was already optimized;
// the job's counters go to the skipped-files log as the main screen hands them over; the
// X pointer and keyboard sort the list, save it through Qt's own save panel and reveal a
// photo (a recording stand-in takes the file manager's call).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "pq_test_photos.h"
#include "pqcore/PQCompressionOperationResult.h"
#include "pqcore/PQCore.h"
#include "pqplatform/main_executor.h"
#include "pqui/PQButton.h"
#include "pqui/PQLogTableCellView.h"
#include "pqui/PQSkippedLogWindow.h"
#include "pquikit/modal.h"
#include "pquikit/qt_main_executor.h"
#include "pquikit/workspace.h"
#include "recording_launcher.h"
#include "x11_support.h"

namespace {

namespace fs = std::filesystem;
using pq::test::xdotool;

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Runs the action once the condition holds, polling while the event loops turn.
class When {
 public:
  When(std::function<bool()> condition, std::function<void()> action) {
    QObject::connect(&timer_, &QTimer::timeout, [this, condition = std::move(condition), action = std::move(action)] {
      if (!condition()) return;
      timer_.stop();
      action();
    });
    timer_.start(20);
  }

 private:
  QTimer timer_;
};

// A click of the X pointer at a point of the widget (its centre by default).
void x_click(const QWidget& widget, std::optional<QPoint> at = std::nullopt) {
  const QPoint p = widget.mapToGlobal(at.value_or(widget.rect().center()));
  xdotool({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
}

// The rows on screen, top to bottom.
std::vector<PQLogTableCellView*> rows_of(QWidget& window) {
  std::vector<PQLogTableCellView*> rows;
  for (auto* row : window.findChildren<PQLogTableCellView*>())
    if (row->isVisible()) rows.push_back(row);
  std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
  return rows;
}

std::vector<std::string> names_of(QWidget& window) {
  std::vector<std::string> names;
  for (auto* row : rows_of(window)) names.push_back(fs::path(row->skipRecord()->path()).filename().string());
  return names;
}

class SkippedLogEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the xcb platform on an X server";
    ASSERT_FALSE(QStandardPaths::findExecutable("xdotool").isEmpty());
    pq::set_main_executor(executor);
    pq::kit::Workspace::shared().setLauncher(launcher);
    folder = fs::path(qgetenv("HOME").toStdString()) / "Pictures";
    fs::create_directories(folder);
  }
  void TearDown() override {
    pq::kit::Workspace::shared().setLauncher(pq::kit::Workspace::systemLauncher());
    pq::set_main_executor(nullptr);
  }

  // Runs the real core on the paths in place, as a drop would.
  std::shared_ptr<PQJob> optimize(const std::vector<std::string>& paths) {
    auto job = std::make_shared<PQJob>();
    job->setUrls(paths);
    job->setOperationMode(PQOperationModeOverwrite);
    job->setOutputSpecs({PQOutputSpec()});
    EXPECT_TRUE(core.pushJob(job));
    core.waitUntilIdle();
    return job;
  }

  std::shared_ptr<pq::kit::QtMainExecutor> executor = std::make_shared<pq::kit::QtMainExecutor>();
  std::shared_ptr<pq::test::RecordingLauncher> launcher = std::make_shared<pq::test::RecordingLauncher>();
  PQCore core;
  fs::path folder;
};

TEST_F(SkippedLogEndToEnd, ListsSortsSavesAndRevealsTheSkippedPhotosOfARealRun) {
  PQ_PHOTO_OR_SKIP(meadow, "meadow-1280x1024-420-progressive.jpg");
  const std::string original = read_bytes(meadow);
  const std::string optimized = (folder / "optimized.jpg").string();
  std::ofstream(optimized, std::ios::binary) << original;
  const auto first = optimize({optimized});
  ASSERT_EQ(first->counters()->itemsOutputCount(), 1u);
  ASSERT_FALSE(first->counters()->skipRecords()) << "the photo could not be optimized the first time";
  std::ofstream((folder / "truncated.jpg").string(), std::ios::binary) << original.substr(0, 3000);
  std::ofstream((folder / "x.jpg").string(), std::ios::binary) << "a text file that only looks like a photo\n";

  const auto job = optimize({folder.string()});
  const auto records = job->counters()->skipRecords().value_or(PQSkipRecordList{});
  ASSERT_EQ(records.size(), 3u);
  std::map<std::string, int32_t> codes;
  for (const auto& record : records) codes[fs::path(record->path()).filename().string()] = record->operationResult();
  EXPECT_EQ(codes.at("optimized.jpg"), PQCompressionOperationResultAlreadyProcessed);
  EXPECT_TRUE(PQCompressionOperationResultIsError(codes.at("truncated.jpg")));
  EXPECT_TRUE(PQCompressionOperationResultIsError(codes.at("x.jpg")));

  const std::string csvPath = (folder / "skipped photos.csv").string();
  std::vector<std::vector<std::string>> seen;
  QString proposedName;
  bool finished = false;
  std::unique_ptr<When> savePanel;
  When logShown(
      [] {
        auto* w = QApplication::activeModalWidget();
        return w && w->findChild<PQButton*>("closeButton") && QTest::qWaitForWindowExposed(w, 0);
      },
      [&] {
        QWidget& window = *QApplication::activeModalWidget();
        seen.push_back(names_of(window));
        auto button = [&](const char* name) { return window.findChild<PQButton*>(name); };

        x_click(*button("pathSortButton"));  // FILE NAME again: descending
        QTest::qWait(100);
        seen.push_back(names_of(window));
        x_click(*button("resultSortButton"));  // REASON, still descending
        QTest::qWait(100);
        seen.push_back(names_of(window));

        // Qt's save panel: take the proposed name's folder away and type where to save.
        savePanel = std::make_unique<When>(
            [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; },
            [&] {
              auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
              ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
              auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
              ASSERT_NE(name, nullptr);
              proposedName = name->text();
              x_click(*name);
              xdotool({"key", "ctrl+a"});
              xdotool({"type", "--delay", "5", QString::fromStdString(csvPath)});
              EXPECT_TRUE(QTest::qWaitFor([&] { return name->text() == QString::fromStdString(csvPath); }, 5000));
              xdotool({"key", "Return"});
            });
        x_click(*button("saveCSVButton"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(csvPath); }, 10000));

        auto rows = rows_of(window);
        ASSERT_EQ(rows.size(), 3u);
        x_click(*rows.front()->showInFinderButton(), QPoint(40, 15));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !launcher->shownItems.empty(); }, 5000));
        x_click(*button("closeButton"));
        finished = true;
      });
  QTimer guard;
  QObject::connect(&guard, &QTimer::timeout, [] {
    ADD_FAILURE() << "the log was left open";
    pq::kit::ModalSession::stop(pq::kit::kModalResponseAbort);
  });
  guard.start(60000);
  // What the main screen does when the skipped count is clicked.
  PQSkippedLogWindow::runDialogWithJobCounters(*job->counters(), {720, 800});
  EXPECT_TRUE(finished);

  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (std::vector<std::string>{"optimized.jpg", "truncated.jpg", "x.jpg"}));
  EXPECT_EQ(seen[1], (std::vector<std::string>{"x.jpg", "truncated.jpg", "optimized.jpg"}));
  // By reason, descending, and by name, descending, among equal reasons.
  auto reason = [&](const std::string& name) {
    return QString::fromStdString(PQCompressionOperationResultString(codes.at(name)));
  };
  ASSERT_EQ(seen[2].size(), 3u);
  for (size_t i = 1; i < seen[2].size(); ++i) {
    const int order = reason(seen[2][i - 1]).localeAwareCompare(reason(seen[2][i]));
    EXPECT_TRUE(order > 0 || (order == 0 && seen[2][i - 1] > seen[2][i])) << seen[2][i - 1] << " before " << seen[2][i];
  }

  EXPECT_TRUE(proposedName.startsWith("Pressola skipped images (")) << proposedName.toStdString();
  EXPECT_TRUE(proposedName.endsWith(".csv"));
  EXPECT_FALSE(proposedName.contains('/') || proposedName.contains(':'));

  // The file holds the list in the order it had on screen when saved.
  std::string expected = "path, reason";
  for (const std::string& name : seen[2]) {
    expected += '\n';
    expected += (folder / name).string();
    expected += ',';
    expected += PQCompressionOperationResultString(codes.at(name));
  }
  EXPECT_EQ(read_bytes(csvPath), expected);
  ASSERT_EQ(launcher->shownItems.size(), 1u);
  EXPECT_EQ(launcher->shownItems.front(), QStringList{QString::fromStdString("file://" + (folder / seen[2].front()).string())});
}

}  // namespace
