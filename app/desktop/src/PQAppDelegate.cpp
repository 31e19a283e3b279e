// The delegate's launch: the order in which the program comes up.
#include "pqdesktop/PQAppDelegate.h"

#include <QApplication>

#include "pqcore/PQAnalytics.h"
#include "pqcore/PQEngineContext.h"
#include "pqcore/PQLog.h"
#include "pqcore/PQScoreKeeper.h"
#include "pqcore/PQUtilities.h"
#include "pqdesktop/PQSoftwareUpdater.h"
#include "pqplatform/main_executor.h"
#include "pqplatform/notification_center.h"
#include "pqservices/PQBundleInfo.h"
#include "pqservices/PQInstallationDate.h"
#include "pqservices/PQPullNotificationManager.h"
#include "pqui/PQWindowController.h"

PQAppDelegate::PQAppDelegate(PQAppDelegateParts parts)
    : parts_(std::move(parts)),
      windowController_(parts_.windowController ? parts_.windowController : &PQWindowController::mainWindowController()),
      scoreKeeper_(parts_.scoreKeeper ? parts_.scoreKeeper : PQScoreKeeper::sharedScoreKeeper()) {
  // The window's close button asks the application to terminate: that is this delegate.
  windowController_->setTerminateHook([this] {
    // Asked from inside the window's own close handling: answered on a turn of its own.
    if (const auto executor = pq::main_executor()) executor->post(whileAlive([this] { terminate(); }));
  });
}

std::function<void()> PQAppDelegate::whileAlive(std::function<void()> call) const {
  return [alive = std::weak_ptr<int>(lifetime_), call = std::move(call)] {
    if (alive.lock()) call();
  };
}

PQAppDelegate::~PQAppDelegate() {
  pq::NotificationCenter::defaultCenter().removeObserver(this);
  if (const auto executor = pq::main_executor()) {
    executor->cancel(&stateCalls_);
    executor->cancel(&quitCalls_);
  }
  windowController_->setTerminateHook(nullptr);
  pq_release_engine_context();
}

void PQAppDelegate::applicationDidFinishLaunching() {
  pq_stamp_launch_time();
  reporter_.configure(PQCrashReporter::applicationIdentifier(), whileAlive([this] { applicationStartup(); }));
  reporter_.start();
}

std::shared_ptr<PQAnalyticsEvent> PQAppDelegate::applicationLaunchEvent() {
  return PQAnalyticsEvent::eventWithCategory("System", "Startup", std::string("normal-mode"));
}

void PQAppDelegate::applicationStartup() {
  // A quit signal may have come before the reporter handed over.
  if (stage_ != Stage::Launching) return;
  stage_ = Stage::StartedUp;

  pq_log(PQLogLevelError, "error logging on");
  if (pq_diagnostic_logging.load()) pq_log(PQLogLevelDiagnostic, "diagnostic log on");

  PQAnalytics::sharedAnalytics()->postEvent(applicationLaunchEvent());

  // The menu's titles, the update, licence and upgrade items all come from its one table.
  menu_ = std::make_unique<PQApplicationMenu>(menuHooks());

  pq_shared_engine_context();
  pq_record_installation_date();

  PQSoftwareUpdater& updater = PQSoftwareUpdater::sharedUpdater();
  // Its alert waits until the start-up states are through.
  updater.setMayPresent(false);
  updater.resetUpdateCycle();
  updater.checkForUpdatesInBackground();

  // Observed before the manager exists: its first fetch may end on the next turn.
  pq::NotificationCenter::defaultCenter().addObserver(PQPullNotificationManager::kReadyNotification, this,
                                                      [this](const void*) { pullNotificationManagerReady(); });
  configurePullNotifications();
  if (parts_.startPullNotifications) parts_.startPullNotifications();

  if (const auto executor = pq::main_executor())
    executor->postAfter(kStartupDelay, &stateCalls_, [this] { processStartupState(); });
}

void PQAppDelegate::configurePullNotifications() {
  auto& information = PQPullNotificationManager::platformInformationDictionary();
  information["product"] = pq_platform_product_code();
  information["build"] = pq_bundle_build_number();
}

void PQAppDelegate::pullNotificationManagerReady() {
  if (isQuitting()) return;
  if (startupState_ == PQStartupStateIdle) {
    processPullNotifications();
  } else {
    needToProcessPullNotifications_ = true;
  }
}

void PQAppDelegate::processPullNotifications() {
  if (!parts_.applicableNotification || !parts_.runNotification) return;
  if (const auto notification = parts_.applicableNotification()) parts_.runNotification(*notification);
}

void PQAppDelegate::raiseMainWindow() {
  if (pq_diagnostic_logging.load()) pq_log(PQLogLevelDiagnostic, "a later start asked this one to come forward");
  // A panel running modally (the licence agreement) stands for the application.
  QWidget* target = QApplication::activeModalWidget();
  if (!target && windowController_->hasWindow()) target = &windowController_->window();
  if (!target || !target->isVisible()) return;
  if (target->isMinimized()) target->showNormal();
  target->raise();
  target->activateWindow();
}
