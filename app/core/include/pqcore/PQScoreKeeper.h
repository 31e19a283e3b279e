#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "pqcore/PQJobTypes.h"

// Lifetime statistics: bytes before and after optimization, launches, and the
// runs of this launch. The totals reach the settings only through saveScore (or
// saveTotals), which add what this process counted since its last save to the
// stored values, so two processes saving the same totals both keep their share.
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

  // Stores the totals' and the launch's increments since the last save.
  void saveScore();
  // The same without the launch, for a program that is no launch of the
  // application (the batch runner): the stored launch count stays.
  void saveTotals();

 private:
  void save(bool withLaunch);

  mutable std::mutex mutex_;
  uint64_t totalInput_ = 0;
  uint64_t totalOutput_ = 0;
  std::atomic<uint64_t> sessionCount_{0};
  std::atomic<uint64_t> launchCount_{0};
  // What the stored values already hold of the fields above.
  uint64_t savedInput_ = 0;
  uint64_t savedOutput_ = 0;
  uint64_t savedLaunchCount_ = 0;
};
