/*
 * Shows that settings changes are gathered into one callback on the main executor and that
 * destroying the refresh cancels it. A virtual clock executor stands in as the main one, so
 * nothing runs until a test calls runPending.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "pqplatform/main_executor.h"
#include "pqplatform/settings_refresh.h"
#include "pqplatform/user_defaults.h"
#include "pqplatform/virtual_clock_executor.h"
#include "test_support.h"

namespace {

class SettingsRefreshTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    // The executor must be in place before a test builds its refresh and changes a setting.
    pq::set_main_executor(executor);
  }
  void TearDown() override {
    pq::set_main_executor(nullptr);
    TempHomeTest::TearDown();
  }
  std::shared_ptr<pq::VirtualClockExecutor> executor = std::make_shared<pq::VirtualClockExecutor>();
};

TEST_F(SettingsRefreshTest, ABurstOfChangesOnAnyThreadGivesOneRefreshOnTheMainExecutor) {
  auto defaults = pq::UserDefaults::standard();
  int refreshes = 0;
  pq::SettingsRefresh refresh(defaults, [&] { ++refreshes; });
  std::thread([&] {
    defaults->setBool("dry_run", true);
    defaults->setString("default-operation-mode", "default-folder");
  }).join();
  // This request joins the two from the thread, and the three together yield a single callback.
  refresh.schedule();
  EXPECT_EQ(refreshes, 0) << "only on the main executor";
  executor->runPending();
  EXPECT_EQ(refreshes, 1);
  // A refresh that has run does not block the next one: a later change schedules again.
  defaults->setBool("dry_run", false);
  executor->runPending();
  EXPECT_EQ(refreshes, 2);
}

TEST_F(SettingsRefreshTest, NoRefreshRunsOnceItIsGone) {
  auto defaults = pq::UserDefaults::standard();
  int refreshes = 0;
  auto refresh = std::make_unique<pq::SettingsRefresh>(defaults, [&] { ++refreshes; });
  defaults->setBool("dry_run", true);
  // One refresh is still pending here. Neither it nor the change made afterwards may reach the
  // callback.
  refresh.reset();
  executor->runPending();
  defaults->setBool("dry_run", false);
  executor->runPending();
  EXPECT_EQ(refreshes, 0);
}

}  // namespace
