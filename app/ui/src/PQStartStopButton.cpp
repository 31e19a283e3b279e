/*
 * Shows one of two pictures on two stacked layers, one for the normal and one for the alternate
 * state: the current face has opacity 1, the other 0. A state change either sets those values at
 * once or runs a paired fade and rotation whose completion sets them. Both routes raise a
 * generation counter, by which a completion left over from a superseded transition knows to do
 * nothing. Hover, press highlight and enabled state leave the opacities alone; they mark both
 * faces for redraw, and the picture is chosen while drawing.
 */
#include "pqui/PQStartStopButton.h"

#include <QEvent>
#include <numbers>

#include "pquikit/animation.h"
#include "pquikit/canvas.h"
#include "pquikit/image_library.h"
#include "pqui/PQImageDrawings.h"

using namespace pq::kit;

namespace {

constexpr double kTransitionDuration = 0.2;
// pi / 4 radians is 45 degrees: one face turns in from that angle while the other turns away by
// the same amount.
constexpr double kQuarterTurn = std::numbers::pi / 4;
constexpr const char* kTransitionKey = "fade-and-rotate";

// Opacity with the platform's default duration, cut off by its group; rotation of 0.2 s.
AnimationGroup fadeAndRotate(double fromOpacity, double toOpacity, double fromAngle, double toAngle) {
  AnimationGroup group;
  group.duration = kTransitionDuration;
  group.animations.push_back(Animation::basic("opacity", fromOpacity, toOpacity));
  group.animations.push_back(Animation::basic("transform.rotation", fromAngle, toAngle, kTransitionDuration));
  return group;
}

}  // namespace

PQStartStopButton::PQStartStopButton(const QString& baseName) : baseName_(baseName) {
  pq_register_image_drawings();
  // The normal picture alone sets the button's size, so the drawings must be registered before
  // this lookup; without a picture the frame is 0 by 0.
  auto picture = imageForAlternateState(false, baseName, 0);
  setFrame(Rect(0, 0, picture ? picture->size().width : 0, picture ? picture->size().height : 0));

  Layer& root = layer();
  root.setContentsScale(backingScaleFactor());
  normalLayer_ = std::make_shared<Layer>();
  alternateLayer_ = std::make_shared<Layer>();
  for (const auto& face : {normalLayer_, alternateLayer_}) {
    bool alternate = face == alternateLayer_;
    face->setFrame(root.bounds());
    face->setContentsScale(root.contentsScale());
    face->setDrawFunction([this, alternate](Layer&, Canvas& c) { drawFace(alternate, c); });
    root.addSublayer(face);
  }
  setEnabled(true);
  configureToAlternateOn(alternateOn_);
}

PQStartStopButton::~PQStartStopButton() {
  // The faces may outlive the button in a completion; they must not call back.
  normalLayer_->setDrawFunction(nullptr);
  alternateLayer_->setDrawFunction(nullptr);
}

std::optional<Image> PQStartStopButton::imageForAlternateState(bool alternate, const QString& baseName, int mode) {
  static const char* const kSuffix[] = {"n", "h", "mo"};
  // A mode outside 0 to 2 falls back to "n". For example, base "main_ss_button", alternate true
  // and mode 2 give "main_ss_button_alternate_mo".
  const char* suffix = mode >= 0 && mode <= 2 ? kSuffix[mode] : "n";
  QString name = QStringLiteral("%1_%2_%3").arg(baseName, alternate ? "alternate" : "normal", suffix);
  return ImageLibrary::named(name.toStdString());
}

void PQStartStopButton::setAlternateOn(bool on, bool animate) {
  // Setting the current state again returns here, so it neither restarts nor cuts short a running
  // transition.
  if (on == alternateOn_) return;
  alternateOn_ = on;
  if (animate) {
    runTransitionToState(on);
  } else {
    supersedeTransition();
    configureToAlternateOn(on);
  }
}

void PQStartStopButton::configureToAlternateOn(bool on) {
  Transaction::Scope still(true);
  normalLayer_->setRotation(0);
  alternateLayer_->setRotation(0);
  alternateLayer_->setOpacity(on ? 1 : 0);
  normalLayer_->setOpacity(on ? 0 : 1);
}

void PQStartStopButton::supersedeTransition() {
  // Raised before the animations are removed, so a completion that runs during the removal already
  // finds a different number and returns.
  ++generation_;
  if (!isAnimating_) return;
  isAnimating_ = false;
  normalLayer_->removeAllAnimations();
  alternateLayer_->removeAllAnimations();
}

void PQStartStopButton::runTransitionToState(bool on) {
  supersedeTransition();
  isAnimating_ = true;
  uint64_t generation = generation_;

  Transaction::begin();
  Transaction::setCompletion([this, generation, on, alive = std::weak_ptr<Layer>(normalLayer_)] {
    if (alive.expired() || generation != generation_) return;
    configureToAlternateOn(on);
    isAnimating_ = false;
  });
  // Both faces turn the same way: switching on takes the alternate from +45 to 0 degrees and the
  // normal from 0 to -45. Switching off plays the same paths backwards.
  if (on) {
    alternateLayer_->addAnimation(fadeAndRotate(0, 1, kQuarterTurn, 0), kTransitionKey);
    normalLayer_->addAnimation(fadeAndRotate(1, 0, 0, -kQuarterTurn), kTransitionKey);
  } else {
    alternateLayer_->addAnimation(fadeAndRotate(1, 0, 0, kQuarterTurn), kTransitionKey);
    normalLayer_->addAnimation(fadeAndRotate(0, 1, -kQuarterTurn, 0), kTransitionKey);
  }
  Transaction::commit();

  // The layers' own opacities get their end values here, the same ones the completion sets again.
  normalLayer_->setOpacity(on ? 0 : 1);
  alternateLayer_->setOpacity(on ? 1 : 0);
}

void PQStartStopButton::setMouseOver(bool mouseOver) {
  if (mouseOver_ == mouseOver) return;
  mouseOver_ = mouseOver;
  redrawFaces();
}

void PQStartStopButton::setClickHilight(bool clickHilight) {
  if (clickHilight_ == clickHilight) return;
  clickHilight_ = clickHilight;
  redrawFaces();
}

void PQStartStopButton::redrawFaces() {
  normalLayer_->setNeedsDisplay();
  alternateLayer_->setNeedsDisplay();
}

void PQStartStopButton::drawFace(bool alternate, Canvas& canvas) {
  bool enabled = isEnabled();
  // Pressed wins over hover, and a disabled button shows the plain picture at half opacity
  // whatever the mouse does.
  int mode = clickHilight_ && enabled ? 1 : (mouseOver_ && enabled ? 2 : 0);
  if (auto picture = imageForAlternateState(alternate, baseName_, mode))
    canvas.drawImage(*picture, bounds(), enabled ? 1.0 : 0.5);
}

void PQStartStopButton::mouseDown(const MouseEvent&) {
  // Presses are ignored while a transition runs, so a quick second click can't start a change
  // halfway through the first.
  if (isEnabled() && !isAnimating_) press_.press();
}

void PQStartStopButton::mouseDragged(const MouseEvent& event) { press_.drag(bounds().contains(event.location)); }

void PQStartStopButton::mouseUp(const MouseEvent&) {
  if (!press_.release() || !action_) return;
  // Called through a copy, so a handler that replaces action_ doesn't destroy the function it is
  // running in.
  Action action = action_;
  action(*this);
}

void PQStartStopButton::viewDidChangeBackingProperties() { layer().setContentsScaleRecursively(backingScaleFactor()); }

void PQStartStopButton::changeEvent(QEvent* event) {
  // drawFace reads the enabled state only when it draws, so a change needs a redraw to become
  // visible.
  if (event->type() == QEvent::EnabledChange) redrawFaces();
  View::changeEvent(event);
}
