/*
 * Drives the pq_log writer, which prefixes, filters and formats a line and sends it to stderr, a
 * file or nowhere. Destination, level and on/off switch are process-wide settings that stay in
 * force between calls, so the fixture resets them around each test. File tests close the log
 * before reading it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pq_log.h"

namespace {

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The directory name joins process id and test name, so parallel runs do not share files.
class LogWriter : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    pq_log_reset();
    dir = std::filesystem::temp_directory_path() /
          ("pq_log_writer_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    pq_log_reset();
    std::filesystem::remove_all(dir);
  }
};

TEST_F(LogWriter, LevelFiltersMessagesIntoTheFile) {
  const auto path = (dir / "log.txt").string();
  ASSERT_EQ(pq_log_set_destination(PQ_LOG_DEST_FILE, path.c_str()), 0);
  pq_log_set_level(0);
  EXPECT_EQ(pq_log_printf(0, "P: ", "zero %d\n", 0), 1);
  pq_log_printf(1, "P: ", "one\n");
  pq_log_set_level(1);
  pq_log_printf(1, "", "one now\n");
  // Read as a signed number this level would be -1 and would pass the threshold of 1.
  pq_log_printf(0xFFFFFFFFu, "", "huge level\n");  // compared unsigned
  pq_log_close();
  EXPECT_EQ(slurp(path), "P: zero 0\none now\n");
}

TEST_F(LogWriter, StderrDisabledAndNowhere) {
  testing::internal::CaptureStderr();
  pq_log_printf(0, "pre ", "to stderr\n");
  pq_log_enable(0);
  pq_log_printf(0, "", "off\n");
  pq_log_enable(1);
  pq_log_set_destination(7, nullptr);
  pq_log_printf(0, "", "nowhere\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "pre to stderr\n");
}

TEST_F(LogWriter, UnopenableFileIsReportedOnStderr) {
  const auto path = (dir / "missing" / "log.txt").string();
  // Setting the path prints nothing under test here; the open error is expected from the first
  // line written.
  pq_log_set_destination(PQ_LOG_DEST_FILE_ALT, path.c_str());
  testing::internal::CaptureStderr();
  pq_log_printf(0, "", "lost\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "failed to open file name " + path + "\n");
}

TEST_F(LogWriter, OverLongPathsAreRefusedAndLongLinesCut) {
  // A path of exactly PQ_LOG_PATH_SIZE characters leaves no room for the terminating zero.
  const std::string long_path(PQ_LOG_PATH_SIZE, 'a');
  EXPECT_EQ(pq_log_set_file(long_path.c_str(), 0), -1);
  EXPECT_EQ(pq_log_set_destination(PQ_LOG_DEST_FILE, long_path.c_str()), -1);

  const auto path = (dir / "cut.txt").string();
  ASSERT_EQ(pq_log_set_file(path.c_str(), 1), 0);
  // A null path keeps the one given to pq_log_set_file.
  pq_log_set_destination(PQ_LOG_DEST_FILE, nullptr);
  const std::string big(5000, 'x');
  pq_log_printf(0, "pfx", "%s", big.c_str());
  pq_log_close();
  const std::string got = slurp(path);
  // The three prefix characters count towards the limit, and one place is kept for the terminator.
  EXPECT_EQ(got.size(), static_cast<size_t>(PQ_LOG_LINE_SIZE - 1));
  EXPECT_EQ(got.substr(0, 4), "pfxx");
}

}  // namespace
