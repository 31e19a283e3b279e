// pressola-engine: its command line, and folder trees optimized end to end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pe_arguments.h"
#include "pe_optimize.h"
#include "pq_test_jpeg.h"
#include "pqlib.h"

namespace fs = std::filesystem;

namespace {

// Status stays -1 unless the child exits by itself, so a failed fork or a child killed by a signal
// can't match an exit code a test expects.
struct ToolRun {
  int status = -1;
  std::string out, err;
};

// A file that can't be opened gives an empty string rather than an error, so callers see a missing
// file and an empty one alike.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The search resumes one character after the last hit, so overlapping matches count too: "aa" is
// found twice in "aaa".
int count_of(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// Runs the tool in cwd without a shell; its output goes through files.
ToolRun run_tool(const fs::path& cwd, std::vector<std::string> args) {
  // The child opens both files before it changes folder, so the paths mean the same to it as to
  // the parent, which reads them later.
  const fs::path out_file = cwd / ".tool-out", err_file = cwd / ".tool-err";
  args.insert(args.begin(), PQ_ENGINE_TOOL);
  // These pointers refer to the strings inside args, so args must not change from here on; that is
  // why the program's path is inserted first. execv needs the closing null pointer.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  // The child leaves through _exit, which skips the exit handlers and buffered output it copied
  // from the test process. The code 127 differs from every status the tests expect, so a tool that
  // couldn't be started isn't taken for one that ran and failed.
  if (pid == 0) {
    const int o = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(127);
    ::dup2(o, 1);
    ::dup2(e, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ToolRun r;
  int wstatus = 0;
  if (pid > 0 && ::waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) {
    r.status = WEXITSTATUS(wstatus);
  }
  // Read after the wait, when the tool has finished writing; both files are then removed, so a
  // later run or folder listing doesn't meet them.
  r.out = slurp(out_file);
  r.err = slurp(err_file);
  fs::remove(out_file);
  fs::remove(err_file);
  return r;
}

// Small photos with the codec's standard Huffman tables, which the engine always makes smaller.
void write_photo(const fs::path& p, uint32_t seed) {
  // The width must stay 160, as engine_output looks for it in the results. Different seeds keep
  // the photos of one test apart.
  pqtest::JpegParams params;
  params.width = 160;
  params.height = 120;
  params.seed = seed;
  fs::create_directories(p.parent_path());
  ASSERT_TRUE(pqtest::write_file(p.string(), pqtest::make_jpeg(params))) << p;
}

// Tells an engine result by asking the library itself: the bytes must parse, carry the
// already-processed mark and still be 160 wide. A missing or empty file fails before a context is
// made. Each step runs just when the one before succeeded, and the input is freed before its
// context.
bool engine_output(const fs::path& p) {
  const std::string bytes = slurp(p);
  pqlib_handle h = nullptr;
  if (bytes.empty() || pqlib_context_create(&h) != 0) return false;
  pqlib_input* in = nullptr;
  tagpqIMGINFO info{};
  const bool ok = pqlib_input_create(h, bytes.data(), bytes.size(), &in) == 0 &&
                  pqlib_image_info(in, &info) == 0 && info.alreadyProcessed && info.width == 160;
  pqlib_input_free(in);
  pqlib_context_free(h);
  return ok;
}

// Directory iteration has no fixed order, so the relative paths are sorted; lists compared with
// the result must be in the same byte order, where "sub2/deeper/x" comes before "sub2/same".
std::vector<std::string> files_below(const fs::path& root) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) names.push_back(e.path().lexically_relative(root).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Gives each test an empty folder of its own. The process id and test name keep parallel runs
// apart, and the removal in SetUp clears what an interrupted run with the same id may have left.
class Tool : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("pq_tool_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
};

}  // namespace

TEST(ToolArguments, PathsOwnSwitchesAndEngineOptions) {
  // After "--" everything is a path, so "-rmt=1" lands in paths although it looks like an option,
  // while "-qual=1" and "-prg=2" before it go to the engine. A bare -csv falls back to table.txt.
  const char* argv[] = {"pressola-engine", "photos", "-qual=1", "-out=dest", "-v",   "a.jpg",
                        "-csv",            "-prg=2", "--",       "-odd.jpg", "-rmt=1"};
  pe::Arguments a;
  std::string error;
  ASSERT_TRUE(pe::split_arguments(11, argv, &a, &error));
  EXPECT_EQ(a.paths, (std::vector<std::string>{"photos", "a.jpg", "-odd.jpg", "-rmt=1"}));
  EXPECT_EQ(a.engine_args, (std::vector<std::string>{"-qual=1", "-prg=2"}));
  EXPECT_EQ(a.output, "dest");
  EXPECT_EQ(a.csv_path, "table.txt");
  EXPECT_TRUE(a.verbose);
  const char* bad[] = {"pressola-engine", "-out="};
  pe::Arguments b;
  EXPECT_FALSE(pe::split_arguments(2, bad, &b, &error));
  EXPECT_FALSE(error.empty());
}

TEST(ToolArguments, ResizeTargetsNeverEnlarge) {
  struct Case {
    pqtrans_resize_request request;
    int w, h;
    int64_t tw, th;
  };
  // Width and height cap their sides separately, without keeping the proportions: 2000x100 on
  // 1000x700 gives 1000x100. A target of 0x0 means no resizing, either because the photo already
  // fits (640x480 in 800x600) or because the first field is 0.
  const Case cases[] = {
      {{1, 0, 0, 1, 50}, 1000, 800, 500, 400},
      {{1, 800, 600, 0, 0}, 640, 480, 0, 0},
      {{1, 800, 600, 0, 0}, 1000, 700, 800, 600},
      {{1, 2000, 100, 0, 0}, 1000, 700, 1000, 100},
      {{0, 800, 600, 0, 0}, 1000, 700, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting at -1 shows that target_size writes both values even when there is nothing to
    // resize.
    int64_t tw = -1, th = -1;
    pe::target_size(c.request, c.w, c.h, &tw, &th);
    EXPECT_EQ(tw, c.tw) << c.request.width << "x" << c.request.height << " on " << c.w;
    EXPECT_EQ(th, c.th) << c.request.width << "x" << c.request.height << " on " << c.w;
  }
}

TEST_F(Tool, FolderTreeIntoAnOutputFolderThenItsOutputsAreSkipped) {
  // The two files named same.jpg would collide if the results weren't kept in matching subfolders.
  write_photo(dir / "in/a.jpg", 1);
  write_photo(dir / "in/sub1/same.jpg", 2);
  write_photo(dir / "in/sub2/same.jpg", 3);
  write_photo(dir / "in/sub2/deeper/x.JPEG", 4);
  write_photo(dir / "in/c.Jpg", 5);  // not one of the four spellings
  std::ofstream(dir / "in/notes.txt") << "not a photo";

  ToolRun r = run_tool(dir, {"in", "-out=out", "-csv=t.csv"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<std::string> want{"a_zelo.jpg", "sub1/same_zelo.jpg", "sub2/deeper/x_zelo.JPEG",
                                      "sub2/same_zelo.jpg"};
  EXPECT_EQ(files_below(dir / "out"), want);
  for (const std::string& f : want) {
    EXPECT_TRUE(engine_output(dir / "out" / f)) << f;
    // Rebuilds the source name from the result's: "sub2/deeper/x_zelo.JPEG" is cut to
    // "sub2/deeper/x" and gets ".JPEG" back.
    const std::string src = f.substr(0, f.find("_zelo")) + fs::path(f).extension().string();
    EXPECT_LT(fs::file_size(dir / "out" / f), fs::file_size(dir / "in" / src)) << f;
  }
  EXPECT_NE(r.out.find("Summary report for folder in [including subfolders]:\n"
                       "Total number of files: 4\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(count_of(r.out, "Writing output file out/"), 4);
  const std::string csv = slurp(dir / "t.csv");
  // rfind from position 0 can match just at the start, so this checks that the settings line and
  // the column header open the file.
  EXPECT_EQ(csv.rfind("op_optimized_huffman=1\nsrc,dst,", 0), 0u) << csv;
  EXPECT_EQ(count_of(csv, "src,dst"), 1);
  EXPECT_EQ(count_of(csv, "\nin/"), 4) << csv;
  EXPECT_NE(csv.find("in/sub2/same.jpg,out/sub2/same_zelo.jpg,"), std::string::npos) << csv;

  // Over its own outputs, a second run finds nothing to do and writes nothing.
  r = run_tool(dir, {"out"});
  // Skipping the engine's own results counts as success, unlike the kept results below, which give
  // 4.
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(count_of(r.out, "skipped, Image Already Processed"), 4) << r.out;
  EXPECT_EQ(files_below(dir / "out"), want);

  // The same run again keeps every existing result and says so in its status.
  const std::string before = slurp(dir / "out/a_zelo.jpg");
  r = run_tool(dir, {"in", "-out=out"});
  EXPECT_EQ(r.status, 4) << r.out << r.err;
  EXPECT_EQ(count_of(r.err, "exists and is kept"), 4) << r.err;
  EXPECT_EQ(slurp(dir / "out/a_zelo.jpg"), before);
}

TEST_F(Tool, NextToTheSourceAndSingleFiles) {
  write_photo(dir / "p/cat.jpg", 7);
  ToolRun r = run_tool(dir, {"p/cat.jpg"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(engine_output(dir / "p/cat_zelo.jpg"));

  // The folder now holds a source whose result exists and a result of the engine's own.
  r = run_tool(dir, {"p"});
  // cat.jpg yields 4 because its result exists, while cat_zelo.jpg is recognised as processed, so
  // no cat_zelo_zelo.jpg appears.
  EXPECT_EQ(r.status, 4) << r.out << r.err;
  EXPECT_NE(r.out.find("p/cat_zelo.jpg: skipped, Image Already Processed"), std::string::npos) << r.out;
  EXPECT_EQ(files_below(dir / "p"), (std::vector<std::string>{"cat.jpg", "cat_zelo.jpg"}));

  // A single photo to a named file; an existing file of that name is kept.
  r = run_tool(dir, {"p/cat.jpg", "-out=named.jpg"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(engine_output(dir / "named.jpg"));
  std::ofstream(dir / "taken.jpg") << "keep me";
  r = run_tool(dir, {"p/cat.jpg", "-out=taken.jpg"});
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(slurp(dir / "taken.jpg"), "keep me");
}

TEST_F(Tool, FailuresAndBadCommandLines) {
  fs::create_directories(dir / "bad");
  std::ofstream(dir / "bad/broken.jpg") << "\xff\xd8\xff\xe0 this is no photo";
  write_photo(dir / "bad/good.jpg", 9);
  ToolRun r = run_tool(dir, {"bad"});
  // One unreadable photo sets the status to 1 but doesn't stop the run: good.jpg still gets its
  // result.
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("bad/broken.jpg: Info Failed"), std::string::npos) << r.err;
  EXPECT_EQ(files_below(dir / "bad"),
            (std::vector<std::string>{"broken.jpg", "good.jpg", "good_zelo.jpg"}));

  EXPECT_EQ(run_tool(dir, {"missing.jpg"}).status, 1);
  EXPECT_EQ(run_tool(dir, {"bad/notes.txt"}).status, 1);
  // Status 2 is for command lines refused as a whole: an unknown switch, options without a path,
  // or a table that can't be created. Paths that can't be processed give 1.
  EXPECT_EQ(run_tool(dir, {"-bogus", "bad"}).status, 2);
  EXPECT_EQ(run_tool(dir, {"-qual=1"}).status, 2);
  EXPECT_EQ(run_tool(dir, {"bad", "-csv=no/such/folder/t.csv"}).status, 2);
  r = run_tool(dir, {"-help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("   -qual=0         : Best quality [default]\n"), std::string::npos);
  // The version alone, whatever else is named: nothing is read or written.
  r = run_tool(dir, {"-version", "bad"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string("Pressola engine ") + pq_version_string() + "\n");
  EXPECT_EQ(files_below(dir / "bad"),
            (std::vector<std::string>{"broken.jpg", "good.jpg", "good_zelo.jpg"}));
}

TEST_F(Tool, OutputPathsOverTheLimitAreRefused) {
  write_photo(dir / "in/cat.jpg", 11);
  // Folders of 200 characters are added until the path has at least 1020. "/cat_zelo.jpg" adds 13
  // more, so the result's path is at least 1033 long and passes the limit of 1023, though the
  // folder itself can still be created.
  fs::path deep = dir / "o";
  while (deep.string().size() < 1020) deep /= std::string(200, 'd');
  fs::create_directories(deep);
  const ToolRun r = run_tool(dir, {"in", "-out=" + deep.string()});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("longer than 1023 characters"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::is_empty(deep));
}

TEST_F(Tool, VerboseShowsTheTrace) {
  write_photo(dir / "v.jpg", 12);
  // The two runs need different output names; with the same one, the second would find an existing
  // file and end with 4.
  ToolRun quiet = run_tool(dir, {"v.jpg", "-out=q.jpg"});
  ToolRun loud = run_tool(dir, {"-v", "v.jpg", "-out=l.jpg"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(loud.status, 0);
  EXPECT_EQ(quiet.out.find("do_dec() takes"), std::string::npos);
  EXPECT_NE(loud.out.find("do_dec() takes"), std::string::npos);
  EXPECT_NE(quiet.out.find("Writing output file q.jpg"), std::string::npos) << quiet.out;
}
