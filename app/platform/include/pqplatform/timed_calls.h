#pragma once

#include <cstdint>
#include <optional>
#include <set>

#include "pqplatform/dispatch_queue.h"

namespace pq {

// Pending calls ordered by due time, then by posting order; the store behind
// every main executor. Not locked: its owner holds its own lock around it.
class TimedCalls {
 public:
  void add(double due, const void* owner, Work work);
  void cancel(const void* owner);
  std::optional<double> nextDue() const;
  // Takes the first call due at or before the time.
  std::optional<Work> takeDue(double time);
  bool empty() const { return calls_.empty(); }

 private:
  struct Call {
    double due;
    uint64_t sequence;
    const void* owner;
    mutable Work work;
    bool operator<(const Call& other) const {
      return due != other.due ? due < other.due : sequence < other.sequence;
    }
  };
  std::set<Call> calls_;
  uint64_t nextSequence_ = 0;
};

}  // namespace pq
