/*
 * Keeps pending calls in a set whose first element is the next one to run.
 */
#include "pqplatform/timed_calls.h"

namespace pq {

void TimedCalls::add(double due, const void* owner, Work work) {
  // Without the sequence number the set would drop a second call with the same due time as a
  // duplicate.
  calls_.insert(Call{due, nextSequence_++, owner, std::move(work)});
}

void TimedCalls::cancel(const void* owner) {
  // Null means no owner, so such calls cannot be cancelled.
  if (owner == nullptr) return;
  std::erase_if(calls_, [owner](const Call& call) { return call.owner == owner; });
}

std::optional<double> TimedCalls::nextDue() const {
  if (calls_.empty()) return std::nullopt;
  return calls_.begin()->due;
}

std::optional<Work> TimedCalls::takeDue(double time) {
  if (calls_.empty() || calls_.begin()->due > time) return std::nullopt;
  // Set elements are const, but work is mutable and plays no part in the order.
  Work work = std::move(calls_.begin()->work);
  calls_.erase(calls_.begin());
  return work;
}

}  // namespace pq
