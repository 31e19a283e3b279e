#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>

#include "pquikit/geometry.h"
#include "pquikit/menu.h"

class QObject;

namespace pq::kit {
class Window;
}

// What the application supplies for one item of its menu: what it does, and whether
// it is enabled now (none: always). An item left without an action shows disabled.
struct PQMenuHook {
  std::function<void()> action;
  std::function<bool()> enabled;
};

// The items whose work belongs to the application delegate; it fills these in.
struct PQApplicationMenuHooks {
  PQMenuHook showAboutPanel;   // "About Pressola"
  PQMenuHook getPro;           // "Pressola Pro"
  PQMenuHook checkForUpdates;  // "Check for Updates..."
  PQMenuHook preferences;      // "Preferences..."  Ctrl+,
  PQMenuHook openDocument;     // "Open..."  Ctrl+O
  PQMenuHook hide;             // "Hide Pressola"  Ctrl+H: minimises the main window
  PQMenuHook quit;             // "Quit Pressola"  Ctrl+Q
};

// The program's one menu, built from one table of items (title, shortcut, action,
// validation); "License" and "Acknowledgments" are its own, the rest are the hooks.
// With no menu bar on a frameless window, the main window carries it: a right-click
// that no widget takes for itself, F10 or the Menu key opens it there, and its
// shortcuts work there. Every item is validated when the menu shows and again when it
// is chosen, so a shortcut does nothing while its item is disabled. Main thread only.
//
// The delegate makes one in its start-up with the hooks filled in (validation as
// validateMenuItem: would answer, e.g. Open only while the screen can show the open
// panel, Pressola Pro only while the start-up is idle and no job runs), and attaches
// it to the main window once that exists.
class PQApplicationMenu {
 public:
  // Item identifiers, in the order the menu shows them (separators between groups).
  static constexpr const char* kAboutItem = "about";
  static constexpr const char* kGetProItem = "get-pro";
  static constexpr const char* kCheckForUpdatesItem = "check-for-updates";
  static constexpr const char* kPreferencesItem = "preferences";
  static constexpr const char* kOpenItem = "open";
  static constexpr const char* kLicenseItem = "license";
  static constexpr const char* kAcknowledgmentsItem = "acknowledgments";
  static constexpr const char* kHideItem = "hide";
  static constexpr const char* kQuitItem = "quit";

  static constexpr const char* kLicensePath = "/mac/external/eula";
  static constexpr const char* kAcknowledgmentsPath = "/mac/external/acknowledgments";

  explicit PQApplicationMenu(PQApplicationMenuHooks hooks);
  // Takes back the openers attachToWindow put on windows that still exist; the
  // shortcuts stay with their windows, as copies of the items.
  ~PQApplicationMenu();
  PQApplicationMenu(const PQApplicationMenu&) = delete;
  PQApplicationMenu& operator=(const PQApplicationMenu&) = delete;

  pq::kit::Menu& menu() { return menu_; }

  // Titles from the localized table, "About %@", "Hide %@" and "Quit %@" with the
  // localized product name, which also titles the menu. Done at construction; again
  // after the product name may have changed.
  void adjustApplicationNameInMenus();

  // Installs the shortcuts and the openers on the window; attaching again replaces them.
  void attachToWindow(pq::kit::Window& window);
  // Shows the menu with its top-left at the point (screen coordinates, y up).
  void popUp(pq::kit::Point screenPoint);
  // Where F10 and the Menu key open it: just inside the window's top-left corner.
  static pq::kit::Point keyboardPopUpPoint(const pq::kit::Window& window);

  // The maker's pages on the web host (the setting "web-host"); empty when the host is
  // empty or refused.
  static std::string licenseURL();
  static std::string acknowledgmentsURL();
  // Open them in the browser; false when there is no page or it could not be handed over.
  static bool showLicense();
  static bool showAcknowledgments();

 private:
  void fillMenu();

  PQApplicationMenuHooks hooks_;
  pq::kit::Menu menu_;
  QList<QPointer<QObject>> openers_;
};
