// The main of the tests that show the web view: the web engine's process set-up comes
// before the QApplication, the main executor runs on Qt's event loop, and the process
// has a home of its own, so no test touches the user's settings.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "pqplatform/main_executor.h"
#include "pqplatform/user_defaults.h"
#include "pqui/PQImageDrawings.h"
#include "pqui/PQPullNotificationWindow.h"
#include "pquikit/qt_main_executor.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", PQ_UI_TEST_PLATFORM);
  char pattern[] = "/tmp/pq-webengine-tests-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 2;
  const std::string root = pattern;
  setenv("HOME", (root + "/home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
  std::filesystem::create_directories(root + "/home");
  pq::UserDefaults::resetStandard();

  PQPullNotificationWindow::prepareApplication();
  int result = 0;
  {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    pq::set_main_executor(std::make_shared<pq::kit::QtMainExecutor>());
    pq_register_image_drawings();
    result = RUN_ALL_TESTS();
    PQPullNotificationWindow::releaseWebContent();
    pq::set_main_executor(nullptr);
  }
  pq::UserDefaults::resetStandard();
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return result;
}
