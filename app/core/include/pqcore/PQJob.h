#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "pqcore/PQJobCounters.h"
#include "pqcore/PQJobTypes.h"
#include "pqcore/PQOutputSpec.h"

// A finished photo's thumbnail. Opaque here: the job only keeps and hands them out.
using PQPresentationImage = std::shared_ptr<const void>;

// One optimization session. Its fields are read and written from the main
// thread, the scanner's queue and the compression thread: the scalars are
// atomic, the rest is guarded by the job's lock.
class PQJob {
 public:
  static constexpr size_t kMaxPresentationImages = 3;

  PQJob();

  std::vector<std::string> urls() const;
  void setUrls(std::vector<std::string> urls);
  void appendUrls(const std::vector<std::string>& urls);

  PQOperationMode operationMode() const { return operationMode_.load(); }
  void setOperationMode(PQOperationMode mode) { operationMode_ = mode; }
  PQURLSourceType sourceType() const { return sourceType_.load(); }
  void setSourceType(PQURLSourceType type) { sourceType_ = type; }

  std::vector<PQOutputSpec> outputSpecs() const;
  void setOutputSpecs(std::vector<PQOutputSpec> specs);
  // None when overwriting.
  std::optional<std::string> outputPath() const;
  void setOutputPath(std::optional<std::string> path);

  PQJobStatus status() const { return status_.load(); }
  void setStatus(PQJobStatus status) { status_ = status; }
  PQJobResult operationResult() const { return operationResult_.load(); }
  void setOperationResult(PQJobResult result) { operationResult_ = result; }
  // Seconds since the reference date.
  double jobStartTime() const { return jobStartTime_.load(); }
  void setJobStartTime(double time) { jobStartTime_ = time; }

  const std::shared_ptr<PQJobCounters>& counters() const { return counters_; }

  bool isBusy() const;
  bool isAborting() const;

  // n eligible files: n items each per output spec when exporting, one item
  // each when overwriting (the core then schedules every file once).
  void increasePendingCount(uint64_t n);
  void didCompleteImageWithPath(const std::string& path, int32_t result, PQIOCount bytesIO, double processingTime);
  void closeOperation();

  void pushPresentationImage(PQPresentationImage image);
  // Newest first.
  std::vector<PQPresentationImage> presentationImages() const;

  std::string description() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> urls_;
  std::vector<PQOutputSpec> outputSpecs_;
  std::optional<std::string> outputPath_;
  std::vector<PQPresentationImage> presentationImages_;

  std::atomic<PQOperationMode> operationMode_{PQOperationModeOverwrite};
  std::atomic<PQURLSourceType> sourceType_{PQURLSourceTypeDrag};
  std::atomic<PQJobStatus> status_{PQJobStatusNew};
  std::atomic<PQJobResult> operationResult_{PQJobResultNone};
  std::atomic<double> jobStartTime_{0.0};
  const std::shared_ptr<PQJobCounters> counters_;
};
