#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pqui/PQLayer.h"
#include "pqui/PQSimpleImageLayer.h"
#include "pqui/PQUIUtilities.h"
#include "pquikit/drag_drop.h"
#include "pquikit/view.h"

class PQMainView;

// What the main view asks its owner, the main screen's controller. Every method has an
// answer for an owner that does not care: no drag types, drops refused.
class PQMainViewDelegate {
 public:
  virtual ~PQMainViewDelegate() = default;
  // The pasteboard types the view registers for when it is made; none: no drops at all.
  virtual std::vector<std::string> possibleDraggingTypesForMainView(PQMainView&) { return {}; }
  virtual bool canAcceptDropFromPastebord(const pq::kit::Pasteboard&, PQMainView&) { return false; }
  // The drop itself: the pasteboard's local paths are the owner's.
  virtual void acceptDropedPasteboard(const pq::kit::Pasteboard&, PQMainView&) {}
};

// The main screen: one view hosting a fixed layer tree, bottom to top the background
// picture, the drop indicator (while an accepted drag is over it), the content layer with
// the photo stack and the foreground layer, which draws the frame picture and carries the
// controller's texts and gauges. Its child views (buttons, the session badge) lie above
// all layers and take their own clicks. It is the window's drop target, and it keeps the
// presses in the band y 140..540 and on layers that take presses; other presses go on to
// the window frame below it, which moves the window. Main thread only.
class PQMainView : public pq::kit::View, public pq::kit::DraggingDestination, public PQFadingView {
  Q_OBJECT

 public:
  static constexpr double kPressBandBottom = 140;
  static constexpr double kPressBandHeight = 400;

  // The delegate (not owned) is asked for the drag types here, once.
  PQMainView(const pq::kit::Rect& frame, double scalingFactor, PQMainViewDelegate* delegate);
  ~PQMainView() override;

  PQMainViewDelegate* delegate() const { return delegate_; }
  void setDelegate(PQMainViewDelegate* delegate) { delegate_ = delegate; }
  std::vector<std::string> draggingTypes() const;

  PQSimpleImageLayer& backgroundLayer() const { return *backgroundLayer_; }
  pq::kit::Layer& contentLayer() const { return *contentLayer_; }
  // Hit testing off, so layers below it can be found; the controller's layers go here.
  PQLayer& forgroundLayer() const { return *forgroundLayer_; }
  // Centres the layer in the content layer and adds it there.
  void setPresentationLayer(std::shared_ptr<pq::kit::Layer> layer);

  bool dropIndicator() const { return dropIndicator_; }
  // Shows or hides the indicator; only a change does anything.
  void setDropIndicator(bool shown);
  // Made on first use, hidden, directly above the background.
  PQSimpleImageLayer& dropIndicatorLayer();

  // pq::kit::DraggingDestination: only drags whose source allows copying enter.
  pq::kit::DragOperationMask draggingEntered(const pq::kit::DraggingInfo& info) override;
  pq::kit::DragOperationMask draggingUpdated(const pq::kit::DraggingInfo& info) override;
  void draggingExited() override;
  bool performDragOperation(const pq::kit::DraggingInfo& info) override;

  // Null (the press goes on) outside the band and off any layer that takes presses;
  // child views always answer for themselves.
  pq::kit::View* hitTest(pq::kit::Point pointInSuperview) override;
  // Hands the press to the layer under it that takes presses, else keeps it.
  void mouseDown(const pq::kit::MouseEvent& event) override;
  void viewDidChangeBackingProperties() override;

  // PQFadingView: the layer tree fades (its own opacity stays 1), and the child views
  // with it. preFadeOut changes nothing: a fade in starts from transparent by itself.
  void preFadeOut() override {}
  void fadeOut(bool out, double duration, std::function<void()> completion) override;
  void endFadeShown() override;
  // The block of the running fade; none when none runs.
  std::function<void()> fadeAnimationCompletionBlock() const { return fadeAnimationCompletionBlock_; }
  void setFadeAnimationCompletionBlock(std::function<void()> block) {
    fadeAnimationCompletionBlock_ = std::move(block);
  }

 private:
  void setupLayers(double scale);
  void animationDidStop(uint64_t fade);

  PQMainViewDelegate* delegate_;
  std::shared_ptr<PQSimpleImageLayer> backgroundLayer_;
  std::shared_ptr<pq::kit::Layer> contentLayer_;
  std::shared_ptr<PQLayer> forgroundLayer_;
  std::shared_ptr<PQSimpleImageLayer> dropIndicatorLayer_;
  bool dropIndicator_ = false;
  std::function<void()> fadeAnimationCompletionBlock_;
  uint64_t fadeNumber_ = 0;
};
