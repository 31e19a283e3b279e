/*
 * Follows one press: release() reports a click unless the last drag() was outside, and ignores
 * unstarted presses.
 */
#include "pqui/PQClickTracking.h"

void PQClickTracking::press() {
  tracking_ = true;
  inside_ = true;
  setPressed_(true);
}

void PQClickTracking::drag(bool inside) {
  if (!tracking_) return;
  inside_ = inside;
  setPressed_(inside);
}

bool PQClickTracking::release() {
  if (!tracking_) return false;
  tracking_ = false;
  setPressed_(false);
  return inside_;
}
