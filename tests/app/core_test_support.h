// Shared by the job core tests: a core over a scripted engine in a fresh home.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "file_test_support.h"
#include "pqcore/PQAnalytics.h"
#include "pqcore/PQCore.h"

// Keeps every result the core reports.
class RecordingCoreClient : public PQCoreClient {
 public:
  std::function<void(int32_t)> onStatus;

  void coreCurrentJobStatusChanged(PQCore&, int32_t status) override {
    if (onStatus) onStatus(status);
  }
  void coreWillStartJob(PQCore&, const std::shared_ptr<PQJob>&) override {}
  void coreDidFinishJob(PQCore&, const std::shared_ptr<PQJob>&) override {}
  void coreDidFinishProcessingFile(PQCore&, const std::shared_ptr<const PQResultDictionary>& result) override {
    std::lock_guard lock(mutex_);
    results_.push_back(result);
  }
  std::vector<std::shared_ptr<const PQResultDictionary>> results() const {
    std::lock_guard lock(mutex_);
    return results_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<const PQResultDictionary>> results_;
};

class CoreTest : public FileTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new core (reading the settings as they are now).
  void remakeCore();
  std::shared_ptr<PQJob> exportJob(const std::vector<std::string>& urls, const std::string& output,
                                   std::vector<PQOutputSpec> specs = {PQOutputSpec()});
  std::shared_ptr<PQJob> overwriteJob(const std::vector<std::string>& urls);
  // Pushes the job and waits until the core is idle again.
  bool run(const std::shared_ptr<PQJob>& job);
  // A file the scripted engine makes smaller.
  std::string photoAt(const std::string& path);
  std::string logText() const;

  std::shared_ptr<ScriptedEngine> engine_ = std::make_shared<ScriptedEngine>();
  std::shared_ptr<PQRecordingAnalytics> analytics_ = std::make_shared<PQRecordingAnalytics>();
  std::shared_ptr<PQScoreKeeper> keeper_;
  RecordingCoreClient client_;
  std::unique_ptr<PQCore> core_;
};

std::vector<uint8_t> sample_jpeg(int width, int height);
