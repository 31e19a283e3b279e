#pragma once

#include <QString>
#include <Qt>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pqcore/PQJobTypes.h"
#include "pqcore/PQOutputSpec.h"
#include "pqui/PQWindow.h"
#include "pquikit/geometry.h"
#include "pquikit/text.h"

class PQButton;
class PQCaption;
class PQCheckbox;
class PQPixelTextField;
class PQPopupMenu;
class PQRadioButton;
class PQSimpleColorView;
class QWidget;

namespace pq::kit {
class Canvas;
class ValueAnimation;
class View;
}  // namespace pq::kit

// The views of the preferences window that its layout makes and the controller drives.
// The widgets belong to their views; the panes not on show belong to the controller.
struct PQPreferencesOutlets {
  PQSimpleColorView* view = nullptr;  // the window's content
  pq::kit::View* subpaneContainer = nullptr;
  PQSimpleColorView* operationModeSubpane = nullptr;
  PQSimpleColorView* privacySubpane = nullptr;
  PQSimpleColorView* specialOptionsSubpane = nullptr;
  PQRadioButton* operationModeOptimizeOriginalsRadio = nullptr;
  PQCheckbox* operationModeWarnBeforeReplacingCheckbox = nullptr;
  PQSimpleColorView* operationModeSeperator = nullptr;
  PQRadioButton* operationModeExportPhotosRadio = nullptr;
  PQSimpleColorView* folderPathPane = nullptr;
  PQButton* setFolderPathButton = nullptr;
  PQCaption* folderPathCaption = nullptr;
  PQCaption* resizeOptionsCaption = nullptr;
  PQSimpleColorView* outputOptionsPane = nullptr;
  PQCheckbox* allowSendingAnalyticsCheckbox = nullptr;
  PQCheckbox* dryRunCheckbox = nullptr;
  PQCheckbox* diagnosticLoggingCheckbox = nullptr;
  PQButton* saveLogFileButton = nullptr;
  PQButton* applyButton = nullptr;
  PQButton* cancelButton = nullptr;
};

// The widgets of one output-option line; a line keeps them for the controller's life.
struct PQOutputOptionLine {
  static constexpr std::string_view kLineView = "line-view";
  static constexpr std::string_view kResizePopup = "resize-popup";
  static constexpr std::string_view kSizeLimitField = "size-limit-field";

  PQSimpleColorView* lineView = nullptr;
  PQPopupMenu* resizePopup = nullptr;
  PQPixelTextField* sizeLimitField = nullptr;

  // The widget under one of the keys above; null for another key.
  const QWidget* widgetForKey(std::string_view key) const;
};

// The preferences window: the operation mode, the export folder and its output options,
// the replacement warning, the analytics opt-in and, when Alt is held at opening, dry run
// and diagnostic logging, with a button that saves a copy of the log. Every edit goes to a
// working copy; Apply stores it, Cancel drops it. One controller per showing, main thread
// only.
class PQPreferencesWindowController : public PQWindowDelegate {
 public:
  static constexpr const char* kOperationSubpaneID = "operation";
  static constexpr const char* kPrivacySubpaneID = "privacy";
  static constexpr const char* kSpecialSubpaneID = "special";
  static constexpr int kMaximumOutputOptions = 5;
  static constexpr double kOutputOptionLineHeight = 34;

  // Opens the window app-modally and returns once it has closed. The point (screen
  // coordinates) is where the window's top centre goes; x = 0 centres it on the screen.
  static void runDialogWithRefPoint(pq::kit::Point point);

  // Where the Alt key is read at opening; tests (and the X tests, which cannot hold keys)
  // answer it themselves. None brings back the keyboard's own state.
  using ModifierQuery = std::function<Qt::KeyboardModifiers()>;
  static void setModifierQuery(ModifierQuery query);

  PQPreferencesWindowController();
  ~PQPreferencesWindowController() override;
  PQPreferencesWindowController(const PQPreferencesWindowController&) = delete;
  PQPreferencesWindowController& operator=(const PQPreferencesWindowController&) = delete;

  // One showing: reads the settings, builds the window once, places it and runs it until
  // Apply or Cancel; the window is ordered out afterwards.
  void runWithRefPoint(pq::kit::Point point);
  // Opening without the modal run: Alt, the settings, the window made, placed, made key
  // and front with nothing being edited.
  void prepareWithRefPoint(pq::kit::Point point);

  void readPreferences();
  void writePreferences();
  void makeWindow();
  void awakeFromNib();
  // Brings every control in line with the working copy.
  void adjust();

  PQWindow* window() const { return window_.get(); }
  const PQPreferencesOutlets& outlets() const { return outlets_; }

  // The working copy.
  PQOperationMode operationMode() const { return operationMode_; }
  void setOperationMode(PQOperationMode mode, bool force);
  const std::string& outputFolderPath() const { return outputFolder_; }
  void setOutputFolderPath(const std::string& path);
  bool didChangeOutputFolderPath() const { return didChangeOutputFolderPath_; }
  bool warnBeforeReplacing() const { return warnBeforeReplacing_; }
  void setWarnBeforeReplacing(bool value);
  bool allowSendingAnalytics() const { return allowSendingAnalytics_; }
  void setAllowSendingAnalytics(bool value);
  bool dryRun() const { return dryRun_; }
  void setDryRun(bool value);
  bool diagnosticLogging() const { return diagnosticLogging_; }
  void setDiagnosticLogging(bool value);
  bool showSpecialOptions() const { return showSpecialOptions_; }
  // Before the window is made: whether the special pane gets its selector button.
  void setShowSpecialOptions(bool show) { showSpecialOptions_ = show; }
  const std::vector<PQOutputSpec>& outputSpecs() const { return outputSpecs_; }

  // Panes.
  PQSimpleColorView* subpaneViewForSubpaneID(const std::string& identifier) const;
  std::optional<QString> subpaneTitleForSubpaneID(const std::string& identifier) const;
  float subpaneHeightForSubpaneID(const std::string& identifier);
  const std::string& currentSubpaneID() const { return currentSubpaneID_; }
  void setCurrentSubpaneID(const std::string& identifier, bool animate);
  // The window follows the current pane's height, its top edge fixed; animated over 0.25 s.
  void adjustWindowHeight(bool animate);
  PQButton* subpaneButtonForSubpaneID(const std::string& identifier);
  static pq::kit::TextAttributes subpaneButtonTextAttributes(pq::kit::Color color);
  void setupSubpaneSelectorButtons();
  void setSubpaneSelectorButtons(std::vector<PQButton*> buttons) { subpaneSelectorButtons_ = std::move(buttons); }
  const std::vector<PQButton*>& subpaneSelectorButtons() const { return subpaneSelectorButtons_; }
  void subpaneSelectButtonAction(PQButton& sender);

  // Set-up steps of awakeFromNib.
  void setupCaptions();
  void setupOperationModeSeperator();
  void setupFolderPathViewAndButton();
  void setupSetFolderPathButton();
  void setupButtons();

  // Actions of the fixed controls.
  void operationModeOptimizeOriginalsRadio(PQButton& sender);
  void operationModeExportPhotosRadio(PQButton& sender);
  void operationModeWarnBeforeReplacingCheckbox(PQButton& sender);
  void allowSendingAnalyticsCheckbox(PQButton& sender);
  void dryRunCheckbox(PQButton& sender);
  void diagnosticLoggingCheckbox(PQButton& sender);
  void setFolderPathButton(PQButton& sender);
  void applyButton(PQButton& sender);
  void cancelButton(PQButton& sender);
  void saveLogFileAction(PQButton& sender);

  // PQWindowDelegate: Return and Enter press Apply, Escape Cancel, while enabled.
  std::optional<bool> simulateDefaultButtonClick() override;
  std::optional<bool> simulateAlternateButtonClick() override;

  // The output-option lines (PQPreferencesOutputOptions.cpp). In export mode the lines show
  // outputSpecs; in overwrite mode one disabled "Original Size" line.
  std::vector<PQOutputSpec> outputSpecss();
  const std::vector<PQOutputOptionLine>& outputOptionsSetup() const { return outputOptionsSetup_; }
  void setupResizeOptions();
  void setupOutputOptionsLineWithSetupInfo(PQOutputOptionLine& line, const PQOutputSpec& spec, std::size_t index,
                                           bool isLast, bool isOnly, bool dummyLine);
  void deleteOutputOptionsLineWithSetupInfo(PQOutputOptionLine& line);
  void positionOutputOptionLines();
  PQSimpleColorView* makeLineView();
  PQSimpleColorView* makeDivider();
  PQPopupMenu* makeResizeModePopup();
  PQPixelTextField* makeSizeLimitField();
  PQButton* makeAddOutputOptionButton();
  PQButton* makeDeleteOutputOptionButton();
  // The popup's title of a resize mode 0-7; none for any other.
  static std::optional<QString> titleForResizeMode(int32_t mode);
  std::optional<std::size_t> outputOptionIndexForWidget(const QWidget* widget, std::string_view key) const;
  void setOutputSpec(const PQOutputSpec& spec, std::size_t index);
  void outputOptionResizeModeAction(PQPopupMenu& sender);
  void resizeLimitFieldAction(PQPixelTextField& sender);
  void addOutputOption();
  void deleteOutputOption();
  // Commits the field's typed limit when it is one of the lines' fields.
  bool flushResizeLimitField(PQPixelTextField* field);
  // Commits the field being edited, if any, and ends its edit.
  void flushCurrentResizeLimitField();

 private:
  // Builds the views (the layout), wires their actions and runs awakeFromNib.
  void loadInterface();
  void endEditing();
  // The bool setters: stores and adjusts only on a change.
  void setFlag(bool& flag, bool value);
  // A radio's click: its mode, the radios shown again, the window's height to follow.
  void chooseOperationMode(PQOperationMode mode);
  void stopModal();
  // The field whose line editor has the keyboard focus in this window; null when none.
  PQPixelTextField* fieldBeingEdited() const;
  // Drawing blocks that read the working copy.
  void drawSubpaneButton(PQButton& button, pq::kit::Canvas& canvas, const pq::kit::Rect& r) const;
  void drawFolderPathPane(pq::kit::Canvas& canvas, const pq::kit::Rect& bounds) const;

  std::unique_ptr<PQWindow> window_;
  PQPreferencesOutlets outlets_;
  std::string currentSubpaneID_;
  float operationModeSubpaneNetHeight_ = 0;
  float privacySubpaneNetHeight_ = 0;
  float specialOptionsSubpaneNetHeight_ = 0;

  PQOperationMode operationMode_ = PQOperationModeOverwrite;
  std::string outputFolder_;
  std::vector<PQOutputSpec> outputSpecs_;  // empty: none read yet
  bool warnBeforeReplacing_ = true;
  bool allowSendingAnalytics_ = true;
  bool diagnosticLogging_ = false;
  bool dryRun_ = false;
  bool didChangeOutputFolderPath_ = false;
  bool showSpecialOptions_ = false;
  bool running_ = false;

  std::vector<PQOutputOptionLine> outputOptionsSetup_;
  std::vector<PQButton*> subpaneSelectorButtons_;
  std::shared_ptr<pq::kit::ValueAnimation> heightAnimation_;
};

// The path with the home folder written "~" when the path is the home folder or lies inside
// it (a whole component: /home/al is no prefix of /home/alice).
QString pq_abbreviated_home_path(const QString& path, const QString& home);
