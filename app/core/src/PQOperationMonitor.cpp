#include "pqcore/PQOperationMonitor.h"

#include <algorithm>

#include "pqplatform/reference_time.h"

int pq_monitor_state_change_is_jump(int32_t oldState, int32_t newState) {
  if (oldState == newState) return 0;
  const bool fromRun = oldState >= PQMonitorStateProcessing && oldState <= PQMonitorStateFinished;
  const bool toRun = newState >= PQMonitorStateAborting && newState <= PQMonitorStateCompleted;
  return fromRun && toRun ? 0 : 1;
}

PQOperationMonitor::PQOperationMonitor(PQCore& core, std::shared_ptr<pq::MainExecutor> executor, JobSource jobSource,
                                       Clock clock)
    : core_(core),
      executor_(executor ? std::move(executor) : pq::main_executor()),
      jobSource_(std::move(jobSource)),
      clock_(clock ? std::move(clock) : Clock(pq::reference_time_now)) {
  if (!jobSource_) jobSource_ = [this] { return core_.effectiveJob(); };
  core_.registerClient(this);
}

PQOperationMonitor::~PQOperationMonitor() {
  core_.resignClient(this);
  *alive_ = false;
  if (executor_) {
    executor_->cancel(&heartbeatOwner_);
    executor_->cancel(&completionOwner_);
  }
}

PQOperationMonitor& PQOperationMonitor::sharedMonitor() {
  static PQOperationMonitor* monitor = new PQOperationMonitor(PQCore::sharedCore());  // lives for the whole process
  return *monitor;
}

void PQOperationMonitor::registerClient(PQOperationMonitorClient* client) { clients_.push_back(client); }

void PQOperationMonitor::resignClient(PQOperationMonitorClient* client) {
  const auto found = std::find(clients_.begin(), clients_.end(), client);
  if (found != clients_.end()) clients_.erase(found);
}

std::shared_ptr<PQJob> PQOperationMonitor::currentJob() const { return jobSource_(); }

void PQOperationMonitor::coreCurrentJobStatusChanged(PQCore&, int32_t) { schedule(0); }
void PQOperationMonitor::coreWillStartJob(PQCore&, const std::shared_ptr<PQJob>&) { schedule(1); }
void PQOperationMonitor::coreDidFinishJob(PQCore&, const std::shared_ptr<PQJob>&) { schedule(2); }
void PQOperationMonitor::coreDidFinishProcessingFile(PQCore&, const std::shared_ptr<const PQResultDictionary>&) {
  schedule(3);
}

void PQOperationMonitor::schedule(int type) {
  if (!executor_) return;
  executor_->post([this, type, alive = std::weak_ptr<bool>(alive_)] {
    const auto live = alive.lock();
    if (live && *live) updateWithType(type);
  });
}

void PQOperationMonitor::changeState(PQMonitorState newState) {
  const PQMonitorState old = monitorState_;
  monitorState_ = newState;
  const auto clients = clients_;
  for (auto* client : clients) client->monitorStateChangedFrom(old, newState, *this);
}

void PQOperationMonitor::updateWithType(int type) {
  const auto job = currentJob();
  if (job && job->status() == PQJobStatusCounting && preflightModeOn_) return;

  PQMonitorState state = PQMonitorStateIdle;
  if (!job) {
    state = PQMonitorStateIdle;
  } else if (type == 1) {
    state = PQMonitorStatePreflight;
  } else {
    switch (job->status()) {
      case PQJobStatusCounting:
      case PQJobStatusRunning: state = PQMonitorStateProcessing; break;
      case PQJobStatusAborting: state = PQMonitorStateAborting; break;
      case PQJobStatusClosed: state = PQMonitorStateFinished; break;
      default: state = PQMonitorStateIdle; break;
    }
  }
  if (state != monitorState_) {
    const PQMonitorState old = monitorState_;
    monitorState_ = state;
    setPreflight(state == PQMonitorStatePreflight);
    if (state == PQMonitorStateFinished && executor_) {
      executor_->cancel(&heartbeatOwner_);
      executor_->cancel(&completionOwner_);
      executor_->postAfter(kCompletionDelay, &completionOwner_, [this, alive = std::weak_ptr<bool>(alive_)] {
        const auto live = alive.lock();
        if (live && *live) completion();
      });
    }
    const auto clients = clients_;
    for (auto* client : clients) client->monitorStateChangedFrom(old, state, *this);
  }
  if (type == 3) {
    const auto clients = clients_;
    for (auto* client : clients) client->monitorDidNoteProcessingFile(*this);
  }
}

void PQOperationMonitor::setPreflight(bool on) {
  if (on == preflightModeOn_) return;
  preflightModeOn_ = on;
  if (on) {
    preflightStart_ = clock_();
    preflightHeartbeat();
  }
}

void PQOperationMonitor::preflightHeartbeat() {
  if (!preflightModeOn_) return;
  if (clock_() - preflightStart_ >= kPreflightShowDelay) {
    if (monitorState_ != PQMonitorStatePreflightShown) changeState(PQMonitorStatePreflightShown);
    const auto clients = clients_;
    for (auto* client : clients) client->monitorDidNotePreflightCountUpdate(*this);
  }
  if (!executor_) return;
  executor_->postAfter(kHeartbeatInterval, &heartbeatOwner_, [this, alive = std::weak_ptr<bool>(alive_)] {
    const auto live = alive.lock();
    if (live && *live) preflightHeartbeat();
  });
}

void PQOperationMonitor::completion() {
  if (monitorState_ == PQMonitorStateFinished) changeState(PQMonitorStateCompleted);
}
