#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "pqcore/PQJobTypes.h"

// Lifetime statistics: bytes before and after optimization, launches, and the
// runs of this launch. The totals reach the settings only through saveScore.
class PQScoreKeeper {
 public:
  static constexpr const char* kTotalInputKey = "PQTotalInputKey";
  static constexpr const char* kTotalOutputKey = "PQTotalOutputKey";
  static constexpr const char* kLaunchCountKey = "PQLaunchCount";

  // Reads the stored totals and counts this launch.
  PQScoreKeeper();
  static std::shared_ptr<PQScoreKeeper> sharedScoreKeeper();

  void addInputBytes(uint64_t inputBytes, uint64_t outputBytes);
  // Both totals read together, never one of them already updated.
  PQIOCount totals() const;
  double totalSavings() const;
  // 0 when the totals hold more output than input.
  uint64_t savingSoFar() const;
  int64_t savingLevel() const;
  static int64_t savingLevelWithSavingAmount(uint64_t amount);

  void incrementSessionCount() { ++sessionCount_; }
  uint64_t sessionCount() const { return sessionCount_.load(); }
  uint64_t launchCount() const { return launchCount_.load(); }

  void saveScore() const;

 private:
  mutable std::mutex mutex_;
  uint64_t totalInput_ = 0;
  uint64_t totalOutput_ = 0;
  std::atomic<uint64_t> sessionCount_{0};
  std::atomic<uint64_t> launchCount_{0};
};
