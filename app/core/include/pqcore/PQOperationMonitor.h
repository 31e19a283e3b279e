#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "pqcore/PQCore.h"
#include "pqplatform/main_executor.h"

enum PQMonitorState : int32_t {
  PQMonitorStateIdle = 0,
  PQMonitorStatePreflight = 1,
  PQMonitorStatePreflightShown = 2,
  PQMonitorStateProcessing = 3,
  PQMonitorStateAborting = 4,
  PQMonitorStateFinished = 5,
  PQMonitorStateCompleted = 6,
};

class PQOperationMonitor;

// Always called on the main thread, in registration order.
class PQOperationMonitorClient {
 public:
  virtual ~PQOperationMonitorClient() = default;
  virtual void monitorStateChangedFrom(int32_t oldState, int32_t newState, PQOperationMonitor& monitor) = 0;
  virtual void monitorDidNoteProcessingFile(PQOperationMonitor& monitor) = 0;
  virtual void monitorDidNotePreflightCountUpdate(PQOperationMonitor& monitor) = 0;
};

// 0 for a change that follows from the running job (or none), else 1.
int pq_monitor_state_change_is_jump(int32_t oldState, int32_t newState);

// Turns the core's reports into one state on the main thread.
class PQOperationMonitor final : public PQCoreClient {
 public:
  static constexpr double kPreflightShowDelay = 3.0;
  static constexpr double kHeartbeatInterval = 1.0;
  static constexpr double kCompletionDelay = 1.0;

  using JobSource = std::function<std::shared_ptr<PQJob>()>;
  using Clock = std::function<double()>;

  // Registers with the core. The job source and the clock default to the core's
  // effective job and the wall clock; the main executor to the process's one.
  explicit PQOperationMonitor(PQCore& core, std::shared_ptr<pq::MainExecutor> executor = nullptr,
                              JobSource jobSource = nullptr, Clock clock = nullptr);
  ~PQOperationMonitor() override;
  PQOperationMonitor(const PQOperationMonitor&) = delete;
  PQOperationMonitor& operator=(const PQOperationMonitor&) = delete;

  // Over the shared core and the process's main executor.
  static PQOperationMonitor& sharedMonitor();

  void registerClient(PQOperationMonitorClient* client);
  void resignClient(PQOperationMonitorClient* client);

  PQMonitorState monitorState() const { return monitorState_; }
  bool preflightModeOn() const { return preflightModeOn_; }
  std::shared_ptr<PQJob> currentJob() const;
  PQCore& core() const { return core_; }

  void coreCurrentJobStatusChanged(PQCore& core, int32_t status) override;
  void coreWillStartJob(PQCore& core, const std::shared_ptr<PQJob>& job) override;
  void coreDidFinishJob(PQCore& core, const std::shared_ptr<PQJob>& job) override;
  void coreDidFinishProcessingFile(PQCore& core, const std::shared_ptr<const PQResultDictionary>& result) override;

 private:
  void schedule(int type);
  void updateWithType(int type);
  void setPreflight(bool on);
  void preflightHeartbeat();
  void completion();
  void changeState(PQMonitorState newState);

  PQCore& core_;
  std::shared_ptr<pq::MainExecutor> executor_;
  JobSource jobSource_;
  Clock clock_;
  // Work already posted checks it, so nothing runs on a monitor that is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<PQOperationMonitorClient*> clients_;
  PQMonitorState monitorState_ = PQMonitorStateIdle;
  bool preflightModeOn_ = false;
  double preflightStart_ = 0.0;
  // Delayed calls of the heartbeat and of the completion, cancelled apart.
  const char heartbeatOwner_ = 0;
  const char completionOwner_ = 0;
};
