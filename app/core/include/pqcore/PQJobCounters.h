#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "pqcore/PQJobTypes.h"
#include "pqcore/PQSkipRecord.h"

using PQSkipRecordList = std::vector<std::shared_ptr<const PQSkipRecord>>;

// A session's progress counts. Updated from the scanner and compression
// threads and read from the main thread, so every access takes the lock.
class PQJobCounters {
 public:
  PQJobCounters() = default;

  PQIOCount itemsIO() const;
  PQIOCount bytesIO() const;
  uint64_t itemsInputCount() const;
  uint64_t itemsOutputCount() const;
  double itemsFraction() const;
  uint64_t bytesInputCount() const;
  uint64_t bytesOutputCount() const;
  uint64_t bytesDifference() const;
  double bytesDifferenceFraction() const;
  PQItemSkipCount itemSkipCount() const;
  double totalProcessingTime() const;
  // None before the first skip.
  std::optional<PQSkipRecordList> skipRecords() const;

  void increaseItemsInputCount(uint64_t n);
  void didCompleteImageWithPath(const std::string& path, int32_t result, PQIOCount bytesIO, double processingTime);

  // Its own list of the same records.
  std::shared_ptr<PQJobCounters> copy() const;
  // "no skips", or each record's description followed by "\n".
  std::string description() const;

 private:
  mutable std::mutex mutex_;
  PQIOCount itemsIO_{0, 0};
  PQIOCount bytesIO_{0, 0};
  std::optional<PQSkipRecordList> skipRecords_;
  double totalProcessingTime_ = 0.0;
};
