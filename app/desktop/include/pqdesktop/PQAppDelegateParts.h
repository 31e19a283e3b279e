#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "pqservices/PQPullNotification.h"
#include "pquikit/geometry.h"

class PQScoreKeeper;
class PQViewController;
class PQWindowController;

// What the application delegate calls of the windows and services around it. standard()
// gives the program's own; tests replace a few (a stand-in main screen, a recorded exit).
struct PQAppDelegateParts {
  // The main window's controller; none: the shared one.
  PQWindowController* windowController = nullptr;
  // The lifetime statistics; none: the shared keeper.
  std::shared_ptr<PQScoreKeeper> scoreKeeper;

  // The licence agreement: whether it is due, and running it (true: accepted).
  std::function<bool()> licensePanelNeeded;
  std::function<bool()> runLicensePanel;
  // A new main drop screen.
  std::function<std::shared_ptr<PQViewController>()> newMainController;
  // Makes the pull-notification manager, which counts the launch and starts the run's fetch.
  std::function<void()> startPullNotifications;
  // The first fetched notification that applies now, and showing one.
  std::function<std::optional<PQPullNotification>()> applicableNotification;
  std::function<void(const PQPullNotification&)> runNotification;
  // The panels of the menu, placed by a reference point (x 0: centred).
  std::function<void(pq::kit::Point)> runAboutPanel;
  std::function<void(pq::kit::Point)> runPreferences;
  // Ends the program's event loop with status 0 once the orderly quit is through.
  std::function<void()> exitApplication;

  static PQAppDelegateParts standard();
};
