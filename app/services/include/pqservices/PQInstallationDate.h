#pragma once

// The installation date, kept under "PQInstallationDate" as seconds since
// 1 January 2001 GMT and written once.
inline constexpr const char* kPQInstallationDateKey = "PQInstallationDate";

// Stores the current time unless a date is stored already. The start-up calls it early.
void pq_record_installation_date();
// Records the date first when none is stored, then returns it.
double pq_installation_date();
