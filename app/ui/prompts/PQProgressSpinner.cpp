/*
 * Draws a ring of spokes that seems to turn while it is animating, and nothing otherwise. Starting
 * registers the view with the current animation clock, whose ticks turn the elapsed time into a
 * lead spoke; draw fades the others behind it.
 */
#include "pqui/PQProgressSpinner.h"

#include <cmath>
#include <numbers>

#include "pquikit/canvas.h"
#include "pquikit/path.h"

using namespace pq::kit;

PQProgressSpinner::PQProgressSpinner(const Rect& frame) : View(frame) {}

PQProgressSpinner::~PQProgressSpinner() { stopAnimation(); }

void PQProgressSpinner::startAnimation() {
  // A repeated start keeps the phase; without this the ring would jump back to its first spoke.
  if (animating_) return;
  auto clock = AnimationClock::current();
  clock_ = clock;
  animating_ = true;
  start_ = clock->now();
  leadSpoke_ = 0;
  clock->add(this);
  update();
}

void PQProgressSpinner::stopAnimation() {
  if (!animating_) return;
  animating_ = false;
  // The clock is held weakly, so one that is already gone is passed over.
  if (auto clock = clock_.lock()) clock->remove(this);
  update();
}

bool PQProgressSpinner::tick(double now) {
  if (!animating_) return false;
  // Half a revolution after the start, 12 spokes would give spoke 6; the remainder wraps later
  // turns. A repaint follows only when the spoke changes.
  int spoke = static_cast<int>(std::floor((now - start_) * kSpokes / kRevolution)) % kSpokes;
  if (spoke != leadSpoke_) {
    leadSpoke_ = spoke;
    update();
  }
  return true;
}

void PQProgressSpinner::draw(Canvas& canvas, const Rect&) {
  if (!animating_) return;
  Rect b = bounds();
  double side = std::min(b.width, b.height);
  // A side of 18 gives spokes from radius 4 to 9, 2 wide.
  double outer = side / 2, inner = side / 4.5, width = side / 9;
  for (int i = 0; i < kSpokes; ++i) {
    // Spokes behind the lead one fade out.
    int behind = (leadSpoke_ - i + kSpokes) % kSpokes;
    // Runs from 1.0 for the lead spoke down to 0.25 for the one furthest behind.
    double alpha = 1.0 - 0.75 * behind / (kSpokes - 1);
    canvas.save();
    canvas.translate(b.midX(), b.midY());
    canvas.rotate(-2 * std::numbers::pi * i / kSpokes);
    canvas.fill(Path::roundedRect(Rect(-width / 2, inner, width, outer - inner), width / 2, width / 2),
                Color::white(1, alpha));
    canvas.restore();
  }
}
