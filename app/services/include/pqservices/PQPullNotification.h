#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pqservices/PQPullNotificationCondition.h"

struct PQWindowSize {
  double width = 0.0;
  double height = 0.0;
  bool operator==(const PQWindowSize&) const = default;
};

// One notification of the feed: the page to show, its window size and the
// conditions under which it may be shown.
class PQPullNotification {
 public:
  PQPullNotification() = default;
  // Name, category and window size from a "notification" element; no URL, no conditions.
  explicit PQPullNotification(const PQXMLAttributes& attributes);  // initWithAttributes

  // "WxH" with a lower-case x; each side at least 200. Anything but exactly two
  // pieces leaves the size as it was.
  void parseWindowSize(const std::optional<std::string>& text);
  void addCondition(PQPullNotificationCondition condition);

  // Whether it may be shown now: not blocked by its category, a URL to show, and
  // every condition holding.
  bool evaluate() const;
  // Records a showing in the storage.
  void didRun() const;
  // Blocks the category; nothing for a record without one.
  void dontShowAgain() const;
  std::string description() const;

  // "<name>:<suffix>"; a record without a name uses the empty text.
  std::string variableName(const std::string& suffix) const;

  const std::optional<std::string>& name() const { return name_; }
  const std::optional<std::string>& category() const { return category_; }
  const std::optional<std::string>& URL() const { return URL_; }
  const std::optional<std::vector<PQPullNotificationCondition>>& conditions() const { return conditions_; }
  PQWindowSize windowSize() const { return windowSize_; }
  void setName(std::optional<std::string> name) { name_ = std::move(name); }
  void setCategory(std::optional<std::string> category) { category_ = std::move(category); }
  void setURL(std::optional<std::string> url) { URL_ = std::move(url); }
  void setWindowSize(PQWindowSize size) { windowSize_ = size; }

 private:
  std::optional<std::string> name_;
  std::optional<std::string> category_;
  std::optional<std::string> URL_;
  std::optional<std::vector<PQPullNotificationCondition>> conditions_;
  PQWindowSize windowSize_;
};
