#pragma once

#include <atomic>
#include <mutex>

#include "pqcore/PQCore.h"
#include "pqcore/PQOperationMonitor.h"
#include "pqplatform/run_loop_executor.h"

// Prints each photo's result as it arrives and the job's summary at the end;
// stops the main loop once the monitor sees the job finished.
class BatchReport final : public PQCoreClient, public PQOperationMonitorClient {
 public:
  BatchReport(pq::RunLoopExecutor& executor, bool dryRun) : executor_(executor), dryRun_(dryRun) {}

  void coreCurrentJobStatusChanged(PQCore&, int32_t) override {}
  void coreWillStartJob(PQCore&, const std::shared_ptr<PQJob>&) override {}
  void coreDidFinishJob(PQCore&, const std::shared_ptr<PQJob>&) override {}
  void coreDidFinishProcessingFile(PQCore& core, const std::shared_ptr<const PQResultDictionary>& result) override;

  void monitorStateChangedFrom(int32_t oldState, int32_t newState, PQOperationMonitor& monitor) override;
  void monitorDidNoteProcessingFile(PQOperationMonitor&) override {}
  void monitorDidNotePreflightCountUpdate(PQOperationMonitor&) override {}

  void printSummary(const PQJob& job) const;
  bool sawError() const { return sawError_.load(); }

 private:
  pq::RunLoopExecutor& executor_;
  const bool dryRun_;
  std::atomic<bool> sawError_{false};
  std::mutex printMutex_;
};
