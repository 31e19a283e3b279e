// The delegate's side of the application menu: the items' actions and their validation.
#include "pqcore/PQCore.h"
#include "pqdesktop/PQAppDelegate.h"
#include "pqdesktop/PQSoftwareUpdater.h"
#include "pqui/PQGetProController.h"
#include "pqui/PQWindowController.h"

namespace {

// How far below the window's top edge a panel hangs from it.
constexpr double kSheetDrop = 60;

}  // namespace

PQApplicationMenuHooks PQAppDelegate::menuHooks() {
  const auto hook = [this](const char* identifier, void (PQAppDelegate::*action)()) {
    return PQMenuHook{[this, action] { (this->*action)(); },
                      [this, identifier] { return validateMenuItem(identifier); }};
  };
  PQApplicationMenuHooks hooks;
  hooks.showAboutPanel = hook(PQApplicationMenu::kAboutItem, &PQAppDelegate::showAboutPanel);
  hooks.getPro = hook(PQApplicationMenu::kGetProItem, &PQAppDelegate::getProAction);
  hooks.checkForUpdates = hook(PQApplicationMenu::kCheckForUpdatesItem, &PQAppDelegate::checkForUpdates);
  hooks.preferences = hook(PQApplicationMenu::kPreferencesItem, &PQAppDelegate::preferences);
  hooks.openDocument = hook(PQApplicationMenu::kOpenItem, &PQAppDelegate::openDocument);
  hooks.hide = hook(PQApplicationMenu::kHideItem, &PQAppDelegate::hide);
  hooks.quit = hook(PQApplicationMenu::kQuitItem, &PQAppDelegate::terminate);
  return hooks;
}

void PQAppDelegate::attachMenuToWindow() {
  if (!menu_ || !windowController_->hasWindow()) return;
  PQWindow& window = windowController_->window();
  if (menuWindow_ == &window) return;
  menu_->attachToWindow(window);
  menuWindow_ = &window;
}

bool PQAppDelegate::validateMenuItem(const std::string& identifier) const {
  if (identifier == PQApplicationMenu::kOpenItem) {
    const auto& screen = windowController_->viewController();
    return screen && screen->canShowOpenPanel();
  }
  if (identifier == PQApplicationMenu::kGetProItem) {
    // During the start-up it would replace a prompt whose answer the start-up waits for.
    return startupState_ == PQStartupStateIdle && !isQuitting() && !PQCore::sharedCore().isBusy();
  }
  return true;
}

void PQAppDelegate::getProAction() {
  if (!validateMenuItem(PQApplicationMenu::kGetProItem)) return;
  auto prompt = std::make_shared<PQGetProController>();
  prompt->setPromptType(0);
  showPrompt(prompt, [this](int) { showMainController(); }, false);
}

void PQAppDelegate::checkForUpdates() { PQSoftwareUpdater::sharedUpdater().checkForUpdates(); }

void PQAppDelegate::showAboutPanel() {
  if (!parts_.runAboutPanel) return;
  pq::kit::Point point{0, 0};
  const auto& screen = windowController_->viewController();
  if (screen && screen->wantsSheets() && windowController_->hasWindow()) {
    const pq::kit::Rect frame = windowController_->window().frame();
    point = {frame.x + frame.width / 2, frame.y + frame.height - kSheetDrop};
  }
  parts_.runAboutPanel(point);
}

void PQAppDelegate::preferences() {
  if (parts_.runPreferences) parts_.runPreferences({0, 0});
}

void PQAppDelegate::openDocument() {
  if (!validateMenuItem(PQApplicationMenu::kOpenItem)) return;
  windowController_->viewController()->showOpenPanel();
}

void PQAppDelegate::hide() {
  if (windowController_->hasWindow()) windowController_->window().miniaturize();
}
