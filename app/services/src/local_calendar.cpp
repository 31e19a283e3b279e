/*
 * Turns seconds since the reference date into a calendar day or a zone offset. Both functions
 * first pass the time through clamped_unix_time, which keeps the later casts to integers in range.
 */
#include "local_calendar.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "pqplatform/reference_time.h"

namespace pq::services {

namespace {

constexpr double kFirstUnixTime = -62135596800.0;  // 0001-01-01 00:00:00 UTC
constexpr double kLastUnixTime = 253402300799.0;   // 9999-12-31 23:59:59 UTC
constexpr int64_t kLargestOffset = 86400;

double clamped_unix_time(double secondsSinceReferenceDate) {
  const double unix = secondsSinceReferenceDate + kReferenceDateUnixTime;
  if (!(unix >= kFirstUnixTime)) return kFirstUnixTime;  // also NaN
  return std::min(unix, kLastUnixTime);
}

}  // namespace

LocalDate local_date(double secondsSinceReferenceDate, int64_t utcOffset) {
  using namespace std::chrono;
  // The offset is added after the clamp and is itself held to one day, so the local time can pass
  // either end by a day at most.
  const double local = clamped_unix_time(secondsSinceReferenceDate) +
                       static_cast<double>(std::clamp(utcOffset, -kLargestOffset, kLargestOffset));
  // Floor, not truncation, keeps times before 1970 on their own day: -1 second gives day -1, not
  // 0.
  const auto dayNumber = static_cast<int64_t>(std::floor(local / 86400.0));
  const sys_days day{days{dayNumber}};
  const year_month_day date{day};
  const sys_days firstOfYear{date.year() / January / 1};
  LocalDate result;
  result.dayNumber = dayNumber;
  result.year = static_cast<int32_t>(date.year());
  result.dayOfYear = static_cast<uint32_t>((day - firstOfYear).count() + 1);
  return result;
}

int64_t system_utc_offset(double secondsSinceReferenceDate) {
  const auto moment = static_cast<time_t>(clamped_unix_time(secondsSinceReferenceDate));
  tm parts{};
  if (localtime_r(&moment, &parts) == nullptr) return 0;
  return parts.tm_gmtoff;
}

}  // namespace pq::services
