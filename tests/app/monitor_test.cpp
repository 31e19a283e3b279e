/*
 * Drives a PQOperationMonitor through a job's life and checks the state changes it reports. The
 * tests play the core: they call the monitor's core callbacks by hand, then move a virtual clock,
 * which runs the monitor's queued and timed work without real waiting. A recorder registered as
 * client notes each change with its virtual time. The numbers in the expected pairs are monitor
 * states, from 0 before a job to 6 once it is completed.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pqcore/PQOperationMonitor.h"
#include "pqplatform/virtual_clock_executor.h"
#include "test_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Notes what the monitor tells it, with the virtual time of each call.
class MonitorRecorder : public PQOperationMonitorClient {
 public:
  explicit MonitorRecorder(pq::VirtualClockExecutor& clock) : clock_(clock) {}
  void monitorStateChangedFrom(int32_t oldState, int32_t newState, PQOperationMonitor&) override {
    // Both lists grow together, so changeTimes[i] is the time of changes[i].
    changes.emplace_back(oldState, newState);
    changeTimes.push_back(clock_.now());
  }
  void monitorDidNoteProcessingFile(PQOperationMonitor&) override { ++filesNoted; }
  void monitorDidNotePreflightCountUpdate(PQOperationMonitor&) override { countUpdates.push_back(clock_.now()); }

  std::vector<std::pair<int32_t, int32_t>> changes;
  std::vector<double> changeTimes;
  std::vector<double> countUpdates;
  int filesNoted = 0;

 private:
  pq::VirtualClockExecutor& clock_;
};

class MonitorTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    core_ = std::make_unique<PQCore>();
    executor_ = std::make_shared<pq::VirtualClockExecutor>();
    recorder_ = std::make_unique<MonitorRecorder>(*executor_);
    // The monitor gets functions, not values: it asks for job_ when it needs it, so a job made
    // later by newJob is seen. Its time comes from the same clock that runs its tasks.
    monitor_ = std::make_unique<PQOperationMonitor>(
        *core_, executor_, [this] { return job_; }, [this] { return executor_->now(); });
    // A raw pointer is registered, so the recorder has to outlive the monitor.
    monitor_->registerClient(recorder_.get());
  }
  // The monitor goes first because it was built on a reference to the core and may use the
  // recorder.
  void TearDown() override {
    monitor_.reset();
    core_.reset();
    TempHomeTest::TearDown();
  }
  // The core's reports, as they arrive from its threads.
  void started() { monitor_->coreWillStartJob(*core_, job_); }
  // The job takes the new status before the report goes out, so a monitor that looks at the job
  // finds the two in agreement.
  void status(PQJobStatus s) {
    job_->setStatus(s);
    monitor_->coreCurrentJobStatusChanged(*core_, s);
  }
  void photoDone() { monitor_->coreDidFinishProcessingFile(*core_, nullptr); }
  void finished() {
    job_->setStatus(PQJobStatusClosed);
    monitor_->coreDidFinishJob(*core_, job_);
  }
  // Replaces the job without telling the monitor; started() makes the report. Until the first call
  // job_ is null.
  void newJob() { job_ = std::make_shared<PQJob>(); }

  std::unique_ptr<PQCore> core_;
  std::shared_ptr<pq::VirtualClockExecutor> executor_;
  std::unique_ptr<MonitorRecorder> recorder_;
  std::unique_ptr<PQOperationMonitor> monitor_;
  std::shared_ptr<PQJob> job_;
};

TEST_F(MonitorTest, ShortCountingGoesStraightToProcessing) {
  newJob();
  job_->setStatus(PQJobStatusRunning);
  started();
  status(PQJobStatusCounting);
  // Below the 3 seconds after which the count is shown, so state 2 is skipped. The 5 seconds that
  // follow prove that no timer left over from counting still fires.
  executor_->advance(1.5);
  status(PQJobStatusRunning);
  executor_->advance(5.0);
  EXPECT_THAT(recorder_->changes, ElementsAre(Pair(0, 1), Pair(1, 3)));
  EXPECT_TRUE(recorder_->countUpdates.empty());
  EXPECT_FALSE(monitor_->preflightModeOn());
}

TEST_F(MonitorTest, LongCountingShowsTheCountEverySecond) {
  newJob();
  job_->setStatus(PQJobStatusRunning);
  started();
  status(PQJobStatusCounting);
  executor_->advance(2.0);
  status(PQJobStatusCounting);  // ignored: the heartbeat speaks for this phase
  // The clock now stands at 5.5. The count appeared at 3.0 and was renewed at 4.0 and 5.0. Had the
  // second report at 2.0 restarted the wait, the first update would have come at 5.0.
  executor_->advance(3.5);
  status(PQJobStatusRunning);
  executor_->advance(3.0);
  EXPECT_THAT(recorder_->changes, ElementsAre(Pair(0, 1), Pair(1, 2), Pair(2, 3)));
  EXPECT_DOUBLE_EQ(recorder_->changeTimes[1], 3.0);
  EXPECT_THAT(recorder_->countUpdates, ElementsAre(3.0, 4.0, 5.0));
}

TEST_F(MonitorTest, CountingAnAppendedURLKeepsProcessing) {
  newJob();
  started();
  status(PQJobStatusRunning);
  // Lets the monitor reach state 3 before counting starts again. From there, even 4 seconds of
  // counting must not lead back to state 2.
  executor_->runPending();
  status(PQJobStatusCounting);
  executor_->advance(4.0);
  EXPECT_THAT(recorder_->changes, ElementsAre(Pair(0, 1), Pair(1, 3)));
  EXPECT_TRUE(recorder_->countUpdates.empty());
}

TEST_F(MonitorTest, StoppingDuringPreflightStopsTheHeartbeat) {
  newJob();
  started();
  status(PQJobStatusCounting);
  executor_->advance(1.0);
  status(PQJobStatusAborting);
  // Runs past the 3 second mark, where the count would have appeared if the wait were still on.
  executor_->advance(5.0);
  EXPECT_THAT(recorder_->changes, ElementsAre(Pair(0, 1), Pair(1, 4)));
  EXPECT_TRUE(recorder_->countUpdates.empty());
}

TEST_F(MonitorTest, EveryPhotoIsNotedAndTheSummaryFollowsOneSecondAfterTheEnd) {
  newJob();
  started();
  status(PQJobStatusRunning);
  photoDone();
  photoDone();
  executor_->runPending();
  EXPECT_EQ(recorder_->filesNoted, 2);
  finished();
  // The end was reported at time 0, so the monitor stays in state 5 at 0.5 and moves to 6 at 1.0.
  executor_->advance(0.5);
  EXPECT_EQ(monitor_->monitorState(), PQMonitorStateFinished);
  executor_->advance(0.5);
  EXPECT_EQ(monitor_->monitorState(), PQMonitorStateCompleted);
  EXPECT_THAT(recorder_->changes, ElementsAre(Pair(0, 1), Pair(1, 3), Pair(3, 5), Pair(5, 6)));
  EXPECT_DOUBLE_EQ(recorder_->changeTimes.back(), 1.0);
}

TEST_F(MonitorTest, NewJobWithinASecondReplacesTheFinishedState) {
  newJob();
  started();
  status(PQJobStatusRunning);
  executor_->runPending();
  finished();
  executor_->advance(0.5);
  newJob();
  started();
  // Passes the moment when the first job would have gone from 5 to 6. That pending step must be
  // dropped, or the old job's summary would replace the new job's state.
  executor_->advance(2.0);
  EXPECT_THAT(recorder_->changes, ElementsAre(Pair(0, 1), Pair(1, 3), Pair(3, 5), Pair(5, 1)));
  EXPECT_EQ(monitor_->monitorState(), PQMonitorStatePreflight);
}

TEST_F(MonitorTest, NoJobMeansIdle) {
  monitor_->coreCurrentJobStatusChanged(*core_, 0);
  executor_->runPending();
  EXPECT_TRUE(recorder_->changes.empty());
  EXPECT_EQ(monitor_->currentJob(), nullptr);
}

TEST(MonitorJump, FollowingChangesAreNoJumps) {
  // In these rows a move to 4, 5 or 6, or no move, is no jump. Starting a phase, such as 2 to 3,
  // or going back, such as 6 to 0, is one.
  const struct {
    int32_t from, to, jump;
  } cases[] = {{3, 4, 0}, {4, 5, 0}, {5, 6, 0}, {3, 3, 0}, {3, 6, 0}, {6, 1, 1},
               {1, 3, 1}, {2, 3, 1}, {0, 1, 1}, {1, 2, 1}, {6, 0, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(pq_monitor_state_change_is_jump(c.from, c.to), c.jump) << c.from << " -> " << c.to;
}

}  // namespace
