// Sizes and places the preferences window's panes and fixed controls. Every pane hangs
// from the container's top, so a pane that grows opens downwards; the container follows
// the height of the content view between the header band and the button bar.
#include "PQPreferencesLayout.h"

#include "pqui/PQButton.h"
#include "pqui/PQCaption.h"
#include "pqui/PQCheckbox.h"
#include "pqui/PQRadioButton.h"
#include "pqui/PQSimpleColorView.h"

using namespace pq::kit;

namespace {

constexpr double kMargin = 40;         // left edge of the radios and check boxes
constexpr double kColumn = 142;        // left edge of the folder and output options panes
constexpr double kPaneWidth = 258;     // folder pane and output options pane
constexpr double kControlWidth = 360;  // radios and check boxes, to the right margin
constexpr double kRowHeight = 20;      // radios and check boxes

// Pane heights as laid out: the operation pane with one output-option line.
constexpr double kOperationPaneHeight = 218;
constexpr double kPrivacyPaneHeight = 68;
constexpr double kSpecialPaneHeight = 136;

// Kept at the top of its superview as that grows or shrinks.
constexpr unsigned kHangsFromTop = MinYMargin;

template <class T>
T* place(View* superview, const Rect& frame, unsigned mask = kHangsFromTop) {
  auto* view = new T(frame);
  view->setAutoresizingMask(mask);
  superview->addSubview(view);
  return view;
}

PQSimpleColorView* makePane(double height) {
  auto* pane = new PQSimpleColorView(Rect(0, 0, kPQPreferencesWidth, height));
  pane->setAutoresizingMask(WidthSizable | HeightSizable);
  return pane;
}

// From the top: the optimize radio with the warning check box under it, the separator,
// the export radio, the folder row and the output options.
void layOutOperationPane(PQPreferencesOutlets& o) {
  auto* pane = o.operationModeSubpane = makePane(kOperationPaneHeight);
  const double top = kOperationPaneHeight;
  o.operationModeOptimizeOriginalsRadio =
      place<PQRadioButton>(pane, Rect(kMargin, top - 38, kControlWidth, kRowHeight));
  o.operationModeWarnBeforeReplacingCheckbox =
      place<PQCheckbox>(pane, Rect(kMargin + 24, top - 66, kControlWidth - 24, kRowHeight));
  o.operationModeSeperator = place<PQSimpleColorView>(pane, Rect(kMargin, top - 84, kControlWidth, 4));
  o.operationModeExportPhotosRadio = place<PQRadioButton>(pane, Rect(kMargin, top - 118, kControlWidth, kRowHeight));

  o.folderPathCaption = place<PQCaption>(pane, Rect(kMargin, top - 158, kColumn - 10 - kMargin, 28));
  o.folderPathPane = place<PQSimpleColorView>(pane, Rect(kColumn, top - 158, kPaneWidth, 28));
  o.setFolderPathButton = place<PQButton>(o.folderPathPane, Rect(kPaneWidth - 36, 0, 36, 28), MinXMargin);

  // The caption sits beside the first line's popup.
  o.resizeOptionsCaption = place<PQCaption>(pane, Rect(kMargin, top - 168 - 31, kColumn - 10 - kMargin, 28));
  o.outputOptionsPane = place<PQSimpleColorView>(
      pane, Rect(kColumn, top - 168 - PQPreferencesWindowController::kOutputOptionLineHeight, kPaneWidth,
                 PQPreferencesWindowController::kOutputOptionLineHeight));
}

void layOutPrivacyPane(PQPreferencesOutlets& o) {
  auto* pane = o.privacySubpane = makePane(kPrivacyPaneHeight);
  // The long title takes nearly the whole width.
  o.allowSendingAnalyticsCheckbox = place<PQCheckbox>(pane, Rect(20, 24, kPQPreferencesWidth - 40, kRowHeight));
}

void layOutSpecialPane(PQPreferencesOutlets& o) {
  auto* pane = o.specialOptionsSubpane = makePane(kSpecialPaneHeight);
  o.dryRunCheckbox = place<PQCheckbox>(pane, Rect(kMargin, 92, kControlWidth, kRowHeight));
  o.diagnosticLoggingCheckbox = place<PQCheckbox>(pane, Rect(kMargin, 62, kControlWidth, kRowHeight));
  o.saveLogFileButton = place<PQButton>(pane, Rect(kMargin, 20, 120, 28));
}

}  // namespace

PQPreferencesOutlets pq_make_preferences_window_views() {
  PQPreferencesOutlets o;
  const double height = kPQPreferencesHeaderHeight + kOperationPaneHeight + kPQPreferencesButtonBarHeight;
  o.view = new PQSimpleColorView(Rect(0, 0, kPQPreferencesWidth, height));
  o.subpaneContainer =
      place<View>(o.view, Rect(0, kPQPreferencesButtonBarHeight, kPQPreferencesWidth, kOperationPaneHeight),
                  WidthSizable | HeightSizable);
  // Bottom right, Cancel left of Apply.
  const unsigned bottomRight = MinXMargin | MaxYMargin;
  o.applyButton = place<PQButton>(o.view, Rect(kPQPreferencesWidth - 20 - 90, 16, 90, 30), bottomRight);
  o.cancelButton = place<PQButton>(o.view, Rect(kPQPreferencesWidth - 20 - 90 - 10 - 90, 16, 90, 30), bottomRight);
  layOutOperationPane(o);
  layOutPrivacyPane(o);
  layOutSpecialPane(o);
  return o;
}
