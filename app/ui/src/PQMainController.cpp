// The main screen: building it, showing the monitor's states, the window centre.
#include "pqui/PQMainController.h"

#include <QObject>
#include <charconv>
#include <cmath>
#include <system_error>

#include "PQDialogSupport.h"
#include "pqui/PQLocalizedText.h"
#include "pqcore/PQScoreKeeper.h"
#include "pqcore/PQUtilities.h"
#include "pqplatform/reference_time.h"
#include "pqui/PQButton.h"
#include "pqui/PQImageDrawings.h"
#include "pqui/PQMainProgressDisplay.h"
#include "pqui/PQOperationModeCaption.h"
#include "pqui/PQPreferencesWindowController.h"
#include "pqui/PQPresentationSurfaceLayer.h"
#include "pqui/PQSessionCompleteIndicator.h"
#include "pqui/PQSimpleImageLayer.h"
#include "pqui/PQSkippedLogWindow.h"
#include "pqui/PQStartStopButton.h"
#include "pqui/PQTextLayer.h"
#include "pqui/PQTotalSavingsDisplay.h"
#include "pqui/PQUIColors.h"
#include "pqui/PQWindow.h"
#include "pquikit/animation.h"
#include "pquikit/canvas.h"
#include "pquikit/font.h"
#include "pquikit/image_library.h"
#include "pquikit/text.h"

using pq::kit::Canvas;
using pq::kit::Font;
using pq::kit::ImageLibrary;
using pq::kit::Point;
using pq::kit::Rect;
using pq::kit::Size;
using pq::kit::TextAttributes;

namespace {

// Positions are measured from these two. The y axis points up, so kTop - 18 lies 18 below the
// view's top edge.
constexpr double kMidX = PQMainController::kViewWidth / 2;
constexpr double kTop = PQMainController::kViewHeight;
constexpr double kTextWidthLimit = 550;
// Stored centres further out than this are no screen's.
constexpr double kLargestStoredCoordinate = 1e6;

// The number in its shortest exact form: "960", "960.5"; never "-0".
std::string shortest(double value) {
  // Negative zero compares equal to zero, so this assignment turns -0 into plain 0 and leaves
  // other values alone.
  if (value == 0) value = 0;
  char buffer[64];
  // Without a precision, to_chars writes the fewest digits that read back as the same value, and
  // it ignores the locale. The stored keys therefore stay the same whatever the user's language.
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Reads one number at the front of the text; none unless it is finite and of a screen's size.
std::optional<double> take_number(std::string_view& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also accepts "inf" and "nan", hence the finite check. The text advances only on
  // success, so a refused number leaves it untouched. 1000000 passes, 1000001 does not.
  if (error != std::errc() || !std::isfinite(value) || std::fabs(value) > kLargestStoredCoordinate) return std::nullopt;
  text.remove_prefix(static_cast<size_t>(end - text.data()));
  return value;
}

// Consumes the expected text when it stands at the front; otherwise returns false and leaves the
// view as it was.
bool take(std::string_view& text, std::string_view expected) {
  if (!text.starts_with(expected)) return false;
  text.remove_prefix(expected.size());
  return true;
}

}  // namespace

// An empty clock or a null notification centre is replaced by the standard one, so later code uses
// both without a test. Tests can pass their own.
PQMainController::PQMainController(PQCore& core, PQOperationMonitor& monitor, Clock clock,
                                   std::shared_ptr<PQUserNotificationCenter> notifications)
    : core_(core),
      monitor_(monitor),
      clock_(clock ? std::move(clock) : Clock(pq::monotonic_seconds)),
      notifications_(notifications ? std::move(notifications) : pq_default_user_notification_center()),
      token_(std::make_shared<Token>()),
      defaults_(pq::UserDefaults::standard()) {
  // Work posted for later holds this token weakly and reaches the controller through owner, never
  // through a bare this.
  token_->owner = this;
  // Registered last, when the members that the monitor's callbacks use are all set up.
  monitor_.registerClient(this);
}

PQMainController::~PQMainController() {
  // Resigns first, so that no state change arrives while the parts below are taken down.
  monitor_.resignClient(this);
  preferencesRefresh_.reset();
  // Clearing owner matters as well as dropping the token: a posted task may have locked it and
  // would otherwise still find this controller.
  token_->owner = nullptr;
  // This object is the context of the window's signal connections, so deleting it disconnects
  // them.
  windowWatch_.reset();
  // The blocks and actions refer to this controller.
  if (preferencesButton_) {
    preferencesButton_->clearBlocks();
    preferencesButton_->setAction({});
  }
  if (startStopButton_) startStopButton_->setAction({});
  if (sessionCompletionIndicator_) sessionCompletionIndicator_->setAction({});
  // Buttons made before the view have no parent to take them along.
  if (preferencesButton_ && !preferencesButton_->parent()) delete preferencesButton_.data();
  if (startStopButton_ && !startStopButton_->parent()) delete startStopButton_.data();
  // The tracked pointer is null if the view has already gone, and deleting null does nothing.
  delete mainView_.data();
}

std::shared_ptr<PQMainController> pq_new_main_controller() {
  return std::make_shared<PQMainController>(PQCore::sharedCore(), PQOperationMonitor::sharedMonitor());
}

// --- PQViewController ---

pq::kit::View* PQMainController::view() { return mainView_.data(); }

void PQMainController::terminateViewController() {
  // The centre is read from the window, so it is stored while the view is still in one; then any
  // running operation is aborted.
  storeWindowCenter();
  core_.abortOperation();
}

void PQMainController::willShowView() {
  // The screen may have missed changes while hidden, so it jumps to the present state without
  // animation.
  const int32_t state = monitor_.monitorState();
  adjustToState(state, false);
  adjustStartStopButtonToState(state, false);
  watchWindowMainStatus();
}

void PQMainController::didShowView() {
  // Repeated from willShowView because the view's window may have changed by now; with the same
  // window the call returns early.
  watchWindowMainStatus();
  if (closeButton_) closeButton_->adjustState();
  if (minimizeButton_) minimizeButton_->adjustState();
}

// --- Building the screen ---

PQMainView* PQMainController::makeMainViewWithContentScale(double scale) {
  // The view is built once. Later calls return the same one and ignore their scale.
  if (mainView_) return mainView_.data();
  pq_register_image_drawings();
  // Made before the setup calls below, which return without doing anything while there is no view.
  mainView_ = new PQMainView(Rect(0, 0, kViewWidth, kViewHeight), scale, this);
  setupWindowTittle();
  setupWindowButtons();
  // Drops and the open panel's menu check are refused until this is set.
  operationsEnabled_ = true;

  // preferencesDidChange only schedules this refresh; applyPreferences does the actual redrawing.
  preferencesRefresh_ = std::make_unique<pq::SettingsRefresh>(defaults_, [this] { applyPreferences(); });

  presentationSurfaceLayer_ = std::make_shared<PQPresentationSurfaceLayer>(mainView_->bounds().size(), scale);
  mainView_->setPresentationLayer(presentationSurfaceLayer_);
  PQLayer& foreground = mainView_->forgroundLayer();

  totalSavingsDisplay_ = std::make_shared<PQTotalSavingsDisplay>();
  totalSavingsDisplay_->setContentsScale(scale);
  totalSavingsDisplay_->setPosition({kMidX, kTop - 65});
  foreground.addSublayer(totalSavingsDisplay_);

  PQButton& preferences = preferencesButton();
  const Size preferencesSize = preferences.frame().size();
  // Centres the button on (42, 42) whatever its picture's size: a 40 by 40 picture gets the origin
  // (22, 22).
  preferences.setFrameOrigin({42 - preferencesSize.width / 2, 42 - preferencesSize.height / 2});
  mainView_->addSubview(&preferences);

  modeIndicator_ = std::make_shared<PQSimpleImageLayer>();
  modeIndicator_->setContentsScale(scale);
  modeIndicator_->setBounds({0, 0, 250, 35});
  modeIndicator_->setPosition({198, 44});
  foreground.addSublayer(modeIndicator_);

  PQMainProgressDisplay& gauge = progressDisplay();
  gauge.setContentsScale(scale);
  gauge.setPosition({kMidX, 140});
  foreground.addSublayer(progressDisplay_);

  PQStartStopButton& startStop = startStopButton();
  startStop.setFrameOrigin({kMidX - startStop.frame().width / 2, 20});
  mainView_->addSubview(&startStop);

  logoLayer_ = std::make_shared<PQSimpleImageLayer>();
  logoLayer_->setContentsScale(scale);
  const std::optional<pq::kit::Image> logo = ImageLibrary::named("main_window_pressola_logo");
  const Size logoSize = logo ? logo->size() : Size{};
  logoLayer_->setNsImage(logo);
  logoLayer_->setBounds({0, 0, logoSize.width, logoSize.height});
  // A layer's position is its centre, so half the size is added or taken off: the logo's right
  // edge ends 20 from the view's and its bottom stands at 33, for any logo size.
  logoLayer_->setPosition({kViewWidth - 20 - logoSize.width / 2, 33 + logoSize.height / 2});
  foreground.addSublayer(logoLayer_);

  // Both calls fill layers made above and return early without them, so they come last.
  adjustToEffectiveOperationMode();
  adjustTotalSavings(false);
  return mainView_.data();
}

// Made on first use, so the gauge can be asked for before the main view exists.
PQMainProgressDisplay& PQMainController::progressDisplay() {
  if (!progressDisplay_) progressDisplay_ = std::make_shared<PQMainProgressDisplay>();
  return *progressDisplay_;
}

// Also made on demand. Until the main view adopts it the button has no parent, and the destructor
// then deletes it.
PQStartStopButton& PQMainController::startStopButton() {
  if (!startStopButton_) {
    startStopButton_ = new PQStartStopButton(QStringLiteral("main_ss_button"));
    startStopButton_->setAction([this](PQStartStopButton&) { stopAddButtonAction(); });
  }
  return *startStopButton_;
}

PQButton& PQMainController::preferencesButton() {
  if (!preferencesButton_) {
    pq_register_image_drawings();
    // A missing picture gives a button of zero size, not a failure.
    const Size size = ImageLibrary::sizeOf("main_button_preferences_n").value_or(Size{});
    auto* button = new PQButton(Rect(0, 0, size.width, size.height));
    const auto picture = [](const char* name) {
      // The block keeps only the pointer, which is sound because the names passed in are string
      // literals. The picture is looked up again at each drawing.
      return [name](PQButton&, Canvas& canvas, const Rect& bounds) {
        if (auto image = ImageLibrary::named(name)) canvas.drawImage(*image, bounds, 1.0);
      };
    };
    button->setNormalDrawBlock(picture("main_button_preferences_n"));
    button->setMouseoverDrawBlock(picture("main_button_preferences_mo"));
    button->setHilightDrawBlock(picture("main_button_preferences_h"));
    button->setAction([this](PQButton&) { preferencesButtonAction(); });
    preferencesButton_ = button;
  }
  return *preferencesButton_;
}

// Runs at building time and again after each settings refresh. The existing layer is reused, and
// it is added to the foreground only while it has no superlayer.
void PQMainController::setupWindowTittle() {
  if (!mainView_) return;
  PQLayer& foreground = mainView_->forgroundLayer();
  if (!windowTitleLayer_) {
    windowTitleLayer_ = std::make_shared<PQTextLayer>();
    windowTitleLayer_->setTextBackgroundColor(pq_darkWindowBackgroundColor());
  }
  windowTitleLayer_->setText(QString::fromStdString(windowTitle()));
  windowTitleLayer_->setContentsScale(foreground.contentsScale());
  TextAttributes attributes;
  attributes.font = Font::systemFont(14);
  attributes.color = pq::kit::Color::white();
  attributes.kern = pq_kerning_for_tracking(16, 0);
  windowTitleLayer_->setTextAttributes(attributes);
  // Laid out after the text and its attributes are set, since both decide the size.
  windowTitleLayer_->layoutWithLimit(kTextWidthLimit);
  windowTitleLayer_->setPosition({kMidX, kTop - 18});
  if (!windowTitleLayer_->superlayer()) foreground.addSublayer(windowTitleLayer_);
}

// The dry_run setting adds a suffix: a product called "Name" gives "Name (Dry Run)". A missing
// setting counts as off.
std::string PQMainController::windowTitle() const {
  const std::string name = pq_localized_product_name();
  if (!defaults_->boolForKey("dry_run").value_or(false)) return name;
  return name + " (" + "Dry Run" + ")";
}

void PQMainController::setupWindowButtons() {
  // An existing close button means that the pair is already in place.
  if (!mainView_ || closeButton_) return;
  closeButton_ = new PQWindowButton(PQWindowButton::kClose, this);
  closeButton_->setFrameOrigin({9, kTop - 10 - closeButton_->frame().height});
  mainView_->addSubview(closeButton_);
  minimizeButton_ = new PQWindowButton(PQWindowButton::kMinimize, this);
  // Seven units right of the close button: were that one 12 wide, 9 + 12 + 7 puts this one at x
  // 28. Both tops lie 10 below the view's top edge.
  minimizeButton_->setFrameOrigin({closeButton_->frame().maxX() + 7, kTop - 10 - minimizeButton_->frame().height});
  mainView_->addSubview(minimizeButton_);
}

// --- States ---

void PQMainController::adjustToState(int32_t state, bool animate) {
  // The presentation layer is made together with the view, so this test also covers its uses
  // below.
  if (!mainView_) return;
  const std::shared_ptr<PQJob> job = currentJob();
  // A bare pointer borrowed from the job, so job has to stay in scope for as long as counters is
  // used. It is null without a job.
  const PQJobCounters* counters = job ? job->counters().get() : nullptr;
  uint64_t photoCount = counters ? counters->itemsOutputCount() : 0;
  switch (state) {
    case PQMonitorStateIdle:
      // Only the idle state puts the blank pictures back; the others keep or reload real photos.
      presentationSurfaceLayer_->loadBlankImages();
      setCompletionMessageOn(false, 0);
      setInitialPrompt(true);
      break;
    case PQMonitorStatePreflight:
      setCompletionMessageOn(false, 0);
      setInitialPrompt(false);
      break;
    case PQMonitorStatePreflightShown:
      setCompletionMessageOn(false, 0);
      setInitialPrompt(false);
      // Nothing has been output yet at this point, so the count comes from the preflight instead
      // of the job's counters.
      photoCount = core_.currentPreflightCount();
      break;
    case PQMonitorStateProcessing:
    case PQMonitorStateAborting:
    case PQMonitorStateFinished:
      // On a jump the screen did not get the photos one by one, so the job's latest ones are
      // loaded at once.
      if (!animate) reloadLastImages();
      setCompletionMessageOn(false, 0);
      setInitialPrompt(false);
      break;
    case PQMonitorStateCompleted:
      setCompletionMessageOn(true, counters ? pq_total_skip_count(counters->itemSkipCount()) : 0);
      setInitialPrompt(false);
      // The notification and the abort hook belong to a completion that happens live. Showing a
      // screen whose job had already completed must not repeat them.
      if (animate) {
        displayNotificationCenterNotification();
        AbortCompletionBlock hook;
        {
          // The hook is moved out under the lock and called after it is released, so it may set a
          // new hook without a deadlock. Clearing the member, whose state after a move is
          // unspecified, makes the hook run only once.
          std::lock_guard lock(abortMutex_);
          hook = std::move(abortCompletionBlock_);
          abortCompletionBlock_ = nullptr;
        }
        if (hook) hook();
      } else {
        reloadLastImages();
      }
      break;
    default:
      break;
  }
  // Reached for every state, unknown ones included, so the gauge and the caption are kept current
  // on each call.
  progressDisplay().adjustToOperationMonitorState(state, counters, photoCount, animate);
  adjustToEffectiveOperationMode();
}

void PQMainController::adjustStartStopButtonToState(int32_t state, bool animate) {
  const bool working = state == PQMonitorStatePreflight || state == PQMonitorStatePreflightShown ||
                       state == PQMonitorStateProcessing;
  // In these two states there is nothing left to stop and it is too early to add, so the button is
  // disabled. Idle and completed leave it enabled in its add form.
  const bool ending = state == PQMonitorStateAborting || state == PQMonitorStateFinished;
  startStopButton().setEnabled(!ending);
  setButtonIsStop(working, animate);
}

void PQMainController::setButtonIsStop(bool isStop, bool animate) {
  // Returns when the button already has the right form, so repeated updates do not start its
  // animation again.
  if (buttonIsStop() == isStop) return;
  startStopButton().setAlternateOn(isStop, animate);
}

void PQMainController::setInitialPrompt(bool on) {
  // The layer's existence is the state: with a layer and on true, or no layer and on false,
  // nothing needs doing.
  if ((initialPromptLayer_ != nullptr) == on) return;
  if (!on) {
    initialPromptLayer_->removeFromSuperlayer();
    initialPromptLayer_.reset();
    return;
  }
  if (!mainView_) return;
  PQLayer& foreground = mainView_->forgroundLayer();
  initialPromptLayer_ = std::make_shared<PQTextLayer>();
  initialPromptLayer_->setText(pq_localized_text("DROP PHOTOS/FOLDERS HERE"));
  initialPromptLayer_->setContentsScale(foreground.contentsScale());
  initialPromptLayer_->setTextAttributes(pq_text("Roboto-Regular", 16, pq_mediumTextColor(), 35));
  initialPromptLayer_->layoutWithLimit(kTextWidthLimit);
  initialPromptLayer_->setPosition({400, 342});
  foreground.addSublayer(initialPromptLayer_);
}

// Shows, replaces or removes the badge. A badge with the same skip count stays as it is; a change
// from 3 to 4 makes a new one.
void PQMainController::setCompletionMessageOn(bool on, uint64_t skipCount) {
  if (sessionCompletionIndicator_) {
    if (on && sessionCompletionIndicator_->skipCount() == skipCount) return;
    PQSessionCompleteIndicator* old = sessionCompletionIndicator_.data();
    // The member is cleared before the old badge is taken apart, so a call arriving meanwhile does
    // not find it.
    sessionCompletionIndicator_ = nullptr;
    old->setAction({});
    old->removeFromSuperview();
    // Its own press may be what led here (the skipped window runs inside its click).
    old->deleteLater();
  }
  if (!on || !mainView_) return;
  auto* badge = new PQSessionCompleteIndicator(skipCount, false);
  badge->setAction([this](PQSessionCompleteIndicator&) { showSkippedWindow(); });
  const Rect frame = badge->frame();
  // The badge's top edge lies 111 below the view's, whatever its height.
  badge->setFrameOrigin({kMidX - frame.width / 2, kTop - frame.height - 111});
  mainView_->addSubview(badge);
  sessionCompletionIndicator_ = badge;
}

void PQMainController::reloadLastImages() {
  const std::shared_ptr<PQJob> job = currentJob();
  if (!job || !presentationSurfaceLayer_) return;
  const std::vector<PQPresentationImage> images = job->presentationImages();
  if (images.empty()) return;
  // The list starts with the newest photo and is added backwards: for C, B, A the layer gets A, B,
  // then C, so that the newest comes last, as it would live.
  for (auto image = images.rbegin(); image != images.rend(); ++image) presentationSurfaceLayer_->addImage(*image, false);
  // Remembered so that the next live update doesn't add this photo a second time.
  lastPresentedImage_ = images.front();
}

void PQMainController::adjustTotalSavings(bool animate) {
  if (!totalSavingsDisplay_) return;
  const double total = PQScoreKeeper::sharedScoreKeeper()->totalSavings();
  if (animate) {
    totalSavingsDisplay_->setByteCount(total);
    return;
  }
  // The scope object has to live until the function ends, since it covers the change of the count
  // below.
  pq::kit::Transaction::Scope jump(true);
  totalSavingsDisplay_->setByteCount(total);
}

void PQMainController::displayNotificationCenterNotification() {
  const std::shared_ptr<PQJob> job = currentJob();
  // An aborted job also ends up here, but only a job whose result is completed is announced.
  if (!job || job->operationResult() != PQJobResultCompleted) return;
  const PQUserNotification notification = pq_completion_notification(*job->counters());
  // With the application in front the user can already see the result, so nothing is delivered.
  if (!userNotificationCenterShouldPresentNotification()) return;
  notifications_->deliverNotification(notification);
}

bool PQMainController::userNotificationCenterShouldPresentNotification() const {
  return !notifications_->applicationIsActive();
}

// --- Monitor ---

void PQMainController::monitorStateChangedFrom(int32_t oldState, int32_t newState, PQOperationMonitor&) {
  // A change that is not a jump was seen as it happened and is animated; a jump goes straight to
  // the end result.
  const bool live = pq_monitor_state_change_is_jump(oldState, newState) == 0;
  // Takes the previous job's photos off before the new one brings its own.
  if (newState == PQMonitorStatePreflight && presentationSurfaceLayer_) presentationSurfaceLayer_->clearCurrentImages();
  // The total is refreshed at completion, not for each photo.
  if (newState == PQMonitorStateCompleted) adjustTotalSavings(live);
  adjustToState(newState, live);
  adjustStartStopButtonToState(newState, true);
}

void PQMainController::monitorDidNoteProcessingFile(PQOperationMonitor& monitor) {
  adjustToState(monitor.monitorState(), true);
  const std::shared_ptr<PQJob> job = currentJob();
  if (job) addNewestImage(job);
}

// Shows at most one new photo per interval. Were the interval 2 seconds and the last photo shown
// at 10, a call at 11 would be skipped and one at 12 shown. A skipped photo is not queued: the
// next call takes whichever is newest by then.
void PQMainController::addNewestImage(const std::shared_ptr<PQJob>& job) {
  if (!presentationSurfaceLayer_) return;
  const double now = clock_();
  // A clock that stepped back counts as time enough: it must not hold photos off.
  if (timeOfLastImagePresentation_ && now >= *timeOfLastImagePresentation_ &&
      now - *timeOfLastImagePresentation_ < kMinimumImagePresentationInterval)
    return;
  const std::vector<PQPresentationImage> images = job->presentationImages();
  if (images.empty()) return;
  const PQPresentationImage& newest = images.front();
  // A photo finished without a thumbnail leaves the last one newest: not shown twice.
  const bool shownLast = !lastPresentedImage_.owner_before(newest) && !newest.owner_before(lastPresentedImage_);
  // When neither side orders before the other, both belong to the same owner. Comparing owners,
  // not contents, is enough to recognise the photo shown last.
  if (shownLast) return;
  presentationSurfaceLayer_->addImage(newest);
  lastPresentedImage_ = newest;
  // Set only after a photo was really added, so calls that end early do not push the next one
  // back.
  timeOfLastImagePresentation_ = now;
}

void PQMainController::monitorDidNotePreflightCountUpdate(PQOperationMonitor& monitor) {
  adjustToState(monitor.monitorState(), true);
}

// --- Caption, title and settings ---

std::pair<QString, QString> PQMainController::operationModeCaptionLines() const {
  return pq_operation_mode_caption_lines(core_.effectiveOperationMode(), PQCore::defaultOutputFolderPath(),
                                         core_.effectiveOutputSpecs(), core_.effectiveResizeLimit());
}

pq::kit::Image PQMainController::operationModeImageWithSize(Size size, double scale) const {
  return pq_operation_mode_caption_image(size, scale, operationModeCaptionLines());
}

void PQMainController::adjustToEffectiveOperationMode() {
  if (!modeIndicator_) return;
  // Lines, size and scale are what the picture is drawn from, so an equal key means an identical
  // picture.
  CaptionKey key{operationModeCaptionLines(), modeIndicator_->bounds().size(), modeIndicator_->contentsScale()};
  // Asked for every photo and every count update: the picture is drawn only when it changes.
  if (modeIndicator_->nsImage() && key == shownCaption_) return;
  modeIndicator_->setNsImage(pq_operation_mode_caption_image(key.size, key.scale, key.lines));
  // Moved only here, after the drawing above has read the key.
  shownCaption_ = std::move(key);
}

void PQMainController::preferencesDidChange() {
  // Before the view is built there is no refresh object and the call does nothing; building the
  // view reads the current settings anyway.
  if (preferencesRefresh_) preferencesRefresh_->schedule();
}

void PQMainController::applyPreferences() {
  if (!mainView_) return;
  adjustToEffectiveOperationMode();
  setupWindowTittle();
}

void PQMainController::preferencesButtonAction() { PQPreferencesWindowController::runDialogWithRefPoint(dialogRefPoint()); }

void PQMainController::showSkippedWindow() {
  const std::shared_ptr<PQJob> job = currentJob();
  if (!job) return;
  PQSkippedLogWindow::runDialogWithJobCounters(*job->counters(), dialogRefPoint());
}

// --- Window ---

PQWindow* PQMainController::mainWindow() const {
  // Null while the view is outside a window or in one of another class; callers have to test for
  // it.
  return mainView_ ? qobject_cast<PQWindow*>(mainView_->window()) : nullptr;
}

// The point dialogs are placed by: the window's horizontal middle, kDialogDrop below its top edge.
// A window at x 100 and 800 wide gives x 500. Without a window it is the origin.
Point PQMainController::dialogRefPoint() const {
  const PQWindow* window = mainWindow();
  if (!window) return {0, 0};
  const Rect frame = window->frame();
  return {frame.midX(), frame.maxY() - kDialogDrop};
}

void PQMainController::windowButton(PQWindowButton& button, bool) {
  PQWindow* window = mainWindow();
  if (!window) return;
  // The sender is told apart by its address; any other button is ignored.
  if (&button == closeButton_.data()) {
    window->performCloseWithHilight(false);
  } else if (&button == minimizeButton_.data()) {
    window->performMiniaturizeWithHilight(false);
  }
}

bool PQMainController::isKeyWindow() const {
  const PQWindow* window = mainWindow();
  return window && window->isMainWindow();
}

void PQMainController::watchWindowMainStatus() {
  PQWindow* window = mainWindow();
  // The second test lets the very first call through even when both windows are null.
  if (window == watchedWindow_.data() && windowWatch_) return;
  // Replacing the context object deletes the old one and with it the connections to the previous
  // window, so a window is never watched twice.
  windowWatch_ = std::make_unique<QObject>();
  watchedWindow_ = window;
  if (!window) return;
  for (auto signal : {&pq::kit::Window::didBecomeMain, &pq::kit::Window::didResignMain}) {
    QObject::connect(window, signal, windowWatch_.get(), [this, window] { windowDidChangeMainStatus(window); });
  }
}

void PQMainController::windowDidChangeMainStatus(const pq::kit::Window* window) {
  // The signal may come from a window that the view has since left, so it is compared with the
  // present one.
  if (!closeButton_ || window != mainWindow()) return;
  closeButton_->adjustState();
  if (minimizeButton_) minimizeButton_->adjustState();
}

// Appended piece by piece: GCC 12 warns falsely on a chain of operator+ starting from a literal.
std::string PQMainController::frameDefaultsKeyWithFrame(const Rect& frame) {
  // A 1920 by 1080 screen at the origin gives "main-{{0, 0}, {1920, 1080}}". Position and size are
  // both in the key, so each screen arrangement remembers its own centre. Changing this format
  // would orphan the values already stored.
  std::string key = "main-{";
  key += pointText({frame.x, frame.y});
  key += ", ";
  key += pointText({frame.width, frame.height});
  key += "}";
  return key;
}

std::string PQMainController::pointText(Point point) {
  std::string text = "{";
  text += shortest(point.x);
  text += ", ";
  text += shortest(point.y);
  text += "}";
  return text;
}

// Reads exactly what pointText writes: "{960, 540.5}" gives a point, while "{960,540.5}" without
// the blank, or anything after the closing brace, gives none.
std::optional<Point> PQMainController::pointFromText(const std::string& stored) {
  std::string_view text = stored;
  if (!take(text, "{")) return std::nullopt;
  // Each step removes what it has read from the front of text, so the order of these calls is the
  // format.
  const std::optional<double> x = take_number(text);
  if (!x || !take(text, ", ")) return std::nullopt;
  const std::optional<double> y = take_number(text);
  if (!y || !take(text, "}") || !text.empty()) return std::nullopt;
  return Point{*x, *y};
}

void PQMainController::storeWindowCenter() {
  const PQWindow* window = mainWindow();
  if (!window) return;
  const std::optional<pq::kit::Screen> screen = window->currentScreen();
  if (!screen) return;
  const Rect frame = window->frame();
  // The centre is stored, not the corner: a frame at (100, 50) of 800 by 600 gives "{500, 350}".
  // It goes under the key of the screen the window is on now.
  defaults_->setString(frameDefaultsKeyWithFrame(screen->frame()),
                       pointText({frame.x + frame.width / 2, frame.y + frame.height / 2}));
}

Point PQMainController::windowCenterForScreenFrame(const Rect& screenFrame) {
  if (const std::optional<std::string> stored = defaults_->stringForKey(frameDefaultsKeyWithFrame(screenFrame))) {
    // Stored text that cannot be read is treated like a missing value and falls through to the
    // screen's centre.
    if (const std::optional<Point> centre = pointFromText(*stored)) return *centre;
  }
  return screenFrame.center();
}

// --- Abort hook ---

PQMainController::AbortCompletionBlock PQMainController::abortCompletionBlock() const {
  // The copy is made under the lock, as adjustToState may be taking the hook out at the same time.
  std::lock_guard lock(abortMutex_);
  return abortCompletionBlock_;
}

void PQMainController::setAbortCompletionBlock(AbortCompletionBlock block) {
  std::lock_guard lock(abortMutex_);
  abortCompletionBlock_ = std::move(block);
}
