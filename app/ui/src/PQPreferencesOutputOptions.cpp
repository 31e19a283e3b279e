// The export's output options in the preferences: one line per option, a resize popup and,
// for the limit modes, a pixel field. The lines edit the working copy; in overwrite mode a
// single disabled "Original Size" line stands in for them.
#include <algorithm>
#include <cmath>

#include "pqui/PQLocalizedText.h"
#include "pqui/PQButton.h"
#include "pqui/PQPixelTextField.h"
#include "pqui/PQPopupMenu.h"
#include "pqui/PQPreferencesWindowController.h"
#include "pqui/PQSimpleColorView.h"
#include "pqui/PQToggleButton.h"
#include "pqui/PQUIColors.h"
#include "pquikit/canvas.h"
#include "pquikit/image_library.h"
#include "pquikit/path.h"

using namespace pq::kit;

namespace {

constexpr double kPopupWidth = 118;
constexpr double kFieldWidth = 137;
constexpr double kControlHeight = 28;
// The outline goes round both controls: 1 for the left edge, 118 for the popup, 1 for the divider,
// 137 for the field and 1 for the right edge make 258. A change to either width has to be carried
// over here.
constexpr double kOutlineWidth = 258;
// The popup's rows by mode; -1 is a separator.
constexpr int kPopupRows[] = {0, -1, 1, 2, 3, -1, 4, 5, -1, 6, 7};

double centred_y(double lineHeight) { return (lineHeight - kControlHeight) / 2; }

// The block keeps the family pointer and not a copy of the text, so callers must pass a string
// that outlives the button, as the literals below do. The image is looked up at each draw because
// its name ends in the button's current draw mode; with no such image nothing is drawn.
PQButton* make_output_option_button(const char* family) {
  auto* button = new PQButton(Rect(0, 0, 20, 30));
  PQButton::DrawBlock block = [family](PQButton& b, Canvas& c, const Rect& r) {
    const std::string name = std::string(family) + "_" + pq_picture_mode_suffix(b.drawMode());
    if (auto image = ImageLibrary::named(name)) {
      const Size s = image->size();
      // Rounding keeps the image on whole coordinates: 15 wide in a 20-wide button, it would start
      // at 2.5 and is moved to 3.
      c.drawImage(*image, Point{std::round(r.midX() - s.width / 2), std::round(r.midY() - s.height / 2)});
    }
  };
  button->setEnabledDrawBlock(block);
  return button;
}

}  // namespace

// Null means an unknown key or a widget not made yet, so callers must not take two nulls for a
// match.
const QWidget* PQOutputOptionLine::widgetForKey(std::string_view key) const {
  if (key == kLineView) return lineView;
  if (key == kResizePopup) return resizePopup;
  if (key == kSizeLimitField) return sizeLimitField;
  return nullptr;
}

// Returns a copy that holds at least one spec. Outside export mode it is the placeholder alone and
// the stored specs stay untouched, so the export lines come back when the mode does.
std::vector<PQOutputSpec> PQPreferencesWindowController::outputSpecss() {
  const PQOutputSpec placeholder(PQResizeModeNone, 0);
  if (operationMode_ != PQOperationModeExport) return {placeholder};
  // The placeholder goes into the member itself, so that an index taken from a line is also valid
  // in outputSpecs_.
  if (outputSpecs_.empty()) outputSpecs_.push_back(placeholder);
  return outputSpecs_;
}

void PQPreferencesWindowController::setupResizeOptions() {
  const std::vector<PQOutputSpec> specs = outputSpecss();
  const std::size_t count = specs.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i == outputOptionsSetup_.size()) outputOptionsSetup_.emplace_back();
    setupOutputOptionsLineWithSetupInfo(outputOptionsSetup_[i], specs[i], i, i + 1 == count, count == 1,
                                        operationMode_ == PQOperationModeOverwrite);
  }
  while (outputOptionsSetup_.size() > count) {
    deleteOutputOptionsLineWithSetupInfo(outputOptionsSetup_.back());
    outputOptionsSetup_.pop_back();
  }
  positionOutputOptionLines();
}

// The widgets are made on the first call for a line; later calls only bring their values up to
// date. A new line view has no superview until positionOutputOptionLines adds it.
void PQPreferencesWindowController::setupOutputOptionsLineWithSetupInfo(PQOutputOptionLine& line,
                                                                         const PQOutputSpec& spec, std::size_t,
                                                                         bool, bool, bool dummyLine) {
  if (!line.lineView) line.lineView = makeLineView();
  PQSimpleColorView* view = line.lineView;
  view->setFrameSize({view->frame().width, kOutputOptionLineHeight});

  if (!line.resizePopup) {
    line.resizePopup = makeResizeModePopup();
    line.resizePopup->setFrameOrigin({1, centred_y(kOutputOptionLineHeight)});
    view->addSubview(line.resizePopup);
    // The divider is not recorded in the line: it belongs to the line view and is made together
    // with the popup, so there is one per line.
    PQSimpleColorView* divider = makeDivider();
    const Rect popup = line.resizePopup->frame();
    divider->setFrame(Rect(popup.maxX(), popup.y, 1, popup.height));
    divider->setAutoresizingMask(MinYMargin);
    view->addSubview(divider);
  }
  // The identification is the mode's number as text, the same form makeResizeModePopup gives the
  // items.
  line.resizePopup->selectItemWithIdentification(QString::number(spec.resizeMode()));
  line.resizePopup->setEnabled(!dummyLine);

  if (!line.sizeLimitField) {
    line.sizeLimitField = makeSizeLimitField();
    line.sizeLimitField->setFrameOrigin({line.resizePopup->frame().maxX() + 1, centred_y(kOutputOptionLineHeight)});
    view->addSubview(line.sizeLimitField);
  }
  PQPixelTextField* field = line.sizeLimitField;
  if (PQOutputSpec::modeTakesLimit(spec.resizeMode())) {
    field->setIntValue(static_cast<int>(spec.resizeLimit()));
    field->show();
  } else {
    field->hide();
    // Only the field is cleared. The limit stays in the spec and fills the field again once a mode
    // that takes one is chosen.
    field->setIntValue(0);
  }
}

// Actions are cleared before the view goes, since a field that loses its focus on removal could
// otherwise commit into a line being deleted. The line ends with null pointers, so a second call
// returns at once.
void PQPreferencesWindowController::deleteOutputOptionsLineWithSetupInfo(PQOutputOptionLine& line) {
  if (!line.lineView) return;
  if (line.sizeLimitField) line.sizeLimitField->setAction(nullptr);
  if (line.resizePopup) line.resizePopup->setAction(nullptr);
  line.lineView->removeFromSuperview();
  delete line.lineView;  // with its popup, divider and field
  line = PQOutputOptionLine();
}

// Expects every line to have its view and field already. The pane keeps its top edge and grows
// downwards: from y 100 and height 30, a total of 60 gives y 70, with the top still at 130. The
// lines are then stacked from the top in index order.
void PQPreferencesWindowController::positionOutputOptionLines() {
  PQSimpleColorView* pane = outlets_.outputOptionsPane;
  float total = 0;
  for (const PQOutputOptionLine& line : outputOptionsSetup_) total += static_cast<float>(line.lineView->frame().height);
  const Rect frame = pane->frame();
  pane->setFrame(Rect(frame.x, frame.maxY() - total, frame.width, total));

  double used = 0;
  const Rect bounds = pane->bounds();
  for (const PQOutputOptionLine& line : outputOptionsSetup_) {
    const double height = line.lineView->frame().height;
    line.lineView->setFrame(Rect(0, bounds.maxY() - used - height, bounds.width, height));
    used += height;
    if (!line.lineView->parentWidget()) pane->addSubview(line.lineView);
  }
  // Tab goes round the fields in line order (hidden ones are passed over).
  const std::size_t count = outputOptionsSetup_.size();
  // The modulo closes the ring: three lines go 0, 1, 2 and back to 0, and a single field points to
  // itself.
  for (std::size_t i = 0; i < count; ++i)
    outputOptionsSetup_[i].sizeLimitField->setNextKeyView(outputOptionsSetup_[(i + 1) % count].sizeLimitField);
}

PQSimpleColorView* PQPreferencesWindowController::makeLineView() {
  auto* line = new PQSimpleColorView(Rect(0, 0, outlets_.outputOptionsPane->frame().width, kOutputOptionLineHeight));
  // The outline of the popup and the field: rounded on the left, square on the right.
  line->setDrawBlock([](PQSimpleColorView&, Canvas& c, const Rect& bounds) {
    // The half-point inset lets the one-point stroke fill a single row of points instead of
    // straddling two; 2.5 vertically also leaves two points free above and below.
    const Rect r = Rect(bounds.x, bounds.y, kOutlineWidth, bounds.height).insetBy(0.5, 2.5);
    Path outline;
    outline.moveTo({r.maxX(), r.maxY()});
    outline.arcTo({r.x, r.maxY()}, {r.x, r.y}, 4);
    outline.arcTo({r.x, r.y}, {r.maxX(), r.y}, 4);
    outline.lineTo({r.maxX(), r.y});
    outline.close();
    c.stroke(outline, pq_lightLineColor(), 1);
  });
  return line;
}

PQSimpleColorView* PQPreferencesWindowController::makeDivider() {
  auto* divider = new PQSimpleColorView(Rect(0, 0, 1, 1));
  divider->setBackgroundColor(pq_lightLineColor());
  return divider;
}

// Items are identified by mode and not by row, because separators shift the rows: mode 1 sits in
// row 2.
PQPopupMenu* PQPreferencesWindowController::makeResizeModePopup() {
  auto* popup = new PQPopupMenu(Rect(0, 0, kPopupWidth, kControlHeight));
  popup->setAutoresizingMask(MinYMargin);
  for (int mode : kPopupRows) {
    if (mode < 0) {
      popup->addItem(PQPopupMenuItem::seperatorItem());
    } else {
      popup->addItem(PQPopupMenuItem::itemWithTitle(titleForResizeMode(mode).value_or(QString()), QString::number(mode)));
    }
  }
  popup->setAction([this](PQPopupMenu& sender) { outputOptionResizeModeAction(sender); });
  return popup;
}

PQPixelTextField* PQPreferencesWindowController::makeSizeLimitField() {
  auto* field = new PQPixelTextField(Rect(0, 0, kFieldWidth, kControlHeight));
  field->setAutoresizingMask(MinYMargin);
  field->setAction([this](PQPixelTextField& sender) {
    // Committing replaces a spec in place and leaves the number of lines alone, so the sender
    // still exists for the check below.
    resizeLimitFieldAction(sender);
    // Return commits and ends the edit; the window's default button is not pressed.
    if (sender.isEditing()) endEditing();
  });
  return field;
}

PQButton* PQPreferencesWindowController::makeAddOutputOptionButton() {
  PQButton* button = make_output_option_button("preferences_button_output_option_add");
  button->setAction([this](PQButton&) { addOutputOption(); });
  return button;
}

PQButton* PQPreferencesWindowController::makeDeleteOutputOptionButton() {
  PQButton* button = make_output_option_button("preferences_button_output_option_delete");
  button->setAction([this](PQButton&) { deleteOutputOption(); });
  return button;
}

// The table is indexed by mode, so its order is fixed by the mode numbers. A new mode needs a
// title here, a wider range check and a row in kPopupRows.
std::optional<QString> PQPreferencesWindowController::titleForResizeMode(int32_t mode) {
  static constexpr const char* kTitles[] = {"Original Size",     "Small (960x720)", "Medium (1600x1200)",
                                            "Large (2592x1944)", "Max Width",       "Max Height",
                                            "Max Long Edge",     "Max Short Edge"};
  if (mode < 0 || mode > 7) return std::nullopt;
  return pq_localized_text(kTitles[mode]);
}

std::optional<std::size_t> PQPreferencesWindowController::outputOptionIndexForWidget(const QWidget* widget,
                                                                                     std::string_view key) const {
  // A null widget must be turned away first: it would match a line whose widget for that key is
  // null.
  if (!widget) return std::nullopt;
  for (std::size_t i = 0; i < outputOptionsSetup_.size(); ++i)
    if (outputOptionsSetup_[i].widgetForKey(key) == widget) return i;
  return std::nullopt;
}

void PQPreferencesWindowController::setOutputSpec(const PQOutputSpec& spec, std::size_t index) {
  if (operationMode_ != PQOperationModeExport || index >= outputSpecs_.size()) return;
  outputSpecs_[index] = spec;
  setupResizeOptions();
}

void PQPreferencesWindowController::outputOptionResizeModeAction(PQPopupMenu& sender) {
  // Read before the flush, which may rebuild the lines and set this popup back to the mode still
  // stored in its spec.
  const int32_t mode = sender.selectedItemIdentification().toInt();
  const auto index = outputOptionIndexForWidget(&sender, PQOutputOptionLine::kResizePopup);
  flushCurrentResizeLimitField();
  if (!index) return;
  // The spec is fetched after the flush, so a limit just committed to the same line is kept.
  setOutputSpec(outputSpecss()[*index].outputSpecBySettingResizeMode(mode), *index);
  // Only a field on show can take the focus.
  PQPixelTextField* field = outputOptionsSetup_[*index].sizeLimitField;
  if (!field->isHidden()) field->selectText();
}

// The clamped value goes into the spec and, through setOutputSpec, back into the field, so an
// entry below the minimum is shown as the minimum.
void PQPreferencesWindowController::resizeLimitFieldAction(PQPixelTextField& sender) {
  const auto index = outputOptionIndexForWidget(&sender, PQOutputOptionLine::kSizeLimitField);
  if (!index) return;
  const int64_t limit = std::clamp<int64_t>(sender.intValue(), PQOutputSpec::kMinimumResizeLimit,
                                            PQOutputSpec::kMaximumResizeLimit);
  setOutputSpec(outputSpecss()[*index].outputSpecBySettingResizeLimit(limit), *index);
}

void PQPreferencesWindowController::addOutputOption() {
  if (operationMode_ != PQOperationModeExport || outputSpecss().size() >= kMaximumOutputOptions) return;
  flushCurrentResizeLimitField();
  // The new line starts without a resize, hence with a hidden field, but already carries the
  // default limit for when a limit mode is picked.
  outputSpecs_.push_back(PQOutputSpec(PQResizeModeNone, PQOutputSpec::kDefaultResizeLimit));
  setupResizeOptions();
  adjustWindowHeight(true);
}

void PQPreferencesWindowController::deleteOutputOption() {
  if (operationMode_ != PQOperationModeExport) return;
  // The delete button takes no focus: a limit being typed is committed first.
  flushCurrentResizeLimitField();
  endEditing();
  // Export keeps at least one line. The last one is removed, whichever line was edited.
  if (outputSpecss().size() <= 1) return;
  outputSpecs_.pop_back();
  setupResizeOptions();
  adjustWindowHeight(true);
}

// False means the field belongs to no line, which includes null, and nothing was committed.
bool PQPreferencesWindowController::flushResizeLimitField(PQPixelTextField* field) {
  if (!outputOptionIndexForWidget(field, PQOutputOptionLine::kSizeLimitField)) return false;
  resizeLimitFieldAction(*field);
  return true;
}

// The edit ends only if the field was one of the lines' own; the focus is left alone otherwise.
void PQPreferencesWindowController::flushCurrentResizeLimitField() {
  PQPixelTextField* field = fieldBeingEdited();
  if (field && flushResizeLimitField(field)) endEditing();
}
