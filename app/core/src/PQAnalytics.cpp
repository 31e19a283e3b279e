#include "pqcore/PQAnalytics.h"

#include <nlohmann/json.hpp>

#include "pqplatform/user_defaults.h"

std::shared_ptr<PQAnalyticsEvent> PQAnalyticsEvent::eventWithCategory(const std::string& category,
                                                                      const std::string& action) {
  return eventWithCategory(category, action, std::nullopt, std::string("1"), std::nullopt, std::nullopt);
}

std::shared_ptr<PQAnalyticsEvent> PQAnalyticsEvent::eventWithCategory(const std::string& category,
                                                                      const std::string& action,
                                                                      const std::optional<std::string>& label) {
  return eventWithCategory(category, action, label, std::string("1"), std::nullopt, std::nullopt);
}

std::shared_ptr<PQAnalyticsEvent> PQAnalyticsEvent::eventWithCategory(
    const std::string& category, const std::string& action, const std::optional<std::string>& label,
    const std::optional<std::string>& eventValue, const std::optional<Fields>& metrics,
    const std::optional<Fields>& dimentions) {
  auto event = std::make_shared<PQAnalyticsEvent>();
  event->category_ = category;
  event->action_ = action;
  event->label_ = label;
  event->eventValue_ = eventValue;
  event->metrics_ = metrics;
  event->dimensions_ = dimentions;
  return event;
}

bool PQAnalyticsEvent::claimForSending() const {
  int32_t expected = kStatusNew;
  return status_.compare_exchange_strong(expected, kStatusSending);
}

void PQAnalyticsEvent::finishSending(bool finished) const {
  int32_t expected = kStatusSending;
  status_.compare_exchange_strong(expected, finished ? kStatusFinished : kStatusFailed);
}

namespace {

std::mutex& shared_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<PQAnalytics>& shared_slot() {
  static std::shared_ptr<PQAnalytics> analytics;
  return analytics;
}

}  // namespace

std::shared_ptr<PQAnalytics> PQAnalytics::sharedAnalytics() {
  std::lock_guard lock(shared_mutex());
  if (!shared_slot()) shared_slot() = std::make_shared<PQRecordingAnalytics>();
  return shared_slot();
}

void PQAnalytics::setSharedAnalytics(std::shared_ptr<PQAnalytics> analytics) {
  std::lock_guard lock(shared_mutex());
  shared_slot() = std::move(analytics);
}

bool PQAnalytics::analyticsEnabled() {
  return pq::UserDefaults::standard()->boolForKey(kAllowAnalyticsKey).value_or(true);
}

void PQAnalytics::setAnalyticsEnabled(bool enabled) { pq::UserDefaults::standard()->setBool(kAllowAnalyticsKey, enabled); }

void PQRecordingAnalytics::postEvent(const std::shared_ptr<const PQAnalyticsEvent>& event) {
  if (!event || !analyticsEnabled()) return;
  std::lock_guard lock(mutex_);
  events_.push_back(event);
}

std::vector<std::shared_ptr<const PQAnalyticsEvent>> PQRecordingAnalytics::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}
