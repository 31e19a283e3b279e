// The start-up states: one per turn of the main executor, each only when its conditions hold.
#include <QString>

#include "pqcore/PQLog.h"
#include "pqcore/PQScoreKeeper.h"
#include "pqdesktop/PQAppDelegate.h"
#include "pqdesktop/PQSoftwareUpdater.h"
#include "pqplatform/main_executor.h"
#include "pqplatform/user_defaults.h"
#include "pqui/PQGetProController.h"
#include "pqui/PQLocalizedText.h"
#include "pqui/PQNewsletterSignupController.h"
#include "pqui/PQRatingPromptController.h"
#include "pqui/PQWindowController.h"
#include "pquikit/modal.h"

namespace {

bool stored_bool(const char* key) { return pq::UserDefaults::standard()->boolForKey(key).value_or(false); }

int64_t stored_integer(const char* key) { return pq::UserDefaults::standard()->integerForKey(key).value_or(0); }

}  // namespace

void PQAppDelegate::switchToStartupState(int32_t state) {
  startupState_ = state;
  if (state == PQStartupStateIdle) {
    startupDidBecomeIdle();
    return;
  }
  if (isQuitting()) return;
  if (const auto executor = pq::main_executor())
    executor->postAfter(0.0, &stateCalls_, [this] { processStartupState(); });
}

void PQAppDelegate::processStartupState() {
  if (isQuitting()) return;
  // As in the platform's default run-loop mode: no state runs inside a modal session.
  if (pq::kit::ModalSession::isOpen()) {
    if (const auto executor = pq::main_executor())
      executor->postAfter(kModalRecheckInterval, &stateCalls_, [this] { processStartupState(); });
    return;
  }
  switch (startupState_) {
    case PQStartupStateBegin:
      switchToStartupState(PQStartupStateAgreement);
      break;
    case PQStartupStateAgreement:
      runAgreementState();
      break;
    case PQStartupStateNewsletter:
      runNewsletterState();
      break;
    case PQStartupStateRating:
      runRatingState();
      break;
    case PQStartupStateUpgrade:
      runUpgradeState();
      break;
    case PQStartupStateMainWindow:
      showMainController();
      switchToStartupState(PQStartupStatePendingNotification);
      break;
    case PQStartupStatePendingNotification:
      if (needToProcessPullNotifications_) {
        needToProcessPullNotifications_ = false;
        processPullNotifications();
      }
      switchToStartupState(PQStartupStateIdle);
      break;
    default:
      break;
  }
}

void PQAppDelegate::runAgreementState() {
  if (parts_.licensePanelNeeded && parts_.runLicensePanel && parts_.licensePanelNeeded() && !parts_.runLicensePanel())
    terminate();
  switchToStartupState(PQStartupStateNewsletter);
}

void PQAppDelegate::runNewsletterState() {
  if (stored_bool(kDidPromptNewsletterKey)) {
    switchToStartupState(PQStartupStateRating);
    return;
  }
  auto prompt = std::make_shared<PQNewsletterSignupController>();
  prompt->setCanGoBack(false);
  prompt->setPromptTitle(pq_localized_text("Great Tips\nOnce a Month!"));
  prompt->setPromptText(pq_localized_text("We'll send you a digest of articles,\nupdates and optimization tips"));
  prompt->setButtonTitle(pq_localized_text("Submit"));
  showPrompt(prompt, [this](int result) {
    if (result == 0) switchToStartupState(PQStartupStateRating);
    else if (result == 1) switchToStartupState(PQStartupStateNewsletter);
  }, true);
}

void PQAppDelegate::runRatingState() {
  if (stored_bool(kDidRateAppKey) || scoreKeeper_->savingLevel() <= stored_integer(kLastKnownSavingsKey)) {
    switchToStartupState(PQStartupStateUpgrade);
    return;
  }
  // Whatever the answer, never the upgrade prompt in the same launch.
  showPrompt(std::make_shared<PQRatingPromptController>(),
             [this](int) { switchToStartupState(PQStartupStateMainWindow); }, true);
}

void PQAppDelegate::runUpgradeState() {
  const int64_t type = stored_integer(kLastGetPromptTypeKey);
  const uint64_t launches = scoreKeeper_->launchCount();
  const auto lastShown = static_cast<uint64_t>(stored_integer(kLaunchCountAtLastGetProShowingKey));
  if (type > 3 || launches - lastShown < 5 || stored_bool(kDontShowGetProPromptKey)) {
    switchToStartupState(PQStartupStateMainWindow);
    return;
  }
  auto prompt = std::make_shared<PQGetProController>();
  prompt->setPromptType(static_cast<uint64_t>(type + 1));
  showPrompt(prompt, [this](int result) { upgradePromptDidEnd(result); }, true);
}

void PQAppDelegate::upgradePromptDidEnd(int result) {
  const auto defaults = pq::UserDefaults::standard();
  // Read again: the page shown is the one after whatever is stored now.
  defaults->setInteger(kLastGetPromptTypeKey, stored_integer(kLastGetPromptTypeKey) + 1);
  defaults->setUnsigned(kLaunchCountAtLastGetProShowingKey, scoreKeeper_->launchCount());
  if (result == 1) defaults->setBool(kDontShowGetProPromptKey, true);
  switchToStartupState(PQStartupStateMainWindow);
}

void PQAppDelegate::showPrompt(const std::shared_ptr<PQPromptViewController>& prompt, std::function<void(int)> then,
                               bool showWindow) {
  std::weak_ptr<PQPromptViewController> shown = prompt;
  auto answered = std::make_shared<bool>(false);
  prompt->setCompletion([this, alive = std::weak_ptr<int>(lifetime_), shown, answered, then = std::move(then)](int result) {
    // The first answer of this showing counts, and only while the screen is up.
    const auto screen = shown.lock();
    if (!alive.lock() || *answered || isQuitting() || !screen || windowController_->viewController() != screen) return;
    *answered = true;
    then(result);
  });
  windowController_->setViewController(prompt, true);
  if (showWindow) windowController_->showWindow();
  attachMenuToWindow();
}

void PQAppDelegate::showMainController() {
  if (!parts_.newMainController) {
    pq_log(PQLogLevelError, "PQAppDelegate: no main screen to show");
    return;
  }
  windowController_->setViewController(parts_.newMainController(), true);
  windowController_->showWindow();
  attachMenuToWindow();
}

void PQAppDelegate::startupDidBecomeIdle() {
  if (isQuitting()) return;
  // The background check's alert waited for this: never over the licence panel or a prompt.
  PQSoftwareUpdater::sharedUpdater().setMayPresent(true);
}
