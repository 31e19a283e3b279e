// The orderly quit: never in the middle of a photo.
#include <cstdio>

#include "pqcore/PQAnalytics.h"
#include "pqcore/PQCore.h"
#include "pqcore/PQEngineContext.h"
#include "pqcore/PQScoreKeeper.h"
#include "pqcore/PQUtilities.h"
#include "pqdesktop/PQAppDelegate.h"
#include "pqdesktop/PQSoftwareUpdater.h"
#include "pqplatform/main_executor.h"
#include "pqplatform/notification_center.h"
#include "pqui/PQWindowController.h"
#include "pquikit/modal.h"

void PQAppDelegate::terminate() {
  // Asked again while the question is up, or once the quit is under way: nothing new.
  if (isQuitting() || askingToTerminate_) return;
  if (applicationShouldTerminate() == PQTerminateReply::Now) beginOrderlyQuit(false);
}

PQTerminateReply PQAppDelegate::applicationShouldTerminate() {
  if (windowController_->canClose()) {
    windowController_->close();
    return PQTerminateReply::Now;
  }
  askingToTerminate_ = true;
  // Answered before it returns: the question is a modal alert.
  windowController_->promptToCloseForQuitting(true, [this](bool confirmed) {
    if (confirmed) {
      PQAnalytics::sharedAnalytics()->postEvent(PQAnalyticsEvent::eventWithCategory("UI", "ExitBtnPressed"));
      windowController_->close();
    }
    replyToApplicationShouldTerminate(confirmed);
  });
  askingToTerminate_ = false;
  return PQTerminateReply::Later;
}

void PQAppDelegate::replyToApplicationShouldTerminate(bool shouldTerminate) {
  if (shouldTerminate) beginOrderlyQuit(false);
}

void PQAppDelegate::quitOnSignal() { beginOrderlyQuit(true); }

void PQAppDelegate::beginOrderlyQuit(bool endModalSessions) {
  if (isQuitting()) return;
  stage_ = Stage::Quitting;
  if (const auto executor = pq::main_executor()) executor->cancel(&stateCalls_);
  pq::NotificationCenter::defaultCenter().removeObserver(this);
  // No update alert comes up while the program goes.
  PQSoftwareUpdater& updater = PQSoftwareUpdater::sharedUpdater();
  updater.setMayPresent(false);
  updater.resetUpdateCycle();
  if (endModalSessions) {
    // Each one's caller goes on from its answer, which changes nothing any more.
    while (pq::kit::ModalSession::isOpen()) pq::kit::ModalSession::stop(pq::kit::kModalResponseAbort);
  }
  // The main screen aborts its job as its window goes.
  windowController_->close();
  quitWhenCoreIsIdle();
}

void PQAppDelegate::quitWhenCoreIsIdle() {
  PQCore& core = PQCore::sharedCore();
  if (core.isBusy()) {
    // Also ends a job that URLs held back for the next run started meanwhile.
    core.abortOperation();
    if (const auto executor = pq::main_executor()) {
      executor->postAfter(kQuitRecheckInterval, &quitCalls_, [this] { quitWhenCoreIsIdle(); });
      return;
    }
  }
  // What the scanner's thread still does after the job (the run's count) is done first.
  core.waitUntilIdle();
  applicationWillTerminate();
}

void PQAppDelegate::applicationWillTerminate() {
  scoreKeeper_->saveScore();
  const uint64_t sessions = scoreKeeper_->sessionCount();
  const std::string count = std::to_string(sessions);
  char duration[64];
  std::snprintf(duration, sizeof duration, "%f", pq_session_duration());
  auto event = PQAnalyticsEvent::eventWithCategory("System", "Shutdown", std::nullopt, count,
                                                   PQAnalyticsEvent::Fields{{"8", duration}, {"9", count}},
                                                   std::nullopt);
  const auto executor = pq::main_executor();
  if (!PQAnalytics::analyticsEnabled() || !executor) {
    PQAnalytics::sharedAnalytics()->postEvent(event);
    finishQuit();
    return;
  }
  // The event goes out before the program ends, unless it takes longer than that.
  event->setCompletion([finish = whileAlive([this] { finishQuit(); })](bool) { finish(); });
  executor->postAfter(kShutdownEventPatience, &quitCalls_, [this] { finishQuit(); });
  PQAnalytics::sharedAnalytics()->postEvent(event);
}

void PQAppDelegate::finishQuit() {
  if (stage_ == Stage::Quit) return;
  stage_ = Stage::Quit;
  if (const auto executor = pq::main_executor()) executor->cancel(&quitCalls_);
  pq_release_engine_context();
  reporter_.recordOrderlyQuit();
  if (parts_.exitApplication) parts_.exitApplication();
}
