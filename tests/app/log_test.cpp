/*
 * Checks what pq_log puts in the log file, when set-up empties that file, how the diagnostic flag
 * is stored, and how pq_save_log_copy writes the log to a chosen place. A typical test logs a few
 * lines, reads the file back as text and compares it. The settings and the diagnostic flag are
 * state of the whole process, so the tests put them in a known state first, and the fixture turns
 * the flag off afterwards.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pqcore/PQLog.h"
#include "pqcore/PQUserDefaults.h"
#include "pqplatform/file_system.h"
#include "pqplatform/reference_time.h"
#include "pqplatform/user_defaults.h"
#include "test_support.h"

namespace {

// getline drops the newline and adds no empty entry after a final one, so "a\nb\n" gives two lines
// and the size equals the number of lines logged.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class LogTest : public TempHomeTest {
 protected:
  // The flag is a global, so a test that left it on would change what later tests in the same
  // process see.
  void TearDown() override {
    pq_diagnostic_logging = false;
    TempHomeTest::TearDown();
  }
};

TEST_F(LogTest, LinesCarryAGmtStampAndTheLevelLetter) {
  struct Case {
    int level;
    const char* letter;
  };
  // The three named levels are 1, 2 and 3. A level outside them, here 7, 0 and -1, must still be
  // written and falls back to the letter E.
  for (const Case c : {Case{PQLogLevelError, "E"}, Case{PQLogLevelDebug, "D"}, Case{PQLogLevelDiagnostic, "A"},
                       Case{7, "E"}, Case{0, "E"}, Case{-1, "E"}}) {
    pq_log(c.level, "level %d says %s", c.level, "hello");
  }
  const auto lines = lines_of(read_file(logFile()));
  ASSERT_EQ(lines.size(), 6u);
  const char* letters[] = {"E", "D", "A", "E", "E", "E"};
  const int levels[] = {1, 2, 3, 7, 0, -1};
  for (size_t i = 0; i < lines.size(); ++i) {
    // The pattern covers the line from ^ to $, so extra text before the stamp or after the message
    // fails too.
    const std::regex shape("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}: \\(" + std::string(letters[i]) +
                           "\\) level " + std::to_string(levels[i]) + " says hello$");
    EXPECT_TRUE(std::regex_match(lines[i], shape)) << lines[i];
  }
  EXPECT_EQ(pq_log_time_stamp(0), "1970-01-01 00:00:00");
  // 978307200 is the first second of 2001 in Unix time, and 86399 is one second less than a day,
  // so the stamp must still show January 1.
  EXPECT_EQ(pq_log_time_stamp(978307200 + 86399), "2001-01-01 23:59:59");
}

TEST_F(LogTest, AMessageWithANewlineIsWrittenAsIsWithOneNewlineAdded) {
  // pq_log does not escape its text, so this one call takes up two lines of the file. Text from
  // outside has to go through pq_log_printable first if it must stay on one line.
  pq_log(PQLogLevelError, "first\nsecond");
  const std::string text = read_file(logFile());
  const std::string tail = ") first\nsecond\n";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_EQ(text.find("\n\n"), std::string::npos);
}

TEST(LogText, OutsideTextIsMadeFitForOneLine) {
  EXPECT_EQ(pq_log_printable("plain text, \xC3\xA9 kept"), "plain text, \xC3\xA9 kept");
  // The backslash itself becomes \x5C. Otherwise the four typed characters \x0A would look the
  // same in the log as an escaped newline.
  EXPECT_EQ(pq_log_printable("a\nb\r\tc\x7F\\x0A"), "a\\x0Ab\\x0D\\x09c\\x7F\\x5Cx0A");
  // The length is given because a string built from the bare literal would end at the zero byte
  // and be empty.
  EXPECT_EQ(pq_log_printable(std::string("\0", 1)), "\\x00");
}

TEST_F(LogTest, FilesArePrivateAndTheLogsFolderIsMadeAgain) {
  pq_log(PQLogLevelError, "one");
  EXPECT_EQ(file_mode(dataFolder() + "/Logs"), 0700u);
  EXPECT_EQ(file_mode(logFile()), 0600u);
  EXPECT_EQ(pq_locked_log_file_path(), logFile());

  // The folder disappears while the program runs. The next pq_log must create folder and file
  // again, so the new file holds "two" and nothing of "one".
  std::filesystem::remove_all(dataFolder() + "/Logs");
  pq_log(PQLogLevelError, "two");
  const auto lines = lines_of(read_file(logFile()));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("(E) two"), std::string::npos);
}

TEST_F(LogTest, TwoThreadsWriteWholeLines) {
  // Long bodies of one repeated letter make a mix of two lines visible: an "a" among the "b"s no
  // longer matches the pattern below.
  const std::string a(300, 'a'), b(300, 'b');
  auto writer = [](const std::string& body, int thread) {
    for (int i = 0; i < 400; ++i) pq_log(PQLogLevelDiagnostic, "%d:%s:%d", thread, body.c_str(), i);
  };
  std::thread first(writer, a, 1), second(writer, b, 2);
  first.join();
  second.join();
  const auto lines = lines_of(read_file(logFile()));
  ASSERT_EQ(lines.size(), 800u);
  const std::regex whole("^[-0-9: ]+: \\(A\\) (1:a{300}|2:b{300}):\\d+$");
  // Indexed by the thread number found in the line, 1 or 2; entry 0 is unused. Each entry holds
  // the count expected next from that thread.
  int next[3] = {0, 0, 0};
  for (const auto& line : lines) {
    // An assertion rather than an expectation, because the parsing below relies on the shape of
    // the line.
    ASSERT_TRUE(std::regex_match(line, whole)) << line.substr(0, 80);
    const int thread = line[line.find("(A) ") + 4] - '0';
    // Each thread's lines keep their own order.
    EXPECT_EQ(std::stoi(line.substr(line.rfind(':') + 1)), next[thread]++);
  }
}

// Launch-time truncation: strictly more than an hour since the last one.
TEST_F(LogTest, SetUpEmptiesTheFileOnlyAfterMoreThanAnHour) {
  // The time is handed to pq_setup_logging_at, so the limit of an hour can be tested to the second
  // without waiting.
  const double now = 800000000.0;
  struct Case {
    const char* name;
    std::optional<double> lastClear;
    bool emptied;
  };
  const std::vector<Case> cases = {
      {"first launch", std::nullopt, true},
      {"3599 s later", now - 3599.0, false},
      {"3600 s later", now - 3600.0, false},
      {"3601 s later", now - 3601.0, true},
      {"stored value of another type", std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pq::UserDefaults::resetStandard();
    std::filesystem::remove_all(configFolder());
    std::filesystem::remove_all(dataFolder());
    if (c.lastClear) PQUserDefaults::setDefaultsObject(*c.lastClear, "last-log-clear");
    // This row has no lastClear of its own. A string is stored under the key instead, and set-up
    // must treat it like a missing time: empty the log and store now.
    if (std::string(c.name) == "stored value of another type")
      PQUserDefaults::setDefaultsObject("yesterday", "last-log-clear");
    // Written before set-up, so that there is something to empty. Set-up must add no line of its
    // own, or the check for an empty file would fail.
    pq_log(PQLogLevelError, "from the last launch");

    pq_setup_logging_at(now);
    EXPECT_EQ(read_file(logFile()).empty(), c.emptied);
    const auto stored = PQUserDefaults::defaultsObjectForKey("last-log-clear");
    ASSERT_TRUE(stored.has_value());
    // The stored time moves only when the log is emptied. The hour therefore runs from the last
    // emptying, not from the last launch, and frequent launches cannot put it off.
    if (c.emptied)
      EXPECT_EQ(*stored, nlohmann::json(now));
    else
      EXPECT_EQ(*stored, nlohmann::json(*c.lastClear));
  }
}

TEST_F(LogTest, DiagnosticFlagIsReadAtSetUpAndWrittenOnlyWhenItChanges) {
  PQUserDefaults::setDefaultsObject(true, "diagnostic-logging");
  pq_setup_logging_at(pq::reference_time_now());
  EXPECT_TRUE(pq_diagnostic_logging_enabled());

  int writes = 0;
  // Adds one for each change reported for this key, so a call that sets the value already in force
  // must leave the count alone.
  pq::UserDefaults::standard()->addObserver([&](const std::string& key) { writes += key == "diagnostic-logging"; });
  pq_set_diagnostic_logging(true);
  EXPECT_EQ(writes, 0);
  pq_set_diagnostic_logging(false);
  EXPECT_EQ(writes, 1);
  EXPECT_FALSE(pq_diagnostic_logging);
  EXPECT_EQ(PQUserDefaults::defaultsObjectForKey("diagnostic-logging"), nlohmann::json(false));
  pq_set_diagnostic_logging(false);
  EXPECT_EQ(writes, 1);

  // Not a boolean: off.
  PQUserDefaults::setDefaultsObject(1, "diagnostic-logging");
  pq_setup_logging_at(pq::reference_time_now());
  EXPECT_FALSE(pq_diagnostic_logging_enabled());
}

TEST_F(LogTest, ADamagedSettingsFileIsReportedInTheLog) {
  // The JSON breaks off in the middle of "true". Set-up must go on, name the file in the log and
  // leave a copy of that name with .damaged added.
  write_file(settingsFile(), "{\"diagnostic-logging\": tru");
  pq_setup_logging_at(pq::reference_time_now());
  const std::string text = read_file(logFile());
  EXPECT_NE(text.find("(E) user defaults file " + settingsFile() + " is damaged"), std::string::npos) << text;
  EXPECT_TRUE(file_exists(settingsFile() + ".damaged"));
}

TEST_F(LogTest, AnUnusableLogFolderDropsTheLineQuietly) {
  // A plain file stands where the folder is needed, so no Logs folder can be created below it.
  write_file(root() + "/data", "a file where the data folder should be");
  pq_log(PQLogLevelError, "lost");  // must neither throw nor crash
  pq_clear_log();
  EXPECT_EQ(pq_open_log_for_writing(pq_log_file_path()), -1);
}

class LogCopyTest : public LogTest {
 protected:
  std::string chosen() const { return root() + "/Pressola_log.txt"; }
};

TEST_F(LogCopyTest, TheCopyEqualsTheLogAndReplacesAnOlderFileWhole) {
  pq_log(PQLogLevelError, "first");
  pq_log(PQLogLevelDebug, "second");
  write_file(chosen(), std::string(5000, 'x'));  // longer than the log: nothing of it may stay
  // Shows that success leaves the caller's string untouched; the reason is filled in on failure.
  std::string reason = "unset";
  ASSERT_TRUE(pq_save_log_copy(chosen(), &reason));
  EXPECT_EQ(read_file(chosen()), read_file(logFile()));
  EXPECT_EQ(lines_of(read_file(chosen())).size(), 2u);
  EXPECT_EQ(file_mode(chosen()), 0600u);  // it lists the user's photos
  EXPECT_EQ(reason, "unset");
}

TEST_F(LogCopyTest, AMissingLogSavesAnEmptyFile) {
  write_file(chosen(), "older");
  // Makes sure that no log exists yet. The save must then still succeed and replace the older text
  // with an empty file.
  ASSERT_FALSE(file_exists(logFile()));
  ASSERT_TRUE(pq_save_log_copy(chosen(), nullptr));
  EXPECT_TRUE(file_exists(chosen()));
  EXPECT_EQ(read_file(chosen()), "");
}

TEST_F(LogCopyTest, TheLogItselfChosenIsLeftAsItIs) {
  pq_log(PQLogLevelError, "keep me");
  const std::string before = read_file(logFile());
  // Equal text would not reveal that the log was swapped for a copy of itself; a changed inode
  // number does.
  const auto logInode = [&] {
    struct stat info {};
    ::stat(logFile().c_str(), &info);
    return info.st_ino;
  };
  const auto inode = logInode();
  const std::string hardLink = dataFolder() + "/Logs/another-name.txt";
  std::filesystem::create_hard_link(logFile(), hardLink);
  // Three names for one file: its own path, a path with a detour through "..", and a hard link.
  // Comparing path strings would miss the last two.
  for (const std::string& destination : {logFile(), dataFolder() + "/Logs/../Logs/Log.txt", hardLink}) {
    std::string reason;
    EXPECT_TRUE(pq_save_log_copy(destination, &reason)) << destination << ": " << reason;
    EXPECT_EQ(read_file(logFile()), before) << destination;
    EXPECT_EQ(logInode(), inode) << destination << " was replaced";
  }
  // The log and the hard link both end in .txt, so any other extension here is a leftover working
  // file.
  for (const auto& entry : std::filesystem::directory_iterator(dataFolder() + "/Logs"))
    EXPECT_EQ(entry.path().extension(), ".txt") << entry.path() << " left behind";
}

TEST_F(LogCopyTest, ALinkToTheLogIsReplacedByACopyNeverWrittenThrough) {
  pq_log(PQLogLevelError, "the log");
  const std::string before = read_file(logFile());
  // The chosen name points at the log. Writing through it would change the log while it is being
  // copied, so the link itself must give way to a regular file.
  std::filesystem::create_symlink(logFile(), chosen());
  ASSERT_TRUE(pq_save_log_copy(chosen(), nullptr));
  EXPECT_FALSE(std::filesystem::is_symlink(chosen()));
  EXPECT_EQ(read_file(chosen()), before);
  EXPECT_EQ(read_file(logFile()), before);
}

TEST_F(LogCopyTest, AFailedWriteAnswersFalseWithTheReasonAndKeepsTheOldFile) {
  pq_log(PQLogLevelError, "line");
  write_file(chosen(), "the user's older file");
  std::string reason;
  {
    // Makes every write of the file-system layer fail as if the disk were full. The older file can
    // survive because the new text does not go into it directly.
    pq::fs::ScopedFaultHook hook([](pq::fs::Call call) { return call == pq::fs::Call::Write ? ENOSPC : 0; });
    EXPECT_FALSE(pq_save_log_copy(chosen(), &reason));
  }
  EXPECT_EQ(reason, "No space left on device");
  EXPECT_EQ(read_file(chosen()), "the user's older file");
  for (const auto& entry : std::filesystem::directory_iterator(root()))
    EXPECT_NE(entry.path().extension(), ".pressola") << entry.path() << " left behind";
}

}  // namespace
