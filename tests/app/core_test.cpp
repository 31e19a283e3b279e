/*
 * Runs whole jobs through a core over a scripted engine and checks what ends up on disk, in the
 * job's counters, in the client's results and in the analytics events. Most tests follow one path:
 * write source files, build a job with exportJob or overwriteJob, let run push it and wait, then
 * look at the outcome. The wait matters because compression happens on another thread. Tests about
 * stored settings write the user defaults first, and a core sees a changed memory limit only after
 * remakeCore.
 */
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core_test_support.h"
#include "pq_test_jpeg.h"
#include "pqcore/PQCompressionOperationResult.h"
#include "pqcore/PQPresentationImage.h"
#include "pqplatform/user_defaults.h"

namespace {

namespace fs = std::filesystem;

// The fallback of -1 keeps a result that carries no code from passing for 0, the code a finished
// photo is expected to have.
int32_t code_of(const std::shared_ptr<const PQResultDictionary>& result) {
  return pq_result_value<int32_t>(*result, PQFileProcessingResultCode).value_or(-1);
}

TEST_F(CoreTest, MemoryClaimFollowsPixelsResizeAndTheLimit) {
  const std::string big = photo("big.jpg");
  // 6000 by 4000 is 24 million pixels, so the expected claims of 144 and 432 are 6 and 18 for each
  // million. Modes 1 and 6 cost three times as much as mode 0.
  put_bytes(big, sample_jpeg(6000, 4000));
  const std::string text = photo("text.jpg");
  // Two bytes that are no JPEG: the claim is 0, as it is for a folder and for a path that does not
  // exist.
  put_bytes(text, {'h', 'i'});
  const struct {
    int64_t limit;  // 0: none stored
    std::string path;
    int32_t mode;
    int64_t claim;
  } cases[] = {
      {0, big, 0, 144},   {0, big, 1, 432},  {0, big, 6, 432},  {100, big, 0, 100},
      {100, big, 1, 100}, {0, text, 0, 0},   {0, photos(), 1, 0}, {0, photo("none.jpg"), 0, 0},
      {-5, big, 0, 144},  // below 1 means the whole default budget
  };
  for (const auto& c : cases) {
    // The key is removed when the row stores no limit, otherwise the 100 of an earlier row would
    // still apply to the text file and the rows after it.
    if (c.limit != 0)
      pq::UserDefaults::standard()->setInteger(PQCore::kMemoryClaimLimitKey, c.limit);
    else
      pq::UserDefaults::standard()->removeObject(PQCore::kMemoryClaimLimitKey);
    // The limit has to be stored before the core is made, because a core that already exists would
    // keep the old budget.
    remakeCore();
    EXPECT_EQ(core_->calculateMemoryClaimForPath(c.path, c.mode), c.claim) << c.path << " mode " << c.mode;
    // Working out a claim takes nothing from the budget, so all of it is still available: 100 with
    // that limit stored, 2000 for both an absent limit and -5.
    EXPECT_EQ(core_->availableMemoryToClaim(), c.limit >= 1 ? c.limit : 2000);
  }
}

TEST_F(CoreTest, ExportMirrorsFoldersUnderFreeNames) {
  const std::string out = root() + "/out";
  // Trip and Trip-1 are taken before the job starts, so the first dropped Trip has to become
  // Trip-2.
  fs::create_directories(out + "/Trip");
  fs::create_directories(out + "/Trip-1");
  photoAt(photos() + "/Trip/a.jpg");
  photoAt(photos() + "/Trip/deeper/b.jpg");
  // Both folder names contain a dot, but only the package loses what follows it; .2019 is part of
  // an ordinary folder name and must survive.
  photoAt(photos() + "/Album.photoslibrary/p.jpg");
  photoAt(photos() + "/Album.2019/q.jpg");
  put_bytes(out + "/single.jpg", {1});
  put_bytes(out + "/single-1.jpg", {1});
  photoAt(photos() + "/single.jpg");
  fs::create_directories(photos() + "/Empty");

  ASSERT_TRUE(run(exportJob({photos() + "/Trip", photos() + "/Album.photoslibrary", photos() + "/Album.2019",
                             photos() + "/single.jpg", photos() + "/Empty", photos() + "/Trip"},
                            out)));
  EXPECT_TRUE(file_exists(out + "/Trip-2/a.jpg"));
  EXPECT_TRUE(file_exists(out + "/Trip-2/deeper/b.jpg"));
  EXPECT_TRUE(file_exists(out + "/Trip-3/a.jpg")) << "the same folder dropped again gets the next name";
  EXPECT_TRUE(file_exists(out + "/Album/p.jpg")) << "a package is mirrored without its extension";
  EXPECT_TRUE(file_exists(out + "/Album.2019/q.jpg"));
  EXPECT_TRUE(file_exists(out + "/single-2.jpg"));
  EXPECT_FALSE(file_exists(out + "/Empty")) << "a folder without photos leaves no trace";
  // An export only reads its sources, so the photo still holds the 100 bytes that photoAt wrote.
  EXPECT_EQ(bytes_of(photos() + "/Trip/a.jpg"), std::vector<uint8_t>(100, 0x11));
  const auto job = core_->lastJob();
  ASSERT_TRUE(job);
  // Trip holds two photos and is dropped twice, which makes 4; the package, Album.2019 and
  // single.jpg add one each, and Empty adds none, so the total is 7.
  EXPECT_EQ(job->counters()->itemsInputCount(), 7u);
  EXPECT_EQ(job->counters()->itemsOutputCount(), 7u);
  EXPECT_EQ(job->operationResult(), PQJobResultCompleted);
}

TEST_F(CoreTest, TwoSpecsWriteIntoTheirOwnFolders) {
  const std::string out = root() + "/out";
  fs::create_directories(out);
  photoAt(photos() + "/a.jpg");
  // With two specs each gets its own subfolder named after its size, while the single spec of the
  // test above writes straight into the output folder. One photo under two specs counts as two
  // items.
  ASSERT_TRUE(run(exportJob({photos() + "/a.jpg"}, out, {PQOutputSpec(), PQOutputSpec(4, 500)})));
  EXPECT_TRUE(file_exists(out + "/size_original/a.jpg"));
  EXPECT_TRUE(file_exists(out + "/size_max_width_500/a.jpg"));
  EXPECT_EQ(core_->lastJob()->counters()->itemsInputCount(), 2u);
}

TEST_F(CoreTest, OverwriteIgnoresTheJobsSpecs) {
  const std::string path = photoAt(photos() + "/a.jpg");
  auto job = overwriteJob({path});
  // Replaces the single default spec that overwriteJob sets. An overwrite has one file to write
  // to, so the photo must be compressed once, not once for each spec.
  job->setOutputSpecs({PQOutputSpec(1, 1200), PQOutputSpec(4, 500)});
  // 4000 is above both limits, 1200 and 500, so a core that followed the specs would have reason
  // to resize.
  engine_->info = tagpqIMGINFO{4.0f, 0, 4000, 1000};
  ASSERT_TRUE(run(job));
  ASSERT_EQ(engine_->recompressCalls.size(), 1u);
  EXPECT_FALSE(engine_->recompressCalls[0].toSize) << "never resized in place";
  EXPECT_EQ(job->counters()->itemsInputCount(), 1u);
  EXPECT_EQ(bytes_of(path), engine_->output);
  EXPECT_EQ(keeper_->totals(), (PQIOCount{100, 10}));
}

TEST_F(CoreTest, OutOfMemoryIsRetriedOnceWithTheWholeBudget) {
  const std::string path = photoAt(photos() + "/a.jpg");
  int64_t availableDuringRetry = -1;
  // The status stays set for every call, so the retry fails as well and the error has to be
  // reported in the end.
  engine_->recompressStatus = -6;
  engine_->duringRecompress = [&] {
    // The running call is already in recompressCalls, so a size of 2 picks out the retry. The
    // starting value of -1 shows whether this line was reached at all.
    if (engine_->recompressCalls.size() == 2) availableDuringRetry = core_->availableMemoryToClaim();
  };
  ASSERT_TRUE(run(overwriteJob({path})));
  EXPECT_EQ(engine_->recompressCalls.size(), 2u);
  EXPECT_EQ(availableDuringRetry, 0) << "a retry claims the whole budget";
  // The claim is given back even though the photo failed; otherwise later photos would find no
  // budget left.
  EXPECT_EQ(core_->availableMemoryToClaim(), core_->memQuota());
  const auto results = client_.results();
  ASSERT_EQ(results.size(), 1u) << "the first failure is not reported";
  EXPECT_EQ(code_of(results[0]), PQCompressionOperationResultOutOfMemory);
  EXPECT_EQ(PQCompressionOperationResultString(code_of(results[0])), "Out of Memory");
  // The same failure must reach three places: the client's result, the job's skip records and the
  // log.
  const auto records = core_->lastJob()->counters()->skipRecords();
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 1u);
  EXPECT_EQ((*records)[0]->operationResult(), PQCompressionOperationResultOutOfMemory);
  EXPECT_NE(logText().find("error Out of Memory"), std::string::npos);
}

// The allocator keeps freed pages per thread: photos spread over several threads would
// each leave a photo's worth of memory behind, so a long batch must stay on one thread.
TEST_F(CoreTest, EveryCompressionOfEveryJobRunsOnOneThread) {
  // If compressions did run on several threads, they would insert into the set at the same time;
  // the lock lets the test fail with a count rather than corrupt the set.
  std::mutex mutex;
  std::set<std::thread::id> threads;
  engine_->duringRecompress = [&] {
    std::lock_guard lock(mutex);
    threads.insert(std::this_thread::get_id());
  };
  for (int i = 0; i < 8; ++i) photoAt(photos() + "/first/" + std::to_string(i) + ".jpg");
  for (int i = 0; i < 4; ++i) photoAt(photos() + "/second/" + std::to_string(i) + ".jpg");
  ASSERT_TRUE(run(overwriteJob({photos() + "/first"})));
  // A second job shows that the thread outlives a job: 8 and 4 photos make 12 calls, all from one
  // thread id.
  ASSERT_TRUE(run(overwriteJob({photos() + "/second"})));
  EXPECT_EQ(engine_->recompressCalls.size(), 12u);
  EXPECT_EQ(threads.size(), 1u) << "compressions ran on " << threads.size() << " threads";
  // The one thread must also not be the caller's, so pushing a job does not compress on the thread
  // that pushed it.
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST_F(CoreTest, UnreadableFileIsReportedWithoutThumbnail) {
  // The path is never created, so loading fails before there is any picture or compressed data to
  // report.
  const std::string gone = photos() + "/gone.jpg";
  ASSERT_TRUE(run(overwriteJob({gone})));
  const auto job = core_->lastJob();
  EXPECT_EQ(job->counters()->itemsInputCount(), 1u);
  EXPECT_EQ(job->counters()->itemsOutputCount(), 1u) << "progress reaches its total";
  const auto results = client_.results();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(code_of(results[0]), PQCompressionOperationResultLoadFailed);
  EXPECT_EQ(results[0]->count(PQPresentationImageKey), 0u);
  EXPECT_EQ(results[0]->count(PQCompressedFileData), 0u);
  const auto records = job->counters()->skipRecords();
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 1u);
  EXPECT_EQ((*records)[0]->path(), gone);
}

TEST_F(CoreTest, FinishedPhotoGetsAThumbnailOfTheLimitedSize) {
  const std::string path = photo("a.jpg");
  engine_->output = sample_jpeg(1200, 800);
  // The original is longer, so the engine's output is kept.
  auto original = engine_->output;
  original.resize(original.size() + 1000, 0);
  put_bytes(path, original);
  ASSERT_TRUE(run(overwriteJob({path})));
  const auto results = client_.results();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(code_of(results[0]), 0);
  const auto image = pq_result_value<PQPresentationImage>(*results[0], PQPresentationImageKey);
  ASSERT_TRUE(image && *image);
  const auto bitmap = pq_bitmap_of(*image);
  // The height follows from the ratio: 800 * 1124 / 1200 is 749.3, which becomes 749.
  EXPECT_EQ(bitmap->pixelWidth, 1124);
  EXPECT_EQ(bitmap->pixelHeight, 749);
  EXPECT_EQ(core_->lastJob()->presentationImages().size(), 1u);
}

TEST_F(CoreTest, SessionEventCarriesTheJobsCounts) {
  // No core runs here. The job is filled in by hand and handed to the static function that builds
  // the event.
  PQJob job;
  job.setOperationMode(PQOperationModeExport);
  job.setOutputPath("/out");
  job.setOutputSpecs({PQOutputSpec(4, 800)});
  job.setSourceType(PQURLSourceTypeOpen);
  // Ten items are announced and ten completed below, eight optimized and two skipped. The event
  // value carries the total, metrics 1 and 10 the two parts.
  job.increasePendingCount(10);
  for (int i = 0; i < 8; ++i) job.didCompleteImageWithPath("/p" + std::to_string(i), 0, {1000, 600}, 0.5);
  job.didCompleteImageWithPath("/s1", PQCompressionOperationResultAlreadyProcessed, {0, 0}, 0.25);
  job.didCompleteImageWithPath("/s2", PQCompressionOperationResultAlreadyProcessed, {0, 0}, 0.25);
  const auto event = PQCore::photoSessionEventWithJob(job);
  EXPECT_EQ(event->category(), "PhotoOptimization");
  EXPECT_EQ(event->action(), "OptimizedPhotos");
  EXPECT_EQ(event->label(), "ToFolder");
  EXPECT_EQ(event->eventValue(), "10");
  ASSERT_TRUE(event->metrics());
  const auto& m = *event->metrics();
  EXPECT_EQ(m.at("1"), "8");
  EXPECT_EQ(m.at("10"), "2");
  EXPECT_EQ(m.at("2"), std::to_string(job.counters()->bytesDifference()));
  EXPECT_EQ(m.at("6"), "0");
  EXPECT_EQ(m.at("3"), "0");
  char time[32];
  // The metric is compared as text, so the expected time needs the same six decimals that %f
  // prints.
  std::snprintf(time, sizeof time, "%f", job.counters()->totalProcessingTime());
  EXPECT_EQ(m.at("8"), time);
  ASSERT_TRUE(event->dimensions());
  EXPECT_EQ(event->dimensions()->at("5"), "limit-width");
  EXPECT_EQ(event->dimensions()->at("6"), "Open");
}

TEST_F(CoreTest, EndOfJobPostsOneEventAndCountsTheSession) {
  const std::string path = photoAt(photos() + "/a.jpg");
  // Read before the job, since the test relies only on the count growing by one and not on where
  // it starts.
  const uint64_t sessions = keeper_->sessionCount();
  ASSERT_TRUE(run(overwriteJob({path})));
  ASSERT_EQ(analytics_->events().size(), 1u);
  EXPECT_EQ(analytics_->events()[0]->label(), "InPlace");
  EXPECT_EQ(keeper_->sessionCount(), sessions + 1);
  EXPECT_FALSE(core_->isBusy());
  EXPECT_EQ(core_->currentJob(), nullptr);

  PQAnalytics::setAnalyticsEnabled(false);
  // The job itself still runs to its end with analytics off; only its event is missing.
  ASSERT_TRUE(run(overwriteJob({path})));
  EXPECT_EQ(analytics_->events().size(), 1u) << "dropped while the user does not allow analytics";
}

TEST_F(CoreTest, SecondPushWhileBusyIsRefused) {
  const std::string path = photoAt(photos() + "/a.jpg");
  std::atomic<bool> release{false};
  // Holds the first job inside the engine until release is set, so the core is certain to be busy
  // at the second push.
  engine_->duringRecompress = [&] {
    while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  ASSERT_TRUE(core_->pushJob(overwriteJob({path})));
  EXPECT_TRUE(core_->isBusy());
  EXPECT_FALSE(core_->pushJob(overwriteJob({path})));
  // Must come before waitUntilIdle, or the job would wait for the flag and the test for the job,
  // forever.
  release = true;
  core_->waitUntilIdle();
  EXPECT_NE(logText().find("-[PQCore pushJob:] tried to push jub while busy"), std::string::npos);
}

TEST_F(CoreTest, SettingsKeepOneSpecAndTheModeText) {
  // Of three specs only the first is kept, and storing an empty list still reads back as one spec,
  // so callers can count on having one.
  PQCore::setDefaultOutputSpecs({PQOutputSpec(1, 1200), PQOutputSpec(4, 300), PQOutputSpec(5, 400)});
  const auto specs = PQCore::defaultOutputSpecs();
  ASSERT_EQ(specs.size(), 1u);
  EXPECT_EQ(specs[0].resizeMode(), 1);
  PQCore::setDefaultOutputSpecs({});
  EXPECT_EQ(PQCore::defaultOutputSpecs().size(), 1u);
  PQCore::setDefaultOperationMode(PQOperationModeExport);
  EXPECT_EQ(pq::UserDefaults::standard()->stringForKey(PQCore::kOperationModeKey), "default-folder");
  EXPECT_EQ(PQCore::defaultOperationMode(), PQOperationModeExport);
}

TEST_F(CoreTest, OlderResizeKeysBecomeOneSpec) {
  auto defaults = pq::UserDefaults::standard();
  defaults->setString("default-resize-mode", "limit-long-edge");
  // 20000 lies above the largest limit a spec takes from here, so it comes back as 10800; the mode
  // text becomes mode 6.
  defaults->setInteger("default-resize-limit", 20000);
  defaults->removeObject(PQCore::kOutputSpecsKey);  // only an absent list is made from them
  PQCore::migrateOlderDefaults();
  const auto specs = PQCore::defaultOutputSpecs();
  ASSERT_EQ(specs.size(), 1u);
  EXPECT_EQ(specs[0].resizeMode(), 6);
  EXPECT_EQ(specs[0].resizeLimit(), 10800);
  EXPECT_TRUE(defaults->objectForKey("default-resize-mode")) << "the older keys stay";
}

}  // namespace
