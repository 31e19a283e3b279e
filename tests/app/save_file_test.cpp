/*
 * Drives the atomic save through failures, odd destinations, umasks and symbolic links, always
 * asking what is left on disk afterwards. A first run under a fault hook records the sequence of
 * file calls, and later runs fail those calls one at a time. The other tests use the real file
 * system without a hook. Old and new contents differ, so a half-finished replacement cannot pass
 * for either.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_test_support.h"
#include "pqcore/PQSaveFile.h"

namespace {

const std::vector<uint8_t> kOld = {'o', 'l', 'd', '\n'};
const std::string kNew = "path,reason\n/a.jpg,Image Already Processed\n";

class SaveFileTest : public FileTest {
 protected:
  std::string target() const { return photo("list.csv"); }
};

TEST_F(SaveFileTest, EachFailingCallLeavesTheOldFileWholeAndNoTemporary) {
  put_bytes(target(), kOld);
  // This run has no failure set. It succeeds and leaves the list of calls that the loop below
  // replays, so the test follows the implementation if it gains or loses a call.
  CallScript probe;
  {
    pq::fs::ScopedFaultHook hook(probe.hook());
    ASSERT_TRUE(pq_save_file(target(), kNew, 0666, nullptr));
  }
  using pq::fs::Call;
  // The new bytes are on the disk before the name moves, and the rename is flushed after.
  ASSERT_TRUE(probe.includesInOrder({Call::Open, Call::OpenAt, Call::Write, Call::Fsync, Call::Close, Call::RenameAt,
                                     Call::Fsync}));
  const auto& calls = probe.calls;
  // The rename is the point of no return. The ordered check above guarantees that it is found.
  const size_t renameAt = static_cast<size_t>(std::find(calls.begin(), calls.end(), Call::RenameAt) - calls.begin());

  for (size_t i = 0; i < calls.size(); ++i) {
    const char* name = pq::fs::call_name(calls[i]);
    // Earlier rounds may have put the new file in place, so the old bytes are restored before the
    // next fault.
    put_bytes(target(), kOld);
    CallScript script;
    script.failAt = static_cast<int>(i);
    script.error = ENOSPC;
    std::string reason = "unset";
    bool saved;
    {
      pq::fs::ScopedFaultHook hook(script.hook());
      saved = pq_save_file(target(), kNew, 0666, &reason);
    }
    EXPECT_FALSE(has_temporary_files(photos())) << name;
    // A fault at the rename itself still belongs to the other branch: the name has not moved, so
    // the old file must survive.
    if (i > renameAt) {
      // Only the folder's flush is left: the new file is complete and in place.
      EXPECT_TRUE(saved) << name;
      EXPECT_EQ(read_file(target()), kNew) << name;
    } else {
      EXPECT_FALSE(saved) << i << " " << name;
      EXPECT_EQ(reason, "No space left on device") << name;
      EXPECT_EQ(bytes_of(target()), kOld) << i << " " << name;
    }
  }
}

TEST_F(SaveFileTest, FailuresWithoutAHookCarryTheSystemsText) {
  std::filesystem::create_directories(photo("folder"));
  const struct {
    std::string destination;
    const char* reason;
  } cases[] = {
      {photo("missing/list.csv"), "No such file or directory"},
      {photo("folder"), "Is a directory"},
      {photo("folder/"), "Is a directory"},
  };
  // The trailing slash must not turn a folder into a place to save in; it gives the same reason as
  // the bare folder.
  for (const auto& c : cases) {
    std::string reason;
    EXPECT_FALSE(pq_save_file(c.destination, kNew, 0666, &reason)) << c.destination;
    EXPECT_EQ(reason, c.reason) << c.destination;
  }
  EXPECT_TRUE(std::filesystem::is_directory(photo("folder")));
  EXPECT_FALSE(has_temporary_files(photos()));
  EXPECT_FALSE(has_temporary_files(photo("folder")));
}

TEST_F(SaveFileTest, TheNewFileHasTheModeLessTheUmask) {
  const struct {
    mode_t umask, mode, expected;
  } cases[] = {
      {022, 0666, 0644},
      {077, 0666, 0600},
      {002, 0600, 0600},
      {000, 0666, 0666},
  };
  for (const auto& c : cases) {
    put_bytes(target(), kOld, 0640);  // the old file's mode is not kept
    // The umask belongs to the whole process, so it is put back before an assertion can leave the
    // test. For 022 the result is 0666 & ~022 = 0644.
    const mode_t before = ::umask(c.umask);
    const bool saved = pq_save_file(target(), kNew, c.mode, nullptr);
    ::umask(before);
    ASSERT_TRUE(saved);
    EXPECT_EQ(lstat_of(target()).st_mode & 07777, c.expected) << std::oct << c.umask << " " << c.mode;
    EXPECT_EQ(read_file(target()), kNew);
  }
}

TEST_F(SaveFileTest, ALinkAtTheDestinationIsReplacedNeverWrittenThrough) {
  const std::string elsewhere = photo("elsewhere.txt");
  // With a live link the old bytes must stay in the linked file; with a dangling one that file
  // must not come into being.
  for (const bool dangling : {false, true}) {
    std::filesystem::remove(target());
    std::filesystem::remove(elsewhere);
    if (!dangling) put_bytes(elsewhere, kOld);
    std::filesystem::create_symlink(elsewhere, target());
    ASSERT_TRUE(pq_save_file(target(), kNew, 0666, nullptr)) << dangling;
    // lstat looks at the name itself, so a link that survived would show here even if its target
    // were a regular file.
    EXPECT_TRUE(S_ISREG(lstat_of(target()).st_mode)) << dangling;
    EXPECT_EQ(read_file(target()), kNew);
    if (dangling)
      EXPECT_FALSE(file_exists(elsewhere));
    else
      EXPECT_EQ(bytes_of(elsewhere), kOld);
  }
}

}  // namespace
