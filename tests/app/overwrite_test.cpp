/*
 * Checks that PQOverwriteFile replaces a photo completely or not at all. The new bytes go into a
 * temporary file beside the photo, which is flushed and then renamed over it. Hooks in the
 * file-system layer record the calls, make one fail or kill the process at it, and the tests then
 * look at the photo, its folder and the log. The photo's identity, taken beforehand, guards
 * against replacing a file that has changed in the meantime.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "file_test_support.h"
#include "pqcore/PQOverwriteFile.h"
#include "pqcore/PQTemporaryFile.h"

namespace {

// The two contents differ in length and in every byte, so a partly written photo equals neither of
// them.
const std::vector<uint8_t> kOriginal(5000, 0xAA);
const std::vector<uint8_t> kNew(1200, 0x42);

class OverwriteTest : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    path_ = photo("a.jpg");
    put_bytes(path_, kOriginal, 0640);
  }
  // The identity is taken at the moment of the call and therefore matches. Tests that need an
  // outdated one call overwriteURL themselves.
  bool overwrite() { return PQOverwriteFile::overwriteURL(kNew, path_, identity_of(path_)); }
  std::string path_;
};

TEST_F(OverwriteTest, ReplacesThePhotoKeepingModeOwnerAndGroupAndLeavesNothingBehind) {
  // Giving a file to another user normally needs root rights, so the test stops here without them.
  ASSERT_EQ(chown(path_.c_str(), 1234, 5678), 0);
  const ino_t before = lstat_of(path_).st_ino;
  ASSERT_TRUE(overwrite());
  EXPECT_EQ(bytes_of(path_), kNew);
  const struct stat after = lstat_of(path_);
  EXPECT_NE(after.st_ino, before) << "a new file takes the old one's place";
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, 1234u);
  EXPECT_EQ(after.st_gid, 5678u);
  EXPECT_EQ(folder_names(photos()), std::set<std::string>{"a.jpg"});
}

// Durability cannot be seen from a killed process (the page cache survives it), so
// the order of the flushing calls is checked itself.
TEST_F(OverwriteTest, TheTemporaryFileIsFlushedBeforeTheRenameAndTheFolderAfter) {
  CallScript probe;
  {
    pq::fs::ScopedFaultHook hook(probe.hook());
    ASSERT_TRUE(overwrite());
  }
  using pq::fs::Call;
  // The owner is set before the mode because changing the owner can clear mode bits. The first
  // Fsync puts the data on disk before the rename makes it visible; the last one does the same for
  // the folder entry.
  const std::vector<Call> expected = {Call::OpenAt, Call::Write, Call::Fchown, Call::Fchmod, Call::Fsync,
                                      Call::Close,  Call::FstatAt, Call::RenameAt, Call::Fsync};
  ASSERT_TRUE(probe.includesInOrder(expected));
}

TEST_F(OverwriteTest, TemporaryNameSkipsTakenNames) {
  // The name taken shows in the failure line once the rename is made to fail.
  const struct {
    std::vector<std::string> taken;
    std::string expected;
  } cases[] = {
      {{}, "a.jpg.pressola"},
      {{"a.jpg.pressola"}, "a.jpg-1.pressola"},
      {{"a.jpg.pressola", "a.jpg-1.pressola"}, "a.jpg-2.pressola"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(photos());
    put_bytes(path_, kOriginal, 0640);
    for (const auto& name : c.taken) put_bytes(photo(name), {1, 2, 3});
    // Emptied for each case, so that the names found below come from this attempt.
    write_file(logFile(), "");
    {
      pq::fs::ScopedFaultHook hook([](pq::fs::Call call) { return call == pq::fs::Call::RenameAt ? EXDEV : 0; });
      EXPECT_FALSE(overwrite());
    }
    const std::string log = read_file(logFile());
    EXPECT_NE(log.find("temp file url: " + photo(c.expected)), std::string::npos) << log;
    EXPECT_NE(log.find("error calling replaceItemAtURL: Invalid cross-device link (18)"), std::string::npos) << log;
    EXPECT_FALSE(file_exists(photo(c.expected))) << "removed after the failure";
    // Files that already had a temporary name belong to someone else and must survive, both the
    // search for a name and the clean-up.
    for (const auto& name : c.taken) EXPECT_EQ(bytes_of(photo(name)), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(bytes_of(path_), kOriginal);
  }
}

TEST_F(OverwriteTest, TemporaryNameIsNeverALinkThatIsFollowed) {
  const std::string elsewhere = root() + "/elsewhere.jpg";
  // The link points to a file that does not exist. A test for existence that follows links would
  // call the name free, and opening it would then create elsewhere.jpg.
  ASSERT_EQ(symlink(elsewhere.c_str(), photo("a.jpg.pressola").c_str()), 0);
  ASSERT_TRUE(overwrite());
  EXPECT_FALSE(file_exists(elsewhere));
  EXPECT_EQ(bytes_of(path_), kNew);
}

TEST_F(OverwriteTest, ASymbolicLinkStaysAndThePhotoItPointsToIsReplacedInItsOwnFolder) {
  const std::string linkFolder = root() + "/links";
  std::filesystem::create_directories(linkFolder);
  const std::string link = linkFolder + "/a.jpg";
  ASSERT_EQ(symlink(path_.c_str(), link.c_str()), 0);
  // The temporary file must be created next to the real photo, not next to the link, because the
  // rename has to happen in the photo's own folder.
  ASSERT_TRUE(PQOverwriteFile::overwriteURL(kNew, link, identity_of(link)));
  EXPECT_TRUE(S_ISLNK(lstat_of(link).st_mode));
  EXPECT_EQ(bytes_of(path_), kNew);
  EXPECT_EQ(lstat_of(path_).st_mode & 07777, 0640u);
  EXPECT_EQ(folder_names(linkFolder), std::set<std::string>{"a.jpg"});
  EXPECT_EQ(folder_names(photos()), std::set<std::string>{"a.jpg"});
}

TEST_F(OverwriteTest, APhotoChangedSinceItWasReadIsNotReplaced) {
  // Each change shows in a different property: size, modification time, inode or number of links.
  // In the last three the bytes stay the same, so comparing contents would not notice them.
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"appended", [&] { put_bytes(path_, std::vector<uint8_t>(5001, 0xAA), 0640); }},
      {"touched", [&] {
         // The first entry is the access time, left alone by UTIME_OMIT; the second sets the
         // modification time.
         struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
         utimensat(AT_FDCWD, path_.c_str(), times, 0);
       }},
      {"swapped for another file", [&] {
         put_bytes(photo("other"), kOriginal, 0640);
         std::rename(photo("other").c_str(), path_.c_str());
       }},
      {"given a second link", [&] { link(path_.c_str(), photo("second").c_str()); }},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(photos());
    put_bytes(path_, kOriginal, 0640);
    // Taken before the change, as if the photo had been read at this point.
    const PQFileIdentity identity = identity_of(path_);
    c.change();
    // What must survive is the changed photo, which in the first case is one byte longer than the
    // original.
    const std::vector<uint8_t> changed = bytes_of(path_);
    write_file(logFile(), "");
    EXPECT_FALSE(PQOverwriteFile::overwriteURL(kNew, path_, identity)) << c.what;
    EXPECT_EQ(bytes_of(path_), changed) << c.what;
    EXPECT_FALSE(has_temporary_files(photos())) << c.what;
    EXPECT_NE(read_file(logFile()).find("the original changed since it was read"), std::string::npos) << c.what;
  }
}

TEST_F(OverwriteTest, AFailedWriteRemovesItsTemporaryFileAndLogsTheStep) {
  pq::fs::ScopedFaultHook hook([](pq::fs::Call call) { return call == pq::fs::Call::Write ? ENOSPC : 0; });
  EXPECT_FALSE(overwrite());
  EXPECT_EQ(bytes_of(path_), kOriginal);
  EXPECT_EQ(folder_names(photos()), std::set<std::string>{"a.jpg"});
  const std::string log = read_file(logFile());
  EXPECT_NE(log.find("(E) overwriteURL: error writing to temp file: No space left on device (28)"), std::string::npos)
      << log;
  EXPECT_NE(log.find("(E) url path: " + path_ + ", temp file url: " + photo("a.jpg.pressola")), std::string::npos)
      << log;
}

TEST_F(OverwriteTest, AFolderWithoutRoomForTheTemporaryFileFails) {
  // No temporary file can be opened under any name, so the log shows (null) where its path would
  // stand.
  pq::fs::ScopedFaultHook hook([](pq::fs::Call call) { return call == pq::fs::Call::OpenAt ? EACCES : 0; });
  EXPECT_FALSE(overwrite());
  EXPECT_EQ(bytes_of(path_), kOriginal);
  const std::string log = read_file(logFile());
  EXPECT_NE(log.find("-[NSData(PQOverwriteFile) overwriteURL:] failed to find a temp url for url " + path_),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("url path: " + path_ + ", temp file url: (null)"), std::string::npos) << log;
}

// Every call of the file-system layer failing in turn.
TEST_F(OverwriteTest, EachFailingCallLeavesTheOriginalWholeAndNoTemporaryFile) {
  // A first run without failures records which calls are made and in what order. Each later run
  // fails one of them by its position, so a call added to the code is covered without changing the
  // test.
  CallScript probe;
  {
    pq::fs::ScopedFaultHook hook(probe.hook());
    ASSERT_TRUE(overwrite());
  }
  const std::vector<pq::fs::Call> calls = probe.calls;
  ASSERT_GE(calls.size(), 8u);
  // The rename is the turning point: a failure up to and including it must leave the old photo, a
  // failure after it must still count as success.
  const size_t renameAt =
      static_cast<size_t>(std::find(calls.begin(), calls.end(), pq::fs::Call::RenameAt) - calls.begin());
  ASSERT_LT(renameAt, calls.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    // Needed in each round, because the run before may have put the new bytes in place.
    put_bytes(path_, kOriginal, 0640);
    CallScript script;
    script.failAt = static_cast<int>(i);
    bool replaced;
    {
      pq::fs::ScopedFaultHook hook(script.hook());
      replaced = overwrite();
    }
    const char* name = pq::fs::call_name(calls[i]);
    EXPECT_FALSE(has_temporary_files(photos())) << "call " << i << " " << name;
    EXPECT_EQ(lstat_of(path_).st_mode & 07777, 0640u) << name;
    if (i > renameAt) {
      // After the rename the photo already holds the new bytes; flushing the folder is all that is left.
      EXPECT_TRUE(replaced) << "call " << i << " " << name;
      EXPECT_EQ(bytes_of(path_), kNew);
    } else {
      EXPECT_FALSE(replaced) << "call " << i << " " << name;
      EXPECT_EQ(bytes_of(path_), kOriginal) << "call " << i << " " << name;
    }
  }
}

// A process killed at any step leaves the whole old or the whole new photo.
TEST_F(OverwriteTest, KilledAtEachStepLeavesTheWholeOriginalOrTheWholeNewFile) {
  CallScript probe;
  {
    pq::fs::ScopedFaultHook hook(probe.hook());
    ASSERT_TRUE(overwrite());
  }
  const size_t steps = probe.calls.size();
  size_t sawOriginal = 0, sawNew = 0;
  // The last round, k equal to steps, lets every call through, and the child then ends by the kill
  // after overwriteURL.
  for (size_t k = 0; k <= steps; ++k) {
    // A killed process cannot clean up after itself, so a temporary file may remain. That is
    // allowed here, and the next round starts with an empty folder.
    std::filesystem::remove_all(photos());
    put_bytes(path_, kOriginal, 0640);
    const PQFileIdentity identity = identity_of(path_);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      size_t seen = 0;
      // The hook runs before the call it is told about, so with k = 0 the child dies before the
      // first call is made. Returning 0 lets a call proceed.
      pq::fs::set_fault_hook([&seen, k](pq::fs::Call) {
        if (seen++ == k) kill(getpid(), SIGKILL);
        return 0;
      });
      PQOverwriteFile::overwriteURL(kNew, path_, identity);
      // The child must not return into the test framework, where it would go on running tests as a
      // second copy.
      kill(getpid(), SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Proves that the child ended by the intended signal and not by a crash or a normal exit.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << k;
    const std::vector<uint8_t> now = bytes_of(path_);
    EXPECT_TRUE(now == kOriginal || now == kNew) << "killed before call " << k << ": " << now.size() << " bytes";
    EXPECT_EQ(lstat_of(path_).st_mode & 07777, 0640u) << k;
    (now == kOriginal ? sawOriginal : sawNew)++;
  }
  // Both outcomes must occur, otherwise the kills never fell on both sides of the rename.
  EXPECT_GT(sawOriginal, 0u);
  EXPECT_GT(sawNew, 0u);
}

// Number 0 adds no digit to the name, and later ones go before the extension. A path without a
// slash has the folder ".", so the result can still be opened as a folder.
TEST(TemporaryFileName, Forms) {
  EXPECT_EQ(pq_temporary_file_name("a.jpg", 0), "a.jpg.pressola");
  EXPECT_EQ(pq_temporary_file_name("a.jpg", 1), "a.jpg-1.pressola");
  EXPECT_EQ(pq_temporary_file_name("a.jpg", 2), "a.jpg-2.pressola");
  EXPECT_EQ(pq_path_folder("/a.jpg"), "/");
  EXPECT_EQ(pq_path_folder("a.jpg"), ".");
  EXPECT_EQ(pq_path_folder("/x/y/a.jpg"), "/x/y");
  EXPECT_EQ(pq_path_last_component("/x/y/a.jpg"), "a.jpg");
}

}  // namespace
