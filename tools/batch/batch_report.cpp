#include "batch_report.h"

#include <cinttypes>
#include <cstdio>

#include "pqcore/PQCompressionOperationResult.h"
#include "pqcore/PQUtilities.h"

void BatchReport::coreDidFinishProcessingFile(PQCore&, const std::shared_ptr<const PQResultDictionary>& result) {
  const std::string path = pq_result_value<std::string>(*result, PQFilePathKey).value_or("?");
  const int32_t code = pq_result_value<int32_t>(*result, PQFileProcessingResultCode).value_or(-1);
  const int64_t input = pq_result_value<int64_t>(*result, PQInputLength).value_or(0);
  const int64_t output = pq_result_value<int64_t>(*result, PQOutputLength).value_or(0);
  if (PQCompressionOperationResultIsError(code)) sawError_ = true;
  // Printed here, before the job can close, so no line is lost when the loop stops.
  std::lock_guard lock(printMutex_);
  {
    if (code == PQCompressionOperationResultSuccess) {
      const double saving = input > 0 ? 100.0 * static_cast<double>(input - output) / static_cast<double>(input) : 0.0;
      std::printf("optimized  %s: %" PRId64 " -> %" PRId64 " bytes (%.1f%% saved)\n", path.c_str(), input, output,
                  saving);
    } else {
      std::printf("%s %s: %s\n", PQCompressionOperationResultIsError(code) ? "failed    " : "skipped   ",
                  path.c_str(), PQCompressionOperationResultString(code).c_str());
    }
    std::fflush(stdout);
  }
}

void BatchReport::monitorStateChangedFrom(int32_t, int32_t newState, PQOperationMonitor&) {
  if (newState == PQMonitorStateFinished || newState == PQMonitorStateCompleted) executor_.stop();
}

void BatchReport::printSummary(const PQJob& job) const {
  const auto& counters = *job.counters();
  const PQIOCount bytes = counters.bytesIO();
  uint64_t optimized = counters.itemsOutputCount();
  const auto records = counters.skipRecords();
  if (records) optimized = optimized >= records->size() ? optimized - records->size() : 0;
  const double saving = bytes.totalInput > 0 ? 100.0 * pq_io_count_saving_fraction(bytes) : 0.0;

  std::printf("\n");
  if (job.operationResult() == PQJobResultAborted) std::printf("Stopped: the job was aborted.\n");
  if (dryRun_) std::printf("Dry run: no file was written.\n");
  std::printf("Photos optimized: %" PRIu64 " of %" PRIu64 "\n", optimized, counters.itemsInputCount());
  std::printf("Bytes before: %" PRIu64 ", after: %" PRIu64 ", saved: %" PRIu64 " (%.1f%%)\n", bytes.totalInput,
              bytes.totalOutput, pq_io_count_difference(bytes), saving);
  if (records && !records->empty()) {
    std::printf("Skipped or failed:\n");
    for (const auto& record : *records)
      std::printf("  %s (%s)\n", record->path().c_str(),
                  PQCompressionOperationResultString(record->operationResult()).c_str());
  }
}
