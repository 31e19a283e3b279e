#include "pqcore/PQScoreKeeper.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pqcore/PQUtilities.h"
#include "pqplatform/user_defaults.h"

namespace {

// A stored count; anything but a non-negative integer reads as 0.
uint64_t stored_count(const char* key) { return pq::UserDefaults::standard()->unsignedForKey(key).value_or(0); }

}  // namespace

PQScoreKeeper::PQScoreKeeper()
    : totalInput_(stored_count(kTotalInputKey)), totalOutput_(stored_count(kTotalOutputKey)) {
  const uint64_t launches = stored_count(kLaunchCountKey);
  launchCount_ = launches == std::numeric_limits<uint64_t>::max() ? launches : launches + 1;
  savedInput_ = totalInput_;
  savedOutput_ = totalOutput_;
  savedLaunchCount_ = launches;
}

std::shared_ptr<PQScoreKeeper> PQScoreKeeper::sharedScoreKeeper() {
  static const std::shared_ptr<PQScoreKeeper> keeper = std::make_shared<PQScoreKeeper>();
  return keeper;
}

void PQScoreKeeper::addInputBytes(uint64_t inputBytes, uint64_t outputBytes) {
  std::lock_guard lock(mutex_);
  totalInput_ += inputBytes;
  totalOutput_ += outputBytes;
}

PQIOCount PQScoreKeeper::totals() const {
  std::lock_guard lock(mutex_);
  return PQIOCount{totalInput_, totalOutput_};
}

uint64_t PQScoreKeeper::savingSoFar() const { return pq_io_count_difference(totals()); }

double PQScoreKeeper::totalSavings() const { return static_cast<double>(savingSoFar()); }

int64_t PQScoreKeeper::savingLevel() const { return savingLevelWithSavingAmount(savingSoFar()); }

int64_t PQScoreKeeper::savingLevelWithSavingAmount(uint64_t amount) {
  if (amount < 100000000ull) return 0;
  if (amount < 500000000ull) return 1;
  if (amount < 1000000000ull) return 2;
  if (amount < 5000000000ull) return 3;
  if (amount < 10000000000ull) return 4;
  return 4 + static_cast<int64_t>(std::floor(static_cast<double>(amount / 100000000ull) / 100.0));
}

void PQScoreKeeper::saveScore() { save(true); }

void PQScoreKeeper::saveTotals() { save(false); }

void PQScoreKeeper::save(bool withLaunch) {
  std::vector<std::pair<std::string, uint64_t>> increments;
  {
    std::lock_guard lock(mutex_);
    increments.emplace_back(kTotalInputKey, totalInput_ - savedInput_);
    increments.emplace_back(kTotalOutputKey, totalOutput_ - savedOutput_);
    savedInput_ = totalInput_;
    savedOutput_ = totalOutput_;
    if (withLaunch) {
      const uint64_t launches = launchCount();
      increments.emplace_back(kLaunchCountKey, launches - savedLaunchCount_);
      savedLaunchCount_ = launches;
    }
  }
  // Added to what the file holds when it is written: another process's totals stay.
  pq::UserDefaults::standard()->addUnsigned(increments);
}
