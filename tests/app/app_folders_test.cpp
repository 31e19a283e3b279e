/*
 * Checks how the application's folder paths follow the XDG environment variables and how private
 * folders are created. The tests run on a fixture that supplies a temporary root, and they change
 * process environment variables to reach the fallback cases.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "pqplatform/app_folders.h"
#include "test_support.h"

namespace {

class AppFoldersTest : public TempHomeTest {};

TEST_F(AppFoldersTest, FoldersFollowTheXdgVariablesWithHomeFallbacks) {
  EXPECT_EQ(pq::application_support_path(), root() + "/data/pressola");
  EXPECT_EQ(pq::configuration_path(), root() + "/config/pressola");
  EXPECT_EQ(pq::state_path(), root() + "/state/pressola");
  EXPECT_EQ(pq::runtime_path(), root() + "/runtime/pressola");

  unsetenv("XDG_DATA_HOME");
  // A relative path must be treated like an unset variable, so the result falls back to the folder
  // under home.
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  unsetenv("XDG_STATE_HOME");
  setenv("XDG_RUNTIME_DIR", "relative/ignored", 1);
  EXPECT_EQ(pq::application_support_path(), root() + "/home/.local/share/pressola");
  EXPECT_EQ(pq::configuration_path(), root() + "/home/.config/pressola");
  EXPECT_EQ(pq::state_path(), root() + "/home/.local/state/pressola");
  EXPECT_EQ(pq::runtime_path(), "");  // no fallback below home
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(pq::runtime_path(), "");
}

TEST_F(AppFoldersTest, PrivateFoldersAreMadeWithEveryParent) {
  const std::string deep = root() + "/a/b/c";
  EXPECT_TRUE(pq::make_private_folders(deep));
  // The topmost new parent is checked as well as the deepest folder, since both must be closed to
  // other users.
  EXPECT_EQ(file_mode(root() + "/a"), 0700u);
  EXPECT_EQ(file_mode(deep), 0700u);
  EXPECT_TRUE(pq::make_private_folders(deep));  // already there

  // A regular file must cause failure both as the target itself and as a parent of it.
  write_file(root() + "/plain", "x");
  EXPECT_FALSE(pq::make_private_folders(root() + "/plain"));
  EXPECT_FALSE(pq::make_private_folders(root() + "/plain/below"));
  EXPECT_FALSE(pq::make_private_folders(""));
}

}  // namespace
