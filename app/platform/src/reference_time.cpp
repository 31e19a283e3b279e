/*
 * Reads the wall clock and the monotonic clock as seconds in a double.
 */
#include "pqplatform/reference_time.h"

#include <chrono>

namespace pq {

double reference_time_now() {
  using namespace std::chrono;
  const auto since_epoch = duration<double>(system_clock::now().time_since_epoch());
  // A Unix time of 978307260 gives 60; a time before the reference date gives a negative number.
  return since_epoch.count() - kReferenceDateUnixTime;
}

double monotonic_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace pq
