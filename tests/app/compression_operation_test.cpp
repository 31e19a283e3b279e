/*
 * Runs one compression operation at a time on real files with a scripted engine, and checks the
 * result code, the bytes on disk and the calls the engine received. Without a destination the
 * operation replaces the photo itself; with one it exports and leaves the source alone. The
 * engine's facts and statuses are set before each run, and a fault hook can make single
 * file-system calls fail. Several tests first record the calls of a good run and then repeat it
 * with each call failing in turn, so the order of those calls matters here.
 */
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <linux/fs.h>

#include "file_test_support.h"
#include "pqcore/PQCompressionOperation.h"
#include "pqcore/PQLog.h"
#include "pqplatform/user_defaults.h"

namespace {

// The length is the yardstick for the engine's output: 4999 bytes would count as shorter, 5000
// would not.
const std::vector<uint8_t> kSource(5000, 0xAB);

// Gives each test its own photo and engine. Tests that loop over cases replace engine_ with a new
// one, because it keeps its recorded calls and scripted statuses from one run to the next.
class OperationTest : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    source_ = photo("a.jpg");
    put_bytes(source_, kSource, 0644);
    engine_ = std::make_shared<ScriptedEngine>();
  }
  void TearDown() override {
    // The flag is global, so a test that switches logging on would otherwise leave it on for the
    // next one.
    pq_diagnostic_logging = false;
    FileTest::TearDown();
  }
  // Leaving dest empty means compressing in place. Besides returning the result, it checks after
  // each run that inputs and outputs were freed and that the source buffer did not change while
  // the engine held it, so these rules hold on failure paths too.
  std::shared_ptr<const PQResultDictionary> run(const std::optional<std::string>& dest = std::nullopt,
                                                int32_t mode = 0, int64_t limit = 0, bool removeMetadata = false) {
    PQCompressionOperation operation(source_, dest, mode, limit, removeMetadata, engine_);
    auto result = operation.run();
    EXPECT_EQ(result, operation.operationResult());
    EXPECT_EQ(engine_->liveInputs, 0) << "every input freed";
    EXPECT_EQ(engine_->liveOutputs, 0) << "every output freed";
    EXPECT_FALSE(engine_->bytesChangedWhileInput);
    return result;
  }
  // A result without a code gives -100, which matches no expected code, so a missing entry fails
  // the comparison.
  static int32_t code(const std::shared_ptr<const PQResultDictionary>& result) {
    return pq_result_value<int32_t>(*result, PQFileProcessingResultCode).value_or(-100);
  }
  std::string dest() const { return root() + "/out/a.jpg"; }

  std::string source_;
  std::shared_ptr<ScriptedEngine> engine_;
};

TEST_F(OperationTest, TheGateAtTwentyEightMegapixels) {
  const struct {
    float megapixels;
    int alreadyProcessed;
    int32_t expected;
    bool engineCalled;
  } cases[] = {
      {28.0f, 0, 0, true},
      {28.01f, 0, 7, false},
      {28.01f, 1, 6, false},  // an optimized photo over the limit reports 6
      {4.0f, 1, 6, false},
      {4.0f, 0, 0, true},
  };
  for (const auto& c : cases) {
    // A successful case replaces the photo with the engine's output, so the next case needs the
    // source bytes back.
    put_bytes(source_, kSource);
    engine_ = std::make_shared<ScriptedEngine>();
    engine_->info.megapixels = c.megapixels;
    engine_->info.alreadyProcessed = c.alreadyProcessed;
    EXPECT_EQ(code(run()), c.expected) << c.megapixels;
    EXPECT_EQ(engine_->recompressCalls.size(), c.engineCalled ? 1u : 0u) << c.megapixels;
    EXPECT_EQ(bytes_of(source_), c.expected == 0 ? engine_->output : kSource);
  }
}

// Resizing decides whether the already-processed mark stops the work. A photo that needs shrinking
// goes through the engine in spite of the mark; one that already fits is copied byte for byte, and
// the export still reports 0.
TEST_F(OperationTest, AnAlreadyOptimizedPhotoIsRecompressedOnlyWhenResized) {
  engine_->info = {3.0f, 1, 2000, 1500};
  const auto resized = run(dest(), PQResizeModeSmall, 0);
  EXPECT_EQ(code(resized), 0);
  ASSERT_EQ(engine_->recompressCalls.size(), 1u);
  const auto call = engine_->recompressCalls[0];
  EXPECT_TRUE(call.toSize);
  // 2000 by 1500 shrinks by 0.48 on both sides, giving 960 by 720.
  EXPECT_EQ(call.width, 960);
  EXPECT_EQ(call.height, 720);
  EXPECT_EQ(bytes_of(dest()), engine_->output);

  std::filesystem::remove_all(root() + "/out");
  engine_ = std::make_shared<ScriptedEngine>();
  // 800 by 600 lies inside the box that the first photo was shrunk to, so there is nothing to
  // resize and the mark counts again.
  engine_->info = {0.48f, 1, 800, 600};
  const auto copied = run(dest(), PQResizeModeSmall, 0);
  EXPECT_EQ(code(copied), 0) << "copied unchanged";
  EXPECT_TRUE(engine_->recompressCalls.empty());
  EXPECT_EQ(bytes_of(dest()), kSource);
  EXPECT_EQ(pq_result_value<int64_t>(*copied, PQInputLength), pq_result_value<int64_t>(*copied, PQOutputLength));
}

// Pins the arguments for the two kinds of call. Without a resize the engine is asked to skip
// highly compressed photos; with one that request is off, since the photo has to be made smaller
// whatever its compression.
TEST_F(OperationTest, TheEngineIsCalledAsTheApplicationRelies) {
  engine_->info = {12.0f, 0, 4000, 3000};
  run(std::nullopt, 0, 0, true);
  ASSERT_EQ(engine_->recompressCalls.size(), 1u);
  auto call = engine_->recompressCalls[0];
  EXPECT_FALSE(call.toSize);
  EXPECT_EQ(call.removeMetadata, 1);
  EXPECT_EQ(call.skipHighlyCompressed, 1);
  EXPECT_EQ(call.quality, 0);
  EXPECT_EQ(call.scale, 1.0f);

  engine_ = std::make_shared<ScriptedEngine>();
  engine_->info = {12.0f, 0, 4000, 3000};
  run(dest(), PQResizeModeLimitLongEdge, 1000, false);
  ASSERT_EQ(engine_->recompressCalls.size(), 1u);
  call = engine_->recompressCalls[0];
  EXPECT_TRUE(call.toSize);
  // The long edge goes from 4000 to 1000, a quarter, so 3000 becomes 750.
  EXPECT_EQ(call.width, 1000);
  EXPECT_EQ(call.height, 750);
  EXPECT_EQ(call.removeMetadata, 0);
  EXPECT_EQ(call.skipHighlyCompressed, 0);
  EXPECT_EQ(call.quality, 0);
}

// Orientation 6 shows the stored 4000 by 3000 photo turned, as 3000 wide and 4000 high. Limiting
// the shown width to 1000 gives 1000 by 1333, and the engine must get this in stored order, 1333
// by 1000. Without the turn the result would be 1000 by 750.
TEST_F(OperationTest, TheExifOrientationTurnsTheBox) {
  // SOI, then an APP1 Exif block with orientation 6, little-endian.
  const uint8_t head[] = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,
                          1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
  std::vector<uint8_t> jpeg(4000, 0);
  std::copy(std::begin(head), std::end(head), jpeg.begin());
  put_bytes(source_, jpeg);
  engine_->info = {12.0f, 0, 4000, 3000};
  run(dest(), PQResizeModeLimitWidth, 1000);
  ASSERT_EQ(engine_->recompressCalls.size(), 1u);
  EXPECT_EQ(engine_->recompressCalls[0].width, 1333);
  EXPECT_EQ(engine_->recompressCalls[0].height, 1000);
}

// Each row scripts the status of the three engine steps and the output size, then names the code.
// Only -8 and -6 from recompressing have codes of their own, 13 and 11; the other failures there
// share 4. An output of exactly 5000 bytes is not shorter and gives 5.
TEST_F(OperationTest, EveryEngineStatusToItsCode) {
  const struct {
    const char* what;
    int create, info, recompress;
    size_t outputSize;
    int32_t expected;
  } cases[] = {
      {"shorter", 0, 0, 0, 10, 0},
      {"as long", 0, 0, 0, 5000, 5},
      {"longer", 0, 0, 0, 6000, 5},
      {"success without bytes", 0, 0, 0, 0, 4},
      {"highly compressed", 0, 0, -8, 0, 13},
      {"out of memory", 0, 0, -6, 0, 11},
      {"failure", 0, 0, -1, 0, 4},
      {"bad argument", 0, 0, -2, 0, 4},
      {"engine failure", 0, 0, -4, 0, 4},
      {"not supported", 0, 0, -5, 0, 4},
      {"input used", 0, 0, -7, 0, 4},
      {"input refused", -6, 0, 0, 10, 2},
      {"no facts", 0, -1, 0, 10, 3},
  };
  // The second pass makes the engine hand back an output even when it fails. Such an output must
  // still be freed, which run() checks, and must not reach the photo or the result.
  for (const bool outputOnFailure : {false, true}) {
    for (const auto& c : cases) {
      put_bytes(source_, kSource);
      engine_ = std::make_shared<ScriptedEngine>();
      engine_->createStatus = c.create;
      engine_->infoStatus = c.info;
      engine_->recompressStatus = c.recompress;
      engine_->output = std::vector<uint8_t>(c.outputSize, 0x11);
      engine_->outputOnFailure = outputOnFailure;
      const auto result = run();
      EXPECT_EQ(code(result), c.expected) << c.what;
      EXPECT_EQ(bytes_of(source_), c.expected == 0 ? engine_->output : kSource) << c.what;
      // The result carries the bytes that now count as the photo: the engine's output for code 0,
      // the source bytes for every other row.
      const auto data = pq_result_value<PQByteBuffer>(*result, PQCompressedFileData);
      ASSERT_TRUE(data && *data) << c.what;
      EXPECT_EQ(**data, c.expected == 0 ? engine_->output : kSource) << c.what;
    }
  }
}

// An export should leave a photo at the destination even if compressing gained nothing. Codes 5, 6
// and 13 turn into 0 once the source has been copied; 7 is copied as well but keeps its code, so
// the caller can still tell that the photo was too large.
TEST_F(OperationTest, ExportingCopiesTheUnchangedPhotoForFiveSixSevenAndThirteen) {
  const struct {
    const char* what;
    float megapixels;
    int alreadyProcessed, recompress;
    size_t outputSize;
    int32_t expected;
    const char* logged;
  } cases[] = {
      {"not shorter", 4.0f, 0, 0, 9000, 0, "Recompress Negative"},
      {"already optimized", 4.0f, 1, 0, 10, 0, "Image Already Processed"},
      {"highly compressed", 4.0f, 0, -8, 0, 0, "Image highly compressed"},
      {"too large", 30.0f, 0, 0, 10, 7, "Image Exceeds Megapixel Limit"},
  };
  pq_diagnostic_logging = true;
  for (const auto& c : cases) {
    std::filesystem::remove_all(root() + "/out");
    // Emptied for each case, so that the searches below cannot match a line logged by an earlier
    // one.
    write_file(logFile(), "");
    engine_ = std::make_shared<ScriptedEngine>();
    engine_->info = {c.megapixels, c.alreadyProcessed, 2000, 2000};
    engine_->recompressStatus = c.recompress;
    engine_->output = std::vector<uint8_t>(c.outputSize, 0x11);
    const auto result = run(dest());
    EXPECT_EQ(code(result), c.expected) << c.what;
    EXPECT_EQ(bytes_of(dest()), kSource) << c.what;
    EXPECT_EQ(pq_result_value<int64_t>(*result, PQInputLength), 5000) << c.what;
    EXPECT_EQ(pq_result_value<int64_t>(*result, PQOutputLength), 5000) << c.what;
    const std::string log = read_file(logFile());
    // The log keeps the engine's verdict in its text, and dor says whether the code was turned
    // into 0 afterwards.
    const std::string dor = c.expected == 0 ? "dor = YES" : "dor = NO";
    EXPECT_NE(log.find(std::string("compression result:") + c.logged), std::string::npos) << log;
    EXPECT_NE(log.find(dor), std::string::npos) << log;
    EXPECT_EQ(bytes_of(source_), kSource);
  }
}

// For these codes there is nothing worth copying, and even the output folder must not be created.
TEST_F(OperationTest, ExportingWritesNothingForFailures) {
  const struct {
    const char* what;
    int create, info, recompress;
    int32_t expected;
  } cases[] = {
      {"input refused", -1, 0, 0, 2},
      {"no facts", 0, -1, 0, 3},
      {"recompress failed", 0, 0, -1, 4},
      {"out of memory", 0, 0, -6, 11},
  };
  for (const auto& c : cases) {
    engine_ = std::make_shared<ScriptedEngine>();
    engine_->createStatus = c.create;
    engine_->infoStatus = c.info;
    engine_->recompressStatus = c.recompress;
    EXPECT_EQ(code(run(dest())), c.expected) << c.what;
    EXPECT_FALSE(file_exists(root() + "/out")) << c.what;
  }
  // With the source gone the operation fails at reading, before the engine comes into play.
  std::filesystem::remove(source_);
  const auto unreadable = run(dest());
  EXPECT_EQ(code(unreadable), 1);
  EXPECT_FALSE(file_exists(root() + "/out"));
}

// Code 9 means the output folder could not be made and 10 that writing the photo failed. Both
// carry the errno of the failing call, so the cause is not lost.
TEST_F(OperationTest, ExportFailuresCarryThePosixError) {
  put_bytes(root() + "/out", {1});  // a file where the folder should be
  const auto result = run(dest());
  EXPECT_EQ(code(result), 9);
  const auto error = pq_result_value<pq::ErrorRecord>(*result, PQFileProcessingErrorDetails);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->domain, "posix");
  EXPECT_EQ(error->code, ENOTDIR);

  std::filesystem::remove(root() + "/out");
  {
    // The hook returns the errno a call shall fail with, or 0 to let it go through; here only the
    // flush to disk fails.
    pq::fs::ScopedFaultHook hook([](pq::fs::Call call) { return call == pq::fs::Call::Fsync ? EIO : 0; });
    const auto failed = run(dest());
    EXPECT_EQ(code(failed), 10);
    const auto writeError = pq_result_value<pq::ErrorRecord>(*failed, PQFileProcessingErrorDetails);
    ASSERT_TRUE(writeError);
    EXPECT_EQ(*writeError, (pq::ErrorRecord{"posix", EIO, "Input/output error"}));
  }
  // The folder made for the export stays, but the temporary file in it must be gone.
  EXPECT_TRUE(folder_names(root() + "/out").empty());
}

// Goes through the photos that must not be replaced in place. A replacement renames a new file
// over the old name, so a second hard link would keep the old bytes and the two names would drift
// apart. It would also get past the read-only bit, since a rename needs write permission on the
// folder and not on the file.
TEST_F(OperationTest, InPlaceRefusals) {
  // A second hard link: 12 even though the output is shorter.
  ASSERT_EQ(link(source_.c_str(), photo("b.jpg").c_str()), 0);
  auto result = run();
  EXPECT_EQ(code(result), 12);
  EXPECT_EQ(bytes_of(source_), kSource);
  // Code 12 is a refusal by rule and not a failed call, so there is no errno to report.
  EXPECT_FALSE(pq_result_value<pq::ErrorRecord>(*result, PQFileProcessingErrorDetails));
  std::filesystem::remove(photo("b.jpg"));

  // Read-only, even for root.
  chmod(source_.c_str(), 0444);
  EXPECT_EQ(code(run()), 8);
  EXPECT_EQ(bytes_of(source_), kSource);
  chmod(source_.c_str(), 0644);

  if (geteuid() == 0) {
    // Root writes whatever the owner's bits say, so any write bit will do.
    chmod(source_.c_str(), 0464);
    EXPECT_EQ(code(run()), 0);
    EXPECT_EQ(bytes_of(source_), engine_->output);
    // The successful run replaced the contents, and the mode was changed for it; the flag checks
    // below need both back.
    put_bytes(source_, kSource, 0644);
  }

  // Setting these flags needs privileges and a file system that supports them, so a flag that
  // cannot be set is reported and passed over.
  for (const int flag : {FS_IMMUTABLE_FL, FS_APPEND_FL}) {
    if (!set_inode_flags(source_, flag)) {
      std::cout << "inode flags cannot be set here; flag " << flag << " not checked\n";
      continue;
    }
    EXPECT_EQ(code(run()), 8) << flag;
    // The flag has to come off again, or the photo could not be deleted during cleanup.
    set_inode_flags(source_, 0);
    EXPECT_EQ(bytes_of(source_), kSource);
  }
  EXPECT_EQ(folder_names(photos()), std::set<std::string>{"a.jpg"});
}

TEST_F(OperationTest, APhotoOnAReadOnlyMountIsLocked) {
  // In a child with its own mount table: a small file system, made read-only.
  const std::string mountPoint = root() + "/mounted";
  std::filesystem::create_directories(mountPoint);
  // The mounts are made in a child process because a private mount table belongs to a process; it
  // vanishes when the child exits, and the test process never sees the mount.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Making the whole tree private comes before the new mount, as a shared tree would pass it on
    // to the rest of the system.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("none", mountPoint.c_str(), "tmpfs", 0, nullptr) != 0)
      _exit(200);
    put_bytes(mountPoint + "/a.jpg", kSource, 0644);
    // The photo has to be written first, since nothing can be created after this remount.
    if (mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) _exit(200);
    PQCompressionOperation operation(mountPoint + "/a.jpg", std::nullopt, 0, 0, false,
                                     std::make_shared<ScriptedEngine>());
    // The code travels back as the exit status, with 200 kept for a failed setup. _exit skips the
    // exit handlers and buffers inherited from the parent, which would otherwise run or be flushed
    // twice.
    _exit(code(operation.run()));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 200) GTEST_SKIP() << "no private read-only mount can be made here";
  EXPECT_EQ(WEXITSTATUS(status), 8);
}

// Equal bytes alone would not show that the file was left alone. The same inode rules out a
// replacement by a new file, and the unchanged modification time a rewrite.
TEST_F(OperationTest, NotSmallerLeavesTheOriginalUntouched) {
  engine_->output = std::vector<uint8_t>(5000, 0x11);
  const struct stat before = lstat_of(source_);
  EXPECT_EQ(code(run()), 5);
  const struct stat after = lstat_of(source_);
  EXPECT_EQ(bytes_of(source_), kSource);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// A dry run goes through the engine and reports the length it would have written, 10 bytes, with
// code 0. A caller therefore cannot tell from the code alone that nothing changed on disk.
TEST_F(OperationTest, DryRunWritesNothingInEitherMode) {
  pq::UserDefaults::standard()->setBool("dry_run", true);
  const auto inPlace = run();
  EXPECT_EQ(code(inPlace), 0);
  EXPECT_EQ(bytes_of(source_), kSource);
  EXPECT_EQ(pq_result_value<int64_t>(*inPlace, PQOutputLength), 10);
  const auto exported = run(dest());
  EXPECT_EQ(code(exported), 0);
  EXPECT_FALSE(file_exists(root() + "/out"));
  EXPECT_EQ(folder_names(photos()), std::set<std::string>{"a.jpg"});
}

// Opening a FIFO without a writer can block and reading /dev/zero never ends, so both must be
// refused by file type and not by a failed read. The result then has no data entry, and both
// lengths are 0.
TEST_F(OperationTest, OnlyRegularFilesAreRead) {
  ASSERT_EQ(mkfifo(photo("fifo.jpg").c_str(), 0644), 0);
  std::filesystem::create_directories(photo("folder.jpg"));
  for (const std::string& path : {photo("fifo.jpg"), photo("folder.jpg"), std::string("/dev/zero"), photo("none.jpg")}) {
    PQCompressionOperation operation(path, std::nullopt, 0, 0, false, engine_);
    const auto result = operation.run();
    EXPECT_EQ(code(result), 1) << path;
    EXPECT_FALSE(result->count(PQCompressedFileData)) << path;
    EXPECT_EQ(pq_result_value<int64_t>(*result, PQInputLength), 0) << path;
    EXPECT_EQ(pq_result_value<int64_t>(*result, PQOutputLength), 0) << path;
  }
  // These operations are started without run(), so its check for freed inputs is repeated here.
  EXPECT_EQ(engine_->liveInputs, 0);
  EXPECT_TRUE(engine_->recompressCalls.empty());
}

TEST_F(OperationTest, AFailedReadIsCode1) {
  pq::fs::ScopedFaultHook hook([](pq::fs::Call call) { return call == pq::fs::Call::Read ? EIO : 0; });
  EXPECT_EQ(code(run()), 1);
  EXPECT_EQ(bytes_of(source_), kSource);
}

// The photo is overwritten while the engine works on the bytes read earlier. Replacing it now
// would throw the newer edit away, so the operation gives up with 10 and removes its temporary
// file.
TEST_F(OperationTest, APhotoChangedDuringTheEngineRunIsNotReplaced) {
  const std::vector<uint8_t> edited(4000, 0xEE);
  engine_->duringRecompress = [&] { put_bytes(source_, edited); };
  EXPECT_EQ(code(run()), 10);
  EXPECT_EQ(bytes_of(source_), edited);
  EXPECT_EQ(folder_names(photos()), std::set<std::string>{"a.jpg"});
}

// The replacement has to land on the file the link points to. Renaming over the link's own path
// would turn the link into a regular file and leave the real photo uncompressed.
TEST_F(OperationTest, ASymbolicLinkInPlaceStaysALink) {
  const std::string link = root() + "/link.jpg";
  ASSERT_EQ(symlink(source_.c_str(), link.c_str()), 0);
  PQCompressionOperation operation(link, std::nullopt, 0, 0, false, engine_);
  EXPECT_EQ(code(operation.run()), 0);
  EXPECT_TRUE(S_ISLNK(lstat_of(link).st_mode));
  EXPECT_EQ(bytes_of(source_), engine_->output);
}

TEST_F(OperationTest, TheResultDictionary) {
  engine_->info = {12.34f, 0, 4300, 2870};
  pq_diagnostic_logging = true;
  const auto result = run();
  EXPECT_EQ(pq_result_value<std::string>(*result, PQFilePathKey), source_);
  EXPECT_EQ(code(result), 0);
  EXPECT_EQ(pq_result_value<int64_t>(*result, PQInputLength), 5000);
  EXPECT_EQ(pq_result_value<int64_t>(*result, PQOutputLength), 10);
  // Megapixels are stored as whole tenths: 12.34 becomes 123. The log line below keeps the full
  // value.
  EXPECT_EQ(pq_result_value<int64_t>(*result, PQInputMegapixels), 123);
  const auto time = pq_result_value<double>(*result, PQProcessingTime);
  ASSERT_TRUE(time);
  EXPECT_GE(*time, 0.0);
  EXPECT_FALSE(result->count(PQFileProcessingErrorDetails));
  EXPECT_FALSE(result->count(PQPresentationImageKey));
  const std::string log = read_file(logFile());
  EXPECT_NE(log.find("(A) compression result:Sucess, input: 5000, output: 10, MP: 12.340000, trs: 0, width: 4300, "
                     "height: 2870, path: " + source_ + ", dor = NO"),
            std::string::npos)
      << log;

  put_bytes(source_, kSource);
  engine_ = std::make_shared<ScriptedEngine>();
  engine_->infoStatus = -1;
  const auto noFacts = run();
  // Without facts from the engine the megapixels, width and height are reported as 0 and do not
  // show values the engine never confirmed.
  EXPECT_EQ(pq_result_value<int64_t>(*noFacts, PQInputMegapixels), 0);
  const std::string second = read_file(logFile());
  EXPECT_NE(second.find("compression result:Info Failed, input: 5000, output: 5000, MP: 0.000000, trs: 0, "
                                      "width: 0, height: 0"),
            std::string::npos)
      << second;
}

// A missing engine gives the same code as an input the engine refuses, and the photo stays as it
// was.
TEST_F(OperationTest, WithoutAnEngineNothingIsWritten) {
  PQCompressionOperation operation(source_, std::nullopt, 0, 0, false, nullptr);
  EXPECT_EQ(code(operation.run()), 2);
  EXPECT_EQ(bytes_of(source_), kSource);
}

TEST_F(OperationTest, ShouldWriteGivenResult) {
  const PQCompressionOperation inPlace(source_, std::nullopt, 0, 0, false, engine_);
  const PQCompressionOperation exporting(source_, dest(), 0, 0, false, engine_);
  // Runs one past both ends of the codes in use, so that an unknown code is shown to write nothing
  // in either mode.
  for (int32_t c = -1; c <= 14; ++c) {
    EXPECT_EQ(inPlace.shouldWriteGivenResult(c), c == 0) << c;
    EXPECT_EQ(exporting.shouldWriteGivenResult(c), c == 0 || c == 5 || c == 6 || c == 7 || c == 13) << c;
  }
}

// Each call of the file-system layer failing in turn, through the whole operation.
TEST_F(OperationTest, EachFailingCallInPlaceLeavesTheOriginalAndNoTemporaryFile) {
  // The probe run fails nothing and only records the calls, which gives the number of calls and
  // their order for the loop below.
  CallScript probe;
  {
    pq::fs::ScopedFaultHook hook(probe.hook());
    ASSERT_EQ(code(run()), 0);
  }
  const auto calls = probe.calls;
  // The rename is the turning point: before it the original is in place, after it the new photo
  // is.
  const size_t renameAt =
      static_cast<size_t>(std::find(calls.begin(), calls.end(), pq::fs::Call::RenameAt) - calls.begin());
  ASSERT_LT(renameAt, calls.size());
  // The first close in the list belongs to the photo just read. Its bytes are in memory by then,
  // so a failure there does no harm.
  const size_t readCloseAt =
      static_cast<size_t>(std::find(calls.begin(), calls.end(), pq::fs::Call::Close) - calls.begin());
  for (size_t i = 0; i < calls.size(); ++i) {
    put_bytes(source_, kSource, 0644);
    engine_ = std::make_shared<ScriptedEngine>();
    CallScript script;
    script.failAt = static_cast<int>(i);
    int32_t got;
    {
      pq::fs::ScopedFaultHook hook(script.hook());
      got = code(run());
    }
    const char* name = pq::fs::call_name(calls[i]);
    EXPECT_FALSE(has_temporary_files(photos())) << i << " " << name;
    EXPECT_EQ(lstat_of(source_).st_mode & 07777, 0644u);
    // The photo has already been replaced here, so a later failure must still report 0; an error
    // code would wrongly tell the caller that the original is intact.
    if (i > renameAt) {
      EXPECT_EQ(got, 0) << name;
      EXPECT_EQ(bytes_of(source_), engine_->output);
    } else if (i == readCloseAt) {
      EXPECT_EQ(got, 0) << "closing the photo after reading it loses nothing";
    } else {
      // Which code appears depends on the stage that was hit: 1 for reading, 8 for a photo held to
      // be locked, 10 for writing.
      EXPECT_TRUE(got == 1 || got == 8 || got == 10) << i << " " << name << " " << got;
      if (got != 0) {
        EXPECT_EQ(bytes_of(source_), kSource) << i << " " << name;
      }
    }
  }
}

// Whatever a call fails with, the code reported matches what is on disk.
TEST_F(OperationTest, TheReportedCodeAlwaysMatchesTheDisk) {
  CallScript probe;
  {
    pq::fs::ScopedFaultHook hook(probe.hook());
    ASSERT_EQ(code(run()), 0);
  }
  // The same call may be handled differently depending on the errno, so no fixed code is expected,
  // only agreement between the code and the disk.
  for (const int error : {EINTR, EPERM, ENOSPC, EROFS, ENOENT}) {
    for (size_t i = 0; i < probe.calls.size(); ++i) {
      put_bytes(source_, kSource, 0644);
      engine_ = std::make_shared<ScriptedEngine>();
      CallScript script;
      script.failAt = static_cast<int>(i);
      script.error = error;
      int32_t got;
      {
        pq::fs::ScopedFaultHook hook(script.hook());
        got = code(run());
      }
      const char* name = pq::fs::call_name(probe.calls[i]);
      // Code 0 must go with the engine's output and any other code with the untouched source; a
      // mix of the two fails here.
      EXPECT_EQ(bytes_of(source_), got == 0 ? engine_->output : kSource) << name << " errno " << error << " code " << got;
      EXPECT_FALSE(has_temporary_files(photos())) << name << " errno " << error;
      EXPECT_EQ(lstat_of(source_).st_mode & 07777, 0644u);
    }
  }
}

TEST_F(OperationTest, EachFailingCallWhileExportingLeavesNoPartialPhoto) {
  CallScript probe;
  {
    pq::fs::ScopedFaultHook hook(probe.hook());
    ASSERT_EQ(code(run(dest())), 0);
  }
  const auto calls = probe.calls;
  // An export publishes the finished file with a rename that refuses to replace an existing one,
  // so the photo appears under its name in one step.
  const size_t publishAt =
      static_cast<size_t>(std::find(calls.begin(), calls.end(), pq::fs::Call::RenameAtNoReplace) - calls.begin());
  for (size_t i = 0; i < calls.size(); ++i) {
    std::filesystem::remove_all(root() + "/out");
    engine_ = std::make_shared<ScriptedEngine>();
    CallScript script;
    script.failAt = static_cast<int>(i);
    int32_t got;
    {
      pq::fs::ScopedFaultHook hook(script.hook());
      got = code(run(dest()));
    }
    const char* name = pq::fs::call_name(calls[i]);
    EXPECT_EQ(bytes_of(source_), kSource);
    EXPECT_FALSE(has_temporary_files(root() + "/out")) << name;
    // Whatever fails, there are two permitted ends: a complete photo with code 0, or no photo and
    // a failure no later than the publishing rename.
    if (file_exists(dest())) {
      EXPECT_EQ(bytes_of(dest()), engine_->output) << name;
      EXPECT_EQ(got, 0) << name;
    } else {
      EXPECT_TRUE(i <= publishAt) << name;
      EXPECT_TRUE(got == 1 || got == 9 || got == 10) << i << " " << name << " " << got;
    }
  }
}

}  // namespace
