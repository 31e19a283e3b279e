// The main of the widget tests: the QApplication exists before any test runs. Run by hand
// (or while CTest lists the tests) the offscreen test screens are the default. The tests
// get a home of their own, so no dialog's setting or log line reaches the user's.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", PQ_UI_TEST_PLATFORM);
  char pattern[] = "/tmp/pq-ui-tests-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 2;
  const std::string home = pattern;
  setenv("HOME", (home + "/home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
  int result;
  {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return result;
}
