/*
 * Turns UTC calendar times into reference-date seconds and builds a sender environment whose
 * clock, offset and random source read a FakeSystem at each call.
 */
#include "analytics_test_support.h"

#include <algorithm>
#include <chrono>

#include "pqplatform/reference_time.h"

double reference_time_utc(int year, unsigned month, unsigned day, int hour, int minute) {
  using namespace std::chrono;
  const sys_days date{std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day)};
  // Whole days since 1970 become seconds, then the time of day is added.
  const double unix = static_cast<double>(date.time_since_epoch().count()) * 86400.0 + hour * 3600.0 + minute * 60.0;
  return unix - pq::kReferenceDateUnixTime;
}

PQAnalyticsSender::Environment FakeSystem::environment() {
  PQAnalyticsSender::Environment environment;
  environment.now = [this] { return now; };
  environment.utcOffset = [this](double) { return utcOffset; };
  environment.random = [this](std::span<uint8_t> bytes) {
    ++randomCalls;
    // A request for any length other than six bytes fails too, and counts as a call.
    if (!randomWorks || bytes.size() != kRandomBytes.size()) return false;
    std::copy(kRandomBytes.begin(), kRandomBytes.end(), bytes.begin());
    return true;
  };
  environment.osReleasePath = osReleasePath;
  return environment;
}
