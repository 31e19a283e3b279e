// The preferences window's three panes: which one is on show, the selector buttons in the
// header, and the window's height following the pane's.
#include <QPointer>
#include <any>

#include "pqui/PQLocalizedText.h"
#include "pqui/PQButton.h"
#include "pqui/PQPreferencesWindowController.h"
#include "pqui/PQSimpleColorView.h"
#include "pquikit/animation.h"
#include "pquikit/text.h"

using namespace pq::kit;

// An unknown identifier gives null, which setCurrentSubpaneID takes as no pane to remove or add.
PQSimpleColorView* PQPreferencesWindowController::subpaneViewForSubpaneID(const std::string& identifier) const {
  if (identifier == kOperationSubpaneID) return outlets_.operationModeSubpane;
  if (identifier == kPrivacySubpaneID) return outlets_.privacySubpane;
  if (identifier == kSpecialSubpaneID) return outlets_.specialOptionsSubpane;
  return nullptr;
}

std::optional<QString> PQPreferencesWindowController::subpaneTitleForSubpaneID(const std::string& identifier) const {
  if (identifier == kOperationSubpaneID) return pq_localized_text("OPTIMIZATION");
  if (identifier == kPrivacySubpaneID) return pq_localized_text("PRIVACY");
  if (identifier == kSpecialSubpaneID) return pq_localized_text("SPECIAL");
  return std::nullopt;
}

float PQPreferencesWindowController::subpaneHeightForSubpaneID(const std::string& identifier) {
  if (identifier == kOperationSubpaneID) {
    const unsigned lines = operationMode_ == PQOperationModeExport ? static_cast<unsigned>(outputSpecss().size()) : 1;
    return static_cast<float>(static_cast<unsigned>(kOutputOptionLineHeight) * lines) + operationModeSubpaneNetHeight_;
  }
  if (identifier == kPrivacySubpaneID) return privacySubpaneNetHeight_;
  if (identifier == kSpecialSubpaneID) return specialOptionsSubpaneNetHeight_;
  return 0;
}

void PQPreferencesWindowController::setCurrentSubpaneID(const std::string& identifier, bool animate) {
  if (identifier == currentSubpaneID_) return;
  // The old pane is only detached, not deleted, so it can be shown again; the destructor frees the
  // panes that have no parent.
  if (View* old = subpaneViewForSubpaneID(currentSubpaneID_)) old->removeFromSuperview();
  currentSubpaneID_ = identifier;
  if (View* pane = subpaneViewForSubpaneID(identifier)) {
    pane->setFrame(outlets_.subpaneContainer->bounds());
    outlets_.subpaneContainer->addSubview(pane);
  }
  for (PQButton* button : subpaneSelectorButtons_) button->setNeedsDisplay();
  adjustWindowHeight(animate);
}

// Works from the difference between the wanted height and the container's present one, so header
// and button bar keep their share: a container going from 200 to 260 makes the view 60 higher.
// Callers that change the number of specs must do so first.
void PQPreferencesWindowController::adjustWindowHeight(bool animate) {
  const float height = subpaneHeightForSubpaneID(currentSubpaneID_);
  const float delta = height - static_cast<float>(outlets_.subpaneContainer->frame().height);
  if (delta == 0) return;
  View* view = outlets_.view;
  const double newHeight = view->frame().height + delta;
  if (!window_) {
    // While the views are being made: the content view itself.
    view->setFrame(Rect(0, 0, view->frame().width, newHeight));
    return;
  }
  // The running animation is stopped before the next starts from the frame reached so far; two at
  // once would both set the window's frame.
  if (heightAnimation_) heightAnimation_->cancel();
  heightAnimation_.reset();
  const Rect from = window_->frame();
  // The top edge stays put: a window at y 300 and 400 high, growing to 460, moves to y 240.
  const Rect to(from.x, from.maxY() - newHeight, view->frame().width, newHeight);
  if (!animate) {
    window_->setFrame(to);
    return;
  }
  // The animation may outlive the window, so it holds a pointer that turns null when the window is
  // destroyed.
  QPointer<PQWindow> window(window_.get());
  heightAnimation_ = ValueAnimation::start(kDefaultAnimationDuration, TimingFunction::defaultCurve(),
                                           [window, from, to](double fraction) {
                                             if (window) window->setFrame(std::get<Rect>(interpolate(from, to, fraction)));
                                           });
}

PQButton* PQPreferencesWindowController::subpaneButtonForSubpaneID(const std::string& identifier) {
  const QString title = subpaneTitleForSubpaneID(identifier).value_or(QString());
  // The colour has no bearing on the measured width; any would do.
  const double width = AttributedString(title, subpaneButtonTextAttributes(Color::black())).size().width;
  auto* button = new PQButton(Rect(0, 0, width + 30, 24));
  // Stored as a std::string, the exact type subpaneSelectButtonAction casts to; another type would
  // leave the button without effect.
  button->setRepresentedObject(identifier);
  PQButton::DrawBlock block = [this](PQButton& b, Canvas& c, const Rect& r) { drawSubpaneButton(b, c, r); };
  button->setNormalDrawBlock(block);
  button->setHilightDrawBlock(block);
  button->setAction([this](PQButton& sender) { subpaneSelectButtonAction(sender); });
  button->setAutoresizingMask(MaxXMargin | MinYMargin);
  return button;
}

// Deletes the old buttons and builds the row anew, so it must not be called from one of their
// actions. The special pane gets a button only if showSpecialOptions_ was set beforehand.
void PQPreferencesWindowController::setupSubpaneSelectorButtons() {
  for (PQButton* old : subpaneSelectorButtons_) delete old;
  subpaneSelectorButtons_.clear();
  std::vector<std::string> identifiers{kOperationSubpaneID, kPrivacySubpaneID};
  if (showSpecialOptions_) identifiers.push_back(kSpecialSubpaneID);

  std::vector<PQButton*> buttons;
  float rowWidth = 0;
  for (const std::string& identifier : identifiers) {
    buttons.push_back(subpaneButtonForSubpaneID(identifier));
    rowWidth += static_cast<float>(buttons.back()->frame().width);
  }
  rowWidth += 4.0f * static_cast<float>(buttons.size() - 1);

  const Rect bounds = outlets_.view->bounds();
  // Centres the row, gaps included: buttons of 100 and 80 with one gap of 4 take 184, so in a view
  // 440 wide they start at 128.
  double x = bounds.midX() - rowWidth / 2;
  for (PQButton* button : buttons) {
    // The origin is the lower edge: the 24-point button ends 45 points below the top of the view,
    // and 8 points remain to the foot of the 77-point header.
    button->setFrameOrigin({x, bounds.maxY() - 69});
    x += button->frame().width + 4;
    outlets_.view->addSubview(button);
  }
  setSubpaneSelectorButtons(std::move(buttons));
}

void PQPreferencesWindowController::subpaneSelectButtonAction(PQButton& sender) {
  // The pointer form of the cast gives null instead of throwing if the button carries no string.
  if (const auto* identifier = std::any_cast<std::string>(&sender.representedObject()))
    setCurrentSubpaneID(*identifier, true);
}
