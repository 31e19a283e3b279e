// File-name helpers of the command-line front end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "pq_cli_files.h"
#include "pq_test_log.h"

namespace fs = std::filesystem;

namespace {

// Splits a path for the lifetime of the object and frees the parts on destruction, also when a
// test returns early. It uses EXPECT because the ASSERT macros return from the function, which a
// constructor doesn't allow.
struct Parts {
  PathParts p{};
  explicit Parts(const char* path) { EXPECT_EQ(split_path(path, &p), 0) << path; }
  ~Parts() { path_parts_free(&p); }
};

std::string built(const char* source, const std::string& output) {
  Parts parts(source);
  char* out = nullptr;
  const int r = build_output_path(&parts.p, output.c_str(), &out);
  std::string s = out ? out : "<none>";
  std::free(out);
  EXPECT_EQ(r, out ? 1 : 0);
  return s;
}

// Provides a folder per process holding an empty subfolder "out" and a plain file, the two kinds
// of existing target.
class OutputPaths : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("pq_cli_files_" + std::to_string(::getpid()));
    fs::create_directories(dir / "out");
    std::ofstream(dir / "plain-file") << "x";
  }
  void TearDown() override { fs::remove_all(dir); }
};

}  // namespace

// Accepted are jpg and jpeg, entirely in lower or upper case, with at least one character before
// the dot. That character may be a slash, which is why "/.JPEG" counts while ".jpg" doesn't.
TEST(JpegFileName, OnlyTheFourSpellingsAfterAName) {
  const std::pair<const char*, int> cases[] = {
      {"a.jpg", 1},   {"b.JPEG", 1},    {"dir/c.jpeg", 1}, {"d.JPG", 1},  {".jpg", 0},
      {".jpeg", 0},   {"c.Jpg", 0},     {"e.jpe", 0},      {"jpg", 0},    {"f.jpg.txt", 0},
      {"", 0},        {"x.jPeG", 0},    {"/.JPEG", 1}};
  for (auto [path, want] : cases) EXPECT_EQ(is_jpeg_file_name(path), want) << path;
  EXPECT_EQ(is_jpeg_file_name(nullptr), 0);
}

TEST(SplitPath, PartsOfNamesWithAndWithoutFolders) {
  struct Case {
    const char *path, *dir, *full_name, *basename, *full_basename, *ext, *full_ext;
  };
  // basename is empty when the file name has no dot, while full_basename still holds the name.
  // full_ext starts after the last dot of the whole path, so "./v1.2/cat" gives "2/cat" while ext
  // stays empty.
  const Case cases[] = {
      {"/photos/img.tar.jpg", "/photos/", "img.tar.jpg", "img.tar", "img.tar", "jpg", "jpg"},
      {"cat.jpeg", "./", "cat.jpeg", "cat", "cat", "jpeg", "jpeg"},
      {"/in/cat", "/in/", "cat", "", "cat", "", ""},
      // The last dot of the path is in a folder name: no extension, no basename.
      {"./v1.2/cat", "./v1.2/", "cat", "", "cat", "", "2/cat"},
      {"/photos/", "/photos/", "", "", "", "", ""},
      {".jpg", "./", ".jpg", "", "", "jpg", "jpg"},
  };
  for (const Case& c : cases) {
    Parts parts(c.path);
    EXPECT_STREQ(parts.p.dir, c.dir) << c.path;
    EXPECT_STREQ(parts.p.full_name, c.full_name) << c.path;
    EXPECT_STREQ(parts.p.basename, c.basename) << c.path;
    EXPECT_STREQ(parts.p.full_basename, c.full_basename) << c.path;
    EXPECT_STREQ(parts.p.ext, c.ext) << c.path;
    EXPECT_STREQ(parts.p.full_ext, c.full_ext) << c.path;
  }
  // A null path must fail without filling in the parts, so dir is still null.
  PathParts p{};
  EXPECT_EQ(split_path(nullptr, &p), -1);
  EXPECT_EQ(p.dir, nullptr);
}

// A printer that gathers its output in a string. base has to stay the first member, because
// collect_print turns the pq_printer pointer back into a Collect.
struct Collect {
  pq_printer base;
  std::string text;
};

int collect_print(pq_printer* self, const char* format, ...) {
  // Holds up to 255 characters per call, enough for the short lines printed here.
  char line[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  reinterpret_cast<Collect*>(self)->text += line;
  return n;
}

TEST(SplitPath, PrintsThePartsThroughThePrinter) {
  Collect c{{collect_print}, {}};
  Parts parts("/a/b.c.jpg");
  path_parts_print(&parts.p, &c.base);
  EXPECT_EQ(c.text,
            "dir:           \"/a/\"\n"
            "basename:      \"b.c\"\n"
            "ext:           \"jpg\"\n"
            "full_basename: \"b.c\"\n"
            "full_ext:      \"jpg\"\n"
            "full_name:     \"b.c.jpg\"\n");
}

// A folder target works with or without the closing slash, and an empty target means the source's
// own folder. The suffix goes before the extension, whose case is kept, or at the end when there
// is no extension.
TEST_F(OutputPaths, FolderEmptyAndFileTargets) {
  const std::string out = (dir / "out").string();
  EXPECT_EQ(built("/in/cat.jpg", out), out + "/cat_zelo.jpg");
  EXPECT_EQ(built("/in/cat.jpg", out + "/"), out + "/cat_zelo.jpg");
  EXPECT_EQ(built("/in/cat.jpg", ""), "/in/cat_zelo.jpg");
  EXPECT_EQ(built("/in/cat", ""), "/in/cat_zelo");
  EXPECT_EQ(built("cat.JPEG", ""), "./cat_zelo.JPEG");
  // A path that does not exist names the output file itself.
  EXPECT_EQ(built("/in/cat.jpg", (dir / "new.jpg").string()), (dir / "new.jpg").string());
}

TEST_F(OutputPaths, AnExistingFileIsNoFolder) {
  pqtest::LogCapture log;
  const std::string file = (dir / "plain-file").string();
  EXPECT_EQ(built("/in/cat.jpg", file), file);
  EXPECT_TRUE(log.contains("Output path: " + file + " is not a folder\n"));
  EXPECT_FALSE(log.contains("is a folder"));
  // is_directory is non-zero for a plain file too and 0 for a missing path, so it can't tell a
  // file from a folder. is_existing_folder can.
  EXPECT_NE(is_directory(file.c_str()), 0);
  EXPECT_EQ(is_existing_folder(file.c_str()), 0);
  EXPECT_EQ(is_existing_folder((dir / "out").c_str()), 1);
  EXPECT_EQ(is_directory((dir / "missing").c_str()), 0);
}

TEST_F(OutputPaths, TooLongIsRefusedNotCut) {
  pqtest::LogCapture log;
  const std::string out = (dir / "out").string() + "/";
  // Folder part plus "_zelo.jpg": exactly at the limit, then one over it.
  const std::string fits(PQ_OUTPUT_PATH_MAX - out.size() - 9, 'n');
  // The 9 in the length above is "_zelo.jpg". If the folder part took 30 of the 1023 characters,
  // the name would get 984, and 30 + 984 + 9 is exactly 1023. One more letter must give no path at
  // all, not a shortened one.
  EXPECT_EQ(built(("/in/" + fits + ".jpg").c_str(), out).size(), size_t{PQ_OUTPUT_PATH_MAX});
  EXPECT_EQ(built(("/in/" + fits + "m.jpg").c_str(), out), "<none>");
  EXPECT_TRUE(log.contains("longer than 1023 characters"));
  // The limit also holds for a target that names the file itself: 5 + 1100 characters are too
  // many.
  const std::string long_file(1100, 'f');
  EXPECT_EQ(built("/in/cat.jpg", "/tmp/" + long_file), "<none>");
}

TEST(TextHelpers, ConcatCopyRangeAndRealPath) {
  // The count includes the null argument, which adds nothing to the result. The caller frees the
  // string.
  char* s = concat_strings(3, "ab", nullptr, "cd");
  EXPECT_STREQ(s, "abcd");
  std::free(s);
  const char* t = "hello";
  // The end pointer is exclusive, so positions 1 to 3 are copied.
  s = copy_range(t + 1, t + 4);
  EXPECT_STREQ(s, "ell");
  std::free(s);
  // A reversed range gives an empty string that still has to be freed, not null.
  s = copy_range(t + 4, t + 1);
  EXPECT_STREQ(s, "");
  std::free(s);
  s = real_path("/tmp/../tmp");
  ASSERT_NE(s, nullptr);
  // Compared with the canonical path because /tmp may itself be a symbolic link.
  EXPECT_EQ(std::string(s), fs::canonical("/tmp").string());
  std::free(s);
  EXPECT_EQ(real_path("/no/such/path/here"), nullptr);
}
