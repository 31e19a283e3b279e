#pragma once

#include <cstdint>

namespace pq::services {

// A calendar date where the clocks stand utcOffset seconds east of UTC.
struct LocalDate {
  int64_t dayNumber = 0;  // days since 1 January 1970
  int32_t year = 1970;
  uint32_t dayOfYear = 1;  // 1 to 366
};

// Times outside the years 1 to 9999 count as their nearer end, so a damaged
// stored date still gives a date.
LocalDate local_date(double secondsSinceReferenceDate, int64_t utcOffset);

// The system time zone's offset east of UTC at that moment (summer time
// included); 0 when the system cannot say.
int64_t system_utc_offset(double secondsSinceReferenceDate);

}  // namespace pq::services
