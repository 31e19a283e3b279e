#include "pqdesktop/PQApplicationMain.h"

#include <QApplication>
#include <QEvent>
#include <memory>

#include "pqcore/PQAnalytics.h"
#include "pqcore/PQLog.h"
#include "pqdesktop/PQAppDelegate.h"
#include "pqdesktop/PQApplicationIcon.h"
#include "pqdesktop/PQInstanceGuard.h"
#include "pqdesktop/PQLaunchChecks.h"
#include "pqdesktop/PQSignalWatcher.h"
#include "pqplatform/main_executor.h"
#include "pqservices/PQAnalyticsSender.h"
#include "pqui/PQImageDrawings.h"
#include "pqui/PQPullNotificationWindow.h"
#include "pquikit/animation.h"
#include "pquikit/qt_main_executor.h"

namespace {

// The delegate's life: from the launch to the end of the orderly quit.
int run_delegate(PQInstanceGuard& guard, const PQApplicationMainHooks& hooks) {
  PQAppDelegate delegate;
  // Declared after the delegate, so it stops before the delegate goes.
  PQSignalWatcher watcher([&delegate] { delegate.quitOnSignal(); });
  guard.setRaiseHandler([&delegate] { delegate.raiseMainWindow(); });
  delegate.applicationDidFinishLaunching();
  if (hooks.didFinishLaunching) hooks.didFinishLaunching(delegate);
  const int status = QApplication::exec();
  guard.setRaiseHandler(nullptr);
  return status;
}

}  // namespace

int pq_application_main(int argc, char** argv, const PQApplicationMainHooks& hooks) {
  // Every thread started from here on inherits the mask: only the watcher sees the signals.
  PQSignalWatcher::blockQuitSignals();
  if (const auto refused = pq_prepare_launch(argc, argv)) return *refused;

  // What the notification window's web view needs of the process (shared contexts).
  PQPullNotificationWindow::prepareApplication();
  // Only the program's name: no argument is ever read as one of Qt's own options.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);

  // Before the log, the run marker or any settings write: a second start only asks the
  // first to come forward, and counts no launch.
  PQInstanceGuard guard;
  if (guard.claim() == PQInstanceGuard::Claim::AlreadyRunning) return 0;

  pq_setup_logging();
  auto executor = std::make_shared<pq::kit::QtMainExecutor>();
  pq::set_main_executor(executor);

  QGuiApplication::setDesktopFileName(QStringLiteral("pressola"));
  // Only the orderly quit ends the program, never the last window closing.
  QApplication::setQuitOnLastWindowClosed(false);
  pq_register_image_drawings();
  QApplication::setWindowIcon(pq_application_icon());

  // Before the start-up event, the first one posted.
  PQAnalytics::setSharedAnalytics(PQAnalyticsSender::create());

  const int status = run_delegate(guard, hooks);

  // The notification window and its web profile, and windows closed on the way out, go
  // now, before the application object.
  PQPullNotificationWindow::releaseWebContent();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  pq::kit::AnimationClock::setCurrent(nullptr);
  pq::set_main_executor(nullptr);
  executor.reset();
  return status;
}
