/*
 * Checks how PQFolderBookmarkManager maps keys to folder paths, held in the manager and stored
 * through PQUserDefaults. The tests write through one manager and then look at the settings
 * directly, or build a second manager to play the part of a later run.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "pqcore/PQFolderBookmarkManager.h"
#include "pqcore/PQUserDefaults.h"
#include "test_support.h"

namespace {

using nlohmann::json;

class FolderBookmarkTest : public TempHomeTest {};

// "None" is remembered like any other answer: after the first read, a value written straight into
// the settings does not reach this manager.
TEST_F(FolderBookmarkTest, AKeyNeverSetReadsNoneAndIsNotReadAgain) {
  PQFolderBookmarkManager manager;
  EXPECT_EQ(manager.urlForKey("default-output-folder-location"), std::nullopt);
  // A key without a folder still has a bookmark object, and that object is valid.
  EXPECT_TRUE(manager.folderBookmarkForKey("default-output-folder-location")->isValid());
  PQUserDefaults::setDefaultsObject("/set/behind/its/back", "default-output-folder-location");
  EXPECT_EQ(manager.urlForKey("default-output-folder-location"), std::nullopt);
}

TEST_F(FolderBookmarkTest, SetRemembersTheAbsolutePathAndNoneRemovesIt) {
  PQFolderBookmarkManager manager;
  manager.setURL("/home/user/Optimized", "default-output-folder-location");
  EXPECT_EQ(manager.urlForKey("default-output-folder-location"), "/home/user/Optimized");
  EXPECT_EQ(PQUserDefaults::defaultsObjectForKey("default-output-folder-location"), json("/home/user/Optimized"));

  // A new run reads it from the settings.
  PQFolderBookmarkManager nextRun;
  EXPECT_EQ(nextRun.urlForKey("default-output-folder-location"), "/home/user/Optimized");

  manager.setURL(std::nullopt, "default-output-folder-location");
  EXPECT_EQ(manager.urlForKey("default-output-folder-location"), std::nullopt);
  EXPECT_EQ(PQUserDefaults::defaultsObjectForKey("default-output-folder-location"), std::nullopt);
}

TEST_F(FolderBookmarkTest, ARelativePathIsStoredAbsolute) {
  PQFolderBookmarkManager manager;
  const auto before = std::filesystem::current_path();
  ASSERT_EQ(chdir(root().c_str()), 0);
  manager.setURL("out", "k");
  // The working directory is put back before the checks, so a path resolved only when read would
  // come out under the wrong folder and fail.
  std::filesystem::current_path(before);
  EXPECT_EQ(manager.urlForKey("k"), root() + "/out");
  EXPECT_EQ(PQUserDefaults::defaultsObjectForKey("k"), json(root() + "/out"));
}

TEST_F(FolderBookmarkTest, APathThatIsNotUtf8IsRememberedForThisRunOnly) {
  PQFolderBookmarkManager manager;
  // A good path goes in first, so the empty setting below shows that the old value was removed and
  // not merely that nothing was written.
  manager.setURL("/Optimized", "k");
  // The byte 0xE9 begins a three-byte sequence in UTF-8, and nothing follows it, so the text is
  // invalid and can't be stored as a JSON string.
  const std::string latin1 = "/photos/caf\xe9";
  manager.setURL(latin1, "k");
  EXPECT_EQ(manager.urlForKey("k"), latin1);
  EXPECT_EQ(PQUserDefaults::defaultsObjectForKey("k"), std::nullopt);  // not the old folder either
  EXPECT_NE(read_file(logFile()).find("is not UTF-8 text"), std::string::npos);
  PQFolderBookmarkManager nextRun;
  EXPECT_EQ(nextRun.urlForKey("k"), std::nullopt);
}

TEST_F(FolderBookmarkTest, EqualKeysShareOneBookmark) {
  PQFolderBookmarkManager manager;
  // The second key is a separate string object, so keys are matched by content.
  EXPECT_EQ(manager.folderBookmarkForKey("a"), manager.folderBookmarkForKey(std::string("a")));
  EXPECT_NE(manager.folderBookmarkForKey("a"), manager.folderBookmarkForKey("b"));
  EXPECT_EQ(PQFolderBookmarkManager::sharedManager(), PQFolderBookmarkManager::sharedManager());
}

TEST_F(FolderBookmarkTest, AnythingButAnAbsolutePathStringReadsAsNone) {
  const std::vector<json> stored = {json(42), json(true), json::object({{"bookmark", "AAAA"}}),
                                    json::array({"/a"}), json(""), json("relative/path")};
  for (const auto& value : stored) {
    PQUserDefaults::setDefaultsObject(value, "default-output-folder-location");
    // Needs a new manager for each value: one shared by the loop would keep its first answer and
    // never look at the later values.
    PQFolderBookmarkManager manager;
    EXPECT_EQ(manager.urlForKey("default-output-folder-location"), std::nullopt) << value.dump();
  }
}

}  // namespace
