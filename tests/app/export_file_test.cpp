/*
 * Checks that an exported photo appears under a free name either whole or not at all. A fault hook
 * sees the file calls of pq_export_file, and the tests use it to record their order, make a chosen
 * one fail, or kill the process at it. Several tests first probe a clean run to learn its calls
 * and then repeat the export once for each of them.
 */
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "file_test_support.h"
#include "pqcore/PQExportFile.h"

namespace {

const std::vector<uint8_t> kPhoto(3000, 0x33);

class ExportFileTest : public FileTest {
 protected:
  std::string out() const { return root() + "/out"; }
};

TEST_F(ExportFileTest, MakesMissingFoldersAndAPlainNewFile) {
  // A fixed umask makes the expected mode independent of the environment: 0666 without 027 is
  // 0640. It belongs to the whole process, so it is put back right after the export.
  const mode_t old = umask(027);
  const PQExportResult result = pq_export_file(kPhoto, out() + "/x/y/a.jpg");
  umask(old);
  EXPECT_EQ(result.code, 0);
  EXPECT_FALSE(result.error);
  EXPECT_EQ(result.writtenPath, out() + "/x/y/a.jpg");
  EXPECT_EQ(bytes_of(out() + "/x/y/a.jpg"), kPhoto);
  EXPECT_EQ(lstat_of(out() + "/x/y/a.jpg").st_mode & 07777, 0640u) << "0666 less the umask";
  // The photo is alone in its folder, so the temporary file it was written to is gone.
  EXPECT_EQ(folder_names(out() + "/x/y"), std::set<std::string>{"a.jpg"});
}

TEST_F(ExportFileTest, NeverReplacesAFileButTakesTheNextFreeName) {
  // The number goes before the last extension only, so a.b.jpeg becomes a.b-1.jpeg, and at the end
  // of a name that has none.
  const struct {
    std::string name;
    std::vector<std::string> taken;
    std::string expected;
  } cases[] = {
      {"a.jpg", {"a.jpg"}, "a-1.jpg"},
      {"a.jpg", {"a.jpg", "a-1.jpg"}, "a-2.jpg"},
      {"a.b.jpeg", {"a.b.jpeg"}, "a.b-1.jpeg"},
      {"photo", {"photo"}, "photo-1"},
  };
  // Every case runs once with the rename that refuses to replace and once with that call failing,
  // and both ways must pick the same name.
  for (const bool linkFallback : {false, true}) {
    for (const auto& c : cases) {
      std::filesystem::remove_all(out());
      for (const auto& name : c.taken) put_bytes(out() + "/" + name, {9, 9});
      PQExportResult result;
      {
        // A file system without the no-replace rename: a hard link cannot replace either.
        pq::fs::ScopedFaultHook hook([linkFallback](pq::fs::Call call) {
          return linkFallback && call == pq::fs::Call::RenameAtNoReplace ? EINVAL : 0;
        });
        result = pq_export_file(kPhoto, out() + "/" + c.name);
      }
      EXPECT_EQ(result.code, 0);
      EXPECT_EQ(result.writtenPath, out() + "/" + c.expected) << linkFallback;
      EXPECT_EQ(bytes_of(out() + "/" + c.expected), kPhoto);
      for (const auto& name : c.taken) EXPECT_EQ(bytes_of(out() + "/" + name), (std::vector<uint8_t>{9, 9}));
      EXPECT_FALSE(has_temporary_files(out())) << linkFallback;
      EXPECT_EQ(folder_names(out()).size(), c.taken.size() + 1);
    }
  }
}

TEST_F(ExportFileTest, ThePhotoIsFlushedBeforeItGetsItsNameAndTheFolderAfter) {
  CallScript probe;
  {
    pq::fs::ScopedFaultHook hook(probe.hook());
    ASSERT_EQ(pq_export_file(kPhoto, out() + "/a.jpg").code, 0);
  }
  using pq::fs::Call;
  // The first flush comes before the rename, or a crash could leave the final name on data that
  // never reached the disk. The last one is for the folder, without which the new name itself
  // could be lost.
  const std::vector<Call> expected = {Call::OpenAt, Call::Write, Call::Fsync, Call::Close, Call::RenameAtNoReplace,
                                      Call::Fsync};
  ASSERT_TRUE(probe.includesInOrder(expected));
}

TEST_F(ExportFileTest, AFolderThatCannotBeMadeIsCode9WithThePosixError) {
  // A plain file stands where a folder is needed, so making the folders below it fails with
  // ENOTDIR.
  put_bytes(out() + "/file", {1});
  const PQExportResult result = pq_export_file(kPhoto, out() + "/file/sub/a.jpg");
  EXPECT_EQ(result.code, 9);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(*result.error, (pq::ErrorRecord{"posix", ENOTDIR, "Not a directory"}));
}

TEST_F(ExportFileTest, AFailedWriteIsCode10AndLeavesNoFile) {
  // Only writes fail, so the file has been opened by then and has to be removed again for the
  // folder to end up empty.
  pq::fs::ScopedFaultHook hook([](pq::fs::Call call) { return call == pq::fs::Call::Write ? ENOSPC : 0; });
  const PQExportResult result = pq_export_file(kPhoto, out() + "/a.jpg");
  EXPECT_EQ(result.code, 10);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(*result.error, (pq::ErrorRecord{"posix", ENOSPC, "No space left on device"}));
  EXPECT_TRUE(folder_names(out()).empty());
}

TEST_F(ExportFileTest, EachFailingCallLeavesNoPartialPhotoAndNoTemporaryFile) {
  put_bytes(out() + "/a.jpg", {7});
  CallScript probe;
  {
    pq::fs::ScopedFaultHook hook(probe.hook());
    ASSERT_EQ(pq_export_file(kPhoto, out() + "/sub/a.jpg").code, 0);
  }
  const auto calls = probe.calls;
  // Position of the rename that gives the photo its name. A failure up to and including it must
  // leave no photo; after it the photo is complete.
  const size_t publishAt =
      static_cast<size_t>(std::find(calls.begin(), calls.end(), pq::fs::Call::RenameAtNoReplace) - calls.begin());
  ASSERT_LT(publishAt, calls.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    // The probe ran without this folder, so it is removed each time to keep call i the same call
    // as in the probe.
    std::filesystem::remove_all(out() + "/sub");
    CallScript script;
    script.failAt = static_cast<int>(i);
    PQExportResult result;
    {
      pq::fs::ScopedFaultHook hook(script.hook());
      result = pq_export_file(kPhoto, out() + "/sub/a.jpg");
    }
    const char* name = pq::fs::call_name(calls[i]);
    EXPECT_EQ(bytes_of(out() + "/a.jpg"), std::vector<uint8_t>{7});
    EXPECT_FALSE(has_temporary_files(out() + "/sub")) << name;
    if (i > publishAt) {
      // The photo already has its name here, so a late failure, such as that of the folder's
      // flush, still counts as success.
      EXPECT_EQ(result.code, 0) << name;
      EXPECT_EQ(bytes_of(out() + "/sub/a.jpg"), kPhoto) << name;
    } else {
      EXPECT_TRUE(result.code == 9 || result.code == 10) << i << " " << name << " " << result.code;
      EXPECT_TRUE(result.error) << name;
      EXPECT_FALSE(file_exists(out() + "/sub/a.jpg")) << i << " " << name;
    }
  }
}

TEST_F(ExportFileTest, KilledAtEachStepLeavesNoPartialPhoto) {
  CallScript probe;
  {
    pq::fs::ScopedFaultHook hook(probe.hook());
    ASSERT_EQ(pq_export_file(kPhoto, out() + "/a.jpg").code, 0);
  }
  // Runs one step past the last call, so the final child finishes its export before it dies. The
  // check after the loop relies on that photo.
  for (size_t k = 0; k <= probe.calls.size(); ++k) {
    std::filesystem::remove_all(out());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      size_t seen = 0;
      // The hook is set in the child only, whose memory is its own. It counts the calls and kills
      // the process at number k, so no cleanup code can run.
      pq::fs::set_fault_hook([&seen, k](pq::fs::Call) {
        if (seen++ == k) kill(getpid(), SIGKILL);
        return 0;
      });
      pq_export_file(kPhoto, out() + "/a.jpg");
      // Ends a child that got through the export, so it never returns into the test framework as a
      // second copy of the test run.
      kill(getpid(), SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // No file is a valid outcome of an early kill; a file with only part of the photo is not.
    if (file_exists(out() + "/a.jpg")) {
      EXPECT_EQ(bytes_of(out() + "/a.jpg"), kPhoto) << k;
    }
  }
  EXPECT_TRUE(file_exists(out() + "/a.jpg"));
}

TEST(ExportName, Forms) {
  EXPECT_EQ(pq_export_name("a.jpg", 0), "a.jpg");
  EXPECT_EQ(pq_export_name("a.jpg", 3), "a-3.jpg");
  // A leading dot does not start an extension, so the number goes at the end; number 0 leaves a
  // name as it is.
  EXPECT_EQ(pq_export_name(".hidden", 1), ".hidden-1");
}

}  // namespace
