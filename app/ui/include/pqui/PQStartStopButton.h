#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "pqui/PQClickTracking.h"
#include "pquikit/image.h"
#include "pquikit/layer.h"
#include "pquikit/view.h"

// The round start/stop button: two face layers drawn from pictures
// "<base>_<normal|alternate>_<n|h|mo>", switched with a 0.2 s fade-and-rotate.
// Picture modes here: 0 normal, 1 pressed ("h"), 2 pointer over ("mo"). Main thread only.
class PQStartStopButton : public pq::kit::View {
  Q_OBJECT

 public:
  using Action = std::function<void(PQStartStopButton&)>;

  // Sized as the normal face's picture in mode 0 (nothing while it is missing).
  explicit PQStartStopButton(const QString& baseName);
  ~PQStartStopButton() override;

  static std::optional<pq::kit::Image> imageForAlternateState(bool alternate, const QString& baseName, int mode);

  bool alternateOn() const { return alternateOn_; }
  // Nothing when the face does not change.
  void setAlternateOn(bool on, bool animate);
  // The faces shown still, without implicit animation: the one for `on` opaque.
  void configureToAlternateOn(bool on);
  void runTransitionToState(bool on);
  bool isAnimating() const { return isAnimating_; }

  bool mouseOver() const { return mouseOver_; }
  void setMouseOver(bool mouseOver);
  bool clickHilight() const { return clickHilight_; }
  void setClickHilight(bool clickHilight);

  const Action& action() const { return action_; }
  void setAction(Action action) { action_ = std::move(action); }

  const QString& baseName() const { return baseName_; }
  pq::kit::Layer& normalLayer() { return *normalLayer_; }
  pq::kit::Layer& alternateLayer() { return *alternateLayer_; }

  void mouseDown(const pq::kit::MouseEvent& event) override;
  void mouseDragged(const pq::kit::MouseEvent& event) override;
  void mouseUp(const pq::kit::MouseEvent& event) override;
  void viewDidChangeBackingProperties() override;

 protected:
  void mouseEntered() override { setMouseOver(true); }
  void mouseExited() override { setMouseOver(false); }
  void changeEvent(QEvent* event) override;

 private:
  void drawFace(bool alternate, pq::kit::Canvas& canvas);
  void redrawFaces();
  // Ends a running transition: its animations go and its completion will change nothing.
  void supersedeTransition();

  Action action_;
  bool clickHilight_ = false;
  bool mouseOver_ = false;
  bool alternateOn_ = false;
  std::shared_ptr<pq::kit::Layer> normalLayer_;
  std::shared_ptr<pq::kit::Layer> alternateLayer_;
  bool isAnimating_ = false;
  PQClickTracking press_{[this](bool pressed) { setClickHilight(pressed); }};
  // Counts transitions, so a superseded one's completion knows it is out of date.
  uint64_t generation_ = 0;
  QString baseName_;
};
