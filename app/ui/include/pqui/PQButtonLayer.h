#pragma once

#include <functional>

#include "pqui/PQClickTracking.h"
#include "pquikit/layer.h"

// A button inside a layer tree: its host view hands it the presses that hit it. Drawn by
// one block; setting hilite or enabled redraws it.
class PQButtonLayer : public pq::kit::Layer {
 public:
  using DrawBlock = std::function<void(PQButtonLayer&, pq::kit::Canvas&, const pq::kit::Rect&)>;
  // The target and action in one callable, given the layer.
  using Action = std::function<void(PQButtonLayer&)>;

  bool hilite() const { return hilite_; }
  void setHilite(bool hilite);
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  const DrawBlock& drawBlock() const { return drawBlock_; }
  void setDrawBlock(DrawBlock block);
  const Action& action() const { return action_; }
  void setAction(Action action) { action_ = std::move(action); }

  void draw(pq::kit::Canvas& canvas) override;

  // A disabled layer takes the press and does nothing with it.
  bool acceptsMouse() const override { return true; }
  bool mouseDown(pq::kit::Point pointInLayer, const pq::kit::MouseEvent& event) override;
  void mouseDragged(pq::kit::Point pointInLayer, const pq::kit::MouseEvent& event) override;
  void mouseUp(pq::kit::Point pointInLayer, const pq::kit::MouseEvent& event) override;

 private:
  bool hilite_ = false;
  bool enabled_ = true;
  PQClickTracking press_{[this](bool pressed) { setHilite(pressed); }};
  DrawBlock drawBlock_;
  Action action_;
};
