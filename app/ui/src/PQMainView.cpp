/*
 * Stacks the main window's layers, takes drops on behalf of its delegate, decides which points
 * accept a press, and fades together with its child views. A drag is judged once on entering;
 * dropIndicator_ then carries the verdict through the moves to the drop. Fades are numbered by
 * fadeNumber_, so the end of a replaced fade can be told from that of the current one.
 */
#include "pqui/PQMainView.h"

#include <QPointer>

#include "pquikit/canvas.h"
#include "pquikit/image_library.h"

using pq::kit::Animation;
using pq::kit::DragOperationMask;
using pq::kit::DraggingInfo;
using pq::kit::ImageLibrary;
using pq::kit::Layer;
using pq::kit::MouseEvent;
using pq::kit::Point;
using pq::kit::Rect;
using pq::kit::View;

namespace {

constexpr pq::kit::Size kBackgroundSize{800, 650};

}  // namespace

PQMainView::PQMainView(const Rect& frame, double scalingFactor, PQMainViewDelegate* delegate)
    : View(frame), delegate_(delegate) {
  setupLayers(scalingFactor);
  // The delegate is asked during construction, after the layers exist, so it must be able to
  // answer by then. Without a delegate the list is empty and nothing is registered.
  if (std::vector<std::string> types = draggingTypes(); !types.empty())
    pq::kit::register_for_dragged_types(*this, *this, std::move(types));
}

PQMainView::~PQMainView() = default;

// The order of adding is the stacking order: background, content, then the frame on top. The upper
// two copy the background's bounds and position, so it has to be set up first.
void PQMainView::setupLayers(double scale) {
  Layer& root = layer();
  root.setContentsScale(scale);
  const Point centre = root.bounds().center();

  backgroundLayer_ = std::make_shared<PQSimpleImageLayer>();
  backgroundLayer_->setContentsScale(scale);
  backgroundLayer_->setBounds({0, 0, kBackgroundSize.width, kBackgroundSize.height});
  backgroundLayer_->setPosition(centre);
  backgroundLayer_->setNsImage(ImageLibrary::named("main_background"));
  root.addSublayer(backgroundLayer_);

  contentLayer_ = std::make_shared<Layer>();
  contentLayer_->setContentsScale(scale);
  contentLayer_->setBounds(backgroundLayer_->bounds());
  contentLayer_->setPosition(backgroundLayer_->position());
  root.addSublayer(contentLayer_);

  forgroundLayer_ = std::make_shared<PQLayer>();
  forgroundLayer_->setContentsScale(scale);
  // The frame layer lies over the whole area; if it took part in hit testing it would hide the
  // content layers from hitTest and mouseDown.
  forgroundLayer_->setHitTestingDisabled(true);
  forgroundLayer_->setBounds(backgroundLayer_->bounds());
  forgroundLayer_->setPosition(backgroundLayer_->position());
  forgroundLayer_->setDrawFunction([](Layer&, pq::kit::Canvas& canvas) {
    if (auto frame = ImageLibrary::named("main_foreground_frame")) canvas.drawImage(*frame, Point{0, 0});
  });
  root.addSublayer(forgroundLayer_);
}

std::vector<std::string> PQMainView::draggingTypes() const {
  if (!delegate_) return {};
  return delegate_->possibleDraggingTypesForMainView(const_cast<PQMainView&>(*this));
}

void PQMainView::setPresentationLayer(std::shared_ptr<Layer> presentation) {
  if (!presentation) return;
  // A sublayer is placed in its parent's own coordinates, hence the centre of the bounds and not
  // the content layer's position.
  presentation->setPosition(contentLayer_->bounds().center());
  contentLayer_->addSublayer(std::move(presentation));
}

void PQMainView::setDropIndicator(bool shown) {
  if (shown == dropIndicator_) return;
  dropIndicator_ = shown;
  dropIndicatorLayer().setHidden(!shown);
}

// Built on first use and inserted straight above the background, which puts it under the content.
// It starts hidden, and setDropIndicator decides when it shows.
PQSimpleImageLayer& PQMainView::dropIndicatorLayer() {
  if (!dropIndicatorLayer_) {
    dropIndicatorLayer_ = std::make_shared<PQSimpleImageLayer>();
    dropIndicatorLayer_->setContentsScale(layer().contentsScale());
    dropIndicatorLayer_->setBounds(backgroundLayer_->bounds());
    dropIndicatorLayer_->setPosition(layer().bounds().center());
    dropIndicatorLayer_->setNsImage(ImageLibrary::named("main_drop_indicator"));
    dropIndicatorLayer_->setHidden(true);
    layer().insertSublayerAbove(dropIndicatorLayer_, backgroundLayer_.get());
  }
  return *dropIndicatorLayer_;
}

DragOperationMask PQMainView::draggingEntered(const DraggingInfo& info) {
  // The source must offer the generic operation before the delegate is asked about the pasteboard.
  if (delegate_ && (info.sourceOperationMask & pq::kit::kDragOperationGeneric) &&
      delegate_->canAcceptDropFromPastebord(info.pasteboard, *this)) {
    setDropIndicator(true);
    return pq::kit::kDragOperationGeneric;
  }
  return pq::kit::kDragOperationNone;
}

// A refused drag stays refused while it moves, so the pointer never promises a drop.
DragOperationMask PQMainView::draggingUpdated(const DraggingInfo& info) {
  return dropIndicator_ ? info.sourceOperationMask & pq::kit::kDragOperationGeneric : pq::kit::kDragOperationNone;
}

void PQMainView::draggingExited() { setDropIndicator(false); }

bool PQMainView::performDragOperation(const DraggingInfo& info) {
  if (!dropIndicator_) return false;
  // Cleared before the delegate is called, so the outline is gone while the drop is handled. This
  // also ends the accepted state that the check above relies on.
  setDropIndicator(false);
  if (delegate_) delegate_->acceptDropedPasteboard(info.pasteboard, *this);
  return true;
}

// A hit on a child view, or no hit, is passed on unchanged. A hit on this view itself counts only
// in the press band or on a layer that accepts the mouse; elsewhere the null result lets the point
// go.
View* PQMainView::hitTest(Point pointInSuperview) {
  View* hit = View::hitTest(pointInSuperview);
  if (hit != this) return hit;
  // With the frame at (20, 10), the point (120, 60) becomes (100, 50), the space the band and the
  // layers are measured in.
  const Point local{pointInSuperview.x - frame().x, pointInSuperview.y - frame().y};
  if (Rect(0, kPressBandBottom, bounds().width, kPressBandHeight).contains(local)) return hit;
  if (Layer* found = layer().hitTest(local); found && found->acceptsMouse()) return hit;
  return nullptr;
}

void PQMainView::mouseDown(const MouseEvent& event) {
  Layer* found = layer().hitTest(event.location);
  // A kept press on nothing that takes it ends here: the window does not move.
  if (found && found->acceptsMouse()) View::mouseDown(event);
}

void PQMainView::viewDidChangeBackingProperties() { layer().setContentsScaleRecursively(backingScaleFactor()); }

void PQMainView::fadeOut(bool out, double duration, std::function<void()> completion) {
  const uint64_t fade = ++fadeNumber_;
  setFadeAnimationCompletionBlock(completion);
  Animation animation = Animation::basic("opacity", out ? 1.0 : 0.0, out ? 0.0 : 1.0, duration);
  // The animation can outlive the view. The pointer is then null and the bookkeeping is skipped,
  // but the completion still runs.
  QPointer<PQMainView> self(this);
  animation.didStop = [self, fade, completion](bool) {
    // A fade replaced by a newer one still ends with its own block, not the newer one's.
    if (self) self->animationDidStop(fade);
    if (completion) completion();
  };
  layer().addAnimation(std::move(animation), "opacity");
  for (View* child : subviews()) {
    // Each child is first put at the fade's starting value; the free function of the same name
    // then fades it.
    child->setAlpha(out ? 1 : 0);
    ::fadeOut(*child, out, duration);
  }
}

void PQMainView::endFadeShown() {
  // Raised first, so a late stop of the removed fade carries an old number and cannot clear a
  // block set afterwards.
  ++fadeNumber_;
  setFadeAnimationCompletionBlock({});
  layer().removeAnimation("opacity");
  for (View* child : subviews()) ::endFadeShown(*child);
}

void PQMainView::animationDidStop(uint64_t fade) {
  // If fade 2 replaces fade 1, the stop of fade 1 finds 1 against 2 and leaves the newer block in
  // place.
  if (fade == fadeNumber_) setFadeAnimationCompletionBlock({});
}
