/*
 * Runs the real batch program on copies of the shared photos and judges it by exit status, printed
 * lines and the bytes left on disk. The fixture gives each test a work folder, and most tests take
 * a snapshot of it, call run_batch and compare a second snapshot with the first. Together they
 * cover optimizing in place, exporting, resizing, dry runs, bad input, interruption and the stored
 * totals.
 */
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch_process.h"
#include "pq_test_jpeg.h"
#include "pq_test_photos.h"
#include "pqcore/PQImageHeader.h"
#include "pqcore/PQPresentationImage.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using Snapshot = std::map<std::string, std::vector<uint8_t>>;

// Prepares a work folder and helpers on top of TempHomeTest. Without the shared photos, the skip
// in SetUp keeps the test body from running.
class BatchRunnerTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    photos_ = pqtest::photos_dir();
    if (photos_.empty()) GTEST_SKIP() << "test photos not found (looked in " << pqtest::photos_hint() << ")";
    work_ = root() + "/work";
    fs::create_directories(work_);
  }
  // Copies a shared photo, writable, so the originals are never touched.
  std::string copy(const std::string& name, const std::string& to) {
    const std::string target = work_ + "/" + to;
    // The target may name subfolders, such as "src/deep/storm.jpg", which copy_file would not
    // create.
    fs::create_directories(fs::path(target).parent_path());
    fs::copy_file(photos_ + "/" + name, target, fs::copy_options::overwrite_existing);
    fs::permissions(target, fs::perms(0644));
    return target;
  }
  std::vector<std::string> photoNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(photos_))
      if (entry.path().extension() == ".jpg") names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting makes each photo land in the same place on every
    // run.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Maps the path of each regular file under the work folder to its bytes. Folders are not
  // recorded, so a new empty one has to be checked for separately.
  Snapshot snapshot() const {
    Snapshot files;
    for (const auto& entry : fs::recursive_directory_iterator(work_))
      if (entry.is_regular_file()) files[entry.path().string()] = pqtest::read_file(entry.path().string());
    return files;
  }
  // Gives no value when the settings are missing, are not a JSON object or lack the key. Parsing
  // runs with exceptions off, so broken JSON ends up in the same branch.
  std::optional<uint64_t> lifetimeInput() const {
    const std::string text = read_file(settingsFile());
    if (text.empty()) return std::nullopt;
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("PQTotalInputKey")) return std::nullopt;
    return json["PQTotalInputKey"].get<uint64_t>();
  }
  // An unreadable image becomes 0 by 0, so a comparison fails with a message instead of the test
  // throwing.
  static PQIntSize pixels(const std::string& path) { return pq_image_pixel_size(path).value_or(PQIntSize{0, 0}); }

  std::string photos_;
  std::string work_;
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The first run may shrink photos, and the second has to recognize its own results and leave them
// as they are.
TEST_F(BatchRunnerTest, InPlaceThenASecondRunWritesNothing) {
  const auto names = photoNames();
  ASSERT_FALSE(names.empty());
  // Photos with an odd index go one folder deeper, so the run must also descend into subfolders.
  for (size_t i = 0; i < names.size(); ++i) copy(names[i], (i % 2 ? "a/b/" : "a/") + names[i]);
  const Snapshot before = snapshot();

  const BatchRun first = run_batch({work_ + "/a"});
  ASSERT_EQ(first.exitStatus, 0) << first.out << first.err;
  EXPECT_TRUE(contains(first.out, "Photos optimized: "));
  const Snapshot after = snapshot();
  std::vector<std::string> optimized;
  for (const auto& [path, bytes] : after) {
    // at() throws for a path that was not there before, so a stray new file fails the test too.
    const bool changed = bytes != before.at(path);
    if (changed) {
      optimized.push_back(path);
      EXPECT_LT(bytes.size(), before.at(path).size()) << path;
      EXPECT_TRUE(resizedImageWithSize(bytes, {16, 16}, 1.0)) << path << " no longer decodes";
    }
    // Works both ways: a changed photo must be reported as optimized, and an unchanged one must
    // not be.
    EXPECT_EQ(contains(first.out, "optimized  " + path + ":"), changed) << path;
  }
  ASSERT_TRUE(lifetimeInput());

  const BatchRun second = run_batch({work_ + "/a"});
  ASSERT_EQ(second.exitStatus, 0) << second.out << second.err;
  EXPECT_EQ(snapshot(), after) << "a second run writes nothing";
  for (const auto& path : optimized)
    EXPECT_TRUE(contains(second.out, path + ": Image Already Processed")) << second.out;
  // The total still counts every photo, including those skipped as already processed.
  EXPECT_TRUE(contains(second.out, "Photos optimized: 0 of " + std::to_string(names.size())));
}

// An export keeps the layout below the given folder, picks another name when the folder's name is
// taken, and leaves the sources alone.
TEST_F(BatchRunnerTest, ExportMirrorsFoldersUnderFreeNames) {
  const std::string a = copy("meadow-1280x1024-420-progressive.jpg", "src/Trip/meadow.jpg");
  const std::string b = copy("flow-720x1440-synthetic.jpg", "src/Trip/sub/flow.jpg");
  const std::string out = work_ + "/out";
  // Occupies the name "Trip" in advance, which is why the results are expected under "Trip-1".
  fs::create_directories(out + "/Trip");
  const Snapshot before = snapshot();
  const BatchRun run = run_batch({"--output", out, work_ + "/src/Trip"});
  ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
  EXPECT_TRUE(fs::exists(out + "/Trip-1/meadow.jpg"));
  EXPECT_TRUE(fs::exists(out + "/Trip-1/sub/flow.jpg"));
  EXPECT_EQ(pqtest::read_file(a), before.at(a));
  EXPECT_EQ(pqtest::read_file(b), before.at(b));
  EXPECT_EQ(pixels(out + "/Trip-1/meadow.jpg"), (PQIntSize{1280, 1024}));
}

// One run takes all the resize modes together and writes each into its own folder.
TEST_F(BatchRunnerTest, EachResizeModeGivesItsPixelSize) {
  copy("meadow-1280x1024-420-progressive.jpg", "src/meadow.jpg");
  const std::string out = work_ + "/out";
  // The expected sizes keep the 1280 by 1024 shape: a width of 500 gives 500 * 1024 / 1280 = 400
  // rows, and a short edge of 256 is a quarter of 1024, so the long edge becomes 320. Medium and
  // large leave this photo at its own size.
  const struct {
    const char* option;
    const char* folder;
    PQIntSize size;
  } cases[] = {
      {"none", "size_original", {1280, 1024}},
      {"small", "size_small", {900, 720}},
      {"medium", "size_medium", {1280, 1024}},
      {"large", "size_large", {1280, 1024}},
      {"limit-width=500", "size_max_width_500", {500, 400}},
      {"limit-height=512", "size_max_height_512", {640, 512}},
      {"limit-long-edge=640", "size_max_long_edge_640", {640, 512}},
      {"limit-short-edge=256", "size_max_short_edge_256", {320, 256}},
  };
  std::vector<std::string> arguments{"--output", out};
  for (const auto& c : cases) {
    arguments.push_back("--resize");
    arguments.push_back(c.option);
  }
  arguments.push_back(work_ + "/src/meadow.jpg");
  const BatchRun run = run_batch(arguments);
  ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
  for (const auto& c : cases)
    EXPECT_EQ(pixels(out + "/" + c.folder + "/meadow.jpg"), c.size) << c.option << "\n" << run.out;
}

// Tried both in place and as an export with resizing, since the two would write to different
// places.
TEST_F(BatchRunnerTest, DryRunChangesNoByteAndNoLifetimeTotal) {
  copy("flow-720x1440-synthetic.jpg", "src/flow.jpg");
  copy("storm-1920x1280-422-q98.jpg", "src/deep/storm.jpg");
  const Snapshot before = snapshot();
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--dry-run", work_ + "/src"},
        std::vector<std::string>{"--dry-run", "--output", work_ + "/out", "--resize", "small", work_ + "/src"}}) {
    const BatchRun run = run_batch(arguments);
    EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
    EXPECT_TRUE(contains(run.out, "Dry run")) << run.out;
    EXPECT_EQ(snapshot(), before);
    // The snapshot would miss an empty output folder, so its absence is checked on its own.
    EXPECT_FALSE(fs::exists(work_ + "/out"));
    // No settings file at all counts as a total of zero.
    EXPECT_EQ(lifetimeInput().value_or(0), 0u);
  }
}

// One bad file must not stop the others: the good photo is still optimized, while the exit status
// 1 tells that something was skipped or failed.
TEST_F(BatchRunnerTest, DamagedAndFakePhotosAreListedAndLeftAlone) {
  const std::string good = copy("flow-720x1440-synthetic.jpg", "src/flow.jpg");
  auto bytes = pqtest::read_file(photos_ + "/meadow-1280x1024-420-progressive.jpg");
  // Half the file keeps a valid start, so the damage shows only once the image data is read.
  bytes.resize(bytes.size() / 2);
  const std::string truncated = work_ + "/src/truncated.jpg";
  ASSERT_TRUE(pqtest::write_file(truncated, bytes));
  const std::string fake = work_ + "/src/x.jpg";
  write_file(fake, "this is a text file\n");
  const Snapshot before = snapshot();

  const BatchRun run = run_batch({work_ + "/src"});
  EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
  const Snapshot after = snapshot();
  EXPECT_EQ(after.at(truncated), before.at(truncated));
  EXPECT_EQ(after.at(fake), before.at(fake));
  EXPECT_NE(after.at(good), before.at(good));
  EXPECT_TRUE(contains(run.out, "Skipped or failed:")) << run.out;
  for (const auto& path : {truncated, fake}) {
    const auto line = run.out.find("  " + path + " (");
    ASSERT_NE(line, std::string::npos) << path << "\n" << run.out;
    // Cuts out the single line that names the file and looks for the closing bracket there, so a
    // bracket on a later line cannot satisfy the check.
    EXPECT_NE(run.out.substr(line, run.out.find('\n', line) - line).find(')'), std::string::npos);
  }
}

// Arguments are checked as a whole before any work starts: one missing path beside a good photo
// refuses the entire run.
TEST_F(BatchRunnerTest, RefusedInputExitsTwoTouchingNothing) {
  const std::string photo = copy("flow-720x1440-synthetic.jpg", "src/flow.jpg");
  write_file(work_ + "/file.txt", "x");
  const Snapshot before = snapshot();
  // Covers no input, an unknown option, missing paths, resizing without an output folder, unusable
  // output folders, and resize values that are unknown, out of range or not allowed for the mode.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--bogus", photo},
      {work_ + "/missing.jpg"},
      {photo, work_ + "/missing"},
      {"--resize", "small", photo},
      {"--output"},
      {"--output", work_ + "/file.txt", photo},
      {"--output", work_ + "/no/such/parent", photo},
      {"--output", work_ + "/out", "--resize", "tiny", photo},
      {"--output", work_ + "/out", "--resize", "limit-width=5", photo},
      {"--output", work_ + "/out", "--resize", "small=300", photo},
      {"--dry-run"},
  };
  for (const auto& arguments : cases) {
    const BatchRun run = run_batch(arguments);
    // Joins the arguments so that a failure message tells which case it was.
    std::string shown;
    for (const auto& a : arguments) shown += a + " ";
    EXPECT_EQ(run.exitStatus, 2) << shown << "\n" << run.out << run.err;
    EXPECT_TRUE(contains(run.err, "usage: pressola-batch")) << shown;
    EXPECT_EQ(snapshot(), before) << shown;
    EXPECT_FALSE(fs::exists(work_ + "/out")) << shown;
  }
}

TEST_F(BatchRunnerTest, CtrlCAbortsTheJobAndLeavesEveryPhotoWhole) {
  const auto names = photoNames();
  // Six copies of each photo make the job long enough to still be running when the signal arrives.
  for (int copyNumber = 0; copyNumber < 6; ++copyNumber)
    for (const auto& name : names) copy(name, "many/" + std::to_string(copyNumber) + "/" + name);
  const Snapshot before = snapshot();
  bool sent = false;
  // Waits for the first result line, so the interrupt hits a job in progress. The callback runs
  // inside run_batch before the child is waited for, so the pid still belongs to it.
  const BatchRun run = run_batch({work_ + "/many"}, [&](const std::string& line, int pid) {
    if (!sent && (line.rfind("optimized", 0) == 0 || line.rfind("skipped", 0) == 0 || line.rfind("failed", 0) == 0)) {
      sent = true;
      kill(pid, SIGINT);
    }
  });
  ASSERT_TRUE(sent) << run.out;
  // run_batch would also report 130 for a child killed outright by the signal; the "aborted" line
  // is what shows an orderly stop.
  EXPECT_EQ(run.exitStatus, 130) << run.out << run.err;
  EXPECT_TRUE(contains(run.out, "aborted")) << run.out;
  const Snapshot after = snapshot();
  ASSERT_EQ(after.size(), before.size()) << "no file added or lost";
  size_t untouched = 0;
  // Each photo must be either the old bytes or a complete new image, never a half-written one.
  for (const auto& [path, bytes] : after) {
    if (bytes == before.at(path)) {
      ++untouched;
      continue;
    }
    EXPECT_TRUE(resizedImageWithSize(bytes, {16, 16}, 1.0)) << path << " is not whole";
  }
  // If all photos had changed, the job would have finished and the interrupt would have proved
  // nothing.
  EXPECT_GT(untouched, 0u) << "the job stopped early";
}

// A batch run adds to the totals already stored and must keep the other settings, the launch count
// among them.
TEST_F(BatchRunnerTest, ARunAddsItsSavingsToTheStoredTotalsButNoLaunch) {
  copy("meadow-1280x1024-420-progressive.jpg", "src/meadow.jpg");
  copy("storm-1920x1280-422-q98.jpg", "src/storm.jpg");
  write_file(settingsFile(),
             R"({"PQLaunchCount": 7, "PQTotalInputKey": 1000, "PQTotalOutputKey": 100, "did-prompt-newsletter": true})");
  const Snapshot before = snapshot();
  const BatchRun run = run_batch({work_ + "/src"});
  ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
  // Starts from the stored values and adds sizes for changed files only, as a photo left alone
  // counts on neither side. A photo going from 500 to 300 bytes would give 1500 and 400.
  uint64_t input = 1000, output = 100;
  for (const auto& [path, bytes] : snapshot()) {
    if (bytes == before.at(path)) continue;
    input += before.at(path).size();
    output += bytes.size();
  }
  // Without at least one optimized photo, the comparisons below would pass on the untouched
  // starting values.
  ASSERT_GT(input, 1000u) << "nothing was optimized\n" << run.out;
  const auto stored = nlohmann::json::parse(read_file(settingsFile()));
  EXPECT_EQ(stored["PQLaunchCount"], 7);
  EXPECT_EQ(stored["PQTotalInputKey"], input);
  EXPECT_EQ(stored["PQTotalOutputKey"], output);
  EXPECT_EQ(stored["did-prompt-newsletter"], true);
}

}  // namespace
