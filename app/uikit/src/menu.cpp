/*
 * Holds a tree of menu items and shows it through a QMenu built on first use. Edits to the item
 * list only mark it stale; the QMenu is refilled when it is next asked for or about to show, and
 * enabled states are worked out just before showing. Shortcuts take a separate path:
 * installShortcuts copies them into window actions, so it has to be called again after items
 * change.
 */
#include "pquikit/menu.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "pquikit/window.h"

namespace pq::kit {

namespace {

constexpr const char* kInstalledBy = "pq-installed-by-menu";

// Chosen from a menu or by shortcut, an item asks its validation first.
void perform(const MenuItem& item) {
  if (item.isEnabled() && item.action) item.action();
}

void add_shortcuts(const std::vector<MenuItem>& items, Window& window, quintptr menu) {
  for (const MenuItem& item : items) {
    // Nested items carry the tag of the menu that started the install, so reinstalling from that
    // menu removes theirs too.
    if (item.submenu) add_shortcuts(item.submenu->items(), window, menu);
    if (item.shortcut.isEmpty() || item.isSeparator()) continue;
    auto* action = new QAction(item.title, &window);
    action->setShortcut(item.shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setProperty(kInstalledBy, menu);
    QObject::connect(action, &QAction::triggered, action, [item] { perform(item); });
    window.addAction(action);
  }
}

}  // namespace

bool MenuItem::isEnabled() const {
  // A submenu's parent is enabled whatever its own callbacks say. Otherwise an action is required,
  // and a missing enabled callback counts as yes.
  if (submenu) return true;
  if (!action) return false;
  return !enabled || enabled();
}

Menu::Menu(QString title) : title_(std::move(title)) {}

Menu::~Menu() = default;

void Menu::setTitle(QString title) {
  title_ = std::move(title);
  if (qmenu_) qmenu_->setTitle(title_);
}

void Menu::addItem(MenuItem item) {
  items_.push_back(std::move(item));
  stale_ = true;
}

void Menu::insertItem(MenuItem item, size_t index) {
  // An index past the end is cut to the size: with three items, index 10 appends.
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), std::move(item));
  stale_ = true;
}

void Menu::removeItem(size_t index) {
  if (index >= items_.size()) return;
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  stale_ = true;
}

int Menu::indexOfItem(const QString& identifier) const {
  const auto found = std::find_if(items_.begin(), items_.end(),
                                  [&](const MenuItem& item) { return item.identifier == identifier; });
  return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

// Searches depth first, so a match inside an earlier submenu wins over a later sibling. The
// pointer leads into the item vector and holds only until that list is changed.
MenuItem* Menu::item(const QString& identifier) {
  for (MenuItem& item : items_) {
    if (item.identifier == identifier) return &item;
    if (item.submenu) {
      if (MenuItem* inner = item.submenu->item(identifier)) return inner;
    }
  }
  return nullptr;
}

bool Menu::performItem(const QString& identifier) {
  const MenuItem* found = item(identifier);
  // An item with a submenu is enabled even without an action, so the action is tested separately
  // before the call.
  if (!found || !found->isEnabled() || !found->action) return false;
  found->action();
  return true;
}

QMenu& Menu::qmenu() {
  if (!qmenu_) {
    qmenu_ = std::make_unique<QMenu>(title_);
    QObject::connect(qmenu_.get(), &QMenu::aboutToShow, qmenu_.get(), [this] {
      if (stale_) rebuild();
      validate();
    });
  }
  if (stale_) rebuild();
  return *qmenu_;
}

void Menu::rebuild() {
  stale_ = false;
  qmenu_->clear();
  for (const MenuItem& item : items_) {
    if (item.isSeparator()) {
      qmenu_->addSeparator();
    } else if (item.submenu) {
      // Asking for the submenu's QMenu also refills it when stale. addMenu takes no ownership, so
      // it still belongs to its own Menu.
      QMenu& sub = item.submenu->qmenu();
      sub.setTitle(item.title);
      qmenu_->addMenu(&sub);
    } else {
      QAction* action = qmenu_->addAction(item.title);
      action->setShortcut(item.shortcut);
      QObject::connect(action, &QAction::triggered, action, [item] { perform(item); });
    }
  }
}

void Menu::validate() {
  const QList<QAction*> actions = qmenu_->actions();
  // Matching by index relies on rebuild() adding exactly one action per item, separators included.
  for (size_t i = 0; i < items_.size() && i < static_cast<size_t>(actions.size()); ++i) {
    actions[static_cast<qsizetype>(i)]->setEnabled(items_[i].isEnabled());
  }
}

void Menu::popUp(Point screenPoint) { qmenu().popup(screenPointToQt(screenPoint).toPoint()); }

void Menu::installShortcuts(Window& window) {
  const auto me = reinterpret_cast<quintptr>(this);
  // actions() returns a copy of the list, so removing inside the loop does not disturb it. The tag
  // is this menu's address, which leaves actions installed by other menus in place.
  for (QAction* action : window.actions()) {
    if (action->property(kInstalledBy).value<quintptr>() == me) {
      window.removeAction(action);
      delete action;
    }
  }
  add_shortcuts(items_, window, me);
}

}  // namespace pq::kit
