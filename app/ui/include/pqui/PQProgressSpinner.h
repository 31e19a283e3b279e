#pragma once

#include <memory>

#include "pquikit/animation.h"
#include "pquikit/view.h"

// A small busy indicator: twelve spokes around the centre, the brightest one stepping round
// once a second on the animation clock. Draws nothing while stopped.
class PQProgressSpinner : public pq::kit::View, private pq::kit::AnimationClock::Client {
  Q_OBJECT

 public:
  static constexpr double kSize = 16;
  static constexpr int kSpokes = 12;
  static constexpr double kRevolution = 1.0;  // seconds

  explicit PQProgressSpinner(const pq::kit::Rect& frame = {});
  ~PQProgressSpinner() override;

  void startAnimation();
  void stopAnimation();
  bool isAnimating() const { return animating_; }
  // The brightest spoke, 0 at the top, counting clockwise.
  int leadSpoke() const { return leadSpoke_; }

 protected:
  void draw(pq::kit::Canvas& canvas, const pq::kit::Rect& dirtyRect) override;

 private:
  bool tick(double now) override;

  std::weak_ptr<pq::kit::AnimationClock> clock_;
  bool animating_ = false;
  double start_ = 0;
  int leadSpoke_ = 0;
};
