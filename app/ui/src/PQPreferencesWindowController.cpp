// The preferences window's life: opening, the working copy and its stores, the controls
// kept in line with it, and the actions of the fixed controls.
#include "pqui/PQPreferencesWindowController.h"

#include <QApplication>
#include <QGuiApplication>

#include "PQDialogSupport.h"
#include "pqui/PQLocalizedText.h"
#include "PQPreferencesDrawing.h"
#include "PQPreferencesLayout.h"
#include "pqcore/PQAnalytics.h"
#include "pqcore/PQCore.h"
#include "pqcore/PQLog.h"
#include "pqplatform/user_defaults.h"
#include "pqui/PQButton.h"
#include "pqui/PQCheckbox.h"
#include "pqui/PQPixelTextField.h"
#include "pqui/PQPopupMenu.h"
#include "pqui/PQRadioButton.h"
#include "pqui/PQReplacementWarningDialog.h"
#include "pqui/PQSimpleColorView.h"
#include "pquikit/animation.h"
#include "pquikit/modal.h"
#include "pquikit/panels.h"

using namespace pq::kit;

namespace {

constexpr const char* kDryRunKey = "dry_run";

// One query shared by all controllers and created on first use. While it is empty,
// prepareWithRefPoint asks Qt for the keyboard state.
PQPreferencesWindowController::ModifierQuery& modifier_query() {
  static PQPreferencesWindowController::ModifierQuery query;
  return query;
}

int64_t check_state(bool on) { return on ? 1 : 0; }

// The cast is unchecked, so this may be called only for senders that are toggle buttons, as the
// checkboxes' actions do.
bool is_on(PQButton& sender) { return static_cast<PQToggleButton&>(sender).state() == 1; }

}  // namespace

void PQPreferencesWindowController::setModifierQuery(ModifierQuery query) { modifier_query() = std::move(query); }

// The controller lives on the stack: the run blocks until the modal session ends, and the window
// and views go with the controller on return.
void PQPreferencesWindowController::runDialogWithRefPoint(Point point) {
  PQPreferencesWindowController controller;
  controller.runWithRefPoint(point);
}

PQPreferencesWindowController::PQPreferencesWindowController() = default;

PQPreferencesWindowController::~PQPreferencesWindowController() {
  if (heightAnimation_) heightAnimation_->cancel();
  // Nothing may call back into a controller that is going: a field losing its focus as its
  // window goes would commit into it.
  for (PQOutputOptionLine& line : outputOptionsSetup_) {
    if (line.sizeLimitField) line.sizeLimitField->setAction(nullptr);
    if (line.resizePopup) line.resizePopup->setAction(nullptr);
  }
  // The selector buttons' blocks hold this controller's pointer, so they are cleared before the
  // window is ordered out.
  for (PQButton* button : subpaneSelectorButtons_) button->clearBlocks();
  if (window_) {
    window_->setDelegate(nullptr);
    window_->orderOut();
  }
  // The panes not on show have no superview: they are the controller's own.
  for (View* pane : {static_cast<View*>(outlets_.operationModeSubpane), static_cast<View*>(outlets_.privacySubpane),
                     static_cast<View*>(outlets_.specialOptionsSubpane)}) {
    // A pane with a parent is deleted by that parent; deleting it here too would free it twice.
    // The pointers are null if the interface was never loaded.
    if (pane && !pane->parentWidget()) delete pane;
  }
  // The content view belongs to the window once there is one; without a window it is still the
  // controller's to free.
  if (!window_) delete outlets_.view;
  window_.reset();
}

// running_ is set only around the modal session, so stopModal knows whether there is one to stop.
// A window brought up by prepareWithRefPoint alone has none.
void PQPreferencesWindowController::runWithRefPoint(Point point) {
  prepareWithRefPoint(point);
  running_ = true;
  ModalSession::run(*window_);
  running_ = false;
  window_->orderOut();
}

// The order matters: makeWindow builds the controls from the working copy and the selector row
// from showSpecialOptions_, so both must be set before it. The window must exist before it can be
// placed and take the focus.
void PQPreferencesWindowController::prepareWithRefPoint(Point point) {
  const ModifierQuery& query = modifier_query();
  const Qt::KeyboardModifiers modifiers = query ? query() : QGuiApplication::queryKeyboardModifiers();
  // Holding Alt while the window opens adds the special pane's button.
  showSpecialOptions_ = modifiers.testFlag(Qt::AltModifier);
  didChangeOutputFolderPath_ = false;
  readPreferences();
  makeWindow();
  pq_place_dialog(*window_, point);
  window_->makeKeyAndOrderFront();
  endEditing();
}

// Fills the working copy that the controls edit; the stores are not touched again until
// writePreferences. An empty outputFolder_ stands for no folder.
void PQPreferencesWindowController::readPreferences() {
  operationMode_ = PQCore::defaultOperationMode();
  outputFolder_ = PQCore::defaultOutputFolderPath().value_or(std::string());
  outputSpecs_ = PQCore::defaultOutputSpecs();
  // The store holds the opposite sense, whether the warning may be skipped, so the value is
  // negated here and again when written.
  warnBeforeReplacing_ = !PQReplacementWarningDialog::sharedSheet().canSkipWarning();
  allowSendingAnalytics_ = PQAnalytics::analyticsEnabled();
  dryRun_ = pq::UserDefaults::standard()->boolForKey(kDryRunKey).value_or(false);
  diagnosticLogging_ = pq_diagnostic_logging_enabled();
}

// Called by Apply alone. The folder is stored only if one was set in this window, and an empty
// path is passed on as no value.
void PQPreferencesWindowController::writePreferences() {
  PQCore::setDefaultOperationMode(operationMode_);
  if (didChangeOutputFolderPath_) {
    PQCore::setDefaultOutputFolderPath(outputFolder_.empty() ? std::nullopt : std::optional(outputFolder_));
  }
  PQReplacementWarningDialog::sharedSheet().setCanSkipWarning(!warnBeforeReplacing_);
  PQAnalytics::setAnalyticsEnabled(allowSendingAnalytics_);
  PQCore::setDefaultOutputSpecs(outputSpecs_);
  pq::UserDefaults::standard()->setBool(kDryRunKey, dryRun_);
  pq_set_diagnostic_logging(diagnosticLogging_);
}

void PQPreferencesWindowController::makeWindow() {
  if (window_) return;
  // Comes first because the window takes its size from the loaded content view.
  loadInterface();
  window_ = pq_make_dialog_window(outlets_.view->frame().size(), this);
  window_->setTitle(pq_localized_text("Pressola Preferences"));
  // Lets a click on the window itself take the focus away from a field.
  window_->setFocusPolicy(Qt::ClickFocus);
  window_->setContentView(outlets_.view);
  outlets_.view->setDrawBlock(pq_draw_preferences_window_background);
}

void PQPreferencesWindowController::loadInterface() {
  outlets_ = pq_make_preferences_window_views();
  const PQPreferencesOutlets& o = outlets_;
  auto wire = [this](PQButton* button, void (PQPreferencesWindowController::*action)(PQButton&)) {
    // Captures the member pointer by value, as the action runs long after wire has gone out of
    // scope.
    button->setAction([this, action](PQButton& sender) { (this->*action)(sender); });
  };
  wire(o.operationModeOptimizeOriginalsRadio, &PQPreferencesWindowController::operationModeOptimizeOriginalsRadio);
  wire(o.operationModeExportPhotosRadio, &PQPreferencesWindowController::operationModeExportPhotosRadio);
  wire(o.operationModeWarnBeforeReplacingCheckbox,
       &PQPreferencesWindowController::operationModeWarnBeforeReplacingCheckbox);
  wire(o.allowSendingAnalyticsCheckbox, &PQPreferencesWindowController::allowSendingAnalyticsCheckbox);
  wire(o.dryRunCheckbox, &PQPreferencesWindowController::dryRunCheckbox);
  wire(o.diagnosticLoggingCheckbox, &PQPreferencesWindowController::diagnosticLoggingCheckbox);
  wire(o.setFolderPathButton, &PQPreferencesWindowController::setFolderPathButton);
  wire(o.applyButton, &PQPreferencesWindowController::applyButton);
  wire(o.cancelButton, &PQPreferencesWindowController::cancelButton);
  wire(o.saveLogFileButton, &PQPreferencesWindowController::saveLogFileAction);
  // Called by hand, and last: it needs the outlets filled in.
  awakeFromNib();
}

// Measures the panes, titles the controls and brings up the first pane. It runs before window_ is
// set, so height changes here go to the content view.
void PQPreferencesWindowController::awakeFromNib() {
  const PQPreferencesOutlets& o = outlets_;
  // Measured before any option line exists: setupResizeOptions later resizes the output-options
  // pane, and the difference would no longer be the height without lines.
  operationModeSubpaneNetHeight_ =
      static_cast<float>(o.operationModeSubpane->frame().height - o.outputOptionsPane->frame().height);
  privacySubpaneNetHeight_ = static_cast<float>(o.privacySubpane->frame().height);
  specialOptionsSubpaneNetHeight_ = static_cast<float>(o.specialOptionsSubpane->frame().height);

  o.allowSendingAnalyticsCheckbox->setTitle(pq_localized_text("Send anonymous usage information to improve Pressola"));
  o.operationModeOptimizeOriginalsRadio->setTitle(pq_localized_text("Optimize Originals"));
  o.operationModeExportPhotosRadio->setTitle(pq_localized_text("Export to Folder"));
  o.operationModeWarnBeforeReplacingCheckbox->setTitle(pq_localized_text("Warn me before replacing photos"));
  o.dryRunCheckbox->setTitle(pq_localized_text("Dry Run"));
  o.diagnosticLoggingCheckbox->setTitle(pq_localized_text("Diagnostic Logging"));

  setupCaptions();
  setupOperationModeSeperator();
  setupFolderPathViewAndButton();
  setupButtons();

  // Needs the net heights above. It also settles the view's height before the selector buttons are
  // placed from its top edge.
  setCurrentSubpaneID(kOperationSubpaneID, false);
  setupSubpaneSelectorButtons();
  // Forced, because operationMode_ already holds this mode from the preferences and the call would
  // otherwise return at once.
  setOperationMode(operationMode_, true);
  adjust();
}

// Carries the working copy over to all the controls, so each setter ends here. It does not change
// the window's height; callers that alter the number of lines follow it with adjustWindowHeight.
// The flush reaches setupResizeOptions but not this method, so the two do not loop.
void PQPreferencesWindowController::adjust() {
  // A limit being typed is committed before the lines are rebuilt over it.
  flushCurrentResizeLimitField();
  setupResizeOptions();
  const PQPreferencesOutlets& o = outlets_;
  bool applyEnabled = true;
  if (operationMode_ == PQOperationModeOverwrite) {
    o.operationModeOptimizeOriginalsRadio->setState(1);
    o.operationModeExportPhotosRadio->setState(0);
    o.operationModeWarnBeforeReplacingCheckbox->setEnabled(true);
    o.setFolderPathButton->setEnabled(false);
  } else if (operationMode_ == PQOperationModeExport) {
    o.operationModeOptimizeOriginalsRadio->setState(0);
    o.operationModeExportPhotosRadio->setState(1);
    o.operationModeWarnBeforeReplacingCheckbox->setEnabled(false);
    o.setFolderPathButton->setEnabled(true);
    // Export needs a folder, so Apply stays disabled until one is set; overwrite mode has no such
    // condition.
    applyEnabled = !outputFolder_.empty();
  }
  o.allowSendingAnalyticsCheckbox->setState(check_state(allowSendingAnalytics_));
  o.applyButton->setEnabled(applyEnabled);
  o.operationModeWarnBeforeReplacingCheckbox->setState(check_state(warnBeforeReplacing_));
  o.dryRunCheckbox->setState(check_state(dryRun_));
  o.diagnosticLoggingCheckbox->setState(check_state(diagnosticLogging_));
  o.folderPathPane->setNeedsDisplay();
}

void PQPreferencesWindowController::setOperationMode(PQOperationMode mode, bool force) {
  if (mode == operationMode_ && !force) return;
  // Committed while the lines still belong to the mode it was typed in.
  flushCurrentResizeLimitField();
  // From here on setOutputSpec goes by the new mode, and outside export it would discard the typed
  // limit.
  operationMode_ = mode;
  adjust();
}

void PQPreferencesWindowController::setOutputFolderPath(const std::string& path) {
  outputFolder_ = path;
  // Marks the folder for writePreferences, even if the same path was chosen again.
  didChangeOutputFolderPath_ = true;
  adjust();
}

// Takes the member by reference so that the four flag setters share one path; an unchanged value
// costs no rebuild of the controls.
void PQPreferencesWindowController::setFlag(bool& flag, bool value) {
  if (value == flag) return;
  flag = value;
  adjust();
}

void PQPreferencesWindowController::setWarnBeforeReplacing(bool value) { setFlag(warnBeforeReplacing_, value); }
void PQPreferencesWindowController::setAllowSendingAnalytics(bool value) { setFlag(allowSendingAnalytics_, value); }
void PQPreferencesWindowController::setDryRun(bool value) { setFlag(dryRun_, value); }
void PQPreferencesWindowController::setDiagnosticLogging(bool value) { setFlag(diagnosticLogging_, value); }

void PQPreferencesWindowController::chooseOperationMode(PQOperationMode mode) {
  // Noted before setOperationMode, which overwrites operationMode_ and returns without an adjust
  // if the mode is the same.
  const bool unchanged = operationMode_ == mode;
  setOperationMode(mode, false);
  // The clicked radio turned itself off; it shows on again.
  if (unchanged) adjust();
  // The modes show different numbers of lines: going from three export specs to overwrite makes
  // the window two lines lower.
  adjustWindowHeight(true);
}

void PQPreferencesWindowController::operationModeOptimizeOriginalsRadio(PQButton&) {
  chooseOperationMode(PQOperationModeOverwrite);
}

void PQPreferencesWindowController::operationModeExportPhotosRadio(PQButton&) {
  chooseOperationMode(PQOperationModeExport);
}

void PQPreferencesWindowController::operationModeWarnBeforeReplacingCheckbox(PQButton& sender) {
  setWarnBeforeReplacing(is_on(sender));
}

void PQPreferencesWindowController::allowSendingAnalyticsCheckbox(PQButton& sender) {
  setAllowSendingAnalytics(is_on(sender));
}

void PQPreferencesWindowController::dryRunCheckbox(PQButton& sender) { setDryRun(is_on(sender)); }

void PQPreferencesWindowController::diagnosticLoggingCheckbox(PQButton& sender) {
  setDiagnosticLogging(is_on(sender));
}

void PQPreferencesWindowController::setFolderPathButton(PQButton&) {
  OpenPanel panel;
  panel.setCanChooseFiles(false);
  panel.setCanChooseDirectories(true);
  panel.setAllowsMultipleSelection(false);
  panel.setCanCreateDirectories(true);
  // Cancelling, or a panel without a path, leaves the folder and its changed mark as they were.
  if (panel.runModal() == kModalResponseOK && !panel.paths().empty()) setOutputFolderPath(panel.paths().front());
}

void PQPreferencesWindowController::applyButton(PQButton&) {
  // Apply takes no focus, so a limit being typed is still in its field.
  flushCurrentResizeLimitField();
  endEditing();
  // Comes after the flush, which puts the typed limit into outputSpecs_; the other way round the
  // old limit would be stored.
  writePreferences();
  stopModal();
}

// The edits exist only in the working copy, so leaving without writePreferences discards them.
void PQPreferencesWindowController::cancelButton(PQButton&) { stopModal(); }

void PQPreferencesWindowController::stopModal() {
  if (running_) ModalSession::stop(kModalResponseStop);
}

void PQPreferencesWindowController::saveLogFileAction(PQButton&) {
  SavePanel panel;
  panel.setAllowedFileTypes({QStringLiteral("txt")});
  panel.setNameFieldStringValue(QStringLiteral("Pressola_log.txt"));
  if (panel.runModal() != kModalResponseOK) return;
  std::string reason;
  // A failed save is said, never passed over as a saved file; the window stays open.
  if (!pq_save_log_copy(panel.path(), &reason)) pq_run_save_failure_alert(reason);
}

std::optional<bool> PQPreferencesWindowController::simulateDefaultButtonClick() {
  PQButton* apply = outlets_.applyButton;
  // Read before the click, whose action may change the button. With Apply disabled, as in export
  // without a folder, the result is false and nothing is clicked.
  const bool enabled = apply && apply->isEnabled();
  if (enabled) apply->simulateClick();
  return enabled;
}

std::optional<bool> PQPreferencesWindowController::simulateAlternateButtonClick() {
  PQButton* cancel = outlets_.cancelButton;
  const bool enabled = cancel && cancel->isEnabled();
  if (enabled) cancel->simulateClick();
  return enabled;
}

// The focus sits on a child widget inside the pixel field, so the field is looked for as its
// parent. Focus in another window, or on some other control, gives null.
PQPixelTextField* PQPreferencesWindowController::fieldBeingEdited() const {
  QWidget* focus = QApplication::focusWidget();
  if (!focus || !window_ || focus->window() != window_.get()) return nullptr;
  return qobject_cast<PQPixelTextField*>(focus->parentWidget());
}

void PQPreferencesWindowController::endEditing() {
  // The window itself takes the focus: Return then reaches it, and coming back from a
  // panel does not hand the focus to the first field.
  if (window_) window_->setFocus(Qt::OtherFocusReason);
}

// Shortens whole path components only: with the home "/home/user/", "/home/user/Pictures" becomes
// "~/Pictures", while "/home/username" stays as it is. An empty home or the root shortens nothing.
QString pq_abbreviated_home_path(const QString& path, const QString& home) {
  QString base = home;
  while (base.size() > 1 && base.endsWith(u'/')) base.chop(1);
  if (base.isEmpty() || base == QStringLiteral("/")) return path;
  if (path == base) return QStringLiteral("~");
  // The equal case has returned above, so a path that starts with base is longer and has a
  // character at that index.
  if (path.startsWith(base) && path.at(base.size()) == u'/') return u'~' + path.mid(base.size());
  return path;
}
