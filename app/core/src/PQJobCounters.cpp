/*
 * Adds up the progress of a job: items and bytes in and out, processing time, and a record for
 * each item that did not succeed. Expected items are announced through increaseItemsInputCount and
 * ticked off by didCompleteImageWithPath. Readers take a snapshot under mutex_ and calculate from
 * that, so both halves of a ratio belong to the same moment. Skip totals are not stored but
 * counted from the records on request.
 */
#include "pqcore/PQJobCounters.h"

#include "pqcore/PQCompressionOperationResult.h"
#include "pqcore/PQUtilities.h"

PQIOCount PQJobCounters::itemsIO() const {
  std::lock_guard lock(mutex_);
  return itemsIO_;
}

PQIOCount PQJobCounters::bytesIO() const {
  std::lock_guard lock(mutex_);
  return bytesIO_;
}

uint64_t PQJobCounters::itemsInputCount() const { return itemsIO().totalInput; }
uint64_t PQJobCounters::itemsOutputCount() const { return itemsIO().totalOutput; }

double PQJobCounters::itemsFraction() const {
  const PQIOCount items = itemsIO();
  // Nothing announced yet reads as no progress and avoids a division by zero.
  if (items.totalInput == 0) return 0.0;
  return static_cast<double>(static_cast<float>(items.totalOutput) / static_cast<float>(items.totalInput));
}

uint64_t PQJobCounters::bytesInputCount() const { return bytesIO().totalInput; }
uint64_t PQJobCounters::bytesOutputCount() const { return bytesIO().totalOutput; }
uint64_t PQJobCounters::bytesDifference() const { return pq_io_count_difference(bytesIO()); }
double PQJobCounters::bytesDifferenceFraction() const { return pq_io_count_saving_fraction(bytesIO()); }

PQItemSkipCount PQJobCounters::itemSkipCount() const {
  std::lock_guard lock(mutex_);
  PQItemSkipCount count{0, 0, 0, 0, 0};
  // The list does not exist until the first item is skipped.
  if (!skipRecords_) return count;
  for (const auto& record : *skipRecords_) {
    switch (record->operationResult()) {
      case PQCompressionOperationResultNegative:
      // Highly compressed files share the negative total; they have no figure of their own.
      case PQCompressionOperationResultHighlyCompressed: ++count.negative; break;
      case PQCompressionOperationResultAlreadyProcessed: ++count.alreadyOptimized; break;
      case PQCompressionOperationResultFileLocked: ++count.locked; break;
      case PQCompressionOperationResultMegapixelLimit: ++count.megapixelsExceeded; break;
      case PQCompressionOperationResultSuccess: break;
      default: ++count.other; break;
    }
  }
  return count;
}

double PQJobCounters::totalProcessingTime() const {
  std::lock_guard lock(mutex_);
  return totalProcessingTime_;
}

std::optional<PQSkipRecordList> PQJobCounters::skipRecords() const {
  std::lock_guard lock(mutex_);
  return skipRecords_;
}

void PQJobCounters::increaseItemsInputCount(uint64_t n) {
  std::lock_guard lock(mutex_);
  itemsIO_.totalInput += n;
}

void PQJobCounters::didCompleteImageWithPath(const std::string& path, int32_t result, PQIOCount bytesIO,
                                             double processingTime) {
  // The record is built before the lock is taken, so other threads do not wait for it.
  auto record = result != PQCompressionOperationResultSuccess ? PQSkipRecord::skipRecordWithPath(path, result) : nullptr;
  std::lock_guard lock(mutex_);
  // Skipped items count as done too, or the fraction would never reach 1: with 3 announced and 1
  // skipped, the output count still ends at 3.
  itemsIO_.totalOutput += 1;
  if (record) {
    if (!skipRecords_) skipRecords_.emplace();
    skipRecords_->push_back(std::move(record));
    // A skipped item adds neither bytes nor time, so the saving and the total time cover
    // successful items only.
    return;
  }
  bytesIO_ = pq_io_count_add(bytesIO_, bytesIO.totalInput, bytesIO.totalOutput);
  totalProcessingTime_ += processingTime;
}

std::shared_ptr<PQJobCounters> PQJobCounters::copy() const {
  auto twin = std::make_shared<PQJobCounters>();
  // Only the source needs locking, as no other thread can see the twin yet. The list is copied,
  // but its pointers still lead to the same records.
  std::lock_guard lock(mutex_);
  twin->itemsIO_ = itemsIO_;
  twin->bytesIO_ = bytesIO_;
  twin->skipRecords_ = skipRecords_;
  twin->totalProcessingTime_ = totalProcessingTime_;
  return twin;
}

std::string PQJobCounters::description() const {
  const auto records = skipRecords();
  if (!records || records->empty()) return "no skips";
  std::string text;
  for (const auto& record : *records) text += record->description() + "\n";
  return text;
}
