/*
 * Builds the screen's view on first request and reports its result at most once.
 */
#include "pqui/PQPromptViewController.h"

PQPromptViewController::~PQPromptViewController() { delete view_.data(); }

pq::kit::View* PQPromptViewController::viewWithContentScale(double) {
  if (!view_) loadView();
  return view_.data();
}

void PQPromptViewController::complete(int result) {
  if (ended_) return;
  // Set before the call, so a completion that comes back in here returns at once.
  ended_ = true;
  if (const Completion done = completion_) done(result);
}
