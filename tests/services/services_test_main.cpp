// The services tests' main: a home of their own, so no test touches the user's
// settings, and every host setting empty.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "pqplatform/user_defaults.h"
#include "services_test_support.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  char pattern[] = "/tmp/pq-services-tests-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 2;
  const std::string root = pattern;
  setenv("HOME", (root + "/home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  pq::UserDefaults::resetStandard();
  empty_service_hosts();
  const int result = RUN_ALL_TESTS();
  pq::UserDefaults::resetStandard();
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return result;
}
