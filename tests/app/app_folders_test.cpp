#include <gtest/gtest.h>

#include <cstdlib>

#include "pqplatform/app_folders.h"
#include "test_support.h"

namespace {

class AppFoldersTest : public TempHomeTest {};

TEST_F(AppFoldersTest, FoldersFollowTheXdgVariablesWithHomeFallbacks) {
  EXPECT_EQ(pq::application_support_path(), root() + "/data/pressola");
  EXPECT_EQ(pq::configuration_path(), root() + "/config/pressola");

  unsetenv("XDG_DATA_HOME");
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  EXPECT_EQ(pq::application_support_path(), root() + "/home/.local/share/pressola");
  EXPECT_EQ(pq::configuration_path(), root() + "/home/.config/pressola");
}

TEST_F(AppFoldersTest, PrivateFoldersAreMadeWithEveryParent) {
  const std::string deep = root() + "/a/b/c";
  EXPECT_TRUE(pq::make_private_folders(deep));
  EXPECT_EQ(file_mode(root() + "/a"), 0700u);
  EXPECT_EQ(file_mode(deep), 0700u);
  EXPECT_TRUE(pq::make_private_folders(deep));  // already there

  write_file(root() + "/plain", "x");
  EXPECT_FALSE(pq::make_private_folders(root() + "/plain"));
  EXPECT_FALSE(pq::make_private_folders(root() + "/plain/below"));
  EXPECT_FALSE(pq::make_private_folders(""));
}

}  // namespace
