#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// One analytics hit, only holding its values until it is posted. Events travel
// as shared_ptr<const PQAnalyticsEvent>; only the status changes after posting,
// so one posted twice, or from two threads, still goes out at most once.
class PQAnalyticsEvent {
 public:
  using Fields = std::map<std::string, std::string>;
  // Called on the main executor when the hit's request ends: true for any HTTP answer.
  using Completion = std::function<void(bool finished)>;

  enum Status : int32_t { kStatusNew = 0, kStatusSending = 1, kStatusFinished = 2, kStatusFailed = 3 };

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

  int32_t status() const { return status_.load(); }
  // Moves a new event to sending; true only for the one caller that did it.
  bool claimForSending() const;
  // Moves a sending event to finished (true) or failed (false).
  void finishSending(bool finished) const;

  // Set before the event is posted; read only by the sender afterwards.
  void setCompletion(Completion completion) { completion_ = std::move(completion); }
  const Completion& completion() const { return completion_; }

 private:
  std::string category_;
  std::string action_;
  std::optional<std::string> label_;
  std::optional<std::string> eventValue_;
  std::optional<Fields> metrics_;
  std::optional<Fields> dimensions_;
  Completion completion_;
  mutable std::atomic<int32_t> status_{kStatusNew};
};

// The process's analytics. Posting never blocks and reports nothing back.
class PQAnalytics {
 public:
  static constexpr const char* kAllowAnalyticsKey = "PQAllowAnalytics";

  virtual ~PQAnalytics() = default;
  virtual void postEvent(const std::shared_ptr<const PQAnalyticsEvent>& event) = 0;

  // Made on first use: the recording stand-in, so programs that do not install a
  // sender (the batch runner, the core's tests) send nothing.
  static std::shared_ptr<PQAnalytics> sharedAnalytics();
  // Replaces the shared object: the desktop program installs its sender before
  // its first event; tests install recorders. None brings the stand-in back.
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
