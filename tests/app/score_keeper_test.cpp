/*
 * Exercises the score keeper from its level formula up to totals shared between processes. Stored
 * totals are seeded through the user defaults, a keeper is built on top of them, and its additions
 * are checked in memory and again after a save. The fixture's temporary home separates the tests,
 * so seeding must come before the keeper is constructed. Later tests add a reader thread, a helper
 * process and a second keeper to show that nothing is torn, lost or counted twice.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "pqcore/PQScoreKeeper.h"
#include "pqcore/PQUserDefaults.h"
#include "pqplatform/user_defaults.h"
#include "test_support.h"

namespace {

class ScoreKeeperTest : public TempHomeTest {};

TEST(ScoreKeeper, SavingLevelsAtEachBoundary) {
  struct Case {
    uint64_t amount;
    int64_t level;
  };
  // Boundaries come in pairs, one byte below and exactly on the step. From 10000000000 on, the
  // level is 4 plus the amount divided by 10000000000, rounded down: 20000000000 gives 4 + 2 = 6,
  // and the largest 64-bit amount gives 4 + 1844674407.
  const std::vector<Case> cases = {
      {0, 0},
      {99999999, 0},
      {100000000, 1},
      {499999999, 1},
      {500000000, 2},
      {999999999, 2},
      {1000000000, 3},
      {4999999999, 3},
      {5000000000, 4},
      {9999999999, 4},
      {10000000000, 5},
      {19999999999, 5},
      {20000000000, 6},
      {30000000000, 7},
      {18446744073709551615ull, 4 + 1844674407},
  };
  for (const auto& c : cases) EXPECT_EQ(PQScoreKeeper::savingLevelWithSavingAmount(c.amount), c.level) << c.amount;
}

TEST_F(ScoreKeeperTest, FirstLaunchStartsFromZero) {
  PQScoreKeeper keeper;
  EXPECT_EQ(keeper.totals(), (PQIOCount{0, 0}));
  // The stored count is absent and reads as 0; the keeper counts its own launch on top.
  EXPECT_EQ(keeper.launchCount(), 1u);
  EXPECT_EQ(keeper.savingLevel(), 0);
  EXPECT_EQ(keeper.sessionCount(), 0u);
  keeper.incrementSessionCount();
  EXPECT_EQ(keeper.sessionCount(), 1u);
  EXPECT_FALSE(file_exists(settingsFile()));  // nothing is stored before saveScore
}

TEST_F(ScoreKeeperTest, AddsAndSavesTheTotals) {
  PQUserDefaults::setDefaultsObject(4000000000u, PQScoreKeeper::kTotalInputKey);
  PQUserDefaults::setDefaultsObject(1000000000u, PQScoreKeeper::kTotalOutputKey);
  PQUserDefaults::setDefaultsObject(41, PQScoreKeeper::kLaunchCountKey);
  PQScoreKeeper keeper;
  EXPECT_EQ(keeper.launchCount(), 42u);
  // 4000000000 in less 1000000000 out is 3000000000 saved, which is level 3. The addition below
  // brings 2000000000 more and reaches level 4 exactly at its boundary.
  EXPECT_EQ(keeper.savingLevel(), 3);
  keeper.addInputBytes(3000000000u, 1000000000u);
  EXPECT_EQ(keeper.savingSoFar(), 5000000000u);
  EXPECT_EQ(keeper.totalSavings(), 5e9);
  EXPECT_EQ(keeper.savingLevel(), 4);
  keeper.saveScore();
  EXPECT_EQ(PQUserDefaults::defaultsObjectForKey(PQScoreKeeper::kTotalInputKey), nlohmann::json(7000000000u));
  EXPECT_EQ(PQUserDefaults::defaultsObjectForKey(PQScoreKeeper::kTotalOutputKey), nlohmann::json(2000000000u));
  EXPECT_EQ(PQUserDefaults::defaultsObjectForKey(PQScoreKeeper::kLaunchCountKey), nlohmann::json(42u));
}

// Totals holding more output than input (edited or damaged settings) never wrap.
TEST_F(ScoreKeeperTest, SavingsReadZeroWhenOutputExceedsInput) {
  PQUserDefaults::setDefaultsObject(100, PQScoreKeeper::kTotalInputKey);
  PQUserDefaults::setDefaultsObject(500, PQScoreKeeper::kTotalOutputKey);
  PQScoreKeeper keeper;
  EXPECT_EQ(keeper.savingSoFar(), 0u);
  EXPECT_EQ(keeper.totalSavings(), 0.0);
  EXPECT_EQ(keeper.savingLevel(), 0);
}

TEST_F(ScoreKeeperTest, StoredValuesOfAnotherTypeReadAsZero) {
  PQUserDefaults::setDefaultsObject("lots", PQScoreKeeper::kTotalInputKey);
  // A negative number is no valid unsigned total, just as a text or a fraction is not. The launch
  // count therefore restarts at 0 + 1.
  PQUserDefaults::setDefaultsObject(-5, PQScoreKeeper::kTotalOutputKey);
  PQUserDefaults::setDefaultsObject(2.5, PQScoreKeeper::kLaunchCountKey);
  PQScoreKeeper keeper;
  EXPECT_EQ(keeper.totals(), (PQIOCount{0, 0}));
  EXPECT_EQ(keeper.launchCount(), 1u);
}

// A reader on another thread sees both totals of one addition, never half of one.
TEST_F(ScoreKeeperTest, TotalsAreReadAsOnePair) {
  PQScoreKeeper keeper;
  // Both flags are atomic because two threads use them. The plain counter beside them belongs to
  // the writer until join, which makes the final read of it valid.
  std::atomic<bool> go{false}, stop{false};
  uint64_t additions = 0;
  std::thread writer([&] {
    while (!go) std::this_thread::yield();
    while (!stop) {
      keeper.addInputBytes(2, 1);
      ++additions;
    }
  });
  // Waiting for 1000 additions makes sure that the writer is really running before the reads are
  // judged.
  go = true;
  while (keeper.totals().totalOutput < 1000) std::this_thread::yield();
  uint64_t torn = 0;
  for (int i = 0; i < 1000000; ++i) {
    const PQIOCount pair = keeper.totals();
    // Each addition brings 2 in and 1 out, so a whole pair has input equal to twice the output. A
    // pair such as 2002 and 1000 would mix two moments and be counted.
    torn += pair.totalInput != 2 * pair.totalOutput;
  }
  stop = true;
  writer.join();
  EXPECT_EQ(torn, 0u);
  EXPECT_EQ(keeper.totals(), (PQIOCount{2 * additions, additions}));
}

TEST_F(ScoreKeeperTest, LaunchCountAndTotalsCarryAcrossASaveAndANewProcess) {
  // The helper prints what it found at its start, before its own bytes are added, so the first run
  // shows zeros. The last argument says whether it saves.
  EXPECT_EQ(run_helper({"launch", "1000", "400", "1"}), "launch=1 in=0 out=0\n");
  EXPECT_EQ(run_helper({"launch", "5", "1", "0"}), "launch=2 in=1000 out=400\n");
  // The launch above ended without saving: neither it nor its bytes were kept.
  EXPECT_EQ(run_helper({"launch", "0", "0", "1"}), "launch=2 in=1000 out=400\n");
  EXPECT_EQ(run_helper({"launch", "0", "0", "0"}), "launch=3 in=1000 out=400\n");
}

// Two keepers stand for two programs that ran at the same time on one settings file.
TEST_F(ScoreKeeperTest, TotalsOfTwoKeepersAddUp) {
  PQUserDefaults::setDefaultsObject(1000, PQScoreKeeper::kTotalInputKey);
  PQUserDefaults::setDefaultsObject(400, PQScoreKeeper::kTotalOutputKey);
  PQUserDefaults::setDefaultsObject(3, PQScoreKeeper::kLaunchCountKey);
  PQScoreKeeper desktop, batch;
  desktop.addInputBytes(100, 50);
  batch.addInputBytes(10, 5);
  // The batch keeper saves first, so the desktop keeper must add its own 100 and 50 to the file's
  // new values: 1000 + 10 + 100 = 1110 and 400 + 5 + 50 = 455.
  batch.saveTotals();
  desktop.saveScore();
  desktop.saveScore();  // nothing new since the last save: nothing added twice
  const auto stored = [](const char* key) { return pq::UserDefaults::standard()->unsignedForKey(key); };
  EXPECT_EQ(stored(PQScoreKeeper::kTotalInputKey), 1110u);
  EXPECT_EQ(stored(PQScoreKeeper::kTotalOutputKey), 455u);
  EXPECT_EQ(stored(PQScoreKeeper::kLaunchCountKey), 4u);  // the batch run is no launch

  // Another process saving between this one's start and its save.
  EXPECT_EQ(run_helper({"launch", "7", "2", "1"}), "launch=5 in=1110 out=455\n");
  // The helper left 1117 and 457. Adding just the new byte on each side gives 1118 and 458, and
  // the launch count stays 5 because this keeper's launch is already stored.
  desktop.addInputBytes(1, 1);
  desktop.saveScore();
  // A separate store reads the file anew, so the numbers do not come from the standard store's
  // memory.
  pq::UserDefaults reread(settingsFile());
  EXPECT_EQ(reread.unsignedForKey(PQScoreKeeper::kTotalInputKey), 1118u);
  EXPECT_EQ(reread.unsignedForKey(PQScoreKeeper::kTotalOutputKey), 458u);
  EXPECT_EQ(reread.unsignedForKey(PQScoreKeeper::kLaunchCountKey), 5u);
}

}  // namespace
