// The program's own windows and services behind the application delegate.
#include <QCoreApplication>

#include "pqdesktop/PQAppDelegateParts.h"
#include "pqservices/PQPullNotificationManager.h"
#include "pqui/PQAboutPanel.h"
#include "pqui/PQLicensePanel.h"
#include "pqui/PQMainController.h"
#include "pqui/PQPreferencesWindowController.h"
#include "pqui/PQPullNotificationWindow.h"

PQAppDelegateParts PQAppDelegateParts::standard() {
  PQAppDelegateParts parts;
  parts.licensePanelNeeded = [] { return PQLicensePanel::sharedPanel().needToShowPanel(); };
  parts.runLicensePanel = [] { return PQLicensePanel::sharedPanel().runPanel(); };
  parts.newMainController = []() -> std::shared_ptr<PQViewController> { return pq_new_main_controller(); };
  parts.startPullNotifications = [] { PQPullNotificationManager::sharedManager(); };
  parts.applicableNotification = [] { return PQPullNotificationManager::sharedManager().evaluateNotifications(); };
  // No completion: the start-up goes on whether or not it shows.
  parts.runNotification = [](const PQPullNotification& notification) {
    PQPullNotificationWindow::sharedWindow().runNotification(notification);
  };
  parts.runAboutPanel = [](pq::kit::Point refPoint) { PQAboutPanel::runPanelWithRefPoint(refPoint); };
  parts.runPreferences = [](pq::kit::Point refPoint) { PQPreferencesWindowController::runDialogWithRefPoint(refPoint); };
  parts.exitApplication = [] { QCoreApplication::exit(0); };
  return parts;
}
