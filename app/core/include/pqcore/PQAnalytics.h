#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// One analytics hit, only holding its values until it is posted.
class PQAnalyticsEvent {
 public:
  using Fields = std::map<std::string, std::string>;

  static std::shared_ptr<PQAnalyticsEvent> eventWithCategory(const std::string& category, const std::string& action);
  static std::shared_ptr<PQAnalyticsEvent> eventWithCategory(const std::string& category, const std::string& action,
                                                             const std::optional<std::string>& label);
  // Label, event value, metrics and dimensions may each be none.
  static std::shared_ptr<PQAnalyticsEvent> eventWithCategory(const std::string& category, const std::string& action,
                                                             const std::optional<std::string>& label,
                                                             const std::optional<std::string>& eventValue,
                                                             const std::optional<Fields>& metrics,
                                                             const std::optional<Fields>& dimentions);

  const std::string& category() const { return category_; }
  const std::string& action() const { return action_; }
  const std::optional<std::string>& label() const { return label_; }
  const std::optional<std::string>& eventValue() const { return eventValue_; }
  const std::optional<Fields>& metrics() const { return metrics_; }
  const std::optional<Fields>& dimensions() const { return dimensions_; }

 private:
  std::string category_;
  std::string action_;
  std::optional<std::string> label_;
  std::optional<std::string> eventValue_;
  std::optional<Fields> metrics_;
  std::optional<Fields> dimensions_;
};

// The process's analytics. Posting never blocks and reports nothing back.
class PQAnalytics {
 public:
  static constexpr const char* kAllowAnalyticsKey = "PQAllowAnalytics";

  virtual ~PQAnalytics() = default;
  virtual void postEvent(const std::shared_ptr<const PQAnalyticsEvent>& event) = 0;

  // Made on first use: the recording stand-in until the online services exist.
  static std::shared_ptr<PQAnalytics> sharedAnalytics();
  // Replaces the shared object (tests; later the online services).
  static void setSharedAnalytics(std::shared_ptr<PQAnalytics> analytics);

  // The setting, registered yes.
  static bool analyticsEnabled();
  static void setAnalyticsEnabled(bool enabled);
};

// Sends nothing: keeps every event it is given while analytics are allowed.
class PQRecordingAnalytics final : public PQAnalytics {
 public:
  void postEvent(const std::shared_ptr<const PQAnalyticsEvent>& event) override;
  std::vector<std::shared_ptr<const PQAnalyticsEvent>> events() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<const PQAnalyticsEvent>> events_;
};
