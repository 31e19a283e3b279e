#pragma once

#include "pquikit/layer.h"

// A layer whose hit testing can be switched off: then no point is inside it (nor, so, in
// its sublayers).
class PQLayer : public pq::kit::Layer {
 public:
  bool hitTestingDisabled() const { return hitTestingDisabled_; }
  void setHitTestingDisabled(bool disabled) { hitTestingDisabled_ = disabled; }

  bool containsPoint(pq::kit::Point pointInLayer) const override;

 private:
  bool hitTestingDisabled_ = false;
};
