/*
 * Tests the settings store from typed reads in one object up to several stores and processes
 * writing the same file. A value can come from an override, the saved settings or the registered
 * defaults, in that order, and just the saved ones reach the file. Each change is saved at once by
 * merging it into the file's current contents under a lock, so a store also picks up what others
 * wrote. Tests therefore check both the store's memory and the file, often through a second store
 * that reads it anew.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "pqplatform/error_report.h"
#include "pqplatform/user_defaults.h"
#include "test_support.h"

namespace {

using nlohmann::json;

class UserDefaultsTest : public TempHomeTest {};

// Gives each writer its own key names, such as "a0" to "a149", so that a lost save shows up as a
// missing key.
std::string numbered(const char* prefix, int n) {
  std::string key(prefix);
  key += std::to_string(n);
  return key;
}

TEST_F(UserDefaultsTest, TypedReadsAnswerNoneForAnotherType) {
  auto store = pq::UserDefaults::standard();
  store->setBool("flag", true);
  store->setInteger("count", -7);
  // This value exceeds the largest int64, about 9.22e18, yet fits into uint64. It shows that a
  // large number is refused by the signed read instead of wrapping to a negative one.
  store->setUnsigned("big", 18000000000000000000ull);
  store->setDouble("time", 12.5);
  store->setString("name", "overwrite");
  store->setObject("spec", json{{"resize-mode", 4}, {"resize-limit", 640}});

  EXPECT_EQ(store->boolForKey("flag"), true);
  EXPECT_EQ(store->boolForKey("count"), std::nullopt);
  EXPECT_EQ(store->integerForKey("count"), -7);
  EXPECT_EQ(store->integerForKey("time"), std::nullopt);
  EXPECT_EQ(store->integerForKey("big"), std::nullopt);  // beyond int64
  EXPECT_EQ(store->unsignedForKey("big"), 18000000000000000000ull);
  // A negative number is refused for the same reason: as unsigned it would turn into a huge value.
  EXPECT_EQ(store->unsignedForKey("count"), std::nullopt);
  EXPECT_EQ(store->doubleForKey("time"), 12.5);
  EXPECT_EQ(store->doubleForKey("count"), -7.0);  // any number reads as a double
  EXPECT_EQ(store->doubleForKey("flag"), std::nullopt);
  EXPECT_EQ(store->stringForKey("name"), "overwrite");
  EXPECT_EQ(store->stringForKey("flag"), std::nullopt);
  EXPECT_EQ(store->objectForKey("spec"), (json{{"resize-mode", 4}, {"resize-limit", 640}}));
  EXPECT_EQ(store->objectForKey("missing"), std::nullopt);

  // A fresh store over the same file reads every value with its type.
  pq::UserDefaults again(settingsFile());
  // These repeat the type checks after a trip through JSON, where 12.5 must stay a fraction and
  // the large number must stay exact.
  EXPECT_EQ(again.boolForKey("flag"), true);
  EXPECT_EQ(again.doubleForKey("time"), 12.5);
  EXPECT_EQ(again.integerForKey("time"), std::nullopt);
  EXPECT_EQ(again.unsignedForKey("big"), 18000000000000000000ull);
}

TEST_F(UserDefaultsTest, DefaultsAndOverridesAreReadButNeverWritten) {
  auto store = pq::UserDefaults::standard();
  // Registering and overriding change what is read but leave no file behind, which the check below
  // confirms.
  store->registerDefaults(json{{"default-operation-mode", "overwrite"}, {"memory-claim-limit", 2000}});
  store->setOverride("dry_run", true);
  EXPECT_EQ(store->stringForKey("default-operation-mode"), "overwrite");
  EXPECT_EQ(store->boolForKey("dry_run"), true);
  EXPECT_FALSE(file_exists(settingsFile()));

  store->setString("default-operation-mode", "default-folder");
  store->setBool("dry_run", false);  // saved, yet the override still wins this run
  EXPECT_EQ(store->stringForKey("default-operation-mode"), "default-folder");
  EXPECT_EQ(store->boolForKey("dry_run"), true);

  // The file holds false for "dry_run" although reads still answer true. "memory-claim-limit" is
  // missing because it was merely registered.
  const json saved = json::parse(read_file(settingsFile()));
  EXPECT_EQ(saved, (json{{"default-operation-mode", "default-folder"}, {"dry_run", false}}));

  // A null override takes the override away and uncovers the saved value beneath it.
  store->setOverride("dry_run", nullptr);
  EXPECT_EQ(store->boolForKey("dry_run"), false);
  store->removeObject("default-operation-mode");
  EXPECT_EQ(store->stringForKey("default-operation-mode"), "overwrite");  // the registered value again
  EXPECT_EQ(json::parse(read_file(settingsFile())), (json{{"dry_run", false}}));
}

TEST_F(UserDefaultsTest, SavesPrivatelyAndLeavesNoTemporaryFile) {
  auto store = pq::UserDefaults::standard();
  store->setInteger("PQLaunchCount", 3);
  EXPECT_TRUE(store->lastSaveSucceeded());
  // The folder is closed to other users as well as the files, so the names inside are private too.
  EXPECT_EQ(file_mode(configFolder()), 0700u);
  EXPECT_EQ(file_mode(settingsFile()), 0600u);
  EXPECT_EQ(file_mode(settingsFile() + ".lock"), 0600u);
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(configFolder()))
    names.insert(entry.path().filename().string());
  // The lock file that saves of several processes share stays; nothing else does.
  EXPECT_EQ(names, (std::set<std::string>{"settings.json", "settings.json.lock"}));
}

TEST_F(UserDefaultsTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    std::string text;
  };
  // The cases differ in how they fail: broken JSON, valid JSON of the wrong kind, bytes that are
  // no text, and no content at all. The binary text gives its length because it starts with a zero
  // byte, which would otherwise end the string.
  const std::vector<Case> cases = {
      {"cut off", "{\"PQLaunchCount\": 4, \"PQTotal"},
      {"not an object", "[1, 2, 3]"},
      {"binary", std::string("\x00\xff\xfe{", 4)},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the copy kept by the previous case; otherwise the next one would be stored under a
    // numbered name.
    std::filesystem::remove_all(configFolder());
    write_file(settingsFile(), c.text);
    std::vector<std::string> reports;
    pq::set_error_sink([&](const std::string& message) { reports.push_back(message); });

    pq::UserDefaults store(settingsFile());
    EXPECT_EQ(store.objectForKey("PQLaunchCount"), std::nullopt);
    // One damaged file gives one report, even though a read has been made since loading.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("damaged"), std::string::npos);
    EXPECT_EQ(read_file(settingsFile() + ".damaged"), c.text);
    // The file was moved and not copied, so the next save starts a new one.
    EXPECT_FALSE(file_exists(settingsFile()));

    store.setInteger("PQLaunchCount", 1);
    EXPECT_EQ(json::parse(read_file(settingsFile())), (json{{"PQLaunchCount", 1}}));
    pq::set_error_sink(nullptr);
  }
}

TEST_F(UserDefaultsTest, ASecondDamagedFileDoesNotReplaceTheFirstCopy) {
  write_file(settingsFile(), "first{");
  pq::set_error_sink([](const std::string&) {});
  { pq::UserDefaults store(settingsFile()); }
  // The first load moved its file away, so this text is a new damaged file under the same name.
  // The numbered suffix keeps the earlier copy from being overwritten.
  write_file(settingsFile(), "second{");
  { pq::UserDefaults store(settingsFile()); }
  EXPECT_EQ(read_file(settingsFile() + ".damaged"), "first{");
  EXPECT_EQ(read_file(settingsFile() + ".damaged-1"), "second{");
}

TEST_F(UserDefaultsTest, TwoWritingThreadsLoseNothing) {
  auto store = pq::UserDefaults::standard();
  auto writer = [&](const char* prefix) {
    // Each call saves, so the two threads perform 300 saves on one store and one file.
    for (int i = 0; i < 150; ++i) store->setInteger(numbered(prefix, i), i);
  };
  std::thread a(writer, "a"), b(writer, "b");
  a.join();
  b.join();
  // Reading the file with a new store proves that the keys were saved, not just held in memory.
  pq::UserDefaults reread(settingsFile());
  for (int i = 0; i < 150; ++i) {
    ASSERT_EQ(reread.integerForKey(numbered("a", i)), i);
    ASSERT_EQ(reread.integerForKey(numbered("b", i)), i);
  }
}

TEST_F(UserDefaultsTest, ANewProcessReadsWhatTheLastSaved) {
  // The fraction .25 is exact in binary, so the helper's printed text can be compared literally.
  pq::UserDefaults::standard()->setDouble("last-log-clear", 851990400.25);
  EXPECT_EQ(run_helper({"get", "last-log-clear"}), "851990400.25\n");
  EXPECT_EQ(run_helper({"get", "never-set"}), "absent\n");

  int status = -1;
  // The helper takes the value as JSON text, which lets a test pass an array. Its output does not
  // matter here, just the exit status.
  run_helper({"set", "default-output-specs-array", R"([{"resize-limit":800,"resize-mode":6}])"}, &status);
  EXPECT_EQ(status, 0);
  pq::UserDefaults reread(settingsFile());
  EXPECT_EQ(reread.objectForKey("default-output-specs-array"),
            json::parse(R"([{"resize-limit":800,"resize-mode":6}])"));
  EXPECT_EQ(reread.doubleForKey("last-log-clear"), 851990400.25);
}

TEST_F(UserDefaultsTest, ATextThatIsNotUtf8IsKeptThisRunAndSavedReplaced) {
  auto store = pq::UserDefaults::standard();
  // A lone 0xE9 byte is "é" in Latin-1 but incomplete in UTF-8. JSON needs valid UTF-8, so the
  // saved text carries the replacement character, bytes EF BF BD, while this run keeps the
  // original bytes.
  const std::string latin1 = "/photos/caf\xe9";
  store->setString("default-output-folder-location", latin1);
  store->setInteger("PQLaunchCount", 5);
  EXPECT_EQ(store->stringForKey("default-output-folder-location"), latin1);
  EXPECT_TRUE(store->lastSaveSucceeded());
  pq::UserDefaults reread(settingsFile());
  // One bad text must not stop the other settings from being saved.
  EXPECT_EQ(reread.integerForKey("PQLaunchCount"), 5);
  EXPECT_EQ(reread.stringForKey("default-output-folder-location"), "/photos/caf\xef\xbf\xbd");
}

TEST_F(UserDefaultsTest, ObserversHearEveryChangeUntilRemoved) {
  auto store = pq::UserDefaults::standard();
  std::vector<std::string> heard;
  // The callback collects keys in order, and the returned token is what removes it again. An
  // override is announced like a saved change.
  const auto token = store->addObserver([&](const std::string& key) { heard.push_back(key); });
  store->setBool("diagnostic-logging", true);
  store->setOverride("dry_run", true);
  store->removeObject("diagnostic-logging");
  store->removeObject("never-set");  // no change, no signal
  store->removeObserver(token);
  store->setBool("diagnostic-logging", false);
  EXPECT_EQ(heard, (std::vector<std::string>{"diagnostic-logging", "dry_run", "diagnostic-logging"}));
}

TEST_F(UserDefaultsTest, AFailedSaveIsReportedAndTheValueKeptForThisRun) {
  // A regular file sits where a folder is needed, so the settings folder cannot be created. This
  // also works when the tests run as root, where permission bits would not stop the save.
  write_file(root() + "/blocker", "a file where the folder should be");
  std::vector<std::string> reports;
  pq::set_error_sink([&](const std::string& message) { reports.push_back(message); });
  pq::UserDefaults store(root() + "/blocker/pressola/settings.json");
  store.setInteger("PQLaunchCount", 2);
  EXPECT_FALSE(store.lastSaveSucceeded());
  EXPECT_EQ(store.integerForKey("PQLaunchCount"), 2);
  // The failed save gives one report; the load before it, which found no file, gives none.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("unable to save user defaults"), std::string::npos);
}

// Two stores on one file stand for the desktop program and the batch runner.
TEST_F(UserDefaultsTest, TwoStoresOnOneFileKeepEachOthersChanges) {
  write_file(settingsFile(), R"({"shared": 1, "gone": 1, "removed-by-a": 1, "dry_run": false})");
  // Both stores load the same four values before either writes. What they hold drifts apart from
  // here until their next saves.
  pq::UserDefaults a(settingsFile()), b(settingsFile());
  a.setOverride("dry_run", true);
  std::vector<std::string> heardByA;
  a.addObserver([&](const std::string& key) { heardByA.push_back(key); });

  a.setInteger("a-key", 1);
  b.setInteger("b-key", 2);
  EXPECT_EQ(b.integerForKey("a-key"), 1);  // b's save read it from the file
  // The removal reaches the file at once, but store a still holds "gone" until its own next save.
  b.removeObject("gone");
  b.setBool("dry_run", true);  // a's override hides it: a hears nothing of it
  // While saving, a finds "b-key" added and "gone" removed. It must adopt both rather than write
  // back its older picture.
  a.removeObject("removed-by-a");
  // a had not touched "gone" or "b-key": it takes the file's state, and its observers hear of it.
  EXPECT_EQ(a.integerForKey("b-key"), 2);
  EXPECT_EQ(a.objectForKey("gone"), std::nullopt);
  b.setString("shared", "b");  // b still held "removed-by-a": it stays removed
  // This save exists to let a pick up the new "shared" value from the file.
  a.setInteger("a-key", 3);

  const json expected = {{"a-key", 3}, {"b-key", 2}, {"shared", "b"}, {"dry_run", true}};
  EXPECT_EQ(json::parse(read_file(settingsFile())), expected);
  EXPECT_EQ(b.objectForKey("removed-by-a"), std::nullopt);
  EXPECT_EQ(a.stringForKey("shared"), "b");
  // A store's own change is announced first, then what its save found in the file: "removed-by-a"
  // is followed by "b-key" and "gone", and the second "a-key" by "shared". The missing "dry_run"
  // shows that a change hidden by an override stays silent.
  EXPECT_EQ(heardByA, (std::vector<std::string>{"a-key", "removed-by-a", "b-key", "gone", "a-key", "shared"}));
}

TEST_F(UserDefaultsTest, AddedCountsGoOntoWhatTheFileHolds) {
  pq::UserDefaults a(settingsFile()), b(settingsFile());
  b.setString("odd", "lots");
  // "odd" holds a text in the file, so 3 is added to 0. Adding 0 to "untouched" creates no key, as
  // the expected file shows.
  a.addUnsigned({{"n", 5}, {"odd", 3}, {"untouched", 0}});
  b.addUnsigned({{"n", 7}});
  EXPECT_EQ(b.unsignedForKey("n"), 12u);
  EXPECT_EQ(a.unsignedForKey("n"), 5u);  // until its next save
  // The file holds 5 + 7 = 12 by now, so adding 1 gives 13, although this store last knew 5. "big"
  // reaches the largest uint64, and the next addition leaves it there instead of wrapping to 0.
  a.addUnsigned({{"n", 1}, {"big", 18446744073709551615ull}});
  a.addUnsigned({{"big", 1}});
  EXPECT_EQ(a.unsignedForKey("n"), 13u);
  const json expected = {{"n", 13}, {"odd", 3}, {"big", 18446744073709551615ull}};  // a text counts as 0; saturated
  EXPECT_EQ(json::parse(read_file(settingsFile())), expected);
}

// A file that cannot be used when saving is replaced by what this store holds, which
// already counts its own additions: they are not added a second time.
TEST_F(UserDefaultsTest, AddedCountsOverAnUnusableFileAreCountedOnce) {
  // Each case ruins the file after the store has loaded and saved, so memory is the one good copy.
  // The cut-off text names a count of 1000, which must not find its way into the sum.
  const struct {
    const char* name;
    std::function<void(const std::string&)> spoil;
  } cases[] = {
      {"damaged", [](const std::string& path) { write_file(path, "{\"n\": 1000"); }},
      {"not a regular file", [](const std::string& path) {
         // mkfifo fails if the name exists, so the settings file goes first. A plain blocking open
         // for reading would hang on a pipe without a writer, so this case also shows that the
         // save does not wait there.
         std::filesystem::remove(path);
         ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(configFolder());
    pq::set_error_sink([](const std::string&) {});
    pq::UserDefaults store(settingsFile());
    store.setInteger("n", 5);
    store.setBool("kept", true);
    c.spoil(settingsFile());
    store.addUnsigned({{"n", 2}});
    // Memory holds 5 + 2 = 7. Adding the 2 again while replacing the file would give 9.
    EXPECT_EQ(store.unsignedForKey("n"), 7u);
    EXPECT_EQ(json::parse(read_file(settingsFile())), (json{{"n", 7}, {"kept", true}}));
    pq::set_error_sink(nullptr);
  }
}

TEST_F(UserDefaultsTest, ASecondProcessSavingMeanwhileLosesNothing) {
  auto store = pq::UserDefaults::standard();
  store->setInteger("first", 1);
  // The inner quotes make the argument a JSON string. The store here does not know of the key
  // until its own next save reads the file.
  EXPECT_EQ(run_helper({"set", "from-helper", "\"yes\""}), "");
  store->setInteger("from-here", 2);
  EXPECT_EQ(store->stringForKey("from-helper"), "yes");

  // Saves of both processes interleaved: the lock keeps each read-and-write whole.
  std::thread helper([] { run_helper({"fill", "h", "150"}); });
  // The helper fills "h0" to "h149" while this loop writes "p0" to "p149", so a save that wrote
  // back an old picture of the file would drop keys of the other side.
  for (int i = 0; i < 150; ++i) store->setInteger(numbered("p", i), i);
  // The helper must have finished before the file is read, or its last keys could still be
  // missing.
  helper.join();
  pq::UserDefaults reread(settingsFile());
  for (int i = 0; i < 150; ++i) {
    ASSERT_EQ(reread.integerForKey(numbered("h", i)), i);
    ASSERT_EQ(reread.integerForKey(numbered("p", i)), i);
  }
  // The values saved before the interleaved writes must have survived them as well.
  EXPECT_EQ(reread.stringForKey("from-helper"), "yes");
  EXPECT_EQ(reread.integerForKey("from-here"), 2);
}

}  // namespace
