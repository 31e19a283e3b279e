#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pqcore/PQCore.h"
#include "pqcore/PQJob.h"
#include "pqcore/PQOperationMonitor.h"
#include "pqplatform/settings_refresh.h"
#include "pqplatform/user_defaults.h"
#include "pqui/PQButton.h"
#include "pqui/PQCompletionNotification.h"
#include "pqui/PQMainView.h"
#include "pqui/PQSessionCompleteIndicator.h"
#include "pqui/PQStartStopButton.h"
#include "pqui/PQViewController.h"
#include "pqui/PQWindowButton.h"
#include "pquikit/geometry.h"
#include "pquikit/image.h"
#include "pquikit/window.h"

class PQMainProgressDisplay;
class PQPresentationSurfaceLayer;
class PQSimpleImageLayer;
class PQTextLayer;
class PQTotalSavingsDisplay;
class PQWindow;

// The main screen: the drop screen that fills the main window from the end of the start-up
// prompts until the application quits. It builds the screen (the main view with its layers
// and controls) and, as the operation monitor's client, turns every state change and every
// finished photo into what the screen shows: the drop prompt, the stack of recent photos,
// the gauge, the start/stop button, the session badge, the lifetime savings, the
// operation-mode caption, the title and the desktop notification at the end of a job.
//
// Its input side turns drops, the open panel and the start/stop button into jobs for the
// core, or adds them to the running one (PQMainControllerInput.cpp).
//
// The screen is 800 x 650 points, y up. Main thread only; a settings change on another
// thread is carried over to the main executor.
class PQMainController : public PQViewController,
                         public PQMainViewDelegate,
                         public PQOperationMonitorClient,
                         public PQWindowButtonDelegate {
 public:
  // Seconds on a clock that never steps back.
  using Clock = std::function<double()>;
  using AbortCompletionBlock = std::function<void()>;

  static constexpr double kViewWidth = 800;
  static constexpr double kViewHeight = 650;
  static constexpr double kMinimumImagePresentationInterval = 1.0;
  static constexpr double kProbeTimeout = 3.0;
  // How far below the window's top edge dialogs opened from the screen hang.
  static constexpr double kDialogDrop = 60;

  // Registers with the monitor. The clock defaults to pq::monotonic_seconds, the
  // notification centre to the desktop's.
  PQMainController(PQCore& core, PQOperationMonitor& monitor, Clock clock = nullptr,
                   std::shared_ptr<PQUserNotificationCenter> notifications = nullptr);
  ~PQMainController() override;
  PQMainController(const PQMainController&) = delete;
  PQMainController& operator=(const PQMainController&) = delete;

  // PQViewController
  pq::kit::View* view() override;
  pq::kit::View* viewWithContentScale(double scale) override { return makeMainViewWithContentScale(scale); }
  bool viewControllerCanTerminate() override { return !core_.isBusy(); }
  // Stores the window centre and aborts the job; the program waits for the core to be idle.
  void terminateViewController() override;
  std::string viewControllerWindowTitle() override { return {}; }
  void willShowView() override;
  void didShowView() override;
  void willRemoveView() override { storeWindowCenter(); }
  bool wantsZeroFrame() override { return true; }
  // The centre stored for a screen of this frame, else the frame's centre.
  pq::kit::Point windowCenterForScreenFrame(const pq::kit::Rect& screenFrame) override;
  bool isMainViewController() override { return true; }
  bool wantsSheets() override { return true; }
  // File > Open: only once the screen is built and while the core is idle (source 1).
  bool canShowOpenPanel() override;
  void showOpenPanel() override;

  // PQOperationMonitorClient
  void monitorStateChangedFrom(int32_t oldState, int32_t newState, PQOperationMonitor& monitor) override;
  void monitorDidNoteProcessingFile(PQOperationMonitor& monitor) override;
  void monitorDidNotePreflightCountUpdate(PQOperationMonitor& monitor) override;

  // PQMainViewDelegate
  std::vector<std::string> possibleDraggingTypesForMainView(PQMainView&) override { return draggingTypes(); }
  // Asked as a drag enters: yes when the core's probe finds a photo in it within 3.0 s.
  bool canAcceptDropFromPastebord(const pq::kit::Pasteboard& pasteboard, PQMainView& view) override;
  void acceptDropedPasteboard(const pq::kit::Pasteboard& pasteboard, PQMainView& view) override;

  // PQWindowButtonDelegate: close closes the window (which ends the application), the
  // other one minimises it.
  void windowButton(PQWindowButton& button, bool pressed) override;
  // Whether the screen's window is the main window.
  bool isKeyWindow() const override;

  // Builds the screen once; later calls return the same view.
  PQMainView* makeMainViewWithContentScale(double scale);
  PQMainProgressDisplay& progressDisplay();
  PQStartStopButton& startStopButton();
  PQButton& preferencesButton();

  // The screen for a monitor state; the start/stop button for it.
  void adjustToState(int32_t state, bool animate);
  void adjustStartStopButtonToState(int32_t state, bool animate);
  void setButtonIsStop(bool isStop, bool animate);
  // The start/stop button's face: its alternate (stop) picture on.
  bool buttonIsStop() const { return startStopButton_ && startStopButton_->alternateOn(); }
  void setInitialPrompt(bool on);
  void setCompletionMessageOn(bool on, uint64_t skipCount);
  void reloadLastImages();
  void adjustTotalSavings(bool animate);
  // Sends the notification of a completed job, shown only while the application is not
  // the active one.
  void displayNotificationCenterNotification();
  bool userNotificationCenterShouldPresentNotification() const;

  // The product name, with " (Dry Run)" while "dry_run" is set.
  std::string windowTitle() const;
  void setupWindowTittle();
  void setupWindowButtons();
  pq::kit::Image operationModeImageWithSize(pq::kit::Size size, double scale) const;
  void adjustToEffectiveOperationMode();

  // "main-{{x, y}, {w, h}}" of a screen frame.
  static std::string frameDefaultsKeyWithFrame(const pq::kit::Rect& frame);
  // "{x, y}", the numbers in their shortest form.
  static std::string pointText(pq::kit::Point point);
  // The point of exactly "{x, y}" with finite numbers of a screen's magnitude; else none.
  static std::optional<pq::kit::Point> pointFromText(const std::string& text);
  // The window's centre under its screen's key; nothing while the view has no window.
  void storeWindowCenter();

  // The preferences window, hanging from the screen's window.
  void preferencesButtonAction();
  // Any thread: the caption and the title follow the settings on the main executor.
  void preferencesDidChange();
  void windowDidChangeMainStatus(const pq::kit::Window* window);
  // The badge's action: the skipped-files window with the current job's counters.
  void showSkippedWindow();

  // The core's current job, else its last one.
  std::shared_ptr<PQJob> currentJob() const { return core_.effectiveJob(); }

  // A one-shot hook run when the completed state is reached live.
  AbortCompletionBlock abortCompletionBlock() const;
  void setAbortCompletionBlock(AbortCompletionBlock block);

  // Input side.
  std::vector<std::string> draggingTypes() const;
  // Local paths (made absolute and lexically normal) as new work from the source.
  void optimizeFiles(const std::vector<std::string>& paths, int32_t source);
  // The open panel, files and folders, several at once; the choice arrives on the main
  // executor after the panel's modal run.
  void showOpenPanelForURLSource(int32_t source);
  // The panel's filter: JPEG files (any case of the extension) and folders.
  bool panelShouldEnableURL(const std::string& url) const;
  // The single way in for new work: appended to the running job, or a new job.
  void urlsSelected(const std::vector<std::string>& urls, int32_t source);
  void urlsSelectedForSourceType(int32_t source, const std::vector<std::string>& urls);
  void stopAddButtonAction();

  // The screen's parts, for the window controller and for tests; none before the view.
  bool operationsEnabled() const { return operationsEnabled_; }
  PQPresentationSurfaceLayer* presentationSurfaceLayer() const { return presentationSurfaceLayer_.get(); }
  PQTotalSavingsDisplay* totalSavingsDisplay() const { return totalSavingsDisplay_.get(); }
  PQSessionCompleteIndicator* sessionCompletionIndicator() const { return sessionCompletionIndicator_; }
  PQTextLayer* initialPromptLayer() const { return initialPromptLayer_.get(); }
  PQTextLayer* windowTitleLayer() const { return windowTitleLayer_.get(); }
  PQWindowButton* closeButton() const { return closeButton_; }
  PQWindowButton* minimizeButton() const { return minimizeButton_; }
  PQSimpleImageLayer* modeIndicator() const { return modeIndicator_.get(); }
  PQSimpleImageLayer* logoLayer() const { return logoLayer_.get(); }

 private:
  // Cleared when the controller goes, so work already posted does nothing.
  struct Token {
    PQMainController* owner = nullptr;  // read and cleared on the main thread only
  };

  void applyPreferences();
  // The caption's two lines for the effective mode, folder and output options.
  std::pair<QString, QString> operationModeCaptionLines() const;
  PQWindow* mainWindow() const;
  // (window mid x, window top - 60), or (0, 0) without a window: centred.
  pq::kit::Point dialogRefPoint() const;
  void watchWindowMainStatus();
  void addNewestImage(const std::shared_ptr<PQJob>& job);

  PQCore& core_;
  PQOperationMonitor& monitor_;
  Clock clock_;
  std::shared_ptr<PQUserNotificationCenter> notifications_;
  std::shared_ptr<Token> token_;
  std::shared_ptr<pq::UserDefaults> defaults_;
  // Made with the view: the caption and the title follow the settings from then on.
  std::unique_ptr<pq::SettingsRefresh> preferencesRefresh_;

  QPointer<PQMainView> mainView_;
  QPointer<PQStartStopButton> startStopButton_;
  std::shared_ptr<PQPresentationSurfaceLayer> presentationSurfaceLayer_;
  std::shared_ptr<PQTotalSavingsDisplay> totalSavingsDisplay_;
  QPointer<PQSessionCompleteIndicator> sessionCompletionIndicator_;
  std::shared_ptr<PQTextLayer> initialPromptLayer_;
  std::shared_ptr<PQTextLayer> windowTitleLayer_;
  QPointer<PQWindowButton> closeButton_;
  QPointer<PQWindowButton> minimizeButton_;
  QPointer<PQButton> preferencesButton_;
  std::shared_ptr<PQSimpleImageLayer> modeIndicator_;
  // What the caption's picture was last drawn for.
  struct CaptionKey {
    std::pair<QString, QString> lines;
    pq::kit::Size size;
    double scale = 0;
    bool operator==(const CaptionKey&) const = default;
  };
  std::optional<CaptionKey> shownCaption_;
  std::shared_ptr<PQSimpleImageLayer> logoLayer_;
  std::shared_ptr<PQMainProgressDisplay> progressDisplay_;
  bool operationsEnabled_ = false;
  // When a photo was last added while working; none before the first.
  std::optional<double> timeOfLastImagePresentation_;
  // The thumbnail this controller added last, so a photo without one adds no copy of it.
  std::weak_ptr<const void> lastPresentedImage_;
  mutable std::mutex abortMutex_;
  AbortCompletionBlock abortCompletionBlock_;
  QPointer<pq::kit::Window> watchedWindow_;
  std::unique_ptr<QObject> windowWatch_;
};

// The main screen over the shared core and monitor, the desktop's clock and notifications.
std::shared_ptr<PQMainController> pq_new_main_controller();
