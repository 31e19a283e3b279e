/*
 * Holds the state of one job: its inputs, output settings, status, counters and a few preview
 * images. mutex_ guards the lists and the path, and getters return copies, so a caller can keep
 * the result while other threads change the job. Progress is kept in a separate counters object:
 * pending items are added first, completions are reported against them, and closeOperation derives
 * the final result from both status and counters.
 */
#include "pqcore/PQJob.h"

#include <cinttypes>
#include <cstdio>

#include "pqcore/PQUtilities.h"

PQJob::PQJob() : counters_(std::make_shared<PQJobCounters>()) {}

std::vector<std::string> PQJob::urls() const {
  std::lock_guard lock(mutex_);
  return urls_;
}

void PQJob::setUrls(std::vector<std::string> urls) {
  std::lock_guard lock(mutex_);
  urls_ = std::move(urls);
}

void PQJob::appendUrls(const std::vector<std::string>& urls) {
  std::lock_guard lock(mutex_);
  urls_.insert(urls_.end(), urls.begin(), urls.end());
}

std::vector<PQOutputSpec> PQJob::outputSpecs() const {
  std::lock_guard lock(mutex_);
  return outputSpecs_;
}

void PQJob::setOutputSpecs(std::vector<PQOutputSpec> specs) {
  std::lock_guard lock(mutex_);
  outputSpecs_ = std::move(specs);
}

std::optional<std::string> PQJob::outputPath() const {
  std::lock_guard lock(mutex_);
  return outputPath_;
}

void PQJob::setOutputPath(std::optional<std::string> path) {
  // An empty path is stored as no path, so readers have one case to test instead of two.
  if (path && path->empty()) path.reset();
  std::lock_guard lock(mutex_);
  outputPath_ = std::move(path);
}

// Every status between new and closed counts as busy, aborting included.
bool PQJob::isBusy() const {
  const PQJobStatus current = status();
  return current != PQJobStatusNew && current != PQJobStatusClosed;
}

bool PQJob::isAborting() const { return status() == PQJobStatusAborting; }

// Counts outputs rather than files: 3 files with 2 output specs add 6, but 3 in overwrite mode.
// With no specs outside that mode nothing is added, and closeOperation may then report that
// nothing was scheduled.
void PQJob::increasePendingCount(uint64_t n) {
  uint64_t perFile = 1;
  if (operationMode() != PQOperationModeOverwrite) {
    std::lock_guard lock(mutex_);
    perFile = outputSpecs_.size();
  }
  counters_->increaseItemsInputCount(n * perFile);
}

void PQJob::didCompleteImageWithPath(const std::string& path, int32_t result, PQIOCount bytesIO,
                                     double processingTime) {
  counters_->didCompleteImageWithPath(path, result, bytesIO, processingTime);
}

void PQJob::closeOperation() {
  PQJobResult result;
  // An abort wins over the counters, even if all items were finished by then.
  if (status() == PQJobStatusAborting)
    result = PQJobResultAborted;
  else
    result = counters_->itemsInputCount() > 0 ? PQJobResultCompleted : PQJobResultNothingScheduled;
  // The result first, so a reader who sees the closed status finds it set.
  operationResult_.store(result);
  status_.store(PQJobStatusClosed);
}

void PQJob::pushPresentationImage(PQPresentationImage image) {
  std::lock_guard lock(mutex_);
  // The newest image goes to the front, so trimming from the back drops the oldest.
  presentationImages_.insert(presentationImages_.begin(), std::move(image));
  while (presentationImages_.size() > kMaxPresentationImages) presentationImages_.pop_back();
}

std::vector<PQPresentationImage> PQJob::presentationImages() const {
  std::lock_guard lock(mutex_);
  return presentationImages_;
}

std::string PQJob::description() const {
  // Each of the three snapshots is consistent in itself, but items may complete between them, so
  // the figures can be slightly apart while a job runs.
  const PQIOCount items = counters_->itemsIO();
  const PQIOCount bytes = counters_->bytesIO();
  char text[512];
  std::snprintf(text, sizeof text, "Items IO: in: %" PRIu64 ", out: %" PRIu64 "Bytes IO: in: %" PRIu64 ", out: %" PRIu64,
                items.totalInput, items.totalOutput, bytes.totalInput, bytes.totalOutput);
  std::string description = text;
  const PQItemSkipCount skips = counters_->itemSkipCount();
  if (pq_total_skip_count(skips) > 0) {
    // Five counters of up to 20 digits fit well within the buffer, so the text is not cut.
    std::snprintf(text, sizeof text,
                  "Skip: negative: %" PRIu64 ", already optimized: %" PRIu64 ", locked: %" PRIu64
                  ", megapixels exceeded: %" PRIu64 ", other: %" PRIu64,
                  skips.negative, skips.alreadyOptimized, skips.locked, skips.megapixelsExceeded, skips.other);
    description += text;
  }
  return description;
}
