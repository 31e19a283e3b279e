// The text of one analytics hit and the dimensions every hit carries.
#include <string>

#include "local_calendar.h"
#include "percent_encoding.h"
#include "pqplatform/user_defaults.h"
#include "pqservices/PQAnalyticsSender.h"
#include "pqservices/PQInstallationDate.h"
#include "pqservices/PQSalesChannel.h"
#include "pqservices/PQServiceEndpoints.h"

namespace {

// Only the joining "&" and "=" are ours: anything a key or value holds is
// escaped, so no label can split the hit or add a parameter.
void append(std::string& hit, const std::string& key, const std::string& value) {
  // The separator goes in front of every parameter except the first, so a hit has to start as an
  // empty string and needs no trimming at its end.
  if (!hit.empty()) hit += '&';
  hit += pq::services::percent_encode(key, "%20");
  hit += '=';
  hit += pq::services::percent_encode(value, "%20");
}

}  // namespace

// An unset switch counts as off.
bool PQAnalyticsSender::useStaging() {
  return pq::UserDefaults::standard()->boolForKey(kUseStagingKey).value_or(false);
}

std::string PQAnalyticsSender::trackerID() { return PQServiceEndpoints::analyticsTrackerID(useStaging()); }

// Counts whole weeks between two local calendar days, not elapsed seconds. Each instant becomes a
// day through the UTC offset that applied at that instant, so a clock change between them does not
// shift a day boundary. Day numbers 100 and 113 give 13 / 7 = 1; 100 and 114 give 2.
std::string PQAnalyticsSender::weeksSinceInstallationDimention() const {
  const double installed = pq_installation_date();
  const double now = environment_.now();
  const auto first = pq::services::local_date(installed, environment_.utcOffset(installed));
  const auto today = pq::services::local_date(now, environment_.utcOffset(now));
  return std::to_string((today.dayNumber - first.dayNumber) / 7);
}

std::string PQAnalyticsSender::installationDateDimention() const {
  const double installed = pq_installation_date();
  const auto date = pq::services::local_date(installed, environment_.utcOffset(installed));
  // The day of the year is not padded: the 45th day of 2024 gives "2024-45".
  return std::to_string(date.year) + "-" + std::to_string(date.dayOfYear);
}

PQAnalyticsEvent::Fields PQAnalyticsSender::effectiveDimentions(const PQAnalyticsEvent& event) const {
  PQAnalyticsEvent::Fields dimensions{
      {"1", "mac-retail"},
      {"2", pq_sales_channel().value_or("")},
      {"3", weeksSinceInstallationDimention()},
      {"4", installationDateDimention()},
  };
  // The event's own dimensions are written last and win: one with the key "2" replaces the sales
  // channel.
  if (event.dimensions())
    for (const auto& [key, value] : *event.dimensions()) dimensions[key] = value;
  return dimensions;
}

std::optional<std::string> PQAnalyticsSender::composePayload(const PQAnalyticsEvent& event) {
  const auto clientID = uniqueClientID();
  if (!clientID) return std::nullopt;
  std::string hit;
  append(hit, "v", "1");
  append(hit, "tid", trackerID());
  append(hit, "cid", *clientID);
  append(hit, "t", "event");
  append(hit, "ec", event.category());
  append(hit, "ea", event.action());
  if (event.label() && !event.label()->empty()) append(hit, "el", *event.label());
  // Unlike the label, the value is sent even when the event has none, as an empty "ev".
  append(hit, "ev", event.eventValue().value_or(""));
  // The key is the dimension's number as text, so "3" is sent as "cd3"; metrics do the same with
  // "cm".
  for (const auto& [key, value] : effectiveDimentions(event)) append(hit, "cd" + key, value);
  if (event.metrics())
    for (const auto& [key, value] : *event.metrics()) append(hit, "cm" + key, value);
  return hit;
}
