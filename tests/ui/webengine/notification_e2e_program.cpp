// One start of the program as far as pull notifications go, on a real X server: the main
// executor on Qt's event loop, the platform values, the notification manager and its feed,
// then the chosen record in the notification window. Once the page is drawn the program
// clicks the middle of the page through the X server (xdotool) and ends when the window
// has closed. The browser is a recording workspace. Settings come from the home it is
// given. Prints, one line each:
//   picked=NAME          (or picked=none, after which it ends)
//   browser=URL          for each URL handed to the browser
//   closed
// Exit status 0, or 1 when no feed came or the window did not go through its steps.
#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>
#include <memory>

#include "pqplatform/main_executor.h"
#include "pqplatform/notification_center.h"
#include "pqservices/PQBundleInfo.h"
#include "pqservices/PQPullNotificationManager.h"
#include "pqui/PQImageDrawings.h"
#include "pqui/PQPullNotificationWindow.h"
#include "pqui/PQWindow.h"
#include "pquikit/qt_main_executor.h"
#include "pquikit/workspace.h"

namespace {

class PrintingLauncher final : public pq::kit::Launcher {
 public:
  bool startDetached(const QString& program, const QStringList& arguments) override {
    if (program == "xdg-open" && arguments.size() == 1) std::printf("browser=%s\n", qPrintable(arguments.front()));
    std::fflush(stdout);
    return true;
  }
  bool showItems(const QStringList&, const QString&) override { return false; }
};

// The X server's pointer clicks at the point (global coordinates).
bool click_at(const QPoint& point) {
  return QProcess::execute("xdotool", {"mousemove", QString::number(point.x()), QString::number(point.y()), "click",
                                       "1"}) == 0;
}

// The colour of the page's link (see the driver), once the page has been drawn.
bool page_is_drawn(QWebEngineView& view) {
  const QImage image = view.grab().toImage();
  return !image.isNull() && image.pixelColor(image.width() / 2, image.height() / 2) == QColor(0x1e, 0x8a, 0x4c);
}

}  // namespace

int main(int argc, char** argv) {
  PQPullNotificationWindow::prepareApplication();
  QApplication app(argc, argv);
  pq::set_main_executor(std::make_shared<pq::kit::QtMainExecutor>());
  pq_register_image_drawings();
  pq::kit::Workspace::shared().setLauncher(std::make_shared<PrintingLauncher>());

  int status = 1;
  QTimer::singleShot(60000, &app, [&] {
    std::printf("watchdog\n");
    app.exit(1);
  });

  PQPullNotificationWindow& notificationWindow = PQPullNotificationWindow::sharedWindow();
  pq::NotificationCenter::defaultCenter().addObserver(
      PQPullNotificationManager::kReadyNotification, &app, [&](const void*) {
        const auto record = PQPullNotificationManager::sharedManager().evaluateNotifications();
        std::printf("picked=%s\n", record ? record->name().value_or("").c_str() : "none");
        std::fflush(stdout);
        if (!record) {
          status = 0;
          app.quit();
          return;
        }
        notificationWindow.runNotification(*record, [&] {
          std::printf("closed\n");
          std::fflush(stdout);
          status = 0;
          app.quit();
        });
        // Once the window and its page are up, the user clicks the link in its middle.
        auto* poll = new QTimer(&app);
        QObject::connect(poll, &QTimer::timeout, &app, [&notificationWindow, poll] {
          QWebEngineView* view = notificationWindow.webView();
          if (!view || !notificationWindow.window()->isVisible() || !page_is_drawn(*view)) return;
          poll->stop();
          if (!click_at(view->mapToGlobal(view->rect().center()))) std::printf("xdotool failed\n");
        });
        poll->start(100);
      });

  PQPullNotificationManager::platformInformationDictionary()["product"] = pq_platform_product_code();
  PQPullNotificationManager::platformInformationDictionary()["build"] = pq_bundle_build_number();
  PQPullNotificationManager::sharedManager();

  // The web content goes by itself as the QApplication does, as in the program.
  app.exec();
  pq::set_main_executor(nullptr);
  return status;
}
