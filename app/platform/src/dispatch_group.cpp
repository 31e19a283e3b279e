/*
 * Counts work entered and not yet left, and lets threads block until the count is back at zero.
 * Each enter() has to come before its leave().
 */
#include "pqplatform/dispatch_group.h"

#include <cassert>
#include <chrono>

namespace pq {

DispatchGroup::DispatchGroup() : state_(std::make_shared<State>()) {}

void DispatchGroup::enter() {
  std::lock_guard lock(state_->mutex);
  ++state_->count;
}

void DispatchGroup::leave() {
  std::lock_guard lock(state_->mutex);
  assert(state_->count > 0 && "leave without enter");
  // Several threads may wait on one group, so the last leave wakes them all.
  if (state_->count > 0 && --state_->count == 0) state_->idle.notify_all();
}

void DispatchGroup::wait() const {
  std::unique_lock lock(state_->mutex);
  state_->idle.wait(lock, [this] { return state_->count == 0; });
}

bool DispatchGroup::waitFor(double seconds) const {
  std::unique_lock lock(state_->mutex);
  // The count is tested before sleeping and again at the timeout, so 0 seconds simply asks whether
  // the group is idle.
  return state_->idle.wait_for(lock, std::chrono::duration<double>(seconds),
                               [this] { return state_->count == 0; });
}

}  // namespace pq
