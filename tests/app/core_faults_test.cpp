// The job core's sound behaviour where a plain reading would lose or misplace photos.
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core_test_support.h"
#include "pqcore/PQCompressionOperationResult.h"
#include "pqplatform/user_defaults.h"

namespace {

namespace fs = std::filesystem;

// The abort comes from inside the status callback, while the core is still counting. The job must
// then run through to Closed with the result Aborted, without having started the engine on any of
// the four photos.
TEST_F(CoreTest, AbortWhileCountingClosesTheJobAsAborted) {
  for (int i = 0; i < 4; ++i) photoAt(photos() + "/many/p" + std::to_string(i) + ".jpg");
  client_.onStatus = [&](int32_t status) {
    if (status == PQJobStatusCounting) core_->abortOperation();
  };
  const auto job = overwriteJob({photos() + "/many"});
  ASSERT_TRUE(run(job));
  EXPECT_EQ(job->operationResult(), PQJobResultAborted);
  EXPECT_EQ(job->status(), PQJobStatusClosed);
  EXPECT_TRUE(engine_->recompressCalls.empty());
  EXPECT_EQ(bytes_of(photos() + "/many/p0.jpg"), std::vector<uint8_t>(100, 0x11));
}

// The first photo is still being compressed when the second is named: only the
// reservation keeps the second from taking the same name.
TEST_F(CoreTest, SameNamesFromDifferentPlacesNeverCollide) {
  const std::string out = root() + "/out";
  fs::create_directories(out);
  photoAt(photos() + "/a/x.jpg");
  photoAt(photos() + "/b/x.jpg");
  photoAt(photos() + "/c/Trip/t.jpg");
  photoAt(photos() + "/d/Trip/t.jpg");
  // The delay keeps the first photo unfinished long enough for the second one to be named.
  engine_->duringRecompress = [] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); };
  ASSERT_TRUE(run(exportJob({photos() + "/a/x.jpg", photos() + "/b/x.jpg", photos() + "/c/Trip",
                             photos() + "/d/Trip"},
                            out)));
  EXPECT_TRUE(file_exists(out + "/x.jpg"));
  EXPECT_TRUE(file_exists(out + "/x-1.jpg"));
  EXPECT_TRUE(file_exists(out + "/Trip/t.jpg"));
  // For a dropped folder the number goes on the folder and not on the photos in it, so the second
  // Trip stays together and its file keeps its name.
  EXPECT_TRUE(file_exists(out + "/Trip-1/t.jpg"));
  for (const auto& result : client_.results())
    EXPECT_EQ(pq_result_value<int32_t>(*result, PQFileProcessingResultCode), 0);
}

TEST_F(CoreTest, ExportWithoutOutputFolderIsRefused) {
  const std::string path = photoAt(photos() + "/a.jpg");
  auto job = overwriteJob({path});
  // The job was built for overwriting and has no output folder; switching the mode afterwards
  // makes an export that cannot say where to write. It must be refused whole, as falling back to
  // the source path would overwrite the photo.
  job->setOperationMode(PQOperationModeExport);
  EXPECT_FALSE(run(job));
  EXPECT_FALSE(core_->isBusy());
  EXPECT_TRUE(engine_->recompressCalls.empty());
  EXPECT_EQ(bytes_of(path), std::vector<uint8_t>(100, 0x11));
  EXPECT_NE(logText().find("(E) -[PQCore pushJob:] refused an export job without an output folder"),
            std::string::npos);
}

// In the first row P/out is the output folder, so old.jpg is not counted and two photos remain. In
// the second row P is both source and output: each drop counts the same two photos, four in all,
// and the copies go to P/P and then P/P-1. If the walk entered those, it would count its own
// copies as new photos.
TEST_F(CoreTest, WalkNeverEntersTheOutputFolderOrFoldersItMade) {
  const struct {
    const char* output;  // below photos()/P
    int drops;
    uint64_t items;
    const char* written;
  } cases[] = {
      {"/out", 1, 2, "/P/sub/b.jpg"},
      {"", 2, 4, "/P-1/sub/b.jpg"},  // into the dropped folder itself, dropped twice
  };
  for (const auto& c : cases) {
    fs::remove_all(photos());
    photoAt(photos() + "/P/a.jpg");
    photoAt(photos() + "/P/sub/b.jpg");
    photoAt(photos() + "/P/out/old.jpg");
    const std::string out = photos() + "/P" + c.output;
    // In the second row P/out would be an ordinary subfolder, and old.jpg in it would raise the
    // count.
    if (c.output[0] == '\0') fs::remove_all(photos() + "/P/out");
    std::vector<std::string> urls(c.drops, photos() + "/P");
    ASSERT_TRUE(run(exportJob(urls, out)));
    const auto job = core_->lastJob();
    EXPECT_EQ(job->counters()->itemsInputCount(), c.items) << c.output;
    EXPECT_EQ(job->counters()->itemsOutputCount(), c.items) << c.output;
    // The listing is built only if the check fails, and shows where the photos went instead.
    EXPECT_TRUE(file_exists(out + c.written)) << c.written << "\n" << [&] {
      std::string listing;
      for (const auto& e : fs::recursive_directory_iterator(photos())) listing += e.path().string() + "\n";
      return listing;
    }();
    EXPECT_FALSE(file_exists(out + "/P/out")) << "the output folder was walked";
    EXPECT_FALSE(file_exists(out + "/P/P")) << "a folder this job made was walked";
    EXPECT_FALSE(file_exists(out + "/P-1/P")) << "a folder this job made was walked";
  }
}

// The dry run reports code 0 just like a real one, so the totals cannot be kept by looking at the
// code alone. The second, real run of the same photo then adds its 100 bytes in and 10 bytes out.
TEST_F(CoreTest, DryRunAddsNothingToTheLifetimeTotals) {
  const std::string path = photoAt(photos() + "/a.jpg");
  pq::UserDefaults::standard()->setBool("dry_run", true);
  ASSERT_TRUE(run(overwriteJob({path})));
  EXPECT_EQ(pq_result_value<int32_t>(*client_.results().at(0), PQFileProcessingResultCode), 0);
  EXPECT_EQ(keeper_->totals(), (PQIOCount{0, 0}));
  EXPECT_EQ(bytes_of(path), std::vector<uint8_t>(100, 0x11));
  pq::UserDefaults::standard()->setBool("dry_run", false);
  ASSERT_TRUE(run(overwriteJob({path})));
  EXPECT_EQ(keeper_->totals(), (PQIOCount{100, 10}));
}

// A relative path or a value that is not a string gives no location, and a bookmark is not used
// even when it is the only value present.
TEST_F(CoreTest, OutputFolderMigrationTakesOnlyAnAbsolutePath) {
  const struct {
    nlohmann::json path;      // null: absent
    nlohmann::json bookmark;  // null: absent
    std::optional<std::string> location;
  } cases[] = {
      {"/data/out", "/elsewhere", "/data/out"},
      {nullptr, "/elsewhere", std::nullopt},
      {nullptr, nlohmann::json::array({98, 111, 111, 107}), std::nullopt},
      {"relative/out", nullptr, std::nullopt},
      {42, nullptr, std::nullopt},
  };
  auto defaults = pq::UserDefaults::standard();
  for (const auto& c : cases) {
    // Cleared for each case, so that a location taken over earlier cannot pass for the result of
    // this one.
    defaults->removeObject(PQCore::kOutputFolderKey);
    if (!c.path.is_null()) defaults->setObject("default-output-folder-path", c.path);
    if (!c.bookmark.is_null()) defaults->setObject("default-output-folder-bookmark", c.bookmark);
    PQCore::migrateOlderDefaults();
    EXPECT_EQ(defaults->stringForKey(PQCore::kOutputFolderKey), c.location) << c.path << " " << c.bookmark;
    // The old keys go away even if nothing could be taken from them, so the migration has nothing
    // left to work on at the next start.
    EXPECT_FALSE(defaults->objectForKey("default-output-folder-path"));
    EXPECT_FALSE(defaults->objectForKey("default-output-folder-bookmark"));
  }
}

// Between closing the job and clearing it the core still counts as busy, so a drop
// then is appended, and it runs next as a job of the same kind.
TEST_F(CoreTest, DropAsTheJobEndsIsAppendedAndRunsNext) {
  const std::string out = root() + "/out";
  fs::create_directories(out);
  const std::string first = photoAt(photos() + "/first.jpg");
  const std::string late = photoAt(photos() + "/late/late.jpg");
  bool busyAtEnd = false;
  core_->setJobClosedHook([&] {
    // The hook takes itself out first; otherwise the follow-up job would call it on closing and
    // append the folder again.
    core_->setJobClosedHook(nullptr);
    busyAtEnd = core_->isBusy();
    // Shows what a caller does with a drop: append while busy, otherwise start a new job. If the
    // core already counted as idle here, the late photo would go into an overwrite job and be
    // compressed in place, which the last check would catch.
    if (busyAtEnd)
      core_->appendURLsToCurrentJob({photos() + "/late"});
    else
      core_->pushJob(overwriteJob({photos() + "/late"}));
  });
  const auto job = exportJob({first}, out, {PQOutputSpec(0, 1200)});
  job->setSourceType(PQURLSourceTypeChoose);
  ASSERT_TRUE(run(job));
  // The first job is over, but the appended folder runs as a second one that has to finish before
  // the checks.
  core_->waitUntilIdle();
  EXPECT_TRUE(busyAtEnd);
  // The late folder must not be added to the counts of a job that has already closed.
  EXPECT_EQ(job->counters()->itemsInputCount(), 1u);
  const auto next = core_->lastJob();
  ASSERT_TRUE(next);
  ASSERT_NE(next, job);
  EXPECT_EQ(next->urls(), std::vector<std::string>{photos() + "/late"});
  EXPECT_EQ(next->operationMode(), PQOperationModeExport);
  EXPECT_EQ(next->outputPath(), out);
  EXPECT_EQ(next->sourceType(), PQURLSourceTypeChoose);
  EXPECT_EQ(next->operationResult(), PQJobResultCompleted);
  EXPECT_TRUE(file_exists(out + "/late/late.jpg"));
  EXPECT_EQ(bytes_of(late), std::vector<uint8_t>(100, 0x11)) << "never overwritten in place";
}

TEST_F(CoreTest, AppendWithoutJobIsRefusedAndDuringTheLoopJoinsIt) {
  // With no job running there is nothing to join, so the call leaves a log line and starts
  // nothing.
  core_->appendURLsToCurrentJob({photos() + "/x.jpg"});
  EXPECT_NE(logText().find("-[PQCore appendURLsToCurrentJob:] called while no job"), std::string::npos);

  photoAt(photos() + "/F/a.jpg");
  photoAt(photos() + "/F/c.jpg");
  const std::string b = photoAt(photos() + "/b.jpg");
  std::atomic<bool> release{false};
  // Holds the engine inside the first photo until release is set, which keeps the job open while
  // the test appends to it.
  engine_->duringRecompress = [&] {
    while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  const auto job = overwriteJob({photos() + "/F"});
  ASSERT_TRUE(core_->pushJob(job));
  // The scan loop is still running: it waits to schedule the second photo of the folder.
  while (engine_->recompressCalls.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  core_->appendURLsToCurrentJob({b});
  // Set after the append; the other way round the job could finish first and the photo would miss
  // it.
  release = true;
  core_->waitUntilIdle();
  EXPECT_EQ(core_->lastJob(), job);
  // Two photos from the folder and the appended one make three, all in the same job, while its
  // list holds two dropped paths.
  EXPECT_EQ(job->counters()->itemsOutputCount(), 3u);
  EXPECT_EQ(job->urls().size(), 2u);
}

}  // namespace
