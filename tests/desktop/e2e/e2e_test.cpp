// End to end, tried as a new user would: each start of the program is a fresh process of
// the driver in this test's home; what the starts leave behind is checked here.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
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
    // A failed step's screenshot of an earlier run would mislead.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(PQ_E2E_SHOTS_DIR, ignored))
      if (entry.path().filename().string().starts_with("FAILED-")) std::filesystem::remove(entry.path(), ignored);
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

  // A writable copy of a shared photo in this test's home, and the photo it copies.
  struct PhotoCopy {
    std::string path;
    std::string original;
  };

  // `count` copies of each photo named; empty when the shared photos are absent.
  std::vector<PhotoCopy> copiesOf(const std::vector<std::string>& names, int count = 1) {
    namespace fs = std::filesystem;
    std::vector<PhotoCopy> copies;
    fs::create_directories(root() + "/photos");
    for (const std::string& name : names) {
      const std::string source = std::string(PQ_PHOTOS_DIR) + "/" + name;
      if (!fs::exists(source)) return {};
      for (int i = 1; i <= count; ++i) {
        const std::string copy = root() + "/photos/" + (count > 1 ? std::to_string(i) + "-" : "") + name;
        fs::copy_file(source, copy);
        fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write);
        copies.push_back({copy, source});
      }
    }
    return copies;
  }

  static std::vector<std::string> pathsOf(const std::vector<PhotoCopy>& copies) {
    std::vector<std::string> paths;
    for (const PhotoCopy& copy : copies) paths.push_back(copy.path);
    return paths;
  }

  // Each photo whole: shorter than its original, or the original itself; no temporary file
  // left beside them; and the batch runner reads them all without an error.
  void expectEveryPhotoWhole(const std::vector<PhotoCopy>& copies) {
    namespace fs = std::filesystem;
    for (const PhotoCopy& copy : copies) {
      SCOPED_TRACE(copy.path);
      const std::string original = read_file(copy.original);
      const std::string now = read_file(copy.path);
      EXPECT_TRUE(now.size() < original.size() || now == original) << now.size() << " of " << original.size();
    }
    for (const auto& entry : fs::directory_iterator(root() + "/photos"))
      EXPECT_NE(entry.path().extension(), ".pressola") << entry.path();
    std::vector<std::string> arguments{"--dry-run"};
    for (const std::string& path : pathsOf(copies)) arguments.push_back(path);
    ChildProcess batch(PQ_PRESSOLA_BATCH, arguments, true);
    EXPECT_EQ(batch.wait(), 0) << batch.remainingOutput();
  }

  std::string output_;
};

TEST_F(EndToEndTest, AFirstStartThenASecondThatOptimizesThreeDroppedPhotos) {
  ASSERT_EQ(runScenario("first-start"), 0) << output_;
  EXPECT_TRUE(said("clicked okButton")) << output_;
  EXPECT_TRUE(said("clicked skip_button")) << output_;
  EXPECT_EQ(stored("PQAgreedEULAVersion"), json(3));
  EXPECT_EQ(stored("did-prompt-newsletter"), json(true));
  EXPECT_EQ(stored("PQLaunchCount"), json(1));

  const std::vector<std::string> names = {"ladybird-2560x1600-420-q85.jpg", "storm-1920x1280-422-q98.jpg",
                                          "cups-2560x1600-422-progressive.jpg"};
  const auto photos = copiesOf(names);
  if (photos.empty()) GTEST_SKIP() << "no shared photos at " << PQ_PHOTOS_DIR;
  // No newsletter the second time: the main screen comes first.
  ASSERT_EQ(runScenario("second-start", pathsOf(photos)), 0) << output_;
  EXPECT_TRUE(said("completed")) << output_;
  expectEveryPhotoWhole(photos);
  EXPECT_EQ(stored("PQLaunchCount"), json(2));
  EXPECT_GT(stored("PQTotalInputKey").value_or(json(0)).get<uint64_t>(), 0u);
}

TEST_F(EndToEndTest, QuittingWhileWorkingAsksAndThenLeavesNothingHalfWritten) {
  seed({{"PQAgreedEULAVersion", 3}, {"did-prompt-newsletter", true}});
  // Enough work that the job still runs when Quit is chosen, the answers of two alerts later.
  const auto photos = copiesOf({"sea-5120x2880-444-progressive.jpg"}, 12);
  if (photos.empty()) GTEST_SKIP() << "no shared photos at " << PQ_PHOTOS_DIR;
  ASSERT_EQ(runScenario("quit-while-working", pathsOf(photos)), 0) << output_;
  EXPECT_TRUE(said("clicked Cancel")) << output_;
  EXPECT_TRUE(said("work goes on")) << output_;
  EXPECT_TRUE(said("clicked Quit")) << output_;
  expectEveryPhotoWhole(photos);
  EXPECT_EQ(stored("PQLaunchCount"), json(1));
}

TEST_F(EndToEndTest, SigtermWhileWorkingEndsInOrderAndLeavesEveryPhotoWhole) {
  seed({{"PQAgreedEULAVersion", 3}, {"did-prompt-newsletter", true}});
  const auto photos = copiesOf({"sea-5120x2880-444-progressive.jpg", "ladybird-2560x1600-420-q85.jpg"}, 6);
  if (photos.empty()) GTEST_SKIP() << "no shared photos at " << PQ_PHOTOS_DIR;
  std::vector<std::string> arguments{"signal-while-working", PQ_E2E_SHOTS_DIR};
  for (const std::string& path : pathsOf(photos)) arguments.push_back(path);
  ChildProcess driver(PQ_E2E_DRIVER, arguments, true);
  std::string seen;
  while (const auto line = driver.nextLine(std::chrono::seconds(120))) {
    seen += *line + "\n";
    if (*line == "e2e: processing") break;
  }
  ASSERT_NE(seen.find("e2e: processing\n"), std::string::npos) << seen;
  driver.sendSignal(SIGTERM);
  EXPECT_EQ(driver.wait(), 0) << seen << driver.remainingOutput();
  expectEveryPhotoWhole(photos);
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
