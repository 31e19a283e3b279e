// The orderly quit: asked from the menu, the window's close button or a signal, idle or
// with a photo in flight on a slow stand-in engine.
#include <gtest/gtest.h>

#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app_delegate_test_support.h"
#include "file_test_support.h"
#include "pqcore/PQCore.h"
#include "pqcore/PQJob.h"
#include "pqplatform/main_executor.h"
#include "pquikit/modal.h"
#include "pquikit/window.h"

namespace {

using nlohmann::json;

const QString kInProgress = "Operation still in progress";

// Holds every recompression until it is let go.
class Gate {
 public:
  // Called through the engine's recompress hook. It reports its arrival before it sleeps, so that
  // waitUntilEntered() can return while the photo is still held. Once the gate is open it stays
  // open, and later calls pass straight through.
  void wait() {
    std::unique_lock lock(mutex_);
    entered_ = true;
    changed_.notify_all();
    // The predicate covers a gate opened before this call as well as a spurious wake-up.
    changed_.wait(lock, [this] { return open_; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // Gives up after 20 seconds of real time and returns false, so a job that never reaches the
  // engine fails the test instead of hanging it.
  bool waitUntilEntered() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [this] { return entered_; });
  }

 private:
  std::mutex mutex_;
  // Both directions share this one condition variable, so the waiters test their own flag and the
  // signallers wake all of them.
  std::condition_variable changed_;
  bool open_ = false;
  bool entered_ = false;
};

// Sends nothing, and says at once that the hit went out.
class AnsweringAnalytics final : public PQAnalytics {
 public:
  void postEvent(const std::shared_ptr<const PQAnalyticsEvent>& event) override {
    posted.push_back(event);
    // The completion is posted, not called here, so it runs on a later turn of the main executor,
    // after postEvent() has returned. Events without a completion are only recorded.
    if (const auto& done = event->completion()) pq::main_executor()->post([done] { done(true); });
  }
  std::vector<std::shared_ptr<const PQAnalyticsEvent>> posted;
};

// Fixture for quitting with or without a job. The engine's hook runs into gate_, so a test decides
// when the photo may finish.
class QuitTest : public AppDelegateTest {
 protected:
  void SetUp() override {
    AppDelegateTest::SetUp();
    // With the newsletter prompt marked as done, the start-up goes straight to the main screen.
    seed({{"did-prompt-newsletter", true}});
    photo_ = root() + "/photos/trip.jpg";
    engine_->duringRecompress = [this] { gate_.wait(); };
  }
  void TearDown() override {
    // The gate must open first: a job still held in the engine would keep waitUntilIdle() from
    // returning. The core must then be idle before the fixture goes, because the engine's hook
    // uses gate_ through this object.
    gate_.open();
    PQCore::sharedCore().waitUntilIdle();
    AppDelegateTest::TearDown();
  }

  // Up to the main screen, with the core counting into this launch's keeper.
  void startToTheMainScreen() {
    start();
    PQCore::sharedCore().setScoreKeeper(keeper_);
    run(1.5);
    ASSERT_EQ(currentScreen(), "main");
  }

  // A job over one photo, held inside the engine.
  void startSlowJob() {
    // The photo has to be on disk and the engine in place before the push, since the core may
    // start on the job at once.
    put_bytes(photo_, original_);
    PQCore::sharedCore().setEngine(engine_);
    auto job = std::make_shared<PQJob>();
    job->setUrls({photo_});
    job->setOperationMode(PQOperationModeOverwrite);
    job->setOutputSpecs({PQOutputSpec()});
    ASSERT_TRUE(PQCore::sharedCore().pushJob(job));
    // Returns only when the engine holds the photo, so the tests can rely on a job in flight
    // without sleeping.
    ASSERT_TRUE(gate_.waitUntilEntered());
  }

  // Runs the clock until the program has exited (real time passes for the core's threads).
  bool runUntilExit(double seconds = 20) {
    // The limit is in real time, while run() moves the tests' virtual clock.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (exits_ == 0 && std::chrono::steady_clock::now() < deadline) {
      run(0.05);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A second exit makes this false too, so the program has to exit exactly once.
    return exits_ == 1;
  }

  int count(const std::string& categoryAction) const {
    int n = 0;
    for (const auto& e : events()) n += e == categoryAction;
    return n;
  }

  // The photo ended whole: replaced by the engine's output and counted, or left as it was.
  void expectPhotoWholeAndCounted() {
    // Either outcome is accepted, because the quit may come before or after the photo is replaced.
    // A half-written file matches neither and fails. If the 400 original bytes were replaced, the
    // stored input total must be 400; if not, the total must be 0 or absent.
    const auto bytes = bytes_of(photo_);
    if (bytes == engine_->output) {
      EXPECT_EQ(stored("PQTotalInputKey"), json(original_.size()));
      EXPECT_EQ(stored("PQTotalOutputKey"), json(engine_->output.size()));
    } else {
      EXPECT_EQ(bytes, original_);
      EXPECT_EQ(stored("PQTotalInputKey").value_or(json(0)), json(0));
    }
    EXPECT_FALSE(has_temporary_files(root() + "/photos"));
  }

  std::shared_ptr<ScriptedEngine> engine_ = std::make_shared<ScriptedEngine>();
  Gate gate_;
  const std::vector<uint8_t> original_ = std::vector<uint8_t>(400, 0x33);
  std::string photo_;
};

TEST_F(QuitTest, IdleQuitAsksNothingAndSendsTheSessionsWithTheShutdown) {
  AlertRecorder alerts;
  startToTheMainScreen();
  // These two sessions are the "2" expected below, both as the event's value and as metric "9".
  keeper_->incrementSessionCount();
  keeper_->incrementSessionCount();
  delegate_->terminate();
  EXPECT_EQ(exits_, 0) << "the shutdown event is waited for";
  // Nobody answers the shutdown event here, so the exit comes only when the patience has run out.
  run(PQAppDelegate::kShutdownEventPatience + 0.1);
  EXPECT_EQ(exits_, 1);
  EXPECT_TRUE(alerts.shown().empty());
  EXPECT_EQ(count("UI/ExitBtnPressed"), 0);

  const auto shutdown = lastEvent("System/Shutdown");
  ASSERT_TRUE(shutdown);
  EXPECT_FALSE(shutdown->label());
  EXPECT_EQ(shutdown->eventValue(), "2");
  ASSERT_TRUE(shutdown->metrics());
  EXPECT_EQ(shutdown->metrics()->at("9"), "2");
  const std::string duration = shutdown->metrics()->at("8");
  EXPECT_GE(std::stod(duration), 0.0);
  // The point and six decimals make 7 characters: "0.250000" has 8, with the point at index 1.
  EXPECT_EQ(duration.size() - duration.find('.'), 7u) << duration;  // "%f"
  EXPECT_FALSE(shutdown->dimensions());

  EXPECT_EQ(stored("PQLaunchCount"), json(1));
  EXPECT_FALSE(file_exists(PQCrashReporter::markerPath()));
  EXPECT_FALSE(windows_->hasWindow());
  EXPECT_EQ(mainScreen_.lock(), nullptr) << "the main screen went with its window";

  // Quitting again after the exit, from the menu or by signal, must not exit a second time.
  delegate_->terminate();
  delegate_->quitOnSignal();
  run(1.5);
  EXPECT_EQ(exits_, 1);
}

TEST_F(QuitTest, AnAnsweredShutdownEventEndsTheWaitAtOnce) {
  auto answering = std::make_shared<AnsweringAnalytics>();
  PQAnalytics::setSharedAnalytics(answering);
  startToTheMainScreen();
  delegate_->terminate();
  // Two frames at 60 per second are enough for the posted completion to run, far less than the
  // full patience.
  run(2.0 / 60);
  EXPECT_EQ(exits_, 1);

  // With analytics off nothing is waited for.
  TearDown();
  // Starts a second launch inside the same test; the framework's own TearDown() at the end closes
  // this one.
  SetUp();
  PQAnalytics::setAnalyticsEnabled(false);
  startToTheMainScreen();
  delegate_->terminate();
  // No run() in between: the exit happens within terminate() itself.
  EXPECT_EQ(exits_, 1);
}

TEST_F(QuitTest, QuitDuringAJobAsksCancelGoesOnAndQuitWaitsForThePhoto) {
  AlertRecorder alerts("Cancel");
  startToTheMainScreen();
  startSlowJob();
  EXPECT_FALSE(delegate_->validateMenuItem(PQApplicationMenu::kGetProItem));

  EXPECT_TRUE(delegate_->applicationMenu()->menu().performItem(PQApplicationMenu::kQuitItem));
  ASSERT_EQ(alerts.shown().size(), 1u);
  EXPECT_EQ(alerts.shown()[0].message, kInProgress);
  EXPECT_EQ(alerts.shown()[0].buttons, (std::vector<QString>{"Quit", "Cancel"}));
  // Time passes so that a quit wrongly started by the cancelled question would show up in the
  // checks below.
  run(0.5);
  EXPECT_EQ(exits_, 0);
  EXPECT_FALSE(delegate_->isQuitting());
  EXPECT_EQ(currentScreen(), "main");
  EXPECT_TRUE(PQCore::sharedCore().isBusy());
  EXPECT_EQ(mainScreen_.lock()->terminations, 0);

  alerts.answerWith("Quit");
  delegate_->terminate();
  EXPECT_EQ(alerts.shown().size(), 2u);
  // Two questions but one event: only the confirmed quit is reported.
  EXPECT_EQ(count("UI/ExitBtnPressed"), 1);
  EXPECT_TRUE(delegate_->isQuitting());
  // The window goes at once, although the program lives on until the photo is finished.
  EXPECT_FALSE(windows_->hasWindow());
  run(1.0);
  EXPECT_EQ(exits_, 0) << "not while the photo is in flight";

  gate_.open();
  ASSERT_TRUE(runUntilExit());
  expectPhotoWholeAndCounted();
  EXPECT_EQ(lastEvent("System/Shutdown")->eventValue(), "1") << "the aborted run counts as a session";
  EXPECT_EQ(alerts.shown().size(), 2u);
}

TEST_F(QuitTest, TheCloseButtonAsksOnceAndTheQuitThenAsksNoMore) {
  AlertRecorder alerts("Close Window");
  startToTheMainScreen();
  startSlowJob();
  // The answer is false even though the user chose to close: the quit takes the window down
  // itself, so the button must not.
  EXPECT_EQ(windows_->windowShouldClose(windows_->window()), false);
  ASSERT_EQ(alerts.shown().size(), 1u);
  EXPECT_EQ(alerts.shown()[0].buttons, (std::vector<QString>{"Close Window", "Cancel"}));
  run(0.5);
  EXPECT_TRUE(delegate_->isQuitting());
  EXPECT_EQ(exits_, 0);
  gate_.open();
  ASSERT_TRUE(runUntilExit());
  // The question at the close button also covers the quit that follows, and the button event is
  // sent once as well.
  EXPECT_EQ(alerts.shown().size(), 1u);
  EXPECT_EQ(count("UI/ExitBtnPressed"), 1);
  expectPhotoWholeAndCounted();
}

TEST_F(QuitTest, ASignalEndsOpenSessionsAsksNothingAndWaitsForThePhoto) {
  AlertRecorder alerts;
  startToTheMainScreen();
  startSlowJob();
  pq::kit::Window panel(pq::kit::Rect(100, 100, 200, 100));
  int answer = 0;
  // ModalSession::run() blocks in its own event loop, so the signal is queued beforehand and
  // arrives while the panel's session is open.
  QTimer::singleShot(0, [&] {
    delegate_->quitOnSignal();
    delegate_->quitOnSignal();  // a second signal changes nothing
  });
  answer = pq::kit::ModalSession::run(panel);
  panel.orderOut();
  // The abort response shows that the signal ended the session, since nothing else here stops it.
  EXPECT_EQ(answer, pq::kit::kModalResponseAbort);
  EXPECT_TRUE(delegate_->isQuitting());
  EXPECT_TRUE(alerts.shown().empty());
  EXPECT_EQ(count("UI/ExitBtnPressed"), 0);

  delegate_->terminate();  // the Quit item meanwhile: nothing new
  EXPECT_TRUE(alerts.shown().empty());
  run(0.5);
  EXPECT_EQ(exits_, 0);
  gate_.open();
  ASSERT_TRUE(runUntilExit());
  expectPhotoWholeAndCounted();
  // Two signals and a Quit item still count as one launch.
  EXPECT_EQ(stored("PQLaunchCount"), json(1));
}

TEST_F(QuitTest, ASignalBeforeTheStartUpStatesEndsThemAndCountsTheLaunch) {
  AlertRecorder alerts;
  start();
  // Stops short of the start-up delay, so no screen has come up when the signal arrives.
  run(0.5);
  delegate_->quitOnSignal();
  // Long enough for the start-up states to have fallen due as well as for the shutdown wait, so
  // the empty screen list proves that they were dropped.
  run(3.0);
  EXPECT_EQ(exits_, 1);
  EXPECT_TRUE(screens_.empty());
  EXPECT_EQ(mainScreensMade_, 0);
  EXPECT_EQ(stored("PQLaunchCount"), json(1));
}

}  // namespace
