/*
 * Runs PQFileScanner over small real folder trees and checks what it tells its delegate.
 * RecordingDelegate turns delegate calls into text lines under a mutex, so a test can compare one
 * run with an expected list of lines. The fixture's runWith sets the delegate, queues the URLs,
 * starts the run and blocks until didRun has arrived. The two probe tests skip that path: they
 * call the static probe directly, mostly with a made-up clock, and look at its yes or no.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pqcore/PQFileScanner.h"
#include "test_support.h"

namespace {

// Writes down every delegate call as one line; hooks let a test act inside a call.
class RecordingDelegate : public PQFileScannerDelegate {
 public:
  // The hooks run after note() has released the mutex, so a hook may call back into the scanner or
  // read calls() without deadlock.
  std::function<void(const std::string&)> onWillCount;
  std::function<void(const std::string&)> onProcessFile;
  std::function<bool(const std::string&)> answerFor;

  void willRun() override { note("willRun"); }
  // note() has to come before the lock here: it takes the same non-recursive mutex. It also means
  // that "didRun" is already in the list when waitForRun returns.
  void didRun() override {
    note("didRun");
    std::lock_guard lock(mutex_);
    // Nothing sets this back to false, so one delegate serves one run; a second waitForRun would
    // return at once.
    done_ = true;
    finished_.notify_all();
  }
  PQScanContextRef contextForBaseURL(const std::string&) override { return nullptr; }
  bool processFileAtPath(const std::string& path, const PQScanContextRef&) override {
    note("process " + name(path));
    if (onProcessFile) onProcessFile(path);
    return answerFor ? answerFor(path) : true;
  }
  bool shouldProcessFileAtPath(const std::string& path) override {
    // The length test keeps size() - 4 from wrapping round on short paths, where compare would
    // throw. The match is case-sensitive, so "a.JPG" is refused. These questions leave no line in
    // the log.
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
  }
  void willCountFilesInURL(const std::string& url) override {
    note("willCount " + name(url));
    if (onWillCount) onWillCount(url);
  }
  void didCountFilesInURL(const std::string& url, uint64_t count) override {
    note("didCount " + name(url) + " " + std::to_string(count));
  }
  // The folder is logged as it arrives, without name(), so a line such as "enter Trip" also checks
  // that the scanner passes the bare folder name.
  void willProcessDirectory(const std::string& folder, const PQScanContextRef&) override { note("enter " + folder); }
  void didProcessDirectory(const std::string& folder, const PQScanContextRef&) override { note("leave " + folder); }

  void waitForRun() {
    std::unique_lock lock(mutex_);
    // The predicate covers a didRun that came before the wait began, when the notification has
    // already gone by.
    finished_.wait(lock, [this] { return done_; });
  }
  // Returns a copy taken under the lock, so a test can go through it while the scanner is still
  // adding lines.
  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  std::vector<std::string> processed() const {
    std::vector<std::string> files;
    // The prefix "process " is 8 characters long, so "process a.jpg" yields "a.jpg".
    for (const auto& call : calls())
      if (call.rfind("process ", 0) == 0) files.push_back(call.substr(8));
    return files;
  }

 private:
  static std::string name(const std::string& path) { return std::filesystem::path(path).filename().string(); }
  void note(const std::string& call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(call);
  }
  mutable std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;
  std::vector<std::string> calls_;
};

class FileScannerTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    tree_ = root() + "/tree";
    std::filesystem::create_directories(tree_);
  }
  std::string make(const std::string& relative) {
    const std::string path = tree_ + "/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    write_file(path, "x");
    return path;
  }
  std::string folder(const std::string& relative) {
    const std::string path = tree_ + "/" + relative;
    std::filesystem::create_directories(path);
    return path;
  }
  void runWith(const std::vector<std::string>& urls) {
    // The delegate must be in place before run(), or its willRun could be missed and waitForRun
    // would have no didRun to wait for.
    scanner_.setDelegate(&delegate_);
    for (const auto& url : urls) scanner_.addURL(url);
    scanner_.run();
    delegate_.waitForRun();
    scanner_.drain();
  }

  std::string tree_;
  RecordingDelegate delegate_;
  // Declared after delegate_, so it is destroyed first, while the delegate it was given still
  // exists.
  PQFileScanner scanner_;
};

using ::testing::ElementsAre;

// A dropped folder is walked twice, once to count and once to process, so its enter and leave
// lines show up in both passes. Trip counts 2, for a.jpg and sub/b.jpg, as notes.txt is not
// eligible. A dropped single file has no enter or leave lines.
TEST_F(FileScannerTest, CountsEveryURLBeforeProcessingInDropOrder) {
  make("Trip/a.jpg");
  make("Trip/sub/b.jpg");
  make("Trip/notes.txt");
  const std::string single = make("single.jpg");
  runWith({tree_ + "/Trip", single});
  EXPECT_THAT(delegate_.calls(),
              ElementsAre("willRun", "willCount Trip", "enter Trip", "enter sub", "leave sub", "leave Trip",
                          "didCount Trip 2", "willCount single.jpg", "didCount single.jpg 1", "enter Trip",
                          "process a.jpg", "enter sub", "process b.jpg", "leave sub", "leave Trip",
                          "process single.jpg", "didRun"));
  EXPECT_FALSE(scanner_.running());
}

// The folder in progress is finished first (b.jpg still follows a.jpg), then late.jpg is counted,
// and only then does third.jpg get its turn. The late URL goes to the end of the processing order.
TEST_F(FileScannerTest, URLAddedWhileProcessingIsCountedBeforeProcessingGoesOn) {
  make("one/a.jpg");
  make("one/b.jpg");
  const std::string late = make("late.jpg");
  const std::string third = make("third.jpg");
  delegate_.onProcessFile = [&](const std::string& path) {
    if (path.ends_with("a.jpg")) {
      EXPECT_TRUE(scanner_.addURLsIfRunning({late}));
    }
  };
  runWith({tree_ + "/one", third});
  EXPECT_THAT(delegate_.calls(),
              ElementsAre("willRun", "willCount one", "enter one", "leave one", "didCount one 2",
                          "willCount third.jpg", "didCount third.jpg 1", "enter one", "process a.jpg",
                          "process b.jpg", "leave one", "willCount late.jpg", "didCount late.jpg 1",
                          "process third.jpg", "process late.jpg", "didRun"));
  EXPECT_FALSE(scanner_.addURLsIfRunning({late})) << "a finished loop takes no more URLs";
}

// The hidden folder is still entered and left; it is the file inside that is neither counted nor
// processed. The count of 1 is seen.jpg.
TEST_F(FileScannerTest, HiddenNamesAndBackupDatabasesYieldNothing) {
  make("top/.hidden.jpg");
  make("top/.secret/inside.jpg");
  make("top/Machine.backupdb/old.jpg");
  make("top/seen.jpg");
  runWith({tree_ + "/top"});
  EXPECT_THAT(delegate_.processed(), ElementsAre("seen.jpg"));
  const auto calls = delegate_.calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "enter .secret"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "leave .secret"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "didCount top 1"), calls.end());
}

// Nothing exists at either path, so the delegate's answer on the name decides: gone.jpg counts 1
// and is processed, gone.txt counts 0.
TEST_F(FileScannerTest, MissingPathIsOfferedAsAFile) {
  runWith({tree_ + "/gone.jpg", tree_ + "/gone.txt"});
  EXPECT_THAT(delegate_.processed(), ElementsAre("gone.jpg"));
  const auto calls = delegate_.calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "didCount gone.jpg 1"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "didCount gone.txt 0"), calls.end());
}

TEST_F(FileScannerTest, LinksToFoldersAreWalkedOnlyWhenDropped) {
  make("real/a.jpg");
  folder("real/loop");
  // This link closes a cycle: real/loop/back leads to real again. Following it would deliver a.jpg
  // more than once, which ElementsAre would reject.
  ASSERT_EQ(::symlink((tree_ + "/real").c_str(), (tree_ + "/real/loop/back").c_str()), 0);
  ASSERT_EQ(::symlink((tree_ + "/real").c_str(), (tree_ + "/dropped").c_str()), 0);
  runWith({tree_ + "/dropped"});
  EXPECT_THAT(delegate_.processed(), ElementsAre("a.jpg"));
}

TEST_F(FileScannerTest, AbortWhileCountingReportsThePartialCountAndProcessesNothing) {
  for (int i = 0; i < 5; ++i) make("many/p" + std::to_string(i) + ".jpg");
  make("second.jpg");
  // The abort lands while the first URL is being counted.
  delegate_.onWillCount = [&](const std::string& url) {
    if (url.ends_with("many")) scanner_.abort();
  };
  runWith({tree_ + "/many", tree_ + "/second.jpg"});
  const auto calls = delegate_.calls();
  EXPECT_TRUE(delegate_.processed().empty());
  // Keeps size() - 2 below from wrapping round if the list came out too short.
  ASSERT_GE(calls.size(), 3u);
  // With didRun directly after this line, second.jpg was not counted at all.
  EXPECT_EQ(calls[calls.size() - 2], "didCount many 1") << "the walk stops at its next entry";
  EXPECT_EQ(calls.back(), "didRun");
}

TEST_F(FileScannerTest, RefusedFileStopsTheRunAndEmptiesTheList) {
  make("f/a.jpg");
  make("f/b.jpg");
  make("g.jpg");
  // The delegate logs the file before it answers, so the refused a.jpg is still in processed(),
  // while f/b.jpg and g.jpg are not.
  delegate_.answerFor = [](const std::string& path) { return !path.ends_with("a.jpg"); };
  runWith({tree_ + "/f", tree_ + "/g.jpg"});
  EXPECT_THAT(delegate_.processed(), ElementsAre("a.jpg"));
  EXPECT_FALSE(scanner_.running());
}

// The probe looks at its clock only on every 100th visit in a folder tree and
// after each URL; this clock moves 10 s per look.
TEST_F(FileScannerTest, ProbeChecksItsDeadlineEveryHundredVisits) {
  // Zero-padded names keep text order equal to number order. f150.jpg comes after f000.txt to
  // f149.txt and is thus visit 151, past one look at the clock; f240.jpg is visit 241, past two.
  for (int i = 0; i < 250; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "f%03d.txt", i);
    make(std::string("probe/") + name);
  }
  const struct {
    const char* eligible;  // sorts among the files
    double timeout;
    bool found;
  } cases[] = {
      {"f050.jpg", 5, true},    // found before the first look at the clock
      {"f150.jpg", 15, true},   // the look at visit 100 (10 s) is within 15 s
      {"f150.jpg", 5, false},   // the look at visit 100 is past 5 s
      {"f240.jpg", 15, false},  // the look at visit 200 (20 s) is past 15 s
      {"f240.jpg", 0, true},    // no timeout: no deadline
  };
  for (const auto& c : cases) {
    const std::string eligible = make(std::string("probe/") + c.eligible);
    // Starts again at 0 for each case. The clock returns the old value and then advances, so it
    // reads 0, 10, 20 and so on.
    double now = 0;
    PQFileScanner::Clock clock = [&now] {
      const double t = now;
      now += 10;
      return t;
    };
    RecordingDelegate delegate;
    EXPECT_EQ(PQFileScanner::probeForEligbleFilesInURLs({tree_ + "/probe"}, &delegate, c.timeout, clock), c.found)
        << c.eligible << " within " << c.timeout;
    EXPECT_TRUE(delegate.processed().empty()) << "the probe hands nothing over";
    // Left in place, f050.jpg would be found early in the later cases and turn their expected
    // false into true.
    std::filesystem::remove(eligible);
  }
}

TEST_F(FileScannerTest, ProbeStopsAtTheFirstEligibleFileAndCountsTimeAcrossURLs) {
  make("empty/a.txt");
  const std::string photo = make("b.jpg");
  RecordingDelegate delegate;
  EXPECT_TRUE(PQFileScanner::probeForEligbleFilesInURLs({tree_ + "/empty", photo}, &delegate, 10));
  // The clock reads 0 at the start and 20 after the first URL, beyond the limit of 10, so the
  // eligible b.jpg goes unseen. One small file is far from 100 visits, so it is the look after the
  // URL that counts.
  double now = 0;
  // The first URL alone uses up the time: the second is never looked at.
  PQFileScanner::Clock clock = [&now] {
    const double t = now;
    now += 20;
    return t;
  };
  EXPECT_FALSE(PQFileScanner::probeForEligbleFilesInURLs({tree_ + "/empty", photo}, &delegate, 10, clock));
}

}  // namespace
