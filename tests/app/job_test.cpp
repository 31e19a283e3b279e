/*
 * Checks the bookkeeping of PQJob: its list of recent images, the counters behind its progress and
 * skip report, and the result it closes with. Most tests announce files with increasePendingCount,
 * report them with didCompleteImageWithPath and read the totals from counters(). The last test
 * does the same from eight threads and checks exact sums.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pqcore/PQJob.h"
#include "test_support.h"

namespace {

class JobTest : public TempHomeTest {};

// A shared int serves as the image, since the job only has to keep and order it. image_number
// casts the pointer back, so it may be used only on images made here.
PQPresentationImage image(int n) { return std::make_shared<const int>(n); }
int image_number(const PQPresentationImage& image) { return *static_cast<const int*>(image.get()); }

// Five pushes leave 5, 4, 3: new images go to the front and the oldest drops off the end. The size
// is checked after each push, so the list may not exceed three even for a moment between pushes.
TEST_F(JobTest, PresentationListKeepsTheThreeNewestNewestFirst) {
  PQJob job;
  EXPECT_TRUE(job.presentationImages().empty());
  for (int n = 1; n <= 5; ++n) {
    job.pushPresentationImage(image(n));
    EXPECT_LE(job.presentationImages().size(), 3u);
  }
  std::vector<int> numbers;
  for (const auto& kept : job.presentationImages()) numbers.push_back(image_number(kept));
  EXPECT_EQ(numbers, (std::vector<int>{5, 4, 3}));
}

// Three files with two specs make 3 x 2 = 6 items when exporting but 3 when overwriting. Exporting
// without specs makes 3 x 0 = 0.
TEST_F(JobTest, PendingCountIsPerSpecWhenExportingAndPerFileWhenOverwriting) {
  const std::vector<PQOutputSpec> twoSpecs = {PQOutputSpec(PQResizeModeSmall, 0), PQOutputSpec(PQResizeModeLarge, 0)};
  PQJob exporting;
  exporting.setOperationMode(PQOperationModeExport);
  exporting.setOutputSpecs(twoSpecs);
  exporting.increasePendingCount(3);
  EXPECT_EQ(exporting.counters()->itemsInputCount(), 6u);

  // The core schedules each file once in place, whatever the specs.
  PQJob overwriting;
  overwriting.setOperationMode(PQOperationModeOverwrite);
  overwriting.setOutputSpecs(twoSpecs);
  overwriting.increasePendingCount(3);
  EXPECT_EQ(overwriting.counters()->itemsInputCount(), 3u);

  PQJob noSpecs;
  noSpecs.setOperationMode(PQOperationModeExport);
  noSpecs.increasePendingCount(3);
  EXPECT_EQ(noSpecs.counters()->itemsInputCount(), 0u);
}

TEST_F(JobTest, SkipTallyAndWhatCompletionsAddUp) {
  PQJob job;
  // No mode or specs are set here, and the 10 files count as 10 items.
  job.increasePendingCount(10);
  // Taken once and read again after the completions below: the counters object is live, not a
  // snapshot.
  const auto& counters = job.counters();
  EXPECT_EQ(counters->itemsFraction(), 0.0);
  EXPECT_EQ(counters->bytesDifferenceFraction(), 0.0);
  EXPECT_FALSE(counters->skipRecords().has_value());
  EXPECT_EQ(counters->description(), "no skips");

  job.didCompleteImageWithPath("/p/ok1.jpg", 0, PQIOCount{1000, 600}, 0.5);
  job.didCompleteImageWithPath("/p/ok2.jpg", 0, PQIOCount{3000, 1400}, 1.25);
  // Eight non-zero codes, which the tally below splits as 2 + 1 + 1 + 1 + 3.
  const int32_t skipped[] = {13, 12, 5, 6, 7, 8, 1, 9};
  // The large byte and time values must not show up in the totals: only the two results of 0 add
  // up, to 4000 bytes in, 2000 out and 1.75 of time.
  for (int32_t code : skipped) job.didCompleteImageWithPath("/p/s" + std::to_string(code) + ".jpg", code,
                                                            PQIOCount{77777, 1}, 100.0);

  EXPECT_EQ(counters->itemsOutputCount(), 10u);
  EXPECT_EQ(counters->bytesIO(), (PQIOCount{4000, 2000}));
  EXPECT_DOUBLE_EQ(counters->totalProcessingTime(), 1.75);
  EXPECT_EQ(counters->bytesDifference(), 2000u);
  // 4000 in less 2000 out is 2000, and 2000 / 4000 is 0.5.
  EXPECT_DOUBLE_EQ(counters->bytesDifferenceFraction(), 0.5);
  EXPECT_DOUBLE_EQ(counters->itemsFraction(), 1.0);
  EXPECT_EQ(counters->itemSkipCount(), (PQItemSkipCount{2, 1, 1, 1, 3}));

  const auto records = counters->skipRecords();
  ASSERT_TRUE(records.has_value());
  ASSERT_EQ(records->size(), 8u);
  EXPECT_EQ((*records)[0]->path(), "/p/s13.jpg");
  EXPECT_EQ((*records)[7]->operationResult(), 9);
  EXPECT_EQ(counters->itemsOutputCount(), 2 + records->size());
  // The expected text is 34 characters long, so only the start of the first record's line is
  // compared.
  EXPECT_EQ(counters->description().substr(0, 34), "Image highly compressed /p/s13.jpg");
  EXPECT_EQ(counters->description().back(), '\n');

  // The parts follow one another without a separator, hence "out: 10Bytes IO".
  EXPECT_EQ(job.description(),
            "Items IO: in: 10, out: 10Bytes IO: in: 4000, out: 2000"
            "Skip: negative: 2, already optimized: 1, locked: 1, megapixels exceeded: 1, other: 3");
}

TEST_F(JobTest, DescriptionWithoutSkipsHasNoSkipPart) {
  PQJob job;
  job.increasePendingCount(1);
  job.didCompleteImageWithPath("/p/a.jpg", 0, PQIOCount{10, 5}, 0.1);
  EXPECT_EQ(job.description(), "Items IO: in: 1, out: 1Bytes IO: in: 10, out: 5");
}

TEST_F(JobTest, CopiedCountersHaveTheirOwnRecordList) {
  PQJob job;
  job.didCompleteImageWithPath("/p/a.jpg", 5, PQIOCount{1, 1}, 0);
  // Taken between two skips: the copy keeps its one record while the job's list grows to two. The
  // record they have in common is the same object in both.
  const auto copy = job.counters()->copy();
  job.didCompleteImageWithPath("/p/b.jpg", 6, PQIOCount{1, 1}, 0);
  EXPECT_EQ(copy->skipRecords()->size(), 1u);
  EXPECT_EQ(job.counters()->skipRecords()->size(), 2u);
  EXPECT_EQ((*copy->skipRecords())[0], (*job.counters()->skipRecords())[0]);  // records shared
  EXPECT_FALSE(PQJobCounters().copy()->skipRecords().has_value());
}

TEST_F(JobTest, CloseOperationSetsTheResultFromStatusAndCounts) {
  struct Case {
    const char* name;
    PQJobStatus statusBefore;
    uint64_t pending;
    PQJobResult result;
  };
  // No file is ever reported complete here, so the result depends on the status and the pending
  // count alone: 4 pending while running is enough for Completed. Aborting takes precedence,
  // giving Aborted even with 0 pending.
  const std::vector<Case> cases = {
      {"nothing found", PQJobStatusRunning, 0, PQJobResultNothingScheduled},
      {"ran to the end", PQJobStatusRunning, 4, PQJobResultCompleted},
      {"stopped with files done", PQJobStatusAborting, 4, PQJobResultAborted},
      {"stopped before any", PQJobStatusAborting, 0, PQJobResultAborted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PQJob job;
    EXPECT_FALSE(job.isBusy());
    job.setStatus(c.statusBefore);
    // Both running and aborting count as busy; a new job and a closed one do not.
    EXPECT_TRUE(job.isBusy());
    EXPECT_EQ(job.isAborting(), c.statusBefore == PQJobStatusAborting);
    job.increasePendingCount(c.pending);
    EXPECT_EQ(job.operationResult(), PQJobResultNone);
    job.closeOperation();
    EXPECT_EQ(job.status(), PQJobStatusClosed);
    EXPECT_EQ(job.operationResult(), c.result);
    EXPECT_FALSE(job.isBusy());
  }
}

TEST_F(JobTest, FieldsAreCopiedWhenSet) {
  PQJob job;
  std::vector<std::string> urls = {"/a", "/b"};
  job.setUrls(urls);
  // This change to the caller's vector must not reach the job, while appendUrls adds to the job's
  // own list.
  urls.push_back("/c");
  job.appendUrls({"/d"});
  EXPECT_EQ(job.urls(), (std::vector<std::string>{"/a", "/b", "/d"}));
  // An empty string reads back as no path at all.
  job.setOutputPath(std::string());
  EXPECT_FALSE(job.outputPath().has_value());
  job.setOutputPath("/out");
  EXPECT_EQ(job.outputPath(), "/out");
  job.setJobStartTime(12.5);
  EXPECT_EQ(job.jobStartTime(), 12.5);
  const auto counters = job.counters();
  EXPECT_EQ(job.counters(), counters);
}

// Completions from several threads at once, as the compression thread and the
// scanner deliver them: nothing may be lost or torn.
TEST_F(JobTest, CountersTakeUpdatesFromManyThreads) {
  auto job = std::make_shared<PQJob>();
  job->setOperationMode(PQOperationModeExport);
  // Exporting with exactly one spec makes each increase of 1 add one item, so the totals can be
  // worked out exactly.
  job->setOutputSpecs({PQOutputSpec()});
  constexpr int kThreads = 8, kEach = 4000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([job, t] {
      // Each pass also reads the skip tally, so reads run against the writes of the other threads.
      for (int i = 0; i < kEach; ++i) {
        job->increasePendingCount(1);
        // Odd passes are skips and even ones succeed. Of 8 x 4000 = 32000 items, 16000 are skip
        // records and 16000 add bytes, for 48000 in and 16000 out.
        job->didCompleteImageWithPath("/p/x.jpg", (i % 2) ? 6 : 0, PQIOCount{3, 1}, 0.0);
        if (i % 64 == 0) job->pushPresentationImage(image(t));
        (void)job->counters()->itemSkipCount();
      }
    });
  // The totals are exact only once every thread has finished.
  for (auto& thread : threads) thread.join();
  const auto& counters = job->counters();
  EXPECT_EQ(counters->itemsInputCount(), uint64_t{kThreads} * kEach);
  EXPECT_EQ(counters->itemsOutputCount(), uint64_t{kThreads} * kEach);
  EXPECT_EQ(counters->skipRecords()->size(), size_t{kThreads} * kEach / 2);
  EXPECT_EQ(counters->bytesIO(), (PQIOCount{3ull * kThreads * kEach / 2, 1ull * kThreads * kEach / 2}));
  EXPECT_EQ(job->presentationImages().size(), 3u);
}

}  // namespace
