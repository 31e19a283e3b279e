#pragma once

#include <QKeySequence>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "pquikit/geometry.h"

class QMenu;

namespace pq::kit {

class Window;
class Menu;

// One entry of a menu: what the user sees, the shortcut, what it does and whether it
// is enabled now. The program keeps all of its entries in one table of these, so a
// shortcut and its menu item cannot disagree.
struct MenuItem {
  QString identifier;             // for finding the item again; not shown
  QString title;                  // empty with no submenu: a separator
  QKeySequence shortcut;          // empty: none
  std::function<void()> action;   // none: the item does nothing
  std::function<bool()> enabled;  // none: always enabled
  std::shared_ptr<Menu> submenu;

  static MenuItem separator() { return {}; }
  bool isSeparator() const { return title.isEmpty() && !submenu; }
  // What validation says now: no action, or a refusal, disables it.
  bool isEnabled() const;
};

// A menu on QMenu whose items are validated each time it shows and each time one is
// chosen, by menu or by shortcut. With no menu bar on this desktop, a window takes the
// shortcuts of a menu through installShortcuts.
class Menu {
 public:
  explicit Menu(QString title = {});
  ~Menu();
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  const QString& title() const { return title_; }
  void setTitle(QString title);

  const std::vector<MenuItem>& items() const { return items_; }
  void addItem(MenuItem item);
  void insertItem(MenuItem item, size_t index);
  void removeItem(size_t index);
  // The index of the item with the identifier; -1 when there is none.
  int indexOfItem(const QString& identifier) const;
  MenuItem* item(const QString& identifier);

  // Runs the item's action when validation enables it now; answers whether it ran.
  bool performItem(const QString& identifier);

  // The QMenu that shows this menu, brought up to date with the items.
  QMenu& qmenu();
  // Shows the menu with its top-left at the point in screen coordinates.
  void popUp(Point screenPoint);

  // Gives the window the shortcuts of every item, submenus included, each validated
  // when pressed; installing again replaces what this menu installed on it.
  void installShortcuts(Window& window);

 private:
  void rebuild();
  void validate();

  QString title_;
  std::vector<MenuItem> items_;
  std::unique_ptr<QMenu> qmenu_;
  bool stale_ = true;
};

}  // namespace pq::kit
