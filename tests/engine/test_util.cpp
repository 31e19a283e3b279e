/*
 * The tests cover the engine's small helpers: strings, stream size, image dumps, path building,
 * flag bits and the statistics fields of a context. Tests that write files run inside a temporary
 * directory made for them, so relative names land there. Several helpers hand back heap memory
 * that the caller frees, while the path helpers may return a shared empty string that must not be
 * freed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "pq_test_log.h"
#include "pq_util.h"
#include "pqtrans.h"

namespace {

// Reads in binary mode so that sample bytes arrive unchanged. A file that cannot be opened gives
// an empty string, which then fails the comparison.
std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Gives each test a working directory of its own. The process id and the test name are part of its
// path, so parallel runs do not share files.
class InTempDir : public ::testing::Test {
 protected:
  std::filesystem::path dir, old;
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("pq_util_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    // The old directory is restored first, since the one being removed is still the current one.
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
};

TEST(Strings, LengthAndDuplicate) {
  EXPECT_EQ(pq_strlen(nullptr), 0);
  EXPECT_EQ(pq_strlen("abc"), 3);
  char* e = pq_strdup("");
  // An empty string is duplicated like any other: the result is a heap block to be freed, and only
  // null gives null.
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e, "");
  std::free(e);
  const char* src = "hello";
  char* d = pq_strdup(src);
  EXPECT_NE(d, src);
  EXPECT_STREQ(d, "hello");
  std::free(d);
  EXPECT_EQ(pq_strdup(nullptr), nullptr);
}

TEST(Strings, ColourSpaceNames) {
  // Codes outside 0..5 fall to "Undefined", on both sides of the range.
  const std::pair<int, const char*> cases[] = {{0, "Unknown"}, {1, "Monochrome"}, {2, "RGB"},      {3, "Y/Cb/Cr"},
                                               {4, "C/M/Y/K"}, {5, "Y/Cb/Cr/K"},  {6, "Undefined"}, {-1, "Undefined"}};
  for (auto [code, name] : cases) EXPECT_STREQ(pq_colorspace_name(code), name) << code;
}

TEST_F(InTempDir, StreamSizeKeepsThePosition) {
  FILE* f = std::fopen("hundred.bin", "w+b");
  ASSERT_NE(f, nullptr);
  const std::string data(100, 'q');
  std::fwrite(data.data(), 1, data.size(), f);
  // The position is set away from both ends, so a size query that seeks and does not return would
  // be noticed.
  std::fseek(f, 10, SEEK_SET);
  EXPECT_EQ(pq_stream_size(f), 100);
  EXPECT_EQ(std::ftell(f), 10);
  std::fclose(f);
  EXPECT_EQ(pq_stream_size(nullptr), 0);
}

TEST_F(InTempDir, PgmDumps) {
  uint8_t block[6] = {1, 2, 3, 4, 5, 6};
  uint8_t* rows[2] = {block, block + 3};
  adSaveRawData(rows, "plane", 7, 3, 2);
  // The length 17 is 11 header bytes plus six samples.
  EXPECT_EQ(slurp("plane_7.pgm"), std::string("P5\n3 2\n255\n\x01\x02\x03\x04\x05\x06", 17));

  // Rows four bytes apart, three samples each.
  const uint8_t padded[8] = {1, 2, 3, 99, 4, 5, 6, 99};
  // The arguments after the file number are row distance, width and height. The 99 at the end of
  // each row is padding and must not reach the file.
  pqtrans_save_pgm_force(padded, "forced", 1, 4, 3, 2);
  EXPECT_EQ(slurp("forced_1.pgm"), std::string("P5\n3 2\n255\n\x01\x02\x03\x04\x05\x06", 17));

  testing::internal::CaptureStdout();
  adSaveRawData(rows, "no_such_dir/plane", 1, 3, 2);
  // The dump has no return value, so a failed open is visible only in this message.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "adSaveRawData() Failed to open no_such_dir/plane_1.pgm\n");

  // A name that does not fit is refused, never cut.
  const std::string long_prefix(300, 'p');
  testing::internal::CaptureStdout();
  adSaveRawData(rows, long_prefix.c_str(), 1, 3, 2);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Failed to open"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(long_prefix.substr(0, 250)));

  pqtest::LogCapture log;
  // This dump reports through the engine log, not standard output, and does so for a name that is
  // too long.
  const std::string huge_prefix(1100, 'h');
  pqtrans_save_pgm_force(padded, huge_prefix.c_str(), 1, 4, 3, 2);
  EXPECT_TRUE(log.contains("pqtrans_save_pgm_force - file name too long\n"));
}

TEST(Paths, BaseExtensionAndAppend) {
  char* b = pq_path_base("a.b.c");
  char* e = pq_path_ext("a.b.c");
  EXPECT_STREQ(b, "a.b");
  EXPECT_STREQ(e, "c");
  std::free(b);
  std::free(e);
  const char* nb = pq_path_base("abc");
  const char* ne = pq_path_ext("abc");
  EXPECT_STREQ(nb, "");
  EXPECT_STREQ(ne, "");
  // A path without a dot yields a shared constant for both parts, not a heap block. That is why nb
  // and ne are not freed, and pq_is_const_empty lets a caller tell the two cases apart.
  EXPECT_TRUE(pq_is_const_empty(nb));
  EXPECT_TRUE(pq_is_const_empty(ne));

  // The number is the count of parts that follow. Each part gets a dot in front, even an empty
  // one, hence the two dots in a row.
  char* a = pq_path_append("base", 3, "qnt", "", "bin");
  EXPECT_STREQ(a, "base.qnt..bin");
  std::free(a);

  // The limit is 1023 characters: 1020 plus a dot plus "ab" just fits, and "abc" makes 1024 and is
  // refused.
  const std::string near(1020, 'x');
  char* fits = pq_path_append(near.c_str(), 1, "ab");
  ASSERT_NE(fits, nullptr);
  EXPECT_EQ(std::string(fits).size(), 1023u);
  std::free(fits);
  EXPECT_EQ(pq_path_append(near.c_str(), 1, "abc"), nullptr);
  // The limit also applies to the base alone, with no parts to add.
  EXPECT_EQ(pq_path_append(std::string(1024, 'y').c_str(), 0), nullptr);
}

TEST(Flags, SharedBits) {
  // 0x12 has the bits 0x10 and 0x02 set, so it shares a bit with 0x02 and none with 0x04. The
  // result is 1, not the masked value.
  EXPECT_EQ(pq_flags_test(0x12, 0x02), 1);
  EXPECT_EQ(pq_flags_test(0x12, 0x04), 0);
  EXPECT_EQ(pq_flags_test(0, 0), 0);
}

TEST(Statistics, ResetKeepsWhatANewPassInherits) {
  auto ctx = std::make_unique<pqtrans>();
  ctx->inputKB = 12.5;
  ctx->outputKB = 3;
  ctx->runStartMs = 99;
  ctx->decMs = ctx->trsMs = ctx->encMs = ctx->passMs = 5;
  ctx->MQF = 42.0;
  ctx->mqfAux = 1.5;
  ctx->mqfSpare = 2.5;
  // The reset zeroes the sizes and the stage times but leaves the run's start time and the quality
  // figures. The clear further down wipes those as well.
  pqtrans_stats_reset(ctx.get());
  EXPECT_EQ(ctx->inputKB, 0);
  EXPECT_EQ(ctx->outputKB, 0);
  EXPECT_EQ(ctx->decMs + ctx->trsMs + ctx->encMs + ctx->passMs, 0);
  EXPECT_EQ(ctx->runStartMs, 99);
  EXPECT_EQ(ctx->MQF, 42.0);
  EXPECT_EQ(ctx->mqfAux, 1.5);
  EXPECT_EQ(ctx->mqfSpare, 2.5);
  pqtrans_stats_clear(ctx.get());
  EXPECT_EQ(ctx->MQF, 0);
  EXPECT_EQ(ctx->runStartMs, 0);
}

}  // namespace
