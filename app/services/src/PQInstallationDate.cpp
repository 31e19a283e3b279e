/*
 * Keeps the installation date in the settings. Both public functions take the same lock and record
 * the current time if no date is stored, so merely asking for the date also creates it.
 */
#include "pqservices/PQInstallationDate.h"

#include <mutex>

#include "pqcore/PQUserDefaults.h"
#include "pqplatform/reference_time.h"

namespace {

// Made at the first call, so it is ready even for callers that run during static initialization.
std::mutex& installation_mutex() {
  static std::mutex mutex;
  return mutex;
}

// Anything but a number (a damaged file) counts as no date, so it is recorded again.
bool date_is_stored() {
  const auto stored = PQUserDefaults::defaultsObjectForKey(kPQInstallationDateKey);
  return stored && stored->is_number();
}

// The caller must hold the mutex: the check and the write are separate steps, and two threads
// could otherwise both record a date.
void record_unlocked() {
  if (!date_is_stored()) PQUserDefaults::setDefaultsObject(pq::reference_time_now(), kPQInstallationDateKey);
}

}  // namespace

void pq_record_installation_date() {
  std::lock_guard lock(installation_mutex());
  record_unlocked();
}

double pq_installation_date() {
  std::lock_guard lock(installation_mutex());
  record_unlocked();
  const auto stored = PQUserDefaults::defaultsObjectForKey(kPQInstallationDateKey);
  return stored && stored->is_number() ? stored->get<double>() : pq::reference_time_now();
}
