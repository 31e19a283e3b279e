#pragma once

// Two clocks: stored times count seconds since 1 January 2001 GMT (the
// reference date of the settings and statistics); delays use a monotonic clock.

namespace pq {

// Unix time of the reference date.
inline constexpr double kReferenceDateUnixTime = 978307200.0;

double reference_time_now();   // seconds since the reference date, wall clock
double monotonic_seconds();    // seconds on a clock that never steps back

}  // namespace pq
