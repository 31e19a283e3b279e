// End to end, tried as a new user would: each start of the program is a fresh process of
// the driver in this test's home; what the starts leave behind is checked here.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "child_process.h"
#include "desktop_settings_support.h"
#include "pqplatform/user_defaults.h"
#include "services_test_support.h"
#include "test_support.h"

namespace {

using nlohmann::json;

class EndToEndTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    empty_service_hosts();
  }

  static void seed(const json& settings) { seed_settings(settings); }
  static std::optional<json> stored(const std::string& key) { return stored_setting(key); }

  // One start of the program with the scenario's user; its exit status. Its output is
  // kept for the failure message.
  int runScenario(const std::string& scenario, const std::vector<std::string>& photos = {}) {
    std::vector<std::string> arguments{scenario, PQ_E2E_SHOTS_DIR};
    arguments.insert(arguments.end(), photos.begin(), photos.end());
    ChildProcess driver(PQ_E2E_DRIVER, arguments, true);
    const int status = driver.wait();
    output_ = driver.remainingOutput();
    return status;
  }
  bool said(const std::string& step) const { return output_.find("e2e: " + step + "\n") != std::string::npos; }

  std::string output_;
};

TEST_F(EndToEndTest, AFirstStartShowsTheLicenceAndTheNewsletterThenTheMainWindow) {
  ASSERT_EQ(runScenario("first-start"), 0) << output_;
  EXPECT_TRUE(said("clicked okButton")) << output_;
  EXPECT_TRUE(said("clicked skip_button")) << output_;
  EXPECT_TRUE(said("Ctrl+Q")) << output_;
  EXPECT_EQ(stored("PQAgreedEULAVersion"), json(3));
  EXPECT_EQ(stored("did-prompt-newsletter"), json(true));
  EXPECT_EQ(stored("PQLaunchCount"), json(1));
}

TEST_F(EndToEndTest, TheFifthLaunchShowsTheFirstUpgradePage) {
  seed({{"PQAgreedEULAVersion", 3}, {"did-prompt-newsletter", true}, {"PQLaunchCount", 4}});
  ASSERT_EQ(runScenario("fifth-launch"), 0) << output_;
  EXPECT_EQ(stored("PQLastGetPromptType"), json(1));
  EXPECT_EQ(stored("PQLaunchCountAtLastGetProShowing"), json(5));
  EXPECT_EQ(stored("PQLaunchCount"), json(5));
}

TEST_F(EndToEndTest, ARisenSavingLevelShowsTheRatingPrompt) {
  seed({{"PQAgreedEULAVersion", 3},
        {"did-prompt-newsletter", true},
        {"PQTotalInputKey", 700000000},
        {"PQTotalOutputKey", 100000000},
        {"last-known-savings", 1}});
  ASSERT_EQ(runScenario("saving-level"), 0) << output_;
  // SKIP puts the question off until the level has grown past the present one.
  EXPECT_EQ(stored("last-known-savings"), json(2));
  EXPECT_FALSE(stored("did-rate-app"));
}

}  // namespace
