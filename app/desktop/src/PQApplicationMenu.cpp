#include "pqdesktop/PQApplicationMenu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QObject>

#include "pqcore/PQLog.h"
#include "pqcore/PQUtilities.h"
#include "pqplatform/localized_string.h"
#include "pqservices/PQServiceEndpoints.h"
#include "pquikit/window.h"
#include "pquikit/workspace.h"

namespace {

using Hooks = PQApplicationMenuHooks;

// One line of the menu. A row without an identifier is a separator; an item's work
// is either the delegate's hook or one of this menu's own.
struct Row {
  const char* identifier;
  const char* title;     // English, the localization key; "%@" stands for the product name
  const char* shortcut;  // portable key text; empty: none
  PQMenuHook Hooks::*hook;
  bool (*ownAction)();
};

constexpr Row kSeparator{nullptr, nullptr, nullptr, nullptr, nullptr};

const Row kRows[] = {
    {PQApplicationMenu::kAboutItem, "About %@", "", &Hooks::showAboutPanel, nullptr},
    kSeparator,
    {PQApplicationMenu::kGetProItem, "Pressola Pro", "", &Hooks::getPro, nullptr},
    kSeparator,
    {PQApplicationMenu::kCheckForUpdatesItem, "Check for Updates...", "", &Hooks::checkForUpdates, nullptr},
    kSeparator,
    {PQApplicationMenu::kPreferencesItem, "Preferences...", "Ctrl+,", &Hooks::preferences, nullptr},
    kSeparator,
    {PQApplicationMenu::kOpenItem, "Open...", "Ctrl+O", &Hooks::openDocument, nullptr},
    kSeparator,
    {PQApplicationMenu::kLicenseItem, "License", "", nullptr, &PQApplicationMenu::showLicense},
    {PQApplicationMenu::kAcknowledgmentsItem, "Acknowledgments", "", nullptr, &PQApplicationMenu::showAcknowledgments},
    kSeparator,
    {PQApplicationMenu::kHideItem, "Hide %@", "Ctrl+H", &Hooks::hide, nullptr},
    {PQApplicationMenu::kQuitItem, "Quit %@", "Ctrl+Q", &Hooks::quit, nullptr},
};

constexpr const char* kOpenerName = "pq-application-menu-opener";
// How far inside the window's top-left corner the keyboard opens the menu.
constexpr double kKeyboardPopUpInset = 8.0;

std::string with_product_name(std::string format) {
  const size_t mark = format.find("%@");
  if (mark != std::string::npos) format.replace(mark, 2, pq_localized_product_name());
  return format;
}

std::string web_page(const char* path) {
  const auto host = PQServiceEndpoints::webHost();
  return host ? host->url(path) : std::string();
}

bool open_web_page(const char* path) {
  const std::string url = web_page(path);
  if (url.empty()) {
    pq_log(PQLogLevelError, "PQApplicationMenu: no usable web host; %s is not opened", path);
    return false;
  }
  return pq::kit::Workspace::shared().openURL(url);
}

// Opens the menu on the window it watches: a right-click no widget took for itself
// reaches the window as a context-menu request; F10 and the Menu key are shortcuts.
class MenuOpener final : public QObject {
 public:
  MenuOpener(PQApplicationMenu& menu, pq::kit::Window& window) : QObject(&window), menu_(menu), window_(window) {
    setObjectName(kOpenerName);
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_F10), QKeySequence(Qt::Key_Menu)}) {
      auto* action = new QAction(this);
      action->setShortcut(keys);
      action->setShortcutContext(Qt::WindowShortcut);
      QObject::connect(action, &QAction::triggered, this, [this] { openFromKeyboard(); });
      window.addAction(action);
    }
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &window_ || event->type() != QEvent::ContextMenu) return false;
    const auto* request = static_cast<QContextMenuEvent*>(event);
    if (request->reason() == QContextMenuEvent::Mouse) {
      menu_.popUp(pq::kit::screenPointFromQt(QPointF(request->globalPos())));
    } else {
      openFromKeyboard();
    }
    event->accept();
    return true;
  }

 private:
  void openFromKeyboard() { menu_.popUp(PQApplicationMenu::keyboardPopUpPoint(window_)); }

  PQApplicationMenu& menu_;
  pq::kit::Window& window_;
};

}  // namespace

PQApplicationMenu::PQApplicationMenu(PQApplicationMenuHooks hooks) : hooks_(std::move(hooks)) {
  adjustApplicationNameInMenus();
}

PQApplicationMenu::~PQApplicationMenu() {
  for (const QPointer<QObject>& opener : openers_) delete opener.data();
}

void PQApplicationMenu::adjustApplicationNameInMenus() {
  menu_.setTitle(QString::fromStdString(pq_localized_product_name()));
  fillMenu();
}

void PQApplicationMenu::fillMenu() {
  while (!menu_.items().empty()) menu_.removeItem(menu_.items().size() - 1);
  for (const Row& row : kRows) {
    if (!row.identifier) {
      menu_.addItem(pq::kit::MenuItem::separator());
      continue;
    }
    pq::kit::MenuItem item;
    item.identifier = QString::fromLatin1(row.identifier);
    item.title = QString::fromStdString(with_product_name(pq::localized_string(row.title)));
    item.shortcut = QKeySequence(QString::fromLatin1(row.shortcut), QKeySequence::PortableText);
    if (row.hook) {
      const PQMenuHook& hook = hooks_.*row.hook;
      item.action = hook.action;
      item.enabled = hook.enabled;
    } else {
      item.action = [own = row.ownAction] { own(); };
    }
    menu_.addItem(std::move(item));
  }
}

void PQApplicationMenu::attachToWindow(pq::kit::Window& window) {
  menu_.installShortcuts(window);
  delete window.findChild<QObject*>(kOpenerName, Qt::FindDirectChildrenOnly);
  openers_.removeAll(nullptr);
  openers_.append(new MenuOpener(*this, window));
}

void PQApplicationMenu::popUp(pq::kit::Point screenPoint) { menu_.popUp(screenPoint); }

pq::kit::Point PQApplicationMenu::keyboardPopUpPoint(const pq::kit::Window& window) {
  const pq::kit::Rect frame = window.frame();
  return {frame.minX() + kKeyboardPopUpInset, frame.maxY() - kKeyboardPopUpInset};
}

std::string PQApplicationMenu::licenseURL() { return web_page(kLicensePath); }
std::string PQApplicationMenu::acknowledgmentsURL() { return web_page(kAcknowledgmentsPath); }
bool PQApplicationMenu::showLicense() { return open_web_page(kLicensePath); }
bool PQApplicationMenu::showAcknowledgments() { return open_web_page(kAcknowledgmentsPath); }
