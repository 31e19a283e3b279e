// The end-to-end test's host: the main screen in the main window over the real core and
// engine, as the program shows it, with its settings in the caller's XDG_CONFIG_HOME. It
// reports on standard output, one line each, what the test cannot see from outside:
//   WINDOW x y w h              the main window's frame on the screen (Qt's coordinates)
//   STATE n                     a monitor state shown
//   WARNING x y                 the replacement warning is up; its OK button's centre
//   COUNTERS in out bytesIn bytesOut skipped   the completed job's counters
//   SKIP reason<TAB>path        one per skip record of the job
//   GAUGE photos<TAB>percent<TAB>amount<TAB>label   the gauge's texts as shown
//   BADGE count x y             the badge's skip count and its skipped line's centre
//   COMPLETED
//   SKIPLOG reason<TAB>name     one per row of the skipped-files window, once it is up
//   SKIPCLOSE x y               that window's close button's centre
//   SKIPCLOSED
// Each state and each dialog is grabbed from the screen into <shots>/e2e-<run>-*.png. A line
// "quit" on standard input closes the window, which stops the job, and the host ends once
// the core is idle.
//
// pq_main_screen_e2e_host --shots DIR --run NAME (--export DIR | --overwrite)
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "pqcore/PQCompressionOperationResult.h"
#include "pqcore/PQCore.h"
#include "pqcore/PQLog.h"
#include "pqcore/PQOperationMonitor.h"
#include "pqcore/PQScoreKeeper.h"
#include "pqcore/PQUtilities.h"
#include "pqplatform/main_executor.h"
#include "pqui/PQButton.h"
#include "pqui/PQLogTableCellView.h"
#include "pqui/PQMainController.h"
#include "pqui/PQMainProgressDisplay.h"
#include "pqui/PQReplacementWarningDialog.h"
#include "pqui/PQSessionCompleteIndicator.h"
#include "pqui/PQWindowController.h"
#include "pquikit/animation.h"
#include "pquikit/qt_main_executor.h"

namespace {

void say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

QPoint centre_on_screen(QWidget& widget, QPoint inWidget) { return widget.mapToGlobal(inWidget); }

class Host : public PQOperationMonitorClient {
 public:
  Host(QString shots, QString run, std::shared_ptr<PQMainController> controller)
      : shots_(std::move(shots)), run_(std::move(run)), controller_(std::move(controller)) {
    QDir().mkpath(shots_);
    PQOperationMonitor::sharedMonitor().registerClient(this);
    QObject::connect(&poll_, &QTimer::timeout, [this] { pollDialogs(); });
    poll_.start(50);
  }
  ~Host() override { PQOperationMonitor::sharedMonitor().resignClient(this); }

  void grab(const QString& name) {
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    image.save(QDir(shots_).filePath(QStringLiteral("e2e-%1-%2-%3.png").arg(run_).arg(++shot_, 2, 10, QChar('0')).arg(name)));
  }

  void monitorStateChangedFrom(int32_t, int32_t state, PQOperationMonitor&) override {
    say("STATE " + std::to_string(state));
    // A moment for the frame to reach the server.
    QTimer::singleShot(100, [this, state] { grab(QStringLiteral("state%1").arg(state)); });
    if (state == PQMonitorStateCompleted) QTimer::singleShot(1500, [this] { reportCompletion(); });
  }
  void monitorDidNoteProcessingFile(PQOperationMonitor&) override {}
  void monitorDidNotePreflightCountUpdate(PQOperationMonitor&) override {}

 private:
  void reportCompletion() {
    grab(QStringLiteral("completed"));
    const auto job = PQCore::sharedCore().lastJob();
    if (!job) return;
    const auto& c = *job->counters();
    say("COUNTERS " + std::to_string(c.itemsInputCount()) + " " + std::to_string(c.itemsOutputCount()) + " " +
        std::to_string(c.bytesInputCount()) + " " + std::to_string(c.bytesOutputCount()) + " " +
        std::to_string(pq_total_skip_count(c.itemSkipCount())));
    for (const auto& record : c.skipRecords().value_or(PQSkipRecordList{}))
      say("SKIP " + PQCompressionOperationResultString(record->operationResult()) + "\t" + record->path());
    const PQProgressDisplayTexts texts = controller_->progressDisplay().shownTexts();
    say("GAUGE " + texts.photoCount.toStdString() + "\t" + texts.percent.toStdString() + "\t" +
        texts.savedAmount.toStdString() + "\t" + texts.savedLabel.toStdString());
    if (PQSessionCompleteIndicator* badge = controller_->sessionCompletionIndicator()) {
      const pq::kit::Rect line = badge->viewLayout().clickRect;
      const QPoint p = centre_on_screen(*badge, QPoint(int(line.midX()), int(badge->height() - line.midY())));
      say("BADGE " + std::to_string(badge->skipCount()) + " " + std::to_string(p.x()) + " " + std::to_string(p.y()));
    }
    say("COMPLETED");
  }

  void pollDialogs() {
    PQReplacementWarningDialog& sheet = PQReplacementWarningDialog::sharedSheet();
    if (sheet.isShowing() && !warningReported_ && sheet.panel()->isVisible()) {
      warningReported_ = true;
      QTimer::singleShot(300, [this, &sheet] {
        grab(QStringLiteral("warning"));
        const QPoint ok = centre_on_screen(*sheet.okButton(), sheet.okButton()->rect().center());
        say("WARNING " + std::to_string(ok.x()) + " " + std::to_string(ok.y()));
      });
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && !skipLog_ && !modal->findChildren<PQLogTableCellView*>().isEmpty()) {
      skipLog_ = modal;
      QTimer::singleShot(300, [this] { reportSkipLog(); });
    }
    if (skipLog_.isNull() && skipLogReported_) {
      skipLogReported_ = false;
      say("SKIPCLOSED");
    }
    if (skipLogReported_ && !skipLog_->isVisible()) {
      skipLog_ = nullptr;
    }
  }

  void reportSkipLog() {
    if (!skipLog_) return;
    grab(QStringLiteral("skipped"));
    for (PQLogTableCellView* row : skipLog_->findChildren<PQLogTableCellView*>()) {
      if (!row->isVisible() || !row->skipRecord()) continue;
      const auto& record = *row->skipRecord();
      const std::string path = record.path();
      say("SKIPLOG " + PQCompressionOperationResultString(record.operationResult()) + "\t" +
          path.substr(path.rfind('/') + 1));
    }
    if (auto* close = skipLog_->findChild<PQButton*>("closeButton")) {
      const QPoint p = centre_on_screen(*close, close->rect().center());
      say("SKIPCLOSE " + std::to_string(p.x()) + " " + std::to_string(p.y()));
    }
    skipLogReported_ = true;
  }

  QString shots_;
  QString run_;
  std::shared_ptr<PQMainController> controller_;
  QTimer poll_;
  int shot_ = 0;
  bool warningReported_ = false;
  QPointer<QWidget> skipLog_;
  bool skipLogReported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QString shots, run = QStringLiteral("run");
  std::optional<std::string> exportFolder;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == "--shots") {
      shots = args[++i];
    } else if (args[i] == "--run") {
      run = args[++i];
    } else if (args[i] == "--export") {
      exportFolder = args[++i].toStdString();
    }
  }

  auto executor = std::make_shared<pq::kit::QtMainExecutor>();
  pq::set_main_executor(executor);
  pq_setup_logging();
  if (exportFolder) {
    PQCore::setDefaultOperationMode(PQOperationModeExport);
    PQCore::setDefaultOutputFolderPath(*exportFolder);
  } else {
    PQCore::setDefaultOperationMode(PQOperationModeOverwrite);
  }

  PQWindowController windows;
  windows.setTerminateHook([] { QCoreApplication::quit(); });
  auto controller = pq_new_main_controller();
  Host host(shots, run, controller);
  windows.setViewController(controller, false);
  windows.showWindow();
  QTimer::singleShot(500, [&] {
    const QRect frame = windows.window().geometry();
    say("WINDOW " + std::to_string(frame.x()) + " " + std::to_string(frame.y()) + " " + std::to_string(frame.width()) +
        " " + std::to_string(frame.height()));
    host.grab(QStringLiteral("shown"));
  });

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[256];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0 || std::string(buffer, size_t(n)).find("quit") != std::string::npos) {
      input.setEnabled(false);
      windows.close();
      QCoreApplication::quit();
    }
  });
  const int result = app.exec();
  // No photo is cut off mid-write: the core finishes what it has started.
  PQCore::sharedCore().waitUntilIdle();
  PQScoreKeeper::sharedScoreKeeper()->saveScore();
  pq::kit::AnimationClock::setCurrent(nullptr);
  pq::set_main_executor(nullptr);
  return result;
}
