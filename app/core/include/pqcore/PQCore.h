#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "pqcore/PQAnalytics.h"
#include "pqcore/PQEngine.h"
#include "pqcore/PQFileScanner.h"
#include "pqcore/PQJob.h"
#include "pqcore/PQOutputSpec.h"
#include "pqcore/PQResultDictionary.h"
#include "pqcore/PQScoreKeeper.h"
#include "pqplatform/dispatch_group.h"
#include "pqplatform/dispatch_queue.h"
#include "pqplatform/dispatch_semaphore.h"
#include "pqplatform/process_activity.h"

class PQCore;

// Told about the running job; called on the scanner's queue, the compression thread
// and the main thread, so a client moves to its own thread itself.
class PQCoreClient {
 public:
  virtual ~PQCoreClient() = default;
  virtual void coreCurrentJobStatusChanged(PQCore& core, int32_t status) = 0;
  virtual void coreWillStartJob(PQCore& core, const std::shared_ptr<PQJob>& job) = 0;
  virtual void coreDidFinishJob(PQCore& core, const std::shared_ptr<PQJob>& job) = 0;
  virtual void coreDidFinishProcessingFile(PQCore& core, const std::shared_ptr<const PQResultDictionary>& result) = 0;
};

// The job core: runs one job at a time through the scanner and the compression
// operation under a memory budget.
class PQCore final : public PQFileScannerDelegate {
 public:
  static constexpr const char* kOperationModeKey = "default-operation-mode";
  static constexpr const char* kOutputFolderKey = "default-output-folder-location";
  static constexpr const char* kOutputSpecsKey = "default-output-specs-array";
  static constexpr const char* kMemoryClaimLimitKey = "memory-claim-limit";
  static constexpr int64_t kDefaultMemQuota = 2000;

  // Reads the budget from the settings; the engine defaults to the process-wide library context.
  PQCore();
  ~PQCore() override;
  PQCore(const PQCore&) = delete;
  PQCore& operator=(const PQCore&) = delete;

  static PQCore& sharedCore();

  // Settings the core owns. migrateDefaults runs once per process before the first read.
  static void migrateDefaults();
  // The migration itself, whenever called (tests).
  static void migrateOlderDefaults();
  static PQOperationMode defaultOperationMode();
  static void setDefaultOperationMode(PQOperationMode mode);
  static std::optional<std::string> defaultOutputFolderPath();
  static void setDefaultOutputFolderPath(const std::optional<std::string>& path);
  static std::vector<PQOutputSpec> defaultOutputSpecs();
  static void setDefaultOutputSpecs(const std::vector<PQOutputSpec>& specs);
  static std::shared_ptr<PQAnalyticsEvent> photoSessionEventWithJob(const PQJob& job);
  static float pq_memory_claim_factor(int32_t resizeMode) { return resizeMode == 0 ? 6.0f : 18.0f; }

  // Seams: the engine of every compression, the lifetime statistics, and a call
  // made on the scanner's queue after a job was closed and before it stops being current.
  void setEngine(std::shared_ptr<PQEngine> engine);
  void setScoreKeeper(std::shared_ptr<PQScoreKeeper> keeper);
  void setJobClosedHook(std::function<void()> hook);

  void registerClient(PQCoreClient* client);
  void resignClient(PQCoreClient* client);

  // False (with an E line) when refused.
  bool pushJob(const std::shared_ptr<PQJob>& job);
  void appendURLsToCurrentJob(const std::vector<std::string>& urls);
  void abortOperation();

  // Yes while a job is current, up to the moment it is cleared.
  bool isBusy() const;
  std::shared_ptr<PQJob> currentJob() const;
  std::shared_ptr<PQJob> lastJob() const;
  std::shared_ptr<PQJob> effectiveJob() const;
  PQOperationMode effectiveOperationMode() const;
  std::vector<PQOutputSpec> effectiveOutputSpecs() const;
  int64_t effectiveResizeLimit() const;
  uint64_t currentPreflightCount() const;

  bool probeForEligbleFilesInURLs(const std::vector<std::string>& urls, double timeout);

  int64_t memQuota() const { return memQuota_; }
  int64_t calculateMemoryClaimForPath(const std::string& path, int32_t resizeMode) const;
  int64_t availableMemoryToClaim() const;
  void claimMemory(int64_t amount, const std::string& path);
  void declaimMemory(int64_t amount, const std::string& path);

  // Waits for the scanner's queue to finish what it was given (tests, shutdown).
  void waitUntilIdle();

  // PQFileScannerDelegate, on the scanner's queue.
  void willRun() override;
  void didRun() override;
  PQScanContextRef contextForBaseURL(const std::string& url) override;
  bool processFileAtPath(const std::string& path, const PQScanContextRef& context) override;
  bool shouldProcessFileAtPath(const std::string& path) override;
  void willCountFilesInURL(const std::string& url) override;
  void didCountFilesInURL(const std::string& url, uint64_t count) override;
  void willProcessDirectory(const std::string& name, const PQScanContextRef& context) override;
  void didProcessDirectory(const std::string& name, const PQScanContextRef& context) override;
  bool shouldEnterDirectoryAtPath(const std::string& path, const PQScanContextRef& context) override;

 private:
  struct RetryRecord {
    std::string path;
    std::string destFilePath;  // empty when overwriting
    PQOutputSpec outputSpec;
  };
  // Names chosen in the running job, so two of one name never meet before either is written.
  struct JobNames {
    std::set<std::string> reservedPaths;
    std::set<std::string> madeFolders;
    std::string outputFolder;  // resolved, for the walk's skip test
  };

  void acceptURLBatch(const std::vector<std::string>& urls);
  bool processFileAtPathWithDest(const std::string& path, const std::optional<std::string>& dest,
                                 const PQOutputSpec& spec, bool retry);
  void runFile(const std::shared_ptr<PQJob>& job, const std::string& path, const std::optional<std::string>& dest,
               const PQOutputSpec& spec, int64_t amount, bool retry);
  void report(const std::shared_ptr<PQJob>& job, const std::string& path,
              std::shared_ptr<PQResultDictionary> result, int32_t code);
  void pushRetryDict(RetryRecord record);
  std::optional<RetryRecord> popRetryDict();
  void processRetries();
  void blockAppNap();
  void unblockAppNap();
  std::string freeName(const std::string& folder, const std::string& base, const std::string& extension);
  std::shared_ptr<PQEngine> engine();
  std::vector<PQCoreClient*> clientsSnapshot() const;
  void setStatusUnlessAborting(const std::shared_ptr<PQJob>& job, PQJobStatus status);

  mutable std::recursive_mutex lock_;
  std::vector<PQCoreClient*> clients_;
  std::shared_ptr<PQFileScanner> fileScanner_;
  std::shared_ptr<PQJob> currentJob_;
  std::shared_ptr<PQJob> lastJob_;
  // URLs dropped after the scan loop ended, run afterwards as a job of the same kind.
  std::vector<std::string> heldURLs_;
  pq::DispatchGroup operation_dispatch_group_;
  pq::DispatchSemaphore operation_semaphore_{1};
  int64_t memQuota_ = kDefaultMemQuota;
  int64_t availableMemoryToClaim_ = kDefaultMemQuota;
  std::vector<RetryRecord> retryDicts_;
  std::optional<pq::ProcessActivity::Token> activityToken_;
  std::shared_ptr<PQEngine> engine_;
  std::shared_ptr<PQScoreKeeper> scoreKeeper_;
  std::function<void()> jobClosedHook_;
  JobNames names_;  // guarded by the core's lock: the probe reads it from the main thread
  // Every compression runs on this one long-lived thread. The allocator keeps the pages a
  // thread freed in that thread's own arena, so photos spread over a pool's workers would
  // each leave a photo's worth of memory behind; on one thread the next photo reuses them.
  // Declared last: joined before anything its work touches goes away.
  pq::SerialQueue compressionQueue_{"pq.core.compression"};
};
