// The main screen over a real job core whose engine is scripted: the states it shows, the
// photos it adds, the notification, the caption and title, the window centre, and the jobs
// that drops, the open panel and the start/stop button make.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QWidget>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "file_test_support.h"
#include "modal_script.h"
#include "pq_test_jpeg.h"
#include "pqcore/PQAnalytics.h"
#include "pqcore/PQCore.h"
#include "pqcore/PQJobCounters.h"
#include "pqcore/PQLog.h"
#include "pqcore/PQOperationMonitor.h"
#include "pqcore/PQScoreKeeper.h"
#include "pqcore/PQUtilities.h"
#include "pqplatform/main_executor.h"
#include "pqplatform/user_defaults.h"
#include "pqui/PQButton.h"
#include "pqui/PQCompletionNotification.h"
#include "pqui/PQImageDrawings.h"
#include "pqui/PQLogTableCellView.h"
#include "pqui/PQMainController.h"
#include "pqui/PQMainProgressDisplay.h"
#include "pqui/PQOperationModeCaption.h"
#include "pqui/PQPreferencesWindowController.h"
#include "pqui/PQPresentationSurfaceLayer.h"
#include "pqui/PQReplacementWarningDialog.h"
#include "pqui/PQSessionCompleteIndicator.h"
#include "pqui/PQSimpleImageLayer.h"
#include "pqui/PQStartStopButton.h"
#include "pqui/PQTextLayer.h"
#include "pqui/PQTotalSavingsDisplay.h"
#include "pqui/PQUIColors.h"
#include "pqui/PQWindow.h"
#include "pquikit/drag_drop.h"
#include "pquikit/file_url.h"
#include "pquikit/modal.h"
#include "pquikit/panels.h"
#include "prompt_test_support.h"
#include "ui_shots.h"
#include "ui_test_support.h"

namespace {

using pq::kit::Point;
using pq::kit::Rect;
using pq::kit::Size;

// Keeps the notifications it is given; active or not as the test says.
class RecordingNotifications : public PQUserNotificationCenter {
 public:
  bool active = false;
  std::vector<PQUserNotification> sent;
  bool applicationIsActive() const override { return active; }
  void deliverNotification(const PQUserNotification& n) override { sent.push_back(n); }
};

// Counts the photos the core reported; registered after the monitor, so the monitor has
// posted its update by the time the count moves.
class ReportCounter : public PQCoreClient {
 public:
  // A change to running marks one URL as counted. The callbacks and the test may be on different
  // threads, so both counters are touched under the mutex.
  void coreCurrentJobStatusChanged(PQCore&, int32_t status) override {
    std::lock_guard lock(mutex);
    if (status == PQJobStatusRunning) ++counted;
  }
  void coreWillStartJob(PQCore&, const std::shared_ptr<PQJob>&) override {}
  void coreDidFinishJob(PQCore&, const std::shared_ptr<PQJob>&) override {}
  void coreDidFinishProcessingFile(PQCore&, const std::shared_ptr<const PQResultDictionary>&) override {
    std::lock_guard lock(mutex);
    ++reported;
  }
  int count() {
    std::lock_guard lock(mutex);
    return reported;
  }
  int countsDone() {
    std::lock_guard lock(mutex);
    return counted;
  }
  // Called before a held job starts, so that waiting for one counted URL or for the first reported
  // photo cannot be satisfied by an earlier job.
  void reset() {
    std::lock_guard lock(mutex);
    reported = counted = 0;
  }
  std::mutex mutex;
  int reported = 0;
  int counted = 0;  // URLs whose count is in
};

// Holds each photo in the engine while holding, until the test lets that photo's number go.
class Gate {
 public:
  void hold() {
    std::lock_guard lock(mutex_);
    holding_ = true;
  }
  // The limit is exclusive: release(1) lets photo 0 go and keeps photo 1 waiting. It takes the
  // total let through so far, not a number to add.
  void release(int upTo) {
    std::lock_guard lock(mutex_);
    released_ = upTo;
    changed_.notify_all();
  }
  // Ends the holding for good, for photos waiting now and for those still to come, until hold() is
  // called again.
  void open() {
    std::lock_guard lock(mutex_);
    holding_ = false;
    changed_.notify_all();
  }
  // The photo's number, from 0, once it may go on.
  int arrive() {
    // The number is taken under the same lock as the wait, so two photos cannot get the same one.
    // The predicate is tested before sleeping, so a release that came before the photo is not
    // lost.
    std::unique_lock lock(mutex_);
    const int n = arrived_++;
    changed_.wait(lock, [&] { return !holding_ || n < released_; });
    return n;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_ = false;
  int released_ = 0;
  int arrived_ = 0;
};

// Polls about once a millisecond and gives up after 10000 tries, ten seconds or more, so a job
// that hangs fails the test instead of blocking it. The last call catches a condition met during
// the final sleep.
bool wait_for(const std::function<bool()>& done) {
  for (int i = 0; i < 10000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

// Different seeds give different pictures, which lets a test script a distinct result for each
// photo.
std::vector<uint8_t> small_jpeg(uint32_t seed) {
  pqtest::JpegParams params;
  params.width = 120;
  params.height = 80;
  params.seed = seed;
  return pqtest::make_jpeg(params);
}

// Built piece by piece: GCC 12 warns falsely on a literal + std::to_string chain at -O3.
std::string numbered(const char* prefix, size_t n, const char* suffix) {
  std::string text = prefix;
  text += std::to_string(n);
  text += suffix;
  return text;
}

std::vector<uint8_t> shared_photo(const std::string& name) { return bytes_of(PQ_PHOTOS_DIR "/" + name); }

// Builds a real core, monitor and controller around a scripted engine. Work runs on the core's own
// threads, but what it posts to the main executor waits in the virtual clock until the test
// advances it. Tests therefore wait for the core first, then call deliver(), then look at the
// screen.
class MainControllerTest : public FileTest {
 protected:
  void SetUp() override {
    // The tests' own home comes back afterwards, for the tests that run after these.
    savedHome_.emplace({"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"});
    FileTest::SetUp();
    // Set before the monitor and the controller exist, so that their updates go to the virtual
    // clock from the start.
    pq::set_main_executor(clock.shared());
    pq_register_image_drawings();
    PQAnalytics::setSharedAnalytics(analytics);
    std::filesystem::create_directories(output());
    // The tests start in export mode with a folder set. A job then begins without the replacement
    // warning, which would otherwise open a modal window.
    PQCore::setDefaultOperationMode(PQOperationModeExport);
    PQCore::setDefaultOutputFolderPath(output());
    engine->output = small_jpeg(1);
    // The hook runs inside the engine for a photo and sets the output and status that this photo
    // will get.
    engine->duringRecompress = [this] { scriptPhoto(); };
    core = std::make_unique<PQCore>();
    core->setEngine(engine);
    core->setScoreKeeper(PQScoreKeeper::sharedScoreKeeper());
    monitor = std::make_unique<PQOperationMonitor>(*core, clock.shared(), nullptr, [this] { return clock.now(); });
    core->registerClient(&reports);
    // The controller reads its time from the member now, not from the virtual clock. A test can
    // thus move the spacing of photos and the running of animations separately.
    controller = std::make_shared<PQMainController>(*core, *monitor, [this] { return now; }, notifications);
    view = controller->makeMainViewWithContentScale(1);
    controller->willShowView();
    controller->didShowView();
  }

  void TearDown() override {
    pq::kit::OpenPanel::setTestResponder(nullptr);
    // Must come before the wait: a photo still held at the gate would keep the core from ever
    // becoming idle.
    gate->open();
    if (core) core->waitUntilIdle();
    // The controller was made from references to the monitor and the core, so it goes first. The
    // counter is taken off the core's clients before the core itself goes.
    controller.reset();
    if (core) core->resignClient(&reports);
    monitor.reset();
    core.reset();
    clock.advance(2);  // whatever the layers still had running ends
    PQAnalytics::setSharedAnalytics(nullptr);
    pq::set_main_executor(nullptr);
    FileTest::TearDown();
    // The environment is put back before the standard defaults are reset, so the defaults that
    // later tests open belong to the restored home and not to this test's folder.
    savedHome_.reset();
    pq::UserDefaults::resetStandard();
  }

  std::string output() const { return root() + "/out"; }

  // Runs in the engine for every photo: waits at the gate, then answers as scripted.
  void scriptPhoto() {
    // The number is the order of arrival at the gate and indexes both lists. With statuses {0, -1,
    // 0} the second photo to arrive fails. Past the end of outputs the last output stays in use,
    // and past the end of statuses the photo succeeds.
    const size_t n = static_cast<size_t>(gate->arrive());
    if (n < outputs.size()) engine->output = outputs[n];
    engine->recompressStatus = n < statuses.size() ? statuses[n] : 0;
  }

  // Photos the scripted engine makes smaller, in a folder of their own for each call.
  std::vector<std::string> photoFiles(int count, size_t bytes = 64 * 1024) {
    // The counter goes up before use, so the calls get job1, job2 and so on, and files named
    // p0.jpg from two calls do not collide.
    const std::string folder = photo(numbered("job", ++folders_, ""));
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
      const std::string path = folder + numbered("/p", size_t(i), ".jpg");
      // The fill byte depends on the index, so the files of one call differ in content: 0x10 for
      // the first, 0x11 for the second. The bytes are no real picture; the scripted engine
      // supplies the result.
      put_bytes(path, std::vector<uint8_t>(bytes, static_cast<uint8_t>(0x10 + i)));
      paths.push_back(path);
    }
    return paths;
  }

  // The monitor's updates so far reach the screen.
  void deliver() { clock.advance(0); }

  // A job whose photos wait at the gate, shown once its URLs are counted, as a user sees it
  // when counting is quick: the photos arrive after the job is under way.
  std::shared_ptr<PQJob> startHeld(int photos, size_t bytes = 64 * 1024) {
    // The folder is handed over instead of its files, so the job has one URL and one count to wait
    // for. There must be at least one photo, as front() needs an element.
    const std::string folder = std::filesystem::path(photoFiles(photos, bytes).front()).parent_path().string();
    // A new gate numbers photos from 0 again, so outputs and statuses apply afresh to this job.
    // The previous job must be finished by now, since a gate must not be destroyed while a photo
    // waits on it.
    gate = std::make_unique<Gate>();
    gate->hold();
    reports.reset();
    controller->urlsSelected({folder}, PQURLSourceTypeDrag);
    // The count ends on another thread. Delivering before that would show the job in an earlier
    // state on some runs.
    EXPECT_TRUE(wait_for([&] { return reports.countsDone() == 1; }));
    deliver();
    return core->currentJob();
  }

  // A job through the controller, run to its end and shown as completed.
  std::shared_ptr<PQJob> runToCompletion(const std::vector<std::string>& paths) {
    controller->urlsSelected(paths, PQURLSourceTypeDrag);
    core->waitUntilIdle();
    deliver();
    // The monitor does not show the job as completed as soon as the core is idle; the virtual
    // clock has to pass the delay first.
    clock.advance(PQOperationMonitor::kCompletionDelay);
    EXPECT_EQ(monitor->monitorState(), PQMonitorStateCompleted);
    return core->lastJob();
  }

  // Measures a step by how far the layer's sequence number moves. Unlike the number of cards on
  // show, this also counts cards that replaced others, and blank ones.
  uint64_t cardsAdded(const std::function<void()>& step) {
    const uint64_t before = controller->presentationSurfaceLayer()->sequanceNumber();
    step();
    return controller->presentationSurfaceLayer()->sequanceNumber() - before;
  }

  pq::test::VirtualAnimationClock clock;
  std::shared_ptr<ScriptedEngine> engine = std::make_shared<ScriptedEngine>();
  std::shared_ptr<PQRecordingAnalytics> analytics = std::make_shared<PQRecordingAnalytics>();
  std::shared_ptr<RecordingNotifications> notifications = std::make_shared<RecordingNotifications>();
  std::unique_ptr<PQCore> core;
  std::unique_ptr<PQOperationMonitor> monitor;
  ReportCounter reports;
  std::unique_ptr<Gate> gate = std::make_unique<Gate>();
  std::vector<std::vector<uint8_t>> outputs;
  std::vector<int> statuses;
  // Seconds as the controller sees them, moved by hand. The photo stack's limit of one photo a
  // second is judged by this value.
  double now = 100;
  std::shared_ptr<PQMainController> controller;
  PQMainView* view = nullptr;

 private:
  std::optional<pq::test::SavedEnvironment> savedHome_;
  size_t folders_ = 0;
};

// --- Building the screen and its states

TEST_F(MainControllerTest, TheFirstDisplayWithoutAJobShowsThePromptBlankCardsAndNoughts) {
  // The rest of the test describes a screen with no job behind it, so it stops here if the core
  // has one.
  ASSERT_EQ(core->effectiveJob(), nullptr);
  EXPECT_EQ(controller->view(), view);
  // The view already exists, so asking at another scale returns the same one and does not rebuild
  // it.
  EXPECT_EQ(controller->viewWithContentScale(2), view) << "built once";
  EXPECT_TRUE(controller->operationsEnabled());
  ASSERT_NE(controller->initialPromptLayer(), nullptr);
  EXPECT_EQ(controller->initialPromptLayer()->text(), "DROP PHOTOS/FOLDERS HERE");
  EXPECT_EQ(controller->initialPromptLayer()->position(), (Point{400, 342}));
  EXPECT_EQ(controller->presentationSurfaceLayer()->lastImages().size(), 3u);
  EXPECT_EQ(controller->sessionCompletionIndicator(), nullptr);
  PQMainProgressDisplay& gauge = controller->progressDisplay();
  EXPECT_EQ(gauge.mode(), PQProgressDisplayModeIdle);
  EXPECT_EQ(gauge.shownTexts(), (PQProgressDisplayTexts{"000.00", "MB SAVED", "000", "00%"}));
  EXPECT_TRUE(controller->startStopButton().isEnabled());
  EXPECT_FALSE(controller->startStopButton().alternateOn());

  // Where everything sits on the 800 x 650 screen.
  EXPECT_EQ(gauge.position(), (Point{400, 140}));
  EXPECT_EQ(controller->totalSavingsDisplay()->position(), (Point{400, 585}));
  EXPECT_EQ(controller->modeIndicator()->bounds(), Rect(0, 0, 250, 35));
  EXPECT_EQ(controller->modeIndicator()->position(), (Point{198, 44}));
  EXPECT_EQ(controller->windowTitleLayer()->position(), (Point{400, 632}));
  EXPECT_EQ(controller->logoLayer()->frame(), Rect(684, 33, 96, 16));
  EXPECT_EQ(controller->preferencesButton().frame(), Rect(28, 28, 28, 28));
  EXPECT_EQ(controller->startStopButton().frame().midX(), 400);
  EXPECT_EQ(controller->startStopButton().frame().y, 20);
  EXPECT_EQ(controller->closeButton()->frame().origin(), (Point{9, 628}));
  // The minimise button starts 7 points right of the close button's edge, checked relative to it
  // so that the button's width need not be known.
  EXPECT_EQ(controller->minimizeButton()->frame().x, controller->closeButton()->frame().maxX() + 7);
}

TEST_F(MainControllerTest, EachStateSetsThePromptBadgeCardsGaugeAndButton) {
  statuses = {0, -1, 0};  // the engine fails on the second photo: skipped
  const auto job = runToCompletion(photoFiles(3));
  ASSERT_NE(job, nullptr);
  // The failed photo has no picture for the stack but still counts as handled, hence two images
  // against three items.
  ASSERT_EQ(job->presentationImages().size(), 2u);
  const uint64_t done = job->counters()->itemsOutputCount();
  ASSERT_EQ(done, 3u);

  struct Case {
    int32_t state;
    bool animate;
    bool prompt;
    std::optional<uint64_t> badge;  // its skip count
    uint64_t cards;                 // added by the call
    int32_t gaugeMode;
    double photoCount;
    bool enabled;
    bool stopFace;
  };
  // The rows run in this order on one controller, so each starts from the screen the one before it
  // left. Unanimated calls rebuild the stack and add the job's two images, as in the second row
  // for state 3, while the animated ones add none.
  const std::vector<Case> cases = {
      {0, false, true, std::nullopt, 3, 0, double(done), true, false},
      {1, true, false, std::nullopt, 0, 1, double(done), true, true},
      {2, false, false, std::nullopt, 0, 2, 0, true, true},  // the core's preflight count
      {3, true, false, std::nullopt, 0, 3, double(done), true, true},
      {3, false, false, std::nullopt, 2, 3, double(done), true, true},
      {4, false, false, std::nullopt, 2, 3, double(done), false, false},
      {5, true, false, std::nullopt, 0, 3, double(done), false, false},
      {6, false, false, 1, 2, 4, double(done), true, false},
      {6, true, false, 1, 0, 4, double(done), true, false},
      {9, true, false, 1, 0, 0, double(done), true, false},  // unknown: the screen stays, the gauge idles
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "state " << c.state << (c.animate ? " animated" : ""));
    const uint64_t added = cardsAdded([&] {
      controller->adjustToState(c.state, c.animate);
      // The button is set by its own call, so a row has to make both to reach the full state of
      // the screen.
      controller->adjustStartStopButtonToState(c.state, c.animate);
    });
    EXPECT_EQ(controller->initialPromptLayer() != nullptr, c.prompt);
    PQSessionCompleteIndicator* badge = controller->sessionCompletionIndicator();
    EXPECT_EQ(badge != nullptr, c.badge.has_value());
    // A missing badge is reported by the comparison above; this guard keeps the test from
    // following a null pointer afterwards.
    if (badge && c.badge) {
      EXPECT_EQ(badge->skipCount(), *c.badge);
    }
    EXPECT_EQ(added, c.cards);
    EXPECT_EQ(controller->progressDisplay().mode(), c.gaugeMode);
    EXPECT_EQ(controller->progressDisplay().photoCount(), c.photoCount);
    EXPECT_EQ(controller->startStopButton().isEnabled(), c.enabled);
    EXPECT_EQ(controller->buttonIsStop(), c.stopFace);
    EXPECT_EQ(controller->startStopButton().alternateOn(), c.stopFace);
  }
}

TEST_F(MainControllerTest, ANewJobAfterACompletedOneJumpsAndTheEndOfAJobCountsUp) {
  outputs = {small_jpeg(1), small_jpeg(2)};
  // The third photo fails, so the completed job leaves two images in the stack and a badge with
  // one skip.
  statuses = {0, 0, -1};
  int hookRuns = 0;
  controller->setAbortCompletionBlock([&] { ++hookRuns; });
  const auto first = runToCompletion(photoFiles(3));

  // 5 to 6, live: one notification, the savings counting up, the hook run once and gone.
  ASSERT_EQ(notifications->sent.size(), 1u);
  EXPECT_EQ(notifications->sent[0].title, "Optimization Complete");
  EXPECT_EQ(notifications->sent[0].soundName, "complete");
  EXPECT_EQ(hookRuns, 1);
  EXPECT_FALSE(controller->abortCompletionBlock());
  PQTotalSavingsDisplay& savings = *controller->totalSavingsDisplay();
  EXPECT_FALSE(savings.animationKeys().empty()) << "counting up";
  EXPECT_EQ(savings.byteCount(), PQScoreKeeper::sharedScoreKeeper()->totalSavings());
  ASSERT_NE(controller->sessionCompletionIndicator(), nullptr);
  EXPECT_EQ(controller->sessionCompletionIndicator()->skipCount(), 1u);
  // Lets the count-up finish, so that the numbers on show are final before the next job makes them
  // jump.
  clock.advance(1.5);
  EXPECT_TRUE(savings.animationKeys().empty());
  controller->adjustToState(PQMonitorStateCompleted, true);
  EXPECT_EQ(hookRuns, 1) << "a one-shot hook";

  // 6 shown again without animation: no further notification, the stack rebuilt.
  const size_t sent = notifications->sent.size();
  EXPECT_EQ(cardsAdded([&] { controller->adjustToState(PQMonitorStateCompleted, false); }), 2u);
  EXPECT_EQ(notifications->sent.size(), sent);

  // 6 to 1, a jump (and on to 3, as the count is in): badge and prompt go, the old photos
  // fade, the numbers jump.
  EXPECT_EQ(controller->progressDisplay().presentationDouble("photoCount"), 3);
  // The new gate restarts the script, so this photo takes the first status, a success. It stays
  // held while the screen is examined.
  const auto second = startHeld(1);
  ASSERT_NE(second, first);
  EXPECT_EQ(monitor->monitorState(), PQMonitorStateProcessing);
  EXPECT_EQ(controller->sessionCompletionIndicator(), nullptr);
  EXPECT_EQ(controller->initialPromptLayer(), nullptr);
  EXPECT_TRUE(controller->presentationSurfaceLayer()->lastImages().empty());
  const auto& fading = controller->presentationSurfaceLayer()->bottomLayer().sublayers();
  ASSERT_FALSE(fading.empty());
  for (const auto& card : fading) EXPECT_EQ(card->opacity(), 0) << "the old photos fade out";
  EXPECT_EQ(controller->progressDisplay().presentationDouble("photoCount"), 0) << "the gauge jumps";
  EXPECT_TRUE(controller->progressDisplay().animationKeys().empty());
  EXPECT_TRUE(savings.animationKeys().empty());
  EXPECT_TRUE(controller->startStopButton().alternateOn());
  gate->open();
}

TEST_F(MainControllerTest, TheSameSkipCountKeepsTheBadgeAndAnotherReplacesIt) {
  controller->setCompletionMessageOn(true, 2);
  // QPointer turns null by itself when the badge is deleted. The check after the replacement can
  // therefore accept a badge that is gone as well as one that was merely taken out of the view.
  QPointer<PQSessionCompleteIndicator> badge = controller->sessionCompletionIndicator();
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->superview(), view);
  EXPECT_EQ(badge->frame().midX(), 400);
  EXPECT_EQ(badge->frame().maxY(), 650 - 111);
  controller->setCompletionMessageOn(true, 2);
  EXPECT_EQ(controller->sessionCompletionIndicator(), badge.data());
  controller->setCompletionMessageOn(true, 3);
  ASSERT_NE(controller->sessionCompletionIndicator(), nullptr);
  EXPECT_NE(controller->sessionCompletionIndicator(), badge.data());
  EXPECT_EQ(controller->sessionCompletionIndicator()->skipCount(), 3u);
  EXPECT_TRUE(badge.isNull() || badge->superview() == nullptr);
  controller->setCompletionMessageOn(false, 0);
  EXPECT_EQ(controller->sessionCompletionIndicator(), nullptr);
}

TEST_F(MainControllerTest, ThePhotoStackTakesAtMostOnePhotoASecondAndNoneTwice) {
  struct Photo {
    double at;
    bool decodable;
    bool added;
  };
  struct Case {
    const char* what;
    std::vector<Photo> photos;
  };
  // The spacing is measured from the last photo added, not the last one seen: 1.2 is within a
  // second of 0.4, which was turned away, but more than a second after 0. When the clock goes back
  // from 10 to 5 the photo is taken and the measure starts again there, so 5.4 is too early.
  const std::vector<Case> cases = {
      {"0, 0.4 and 1.2 s", {{0, true, true}, {0.4, true, false}, {1.2, true, true}}},
      {"the clock stepped back", {{10, true, true}, {5, true, true}, {5.4, true, false}}},
      {"no thumbnail of the second", {{0, true, true}, {1.2, false, false}, {2.5, true, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    outputs.clear();
    // The undecodable photo still counts as processed by the core; its ten filler bytes just give
    // no thumbnail, so no card is added for it.
    for (size_t i = 0; i < c.photos.size(); ++i)
      outputs.push_back(c.photos[i].decodable ? small_jpeg(uint32_t(i + 1)) : std::vector<uint8_t>(10, 0x55));
    startHeld(int(c.photos.size()));
    for (size_t i = 0; i < c.photos.size(); ++i) {
      // Lets one more photo through per round. The report is awaited before delivery, so one
      // delivery carries one photo and its card can be matched to the time set.
      gate->release(int(i + 1));
      ASSERT_TRUE(wait_for([&] { return reports.count() == int(i + 1); }));
      now = c.photos[i].at;
      EXPECT_EQ(cardsAdded([&] { deliver(); }), c.photos[i].added ? 1u : 0u) << "photo " << i;
    }
    // The next row puts a new gate in place, so this job has to be over first.
    core->waitUntilIdle();
    clock.advance(2);
  }
}

// --- The notification

TEST_F(MainControllerTest, TheNotificationSaysWhatWasOptimizedAndSaved) {
  struct Case {
    const char* what;
    std::vector<int32_t> codes;
    uint64_t input, output;  // bytes in all
    const char* text;
  };
  // Sizes use decimal megabytes with one decimal. From 3,086,418 to 1,851,851 bytes saves about
  // 1,234,567, shown as 1.2 MB and 40%. From 400,000 to 360,000 saves 0.04 MB, which rounds to 0
  // although the share is still 10%.
  const std::vector<Case> cases = {
      {"all skipped", {6, 6}, 0, 0, "Skipped all pictures"},
      {"one photo", {0, 6}, 1'000'000, 500'000, "Optimized one picture\nReduced by 50% (0.5 MB)"},
      {"three photos", {0, 0, 0}, 3'086'418, 1'851'851, "Optimized 3 pictures\nReduced by 40% (1.2 MB)"},
      {"exactly 1 MB", {0, 0}, 4'000'000, 3'000'000, "Optimized 2 pictures\nReduced by 25% (1 MB)"},
      {"half a megabyte", {0, 0}, 5'000'000, 4'500'000, "Optimized 2 pictures\nReduced by 10% (0.5 MB)"},
      {"under a tenth", {0, 0}, 400'000, 360'000, "Optimized 2 pictures\nReduced by 10% (0 MB)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PQJobCounters counters;
    counters.increaseItemsInputCount(c.codes.size());
    // May be 0 when everything was skipped. The divisions below are evaluated for a successful
    // photo alone, and then there is at least one, so nothing is divided by zero.
    const uint64_t optimized = uint64_t(std::count(c.codes.begin(), c.codes.end(), 0));
    for (size_t i = 0; i < c.codes.size(); ++i) {
      const bool ok = c.codes[i] == 0;
      counters.didCompleteImageWithPath(numbered("/p/", i, ".jpg"), c.codes[i],
                                        ok ? pq_make_io_count(c.input / optimized, c.output / optimized)
                                           : pq_make_io_count(0, 0),
                                        0.1);
    }
    const PQUserNotification n = pq_completion_notification(counters);
    EXPECT_EQ(n.title, "Optimization Complete");
    EXPECT_EQ(n.informativeText, c.text);
  }
  EXPECT_EQ(pq_notification_size_text(1'234'567), "1.2 MB");
  // Angle brackets and ampersands become entities, so a file or folder name holding them is not
  // read as markup.
  EXPECT_EQ(pq_notification_markup_escaped("a <b> & c"), "a &lt;b&gt; &amp; c");
}

TEST_F(MainControllerTest, NothingIsSentWhileTheApplicationIsActiveOrAfterAnAbortedJob) {
  notifications->active = true;
  runToCompletion(photoFiles(1));
  EXPECT_TRUE(notifications->sent.empty());
  EXPECT_FALSE(controller->userNotificationCenterShouldPresentNotification());

  notifications->active = false;
  ASSERT_NE(startHeld(2), nullptr);
  // Aborting comes before the gate opens. The other way round, both photos could finish first and
  // the job would not count as aborted.
  core->abortOperation();
  gate->open();
  core->waitUntilIdle();
  deliver();
  clock.advance(PQOperationMonitor::kCompletionDelay);
  // An aborted job reaches the completed state too, so the silence checked below comes from its
  // result and not from a state that was never reached.
  ASSERT_EQ(monitor->monitorState(), PQMonitorStateCompleted);
  ASSERT_EQ(core->lastJob()->operationResult(), PQJobResultAborted);
  EXPECT_TRUE(notifications->sent.empty());
}

// --- Caption and title

TEST_F(MainControllerTest, TheCaptionSaysWhereThePhotosGoAndHowTheyAreResized) {
  struct Case {
    int32_t mode;
    std::optional<std::string> folder;
    std::vector<PQOutputSpec> specs;
    const char* line1;
    const char* line2;
  };
  // The folder line shows the last path component, with or without a trailing slash, and the root
  // as itself. A byte that is not valid UTF-8 becomes the replacement character, the three bytes
  // ef bf bd. More than one spec gives the general wording whatever the specs are.
  const std::vector<Case> cases = {
      {0, std::nullopt, {PQOutputSpec()}, "OPTIMISE ORIGINALS", "RESIZE: NONE"},
      {1, "/home/u/Out/", {PQOutputSpec(6, 2000)}, "EXPORT TO: Out", "RESIZE: MAX LONG EDGE 2000"},
      {1, "/home/u/Out", {PQOutputSpec(1, 1200)}, "EXPORT TO: Out", "RESIZE: SMALL"},
      {1, "/", {PQOutputSpec(4, 800)}, "EXPORT TO: /", "RESIZE: MAX WIDTH 800"},
      {1, "/x/<b>bold", {PQOutputSpec(7, 640)}, "EXPORT TO: <b>bold", "RESIZE: MAX SHORT EDGE 640"},
      {1, "/x/caf\xe9", {PQOutputSpec(), PQOutputSpec(2, 0)}, "EXPORT TO: caf\xef\xbf\xbd", "RESIZE: MULTIPLE OPTIONS"},
      {1, std::nullopt, {PQOutputSpec(3, 0)}, "EXPORT TO: ", "RESIZE: LARGE"},
      {7, std::nullopt, {PQOutputSpec()}, "", "RESIZE: NONE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line1);
    // The limit comes from the first spec. Calling front() on an empty list would be undefined, so
    // the limit is 0 there.
    const auto lines = pq_operation_mode_caption_lines(c.mode, c.folder, c.specs,
                                                       c.specs.empty() ? 0 : c.specs.front().resizeLimit());
    EXPECT_EQ(lines.first, QString::fromUtf8(c.line1));
    EXPECT_EQ(lines.second, QString::fromUtf8(c.line2));
  }

  // 250 x 35 at scale 2: 500 x 70 pixels, ink in each line's band (rows from the top).
  const pq::kit::Image image =
      pq_operation_mode_caption_image({250, 35}, 2, {QStringLiteral("EXPORT TO: Out"), QStringLiteral("RESIZE: SMALL")});
  EXPECT_EQ(image.size(), (Size{250, 35}));
  ASSERT_EQ(image.representations().size(), 1u);
  const QImage& bitmap = image.representations().front();
  EXPECT_EQ(bitmap.size(), QSize(500, 70));
  EXPECT_EQ(bitmap.devicePixelRatio(), 2);
  // Counts the pixels in a band of rows that differ from the background, so the test needs no
  // exact glyph shapes.
  const auto inkInRows = [&](int top, int bottom) {
    int ink = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < bitmap.width(); ++x) ink += bitmap.pixelColor(x, y) != pq_darkWindowBackgroundColor().toQt();
    return ink;
  };
  // Image rows run down from the top while the text positions run up from the bottom. In a height
  // of 70, the band 38.5 to 62.5 becomes 7.5 to 31.5 from the top, hence rows 8 up to 32.
  EXPECT_GT(inkInRows(8, 32), 100) << "line 1: y 38.5 to 62.5 from the bottom";
  EXPECT_GT(inkInRows(39, 63), 100) << "line 2: y 7.5 to 31.5 from the bottom";
  EXPECT_EQ(inkInRows(0, 6) + inkInRows(65, 70), 0);
}

TEST_F(MainControllerTest, DryRunTitlesTheScreenAndASettingChangedElsewhereReachesTitleAndCaption) {
  EXPECT_EQ(controller->windowTitleLayer()->text(), "Pressola");
  EXPECT_EQ(controller->viewControllerWindowTitle(), "");
  // A copy of the picture taken before the setting changes, for comparison with the redrawn one.
  const QImage exportCaption = controller->modeIndicator()->nsImage()->representations().front();

  // The thread is joined before anything is checked, so the change has certainly been made. That
  // the title is still the old one then shows that the update waits for the main executor.
  std::thread([] {
    pq::UserDefaults::standard()->setBool("dry_run", true);
    PQCore::setDefaultOperationMode(PQOperationModeOverwrite);
  }).join();
  EXPECT_EQ(controller->windowTitleLayer()->text(), "Pressola") << "not on the changing thread";
  deliver();
  EXPECT_EQ(controller->windowTitle(), "Pressola (Dry Run)");
  EXPECT_EQ(controller->windowTitleLayer()->text(), "Pressola (Dry Run)");
  const QImage overwriteCaption = controller->modeIndicator()->nsImage()->representations().front();
  const QImage expected =
      pq_operation_mode_caption_image({250, 35}, 1, {QStringLiteral("OPTIMISE ORIGINALS"), QStringLiteral("RESIZE: NONE")})
          .representations()
          .front();
  EXPECT_EQ(overwriteCaption, expected);
  EXPECT_NE(overwriteCaption, exportCaption);
}

TEST_F(MainControllerTest, TheCaptionIsDrawnAgainOnlyWhenItsTextOrScaleChanges) {
  const auto picture = [&] { return controller->modeIndicator()->nsImage()->representations().front(); };
  // A QImage keeps its cache key when copied, while a newly drawn one gets another key. Equal keys
  // thus prove that the caption was not drawn again, which comparing pixels could not.
  const qint64 drawn = picture().cacheKey();
  startHeld(2);
  gate->release(1);
  ASSERT_TRUE(wait_for([&] { return reports.count() == 1; }));
  deliver();
  // Calls the monitor's callback directly, as another event that could cause a redraw although the
  // text is unchanged.
  controller->monitorDidNotePreflightCountUpdate(*monitor);
  EXPECT_EQ(picture().cacheKey(), drawn) << "the same text for every photo";
  gate->open();
  core->waitUntilIdle();
  deliver();

  PQCore::setDefaultOperationMode(PQOperationModeOverwrite);
  deliver();
  const QImage overwrite = picture();
  EXPECT_NE(overwrite.cacheKey(), drawn);
  EXPECT_EQ(overwrite, pq_operation_mode_caption_image({250, 35}, 1, {QStringLiteral("OPTIMISE ORIGINALS"),
                                                                      QStringLiteral("RESIZE: NONE")})
                           .representations()
                           .front());

  // The new scale takes effect at the next state update, when the text is the same but the picture
  // is needed at twice the pixels: 250 x 35 becomes 500 x 70.
  controller->modeIndicator()->setContentsScale(2);
  controller->adjustToState(monitor->monitorState(), true);
  EXPECT_EQ(picture().devicePixelRatio(), 2);
  EXPECT_EQ(picture().size(), QSize(500, 70));
}

TEST_F(MainControllerTest, ThePreferencesButtonOpensThePreferencesBelowTheWindowsTopAndTheirChangesShow) {
  PQWindow window(Rect(0, 0, 800, 650));
  window.frameView()->setHasZeroFrame(true);
  window.setContentView(view);
  // The expected place of the preferences follows from this frame: the middle is 320 + 400 = 720
  // and the top edge 125 + 650 = 775, with the modal window's top 60 below that.
  window.setFrame(Rect(320, 125, 800, 650));
  std::optional<Rect> placed;
  {
    // The script runs while the modal window is up and has to stop the session itself, because the
    // button's action does not return before then.
    pq::test::ModalScript script([&] {
      auto* modal = qobject_cast<PQWindow*>(QApplication::activeModalWidget());
      ASSERT_NE(modal, nullptr);
      placed = modal->frame();
      auto* preferences = dynamic_cast<PQPreferencesWindowController*>(modal->delegate());
      ASSERT_NE(preferences, nullptr);
      preferences->setDryRun(true);
      preferences->writePreferences();
      pq::kit::ModalSession::stop();
    });
    controller->preferencesButton().sendAction();
  }
  // Stays empty if the script never found its window, so a button that opens nothing fails here.
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->midX(), 720);
  EXPECT_EQ(placed->maxY(), 775 - 60);
  deliver();
  EXPECT_EQ(controller->windowTitleLayer()->text(), "Pressola (Dry Run)");
  // The window is local to the test, while the view is still in use by the controller. It is taken
  // out before the window is destroyed.
  window.setContentView(nullptr);
}

// --- Window centre

TEST_F(MainControllerTest, TheWindowComesBackToItsCentreOnALayoutSeenBefore) {
  // The middle of this layout, {960, 540}, is the answer expected below whenever the stored text
  // is unusable.
  const Rect layout(0, 0, 1920, 1080);
  EXPECT_EQ(PQMainController::frameDefaultsKeyWithFrame(layout), "main-{{0, 0}, {1920, 1080}}");
  EXPECT_EQ(PQMainController::frameDefaultsKeyWithFrame({-1280.5, 0, 1280, 1024}), "main-{{-1280.5, 0}, {1280, 1024}}");
  EXPECT_EQ(PQMainController::pointText({960, 540}), "{960, 540}");
  EXPECT_EQ(PQMainController::pointText({960.5, -0.0}), "{960.5, 0}");

  auto defaults = pq::UserDefaults::standard();
  const std::string key = PQMainController::frameDefaultsKeyWithFrame(layout);
  defaults->setString(key, "{700.5, 300}");
  EXPECT_EQ(controller->windowCenterForScreenFrame(layout), (Point{700.5, 300}));
  EXPECT_EQ(controller->windowCenterForScreenFrame({0, 0, 1280, 1024}), (Point{640, 512})) << "a new layout";
  // The reader accepts just the form that pointText() writes. A missing space, a blank at either
  // end, a plus sign, a third number or a value that is not finite is refused, as is a huge one,
  // and the middle of the screen is used.
  for (const char* stored : {"{700,300}", "{700, 300} ", " {700, 300}", "{700, 300", "{nan, 300}", "{inf, 300}",
                             "{1e300, 300}", "{+700, 300}", "{700, 300, 1}", "700, 300", ""}) {
    SCOPED_TRACE(stored);
    defaults->setString(key, stored);
    EXPECT_EQ(controller->windowCenterForScreenFrame(layout), (Point{960, 540}));
  }
  // A value of another type under the key is treated like an unreadable text.
  defaults->setInteger(key, 5);
  EXPECT_EQ(controller->windowCenterForScreenFrame(layout), (Point{960, 540}));

  // Stored only while the view is in a window, under its screen's frame.
  defaults->removeObject(key);
  const std::string firstScreen = PQMainController::frameDefaultsKeyWithFrame(pq::kit::Screen::screens().front().frame());
  controller->storeWindowCenter();
  controller->terminateViewController();
  EXPECT_FALSE(defaults->objectForKey(firstScreen)) << "no window, nothing stored";
  PQWindow window(Rect(0, 0, 800, 650));
  window.setContentView(view);
  window.setFrame(Rect(100, 50, 800, 650));
  window.show();
  // The view is in a window now, so its centre is stored: 100 + 400 = 500 across and 50 + 325 =
  // 375 up.
  controller->willRemoveView();
  // The key is made from the screen the window is really on, which need not be the first one of
  // the list.
  const std::optional<pq::kit::Screen> screen = window.currentScreen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(defaults->stringForKey(PQMainController::frameDefaultsKeyWithFrame(screen->frame())), "{500, 375}");
  EXPECT_EQ(controller->windowCenterForScreenFrame(screen->frame()), (Point{500, 375}));
  window.setContentView(nullptr);
}

TEST_F(MainControllerTest, TheDrawnWindowButtonsCloseAndMinimiseTheWindow) {
  struct CloseAsked : pq::kit::WindowDelegate {
    int asked = 0;
    // Counts the question and refuses, so the window stays open and can be minimised afterwards.
    std::optional<bool> windowShouldClose(pq::kit::Window&) override {
      ++asked;
      return false;
    }
  } delegate;
  PQWindow window(Rect(0, 0, 800, 650));
  window.frameView()->setHasZeroFrame(true);
  window.setContentView(view);
  window.setDelegate(&delegate);
  window.show();
  controller->windowButton(*controller->closeButton(), true);
  EXPECT_EQ(delegate.asked, 1) << "the window's own close, asking its delegate";
  controller->windowButton(*controller->minimizeButton(), true);
  EXPECT_TRUE(window.isMiniaturized());
  EXPECT_EQ(delegate.asked, 1);
  window.setDelegate(nullptr);
  window.setContentView(nullptr);
}

TEST_F(MainControllerTest, TheBadgeOpensTheSkippedFilesWindowOverTheJobsCounters) {
  // The first photo to reach the engine fails, which gives the badge one skip and the window one
  // row to show.
  statuses = {-1, 0};
  runToCompletion(photoFiles(2));
  PQSessionCompleteIndicator* badge = controller->sessionCompletionIndicator();
  ASSERT_NE(badge, nullptr);
  ASSERT_EQ(badge->skipCount(), 1u);
  QStringList shown;
  {
    pq::test::ModalScript script([&] {
      QWidget* modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr);
      // Hidden rows and rows without a record are passed over, so the list holds what a user would
      // see.
      for (auto* row : modal->findChildren<PQLogTableCellView*>())
        if (row->isVisible() && row->skipRecord()) shown << QString::fromStdString(row->skipRecord()->path());
      pq::kit::ModalSession::stop();
    });
    // Runs the badge's action directly. It comes back once the script has stopped the modal
    // session.
    badge->action()(*badge);
  }
  EXPECT_EQ(shown, QStringList{QString::fromStdString(core->lastJob()->counters()->skipRecords()->front()->path())});
}

// --- Jobs

TEST_F(MainControllerTest, ADropIsTakenOnlyWhenItHoldsAPhoto) {
  // One folder holds nothing but a text file in a subfolder. The other has its photo four levels
  // down with an upper-case extension, so the search must go deep and ignore case.
  std::filesystem::create_directories(photo("empty/inner"));
  put_bytes(photo("empty/inner/notes.txt"), {1, 2, 3});
  put_bytes(photo("deep/a/b/c/photo.JPG"), std::vector<uint8_t>(100, 1));
  const pq::kit::Pasteboard none({photo("empty")});
  const pq::kit::Pasteboard deep({photo("deep")});
  EXPECT_FALSE(controller->canAcceptDropFromPastebord(none, *view));
  EXPECT_TRUE(controller->canAcceptDropFromPastebord(deep, *view));
  EXPECT_FALSE(controller->canAcceptDropFromPastebord(pq::kit::Pasteboard(), *view)) << "no file names";
  EXPECT_EQ(controller->draggingTypes(), std::vector<std::string>{std::string(pq::kit::kFileNamesPboardType)});

  // A second controller over the same core whose view is never made. The folder accepted above is
  // refused here, so the refusal comes from the controller's state and not from the folder.
  PQMainController unbuilt(*core, *monitor, nullptr, notifications);
  EXPECT_FALSE(unbuilt.canAcceptDropFromPastebord(deep, *view)) << "operations are off until the view is built";
  EXPECT_FALSE(unbuilt.canShowOpenPanel());
}

TEST_F(MainControllerTest, ExportStartsAtOnceWithTheStoredSpecsAndFolder) {
  PQCore::setDefaultOutputSpecs({PQOutputSpec(6, 2000)});
  const auto paths = photoFiles(1);
  controller->urlsSelected(paths, PQURLSourceTypeOpen);
  EXPECT_TRUE(core->isBusy());
  core->waitUntilIdle();
  const auto job = core->lastJob();
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->urls(), paths);
  EXPECT_EQ(job->operationMode(), PQOperationModeExport);
  EXPECT_EQ(job->sourceType(), PQURLSourceTypeOpen);
  EXPECT_EQ(job->outputPath(), output());
  EXPECT_EQ(job->outputSpecs(), std::vector<PQOutputSpec>{PQOutputSpec(6, 2000)});
  EXPECT_TRUE(file_exists(output() + "/p0.jpg"));

  // Export without a folder (a settings file edited by hand): the core refuses, the screen
  // stays as it was.
  deliver();
  clock.advance(PQOperationMonitor::kCompletionDelay);
  ASSERT_EQ(monitor->monitorState(), PQMonitorStateCompleted);
  // Kept to show later that the refused job leaves the very same badge in place, not an equal new
  // one.
  const PQSessionCompleteIndicator* badge = controller->sessionCompletionIndicator();
  PQCore::setDefaultOutputFolderPath(std::nullopt);
  controller->urlsSelected(photoFiles(1), PQURLSourceTypeDrag);
  EXPECT_FALSE(core->isBusy());
  EXPECT_EQ(core->lastJob(), job);
  // Gives any update that the refused job might have caused the time to reach the screen before it
  // is checked.
  clock.advance(1);
  EXPECT_EQ(monitor->monitorState(), PQMonitorStateCompleted);
  EXPECT_EQ(controller->sessionCompletionIndicator(), badge);
}

TEST_F(MainControllerTest, ClosingTheWindowStopsTheRunningJob) {
  EXPECT_TRUE(controller->viewControllerCanTerminate());
  const auto job = startHeld(2);
  ASSERT_NE(job, nullptr);
  EXPECT_FALSE(controller->viewControllerCanTerminate()) << "the window controller asks first";
  controller->terminateViewController();
  // The abort is requested but cannot finish while a photo is held in the engine, so the status in
  // between can be seen. The result is set after the gate opens.
  EXPECT_EQ(job->status(), PQJobStatusAborting);
  gate->open();
  core->waitUntilIdle();
  EXPECT_EQ(job->operationResult(), PQJobResultAborted);
}

TEST_F(MainControllerTest, OverwriteWaitsForTheWarningsOKAndCancelLeavesTheScreenIdle) {
  PQCore::setDefaultOperationMode(PQOperationModeOverwrite);
  PQReplacementWarningDialog& sheet = PQReplacementWarningDialog::sharedSheet();
  // The sheet is shared by the whole process, so the setting is fixed here and not taken from
  // whatever used it before.
  sheet.setCanSkipWarning(false);
  const auto paths = photoFiles(3);

  // Set from inside the script, so a warning that never appeared is noticed after the call has
  // returned.
  bool shown = false;
  {
    pq::test::ModalScript script([&] {
      shown = sheet.isShowing();
      EXPECT_FALSE(core->isBusy()) << "nothing starts before the answer";
      sheet.cancel();
    });
    controller->urlsSelected(paths, PQURLSourceTypeDrag);
  }
  EXPECT_TRUE(shown);
  // Waiting and delivering first gives a job started by mistake the chance to show up in the
  // checks that follow.
  core->waitUntilIdle();
  deliver();
  EXPECT_EQ(core->lastJob(), nullptr);
  EXPECT_EQ(monitor->monitorState(), PQMonitorStateIdle);
  EXPECT_NE(controller->initialPromptLayer(), nullptr);

  // OK starts it; photos dropped while it runs join it, with no second warning. (The first
  // photo waits in the engine, so the job's walk is still on its second one.)
  gate->hold();
  {
    pq::test::ModalScript script([&] { sheet.ok(); });
    controller->urlsSelected({paths[0], paths[1]}, PQURLSourceTypeDrag);
  }
  ASSERT_TRUE(core->isBusy());
  const auto job = core->currentJob();
  EXPECT_EQ(job->operationMode(), PQOperationModeOverwrite);
  // Overwriting has no output folder and uses one default spec, so the photos keep their size and
  // place.
  EXPECT_EQ(job->outputPath(), std::nullopt);
  EXPECT_EQ(job->outputSpecs(), std::vector<PQOutputSpec>{PQOutputSpec()});
  {
    // Should a warning appear after all, the script reports it and cancels, so the test fails
    // without hanging in the modal window.
    pq::test::ModalScript script([&] {
      ADD_FAILURE() << "a warning while a job runs";
      sheet.cancel();
    });
    controller->acceptDropedPasteboard(pq::kit::Pasteboard({paths[2]}), *view);
  }
  EXPECT_EQ(core->currentJob(), job);
  // The dropped photo was added at the end of the running job's list, which now equals the three
  // paths in order.
  EXPECT_EQ(job->urls(), paths);
  gate->open();
  core->waitUntilIdle();
  EXPECT_EQ(job->counters()->itemsOutputCount(), 3u);
}

TEST_F(MainControllerTest, TheOpenPanelEnablesJpegFilesAndFoldersOnly) {
  put_bytes(photo("x.png"), {1});
  std::filesystem::create_directories(photo("folder.d"));
  struct Case {
    std::string url;
    bool enabled;
  };
  // The two JPEG files are never created: a file is judged by its extension, in either case. A
  // folder has to exist, which is why the missing path without an extension is refused. A web
  // address is refused even when it ends in .jpg.
  const std::vector<Case> cases = {
      {pq::kit::file_url_for_path(photo("x.JPG")), true},
      {pq::kit::file_url_for_path(photo("x.jpeg")), true},
      {pq::kit::file_url_for_path(photo("folder.d")), true},
      {pq::kit::file_url_for_path(photo("x.png")), false},
      {pq::kit::file_url_for_path(photo("missing")), false},
      {"https://example.com/x.jpg", false},
  };
  for (const Case& c : cases) EXPECT_EQ(controller->panelShouldEnableURL(c.url), c.enabled) << c.url;
}

TEST_F(MainControllerTest, TheStartStopButtonStopsOpensThePanelOrLogsByTheJobsStatus) {
  // Grows by one element per panel shown; the tests below use its size as the count.
  std::vector<int32_t> panelSources;
  std::vector<std::string> chosen = photoFiles(1);
  // Stands in for the panel: it checks how the panel was set up and returns the choice at once,
  // without a window.
  pq::kit::OpenPanel::setTestResponder([&](const pq::kit::OpenPanel& panel) -> std::optional<std::vector<std::string>> {
    EXPECT_TRUE(panel.canChooseFiles());
    EXPECT_TRUE(panel.canChooseDirectories());
    EXPECT_TRUE(panel.allowsMultipleSelection());
    EXPECT_FALSE(panel.shouldEnable(photo("nothing.txt")));
    panelSources.push_back(0);
    return chosen;
  });
  const auto stopEvents = [&] {
    int n = 0;
    // The comparison gives 0 or 1, so adding it counts the matching events.
    for (const auto& event : analytics->events()) n += event->category() == "UI" && event->action() == "StopBtnPressed";
    return n;
  };

  // 0, no job yet: the panel, and its choice becomes a job from the add button.
  controller->stopAddButtonAction();
  EXPECT_EQ(panelSources.size(), 1u);
  EXPECT_FALSE(core->isBusy()) << "the job is made after the panel's run";
  // The panel's choice was posted to the main executor, so the job begins with this delivery and
  // not inside the button's action.
  deliver();
  core->waitUntilIdle();
  ASSERT_NE(core->lastJob(), nullptr);
  EXPECT_EQ(core->lastJob()->sourceType(), PQURLSourceTypeChoose);

  // 4, closed: the panel again.
  controller->stopAddButtonAction();
  EXPECT_EQ(panelSources.size(), 2u);
  deliver();
  core->waitUntilIdle();

  // 1 counting and 2 running: the event, then the abort.
  for (PQJobStatus status : {PQJobStatusCounting, PQJobStatusRunning}) {
    SCOPED_TRACE(status);
    const auto job = startHeld(2);
    ASSERT_NE(job, nullptr);
    // The held job is put into the wanted status by hand, so the counting case does not depend on
    // catching a short moment.
    job->setStatus(status);
    const int before = stopEvents();
    controller->stopAddButtonAction();
    EXPECT_EQ(stopEvents(), before + 1);
    EXPECT_EQ(job->status(), PQJobStatusAborting);
    EXPECT_EQ(panelSources.size(), 2u);

    // 3, aborting: only the log line.
    controller->stopAddButtonAction();
    EXPECT_EQ(stopEvents(), before + 1);
    EXPECT_EQ(panelSources.size(), 2u);
    gate->open();
    core->waitUntilIdle();
    deliver();
  }
  EXPECT_NE(read_file(logFile()).find("(E) -[PQMainController stopAddButtonAction:] button pressed when it should have "
                                      "been disabled"),
            std::string::npos);
}

TEST_F(MainControllerTest, FileOpenUsesItsOwnSourceAndIsOffWhileBusy) {
  const auto paths = photoFiles(2);
  int shown = 0;
  pq::kit::OpenPanel::setTestResponder([&](const pq::kit::OpenPanel&) -> std::optional<std::vector<std::string>> {
    // The first panel is cancelled and later ones return the paths. The counter goes up either
    // way, so it also tells whether a third panel was opened.
    return shown++ == 0 ? std::nullopt : std::optional<std::vector<std::string>>(paths);
  });
  EXPECT_TRUE(controller->canShowOpenPanel());
  controller->showOpenPanel();  // cancelled
  deliver();
  EXPECT_FALSE(core->isBusy());
  EXPECT_EQ(core->lastJob(), nullptr);

  // Keeps the job busy while the menu item is checked; with the gate open it might be over by
  // then.
  gate->hold();
  controller->showOpenPanel();
  deliver();
  ASSERT_TRUE(core->isBusy());
  EXPECT_EQ(core->currentJob()->sourceType(), PQURLSourceTypeOpen);
  EXPECT_EQ(core->currentJob()->urls(), paths);
  EXPECT_FALSE(controller->canShowOpenPanel());
  controller->showOpenPanel();
  EXPECT_EQ(shown, 2) << "no panel while busy";
  gate->open();
}

TEST_F(MainControllerTest, ADropOnTheViewPushesAJobWithTheExactBytesOfItsPaths) {
  std::vector<std::string> paths;
  // The names hold a space, characters with a meaning in URLs, UTF-8 letters and a byte that is
  // not valid UTF-8. Any step that encodes or decodes a path carelessly would change one of them.
  for (const char* name : {"a b.jpg", "c#d.jpg", "e%f.jpg", "\xc3\xa9t\xc3\xa9.jpg", "latin\xe9.jpg"}) {
    const std::string path = photo(name);
    put_bytes(path, std::vector<uint8_t>(64 * 1024, 0x22));
    paths.push_back(path);
  }
  // A folder given with a trailing slash and a dot reaches the core normalised.
  std::filesystem::create_directories(photo("more"));
  put_bytes(photo("more/z.jpg"), std::vector<uint8_t>(64 * 1024, 0x23));
  std::vector<std::string> dropped = paths;
  dropped.push_back(photos() + "/./more/");

  // The events below keep a bare pointer to this data, so it has to live until both have been
  // sent.
  const std::unique_ptr<QMimeData> data = pq::kit::Pasteboard(dropped).toMimeData();
  QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view, &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_TRUE(view->dropIndicator());
  QDropEvent drop(QPointF(400, 300), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view, &drop);
  EXPECT_TRUE(drop.isAccepted());
  core->waitUntilIdle();
  const auto job = core->lastJob();
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->sourceType(), PQURLSourceTypeDrag);
  std::vector<std::string> expected = paths;
  expected.push_back(photo("more"));
  // The paths come back byte for byte and in the order dropped, with the folder cleaned of its dot
  // and trailing slash. Five files and the one in the folder make the six items counted next.
  EXPECT_EQ(job->urls(), expected);
  EXPECT_EQ(job->counters()->itemsOutputCount(), 6u);
}

// --- Screenshots

TEST_F(MainControllerTest, Screenshots) {
  const std::vector<std::string> names = {"storm-1920x1280-422-q98.jpg", "cups-2560x1600-422-progressive.jpg",
                                          "raindrops-1920x1200-420-q100.jpg"};
  for (const std::string& name : names) outputs.push_back(shared_photo(name));
  if (outputs.back().empty()) GTEST_SKIP() << "the test photos are missing at " PQ_PHOTOS_DIR;
  // Four photos are run, so the first picture serves again as the fourth.
  outputs.push_back(outputs.front());
  // Built at the scale of the finer shots, as a window on a 2x screen asks for it.
  controller = std::make_shared<PQMainController>(*core, *monitor, [this] { return now; }, notifications);
  view = controller->makeMainViewWithContentScale(2);
  controller->willShowView();
  const auto shot = [&](const char* name) {
    EXPECT_FALSE(pq::test::writeUiShot(*view, std::string("main_screen/") + name).empty()) << name;
  };
  shot("1_idle");

  view->setDropIndicator(true);
  shot("2_drop_indicator");
  view->setDropIndicator(false);

  // Counting shown: the ring spins.
  controller->monitorStateChangedFrom(PQMonitorStateIdle, PQMonitorStatePreflight, *monitor);
  controller->monitorStateChangedFrom(PQMonitorStatePreflight, PQMonitorStatePreflightShown, *monitor);
  clock.advance(1.2);
  EXPECT_TRUE(controller->progressDisplay().isSpinning());
  shot("3_counting");

  // Processing: three real thumbnails slide in one a second; the fourth photo is on its way.
  startHeld(4, 4 * 1024 * 1024);
  for (int i = 0; i < 3; ++i) {
    gate->release(i + 1);
    ASSERT_TRUE(wait_for([&] { return reports.count() == i + 1; }));
    // Two clocks move together: now passes the one-second limit so that the next photo is taken,
    // and the virtual clock lets its card slide in.
    now += 1.1;
    deliver();
    clock.advance(1.1);
  }
  EXPECT_EQ(monitor->monitorState(), PQMonitorStateProcessing);
  EXPECT_EQ(controller->presentationSurfaceLayer()->lastImages().size(), 3u);
  EXPECT_TRUE(controller->startStopButton().alternateOn());
  shot("4_processing");
  gate->open();
  core->waitUntilIdle();
  deliver();
  // Passes the completion delay and lets the last animations come to rest before the shot.
  clock.advance(2.5);
  ASSERT_EQ(monitor->monitorState(), PQMonitorStateCompleted);
  shot("5_completed");

  // The badge is set directly, as this job had no skipped photos.
  controller->setCompletionMessageOn(true, 3);
  shot("6_completed_3_skipped");

  pq::UserDefaults::standard()->setBool("dry_run", true);
  PQCore::setDefaultOutputFolderPath(root() + "/Exported Photos");
  PQCore::setDefaultOutputSpecs({PQOutputSpec(6, 2000)});
  deliver();
  EXPECT_EQ(controller->windowTitleLayer()->text(), "Pressola (Dry Run)");
  shot("7_dry_run_export_caption");

  // The replacement warning over the screen, as the user sees them together.
  PQCore::setDefaultOperationMode(PQOperationModeOverwrite);
  deliver();
  PQReplacementWarningDialog& sheet = PQReplacementWarningDialog::sharedSheet();
  sheet.setCanSkipWarning(false);
  PQWindow window(Rect(0, 0, 800, 650));
  window.frameView()->setHasZeroFrame(true);
  window.setContentView(view);
  window.setFrame(Rect(320, 125, 800, 650));
  {
    pq::test::ModalScript script([&] {
      PQWindow& panel = *sheet.panel();
      // The warning is a window of its own and is not part of the main window's picture, so the
      // two are drawn separately and put together here.
      QImage combined = pq::test::renderWidget(window, 2);
      {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&combined);
        const Rect w = window.frame();
        const Rect p = panel.frame();
        // Frames count up from the bottom and the painter down from the top, so the panel's offset
        // is the distance between the two upper edges, 60 here.
        painter.drawImage(QPointF(p.x - w.x, w.maxY() - p.maxY()), pq::test::renderWidget(panel, 2));
      }
      EXPECT_TRUE(combined.save(QStringLiteral(PQ_UI_SHOTS_DIR "/main_screen/8_replacement_warning@2x.png")));
      EXPECT_EQ(panel.frame().midX(), window.frame().midX());
      EXPECT_EQ(panel.frame().maxY(), window.frame().maxY() - 60);
      // Cancelling ends the modal session, so the call below returns and no photo is overwritten.
      sheet.cancel();
    });
    controller->urlsSelected(photoFiles(1), PQURLSourceTypeDrag);
  }
  window.setContentView(nullptr);
}

}  // namespace
