/*
 * Decides whether a notification may be shown and remembers what was done with it. Evaluation
 * reads the category's block flag and the conditions' variables from the shared storage; the
 * methods for a shown or dismissed notification write to that same storage, and so influence later
 * evaluations.
 */
#include "pqservices/PQPullNotification.h"

#include <algorithm>
#include <cstdint>

#include "feed_attribute.h"
#include "leading_integer.h"
#include "pqcore/PQLog.h"
#include "pqservices/PQPullNotificationStorage.h"

namespace {

constexpr double kMinimumWindowSide = 200.0;

// Leading white space is skipped and the result is never below the minimum: "640" gives 640, while
// "50" and a blank piece both give 200.
double window_side(const std::string& piece) {
  const size_t start = piece.find_first_not_of(" \t\n\r\f\v");
  const int64_t value = start == std::string::npos ? 0 : pq::services::leading_integer(std::string_view(piece).substr(start));
  return std::max(kMinimumWindowSide, static_cast<double>(value));
}

std::string printable_or_null(const std::optional<std::string>& text) {
  return text ? pq_log_printable(*text) : "(null)";
}

}  // namespace

PQPullNotification::PQPullNotification(const PQXMLAttributes& attributes) {
  using pq::services::feed_attribute;
  name_ = feed_attribute(attributes, "name");
  category_ = feed_attribute(attributes, "category");
  parseWindowSize(feed_attribute(attributes, "window-size"));
}

void PQPullNotification::parseWindowSize(const std::optional<std::string>& text) {
  if (!text) return;
  const size_t x = text->find('x');
  // Exactly one "x" is required. "640x480" gives 640 by 480; "640" and "1x2x3" leave the window
  // size as it was.
  if (x == std::string::npos || text->find('x', x + 1) != std::string::npos) return;
  windowSize_ = PQWindowSize{window_side(text->substr(0, x)), window_side(text->substr(x + 1))};
}

void PQPullNotification::addCondition(PQPullNotificationCondition condition) {
  if (!conditions_) conditions_.emplace();
  conditions_->push_back(std::move(condition));
}

// Keeps each notification's counters apart: the name "promo" with "show-count" gives
// "promo:show-count", which a condition can read as a variable. Notifications without a name share
// ":show-count".
std::string PQPullNotification::variableName(const std::string& suffix) const {
  return name_.value_or("") + ":" + suffix;
}

bool PQPullNotification::evaluate() const {
  const bool logging = pq_diagnostic_logging.load();
  if (logging) pq_log(PQLogLevelDiagnostic, "evaluating pull-notification: %s", printable_or_null(name_).c_str());
  const auto storage = PQPullNotificationStorage::sharedStorage();
  // The flag belongs to the category, so one dismissal blocks every notification in it, whatever
  // their conditions say.
  if (category_ && !category_->empty() && storage->storageValueForKey(*category_ + ":dont-show-again") != 0) {
    if (logging) pq_log(PQLogLevelDiagnostic, "pull-notification category (%s) is blocked", pq_log_printable(*category_).c_str());
    return false;
  }
  // Without a page there is nothing to show, and an empty window must not count as shown.
  if (!URL_) {
    if (logging) pq_log(PQLogLevelDiagnostic, "pull-notification %s has no url", printable_or_null(name_).c_str());
    return false;
  }
  if (logging) pq_log(PQLogLevelDiagnostic, "evaluating pull-notification conditions");
  // No conditions means the notification may be shown. Otherwise all must hold, and the first that
  // fails ends the check, so the ones after it are neither evaluated nor logged.
  if (!conditions_) return true;
  return std::all_of(conditions_->begin(), conditions_->end(),
                     [](const PQPullNotificationCondition& condition) { return condition.evaluate(); });
}

void PQPullNotification::didRun() const {
  const auto storage = PQPullNotificationStorage::sharedStorage();
  // Copies the current counters under the notification's own name, so conditions can measure the
  // distance since it last ran. If "launch-count" was 12 then and is 17 now, "launch-count -
  // promo:launch-count" gives 5.
  storage->setStorageValue(storage->storageValueForKey("launch-count"), variableName("launch-count"));
  storage->setStorageValue(storage->storageValueForKey("day-count"), variableName("day-count"));
  storage->incrementStorageValueForKey(variableName("show-count"));
}

void PQPullNotification::dontShowAgain() const {
  // Without a category there is no key to store the choice under, so nothing is remembered.
  if (!category_ || category_->empty()) return;
  if (pq_diagnostic_logging.load())
    pq_log(PQLogLevelDiagnostic, "setting \"don't show\" for category: \"%s\"", pq_log_printable(*category_).c_str());
  PQPullNotificationStorage::sharedStorage()->setStorageValue(1, *category_ + ":dont-show-again");
}

std::string PQPullNotification::description() const {
  std::string conditions = "(null)";
  if (conditions_) {
    conditions = "(";
    for (size_t i = 0; i < conditions_->size(); ++i) {
      if (i > 0) conditions += ", ";
      conditions += (*conditions_)[i].description();
    }
    conditions += ")";
  }
  return "name = " + name_.value_or("(null)") + ", category = " + category_.value_or("(null)") +
         ", url = " + URL_.value_or("(null)") + ", conditions = " + conditions;
}
