/*
 * Checks how a run that did not end in order is found at the next start. A reporter writes a
 * marker in the state folder when it starts and removes it on an orderly quit, so a marker met at
 * start means the run before was cut short and is logged once. Runs that must really die or quit
 * happen in a child process; the later start happens here, with a virtual executor that runs the
 * hand-over only when told to.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "child_process.h"
#include "pqcore/PQLog.h"
#include "pqdesktop/PQCrashReporter.h"
#include "pqplatform/user_defaults.h"
#include "pqplatform/virtual_clock_executor.h"
#include "test_support.h"

namespace {

std::vector<std::string> lines_with(const std::string& text, const std::string& needle) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(needle) != std::string::npos) found.push_back(line);
  return found;
}

class CrashReporterTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    pq::set_main_executor(executor_);
  }
  void TearDown() override {
    pq::set_main_executor(nullptr);
    TempHomeTest::TearDown();
  }

  std::string markerPath() const { return stateFolder() + "/run-marker.json"; }
  std::vector<std::string> reportLines() const { return lines_with(read_file(logFile()), "did not quit in order"); }
  // With exceptions off, text that does not parse gives a discarded value, so a bad marker fails
  // the comparison instead of throwing.
  nlohmann::json marker() const { return nlohmann::json::parse(read_file(markerPath()), nullptr, false); }

  // Starts a reporter in this process and runs the turn it hands over on.
  void startHere(PQCrashReporter& reporter, int* handOvers) {
    // The counter is held by pointer and must live until the executor has run the posted turn.
    reporter.configure(PQCrashReporter::applicationIdentifier(), [handOvers] { ++*handOvers; });
    reporter.start();
    executor_->runPending();
  }

  std::shared_ptr<pq::VirtualClockExecutor> executor_ = std::make_shared<pq::VirtualClockExecutor>();
};

TEST_F(CrashReporterTest, AKilledRunLeavesAMarkerThatTheNextStartLogsOnceAndRemoves) {
  ChildProcess crashed({"reporter", "hold"});
  const auto handed = crashed.nextLine();
  // rfind() with position 0 can match only at the start, so this is a test for the prefix.
  ASSERT_TRUE(handed && handed->rfind("handed over ", 0) == 0) << handed.value_or("(nothing)");
  // "handed over " is 12 characters long; what follows is the child's start time, expected again
  // in the log below.
  const long long started = std::stoll(handed->substr(12));
  EXPECT_EQ(marker()["pid"], crashed.pid());
  EXPECT_EQ(file_mode(markerPath()), 0600u);
  EXPECT_EQ(file_mode(stateFolder()), 0700u);
  // SIGKILL cannot be caught, so the child has no chance to remove its marker.
  crashed.sendSignal(SIGKILL);
  crashed.wait();
  ASSERT_TRUE(file_exists(markerPath()));

  PQCrashReporter reporter;
  int handOvers = 0;
  startHere(reporter, &handOvers);
  const auto lines = reportLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(": (E) "), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("started " + pq_log_time_stamp(started)), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("pid " + std::to_string(crashed.pid())), std::string::npos) << lines[0];
  // The old marker is gone; the one there now is this run's.
  EXPECT_EQ(marker()["pid"], getpid());
  EXPECT_EQ(marker()["app"], PQCrashReporter::kDefaultApplicationIdentifier);

  reporter.recordOrderlyQuit();
  EXPECT_FALSE(file_exists(markerPath()));
  // The quit itself logs nothing: the one line is still the one from the start.
  EXPECT_EQ(reportLines().size(), 1u);
}

TEST_F(CrashReporterTest, AnOrderlyQuitLeavesNothingToReport) {
  std::string output;
  EXPECT_EQ(run_helper_to_end({"reporter", "quit"}, &output), 0);
  EXPECT_EQ(output.rfind("handed over ", 0), 0u) << output;
  EXPECT_FALSE(file_exists(markerPath()));

  PQCrashReporter reporter;
  int handOvers = 0;
  startHere(reporter, &handOvers);
  EXPECT_TRUE(reportLines().empty());
}

TEST_F(CrashReporterTest, TheHandOverRunsOnceOnTheNextTurn) {
  PQCrashReporter reporter;
  int handOvers = 0;
  reporter.configure(PQCrashReporter::applicationIdentifier(), [&] { ++handOvers; });
  reporter.start();
  EXPECT_EQ(handOvers, 0);  // not inside start()
  executor_->runPending();
  EXPECT_EQ(handOvers, 1);
  // A second start() posts no new turn, so the count stays at 1 even after ten virtual seconds.
  reporter.start();
  executor_->advance(10.0);
  EXPECT_EQ(handOvers, 1);
  EXPECT_FALSE(executor_->hasPending());
}

TEST_F(CrashReporterTest, AMarkerThatCannotBeReadStillCountsAndIsRemoved) {
  const std::string elsewhere = root() + "/elsewhere.json";
  struct Case {
    const char* what;
    std::string text;
    bool link = false;
  };
  // The last two hold a valid pid and start time, so only the size of the one and the link of the
  // other can make them unreadable.
  const Case cases[] = {
      {"garbage", "\x01\x02 not json"},
      {"no fields", "{}"},
      {"negative pid", R"({"pid": -4, "started": 100})"},
      {"text start", R"({"pid": 4, "started": "yesterday"})"},
      {"oversized", R"({"pid": 4, "started": 100, "pad": ")" + std::string(5000, 'x') + "\"}"},
      {"a link", R"({"pid": 4, "started": 100})", true},
  };
  for (const Case& c : cases) {
    // The log goes before each case, so exactly one report line is expected every time.
    std::filesystem::remove(logFile());
    std::filesystem::create_directories(stateFolder());
    if (c.link) {
      write_file(elsewhere, c.text);
      ASSERT_EQ(symlink(elsewhere.c_str(), markerPath().c_str()), 0);
    } else {
      write_file(markerPath(), c.text);
    }
    PQCrashReporter reporter;
    int handOvers = 0;
    startHere(reporter, &handOvers);
    const auto lines = reportLines();
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_NE(lines[0].find("start time is unknown"), std::string::npos) << c.what << ": " << lines[0];
    EXPECT_EQ(marker()["pid"], getpid()) << c.what;
    EXPECT_EQ(handOvers, 1) << c.what;
    // Removes this run's marker and so frees the path; symlink() fails if something already exists
    // there.
    reporter.recordOrderlyQuit();
  }
  // The link went, never what it pointed at.
  EXPECT_EQ(read_file(elsewhere), R"({"pid": 4, "started": 100})");
}

TEST_F(CrashReporterTest, TheApplicationIdentifierIsASettingOf32LowerCaseHexDigits) {
  struct Case {
    const char* identifier;
    bool valid;
  };
  // The rejected ones each break one rule: upper case, 31 digits, 33 digits, a letter beyond f,
  // and nothing at all.
  for (const Case c : {Case{"0123456789abcdef0123456789abcdef", true}, Case{"0123456789ABCDEF0123456789abcdef", false},
                       Case{"0123456789abcdef0123456789abcde", false}, Case{"0123456789abcdef0123456789abcdef0", false},
                       Case{"0123456789abcdeg0123456789abcdef", false}, Case{"", false}})
    EXPECT_EQ(PQCrashReporter::isValidApplicationIdentifier(c.identifier), c.valid) << c.identifier;

  EXPECT_EQ(PQCrashReporter::applicationIdentifier(), PQCrashReporter::kDefaultApplicationIdentifier);
  auto defaults = pq::UserDefaults::standard();
  defaults->setString(PQCrashReporter::kApplicationIdentifierKey, "00112233445566778899aabbccddeeff");
  EXPECT_EQ(PQCrashReporter::applicationIdentifier(), "00112233445566778899aabbccddeeff");
  // A stored value that is not valid is passed over in favour of the default, just as if the key
  // were unset.
  defaults->setString(PQCrashReporter::kApplicationIdentifierKey, "not an identifier");
  EXPECT_EQ(PQCrashReporter::applicationIdentifier(), PQCrashReporter::kDefaultApplicationIdentifier);

  PQCrashReporter reporter;
  reporter.configure("Not Valid", nullptr);
  reporter.start();
  // The executor is never run in this test, so the marker must have been written inside start()
  // itself, under the default in place of the refused identifier.
  EXPECT_EQ(marker()["app"], PQCrashReporter::kDefaultApplicationIdentifier);
}

}  // namespace
