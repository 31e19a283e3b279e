/*
 * Exercises the engine's logging path and a few process-wide services beside it. A message enters
 * through pqlib_message, has its level mapped, and reaches the one callback that pqlib_init stores
 * and pqlib_fini removes; the tests watch this with counting callbacks or a LogCapture. Callback
 * and lookup tables are shared by the whole process, so a test that depends on them sets its own
 * starting state first. The remaining tests cover the version text, the clock and the sampling
 * line for a parsed JPEG header.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "pq_idct_clip.h"
#include "pq_log.h"
#include "pq_quant_lookup.h"
#include "pq_test_coefficients.h"
#include "pq_test_jpeg.h"
#include "pq_test_log.h"
#include "pqlib.h"

#include <jpeglib.h>

namespace {

// Levels 64 to 2048 collapse to 0, while 4096 to 0x20000 are divided by 4096, so 0x8000 becomes 8.
// Small levels, 0x40000 and -1 come back unchanged.
TEST(LogLevels, MapTable) {
  const std::pair<int, int> cases[] = {{0, 0},       {1, 1},      {3, 3},       {4, 4},        {8, 8},
                                       {16, 16},     {64, 0},     {128, 0},     {256, 0},      {512, 0},
                                       {1024, 0},    {2048, 0},   {4096, 1},    {8192, 2},     {0x4000, 4},
                                       {0x8000, 8},  {0x10000, 16}, {0x20000, 32}, {0x40000, 0x40000}, {-1, -1}};
  for (auto [in, out] : cases) EXPECT_EQ(pq_log_map_level(in), out) << in;
}

TEST(LogMessages, ReachTheCallbackMappedAndFormatted) {
  pqtest::LogCapture log;
  // Empties the capture so that the indexes below start at the first of the three messages.
  log.clear();
  pqlib_message(128, "a %s\n", "x");
  pqlib_message(0x8000, "b %d\n", 7);
  pqlib_message(3, "c\n");
  const auto e = log.entries();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].level, 0);
  EXPECT_EQ(e[0].text, "a x\n");
  EXPECT_EQ(e[1].level, 8);
  EXPECT_EQ(e[1].text, "b 7\n");
  EXPECT_EQ(e[2].level, 3);
}

std::atomic<int> g_calls_a{0};
std::atomic<int> g_calls_b{0};
int callback_a(int, const char*, va_list) { return ++g_calls_a; }
// Adding 1000 to the level lets a caller see both that the level arrived unmapped and that the
// return value is handed back.
int callback_b(int level, const char*, va_list) {
  ++g_calls_b;
  return level + 1000;
}

TEST(LibraryStart, StoresTheCallbackProcessWideAndStopClearsIt) {
  // The counters are globals, so they must be zeroed before exact counts are compared.
  g_calls_a = g_calls_b = 0;
  ASSERT_EQ(pqlib_init(callback_a), 0);
  EXPECT_EQ(g_calls_a, 1);  // "pqlib_init()" itself
  pqlib_message(0, "x\n");
  EXPECT_EQ(g_calls_a, 2);
  std::thread([] { pqlib_message(0, "from another thread\n"); }).join();
  EXPECT_EQ(g_calls_a, 3);

  // A later start decides the callback; a start without one removes it.
  ASSERT_EQ(pqlib_init(callback_b), 0);
  pqlib_message(0, "y\n");
  EXPECT_EQ(g_calls_a, 3);
  // One call comes from the start line of pqlib_init and one from "y". The raw host call that
  // follows is the third.
  EXPECT_EQ(g_calls_b, 2);
  EXPECT_EQ(pqlib_host_call(5, "raw"), 1005);  // no level mapping on the raw call

  ASSERT_EQ(pqlib_init(nullptr), 0);
  pqlib_message(0, "z\n");
  EXPECT_EQ(g_calls_b, 3);
  EXPECT_EQ(pqlib_host_call(5, "raw"), 0);

  ASSERT_EQ(pqlib_init(callback_a), 0);
  pqlib_fini();  // logs its own line, then clears
  // Three earlier calls plus one line each from the start and the stop.
  EXPECT_EQ(g_calls_a, 5);
  pqlib_message(0, "after\n");
  EXPECT_EQ(g_calls_a, 5);
  EXPECT_EQ(pq_log_callback(), nullptr);
}

TEST(LibraryStart, LogsStartAndStop) {
  pqtest::LogCapture log;
  pqlib_init(&pqtest::LogCapture::callback);
  const auto e = log.entries();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].text, "pqlib_init()\n");
  EXPECT_EQ(e[0].level, 0);
  log.clear();
  pqlib_fini();  // the stop line still reaches the callback it then removes
  EXPECT_EQ(log.count("pqlib_fini()\n"), 1);
  pqlib_message(0, "gone\n");
  EXPECT_FALSE(log.contains("gone"));
}

TEST(LibraryStart, NoCallbackMeansNoOutputAnywhere) {
  pqlib_init(nullptr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  pqlib_message(16, "nobody hears %d\n", 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  pqlib_fini();
}

TEST(LibraryStart, BuildsTheTablesOnceEvenFromManyThreads) {
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([] {
      pqlib_init(nullptr);
      pq_quant_lookup_ready();
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(pq_idct_clip[0], 0);
  EXPECT_EQ(pq_idct_clip[128], 1);
  EXPECT_EQ(pq_idct_clip[511], 255);
  // The row index is 150 shifted up by 1024, that is 1174. 150 / 99 is about 1.52 and the entry
  // holds 2.
  EXPECT_EQ(pq_quant_lookup[150 + 1024][99], 2);

  // A later start does not rewrite them: a marked entry survives it.
  const int16_t saved = pq_idct_clip[300];
  // The table is shared by the process, so the marker has to be replaced by the saved value before
  // other tests read it.
  pq_idct_clip[300] = -7;
  pqlib_init(nullptr);
  EXPECT_EQ(pq_idct_clip[300], -7);
  pq_idct_clip[300] = saved;
  pqlib_fini();
}

TEST(Version, Text) {
  EXPECT_STREQ(pq_version_string(), "3.14.12.71901706");
  EXPECT_EQ(pq_format_version(), pq_version_string());
}

TEST(Clock, MillisecondsOfTheWallClock) {
  const int64_t now = pq_now_ms();
  const int64_t secs = static_cast<int64_t>(std::time(nullptr));
  // The two clocks are read one after the other and the division drops the milliseconds, so a
  // second boundary may fall between them.
  EXPECT_LE(std::llabs(now / 1000 - secs), 2);
  EXPECT_EQ(pq_stage_clock(), 0);
}

TEST(LogSampling, LogsThreeComponentFactors) {
  for (auto [sampling, expected] : {std::pair{pqtest::Sampling::S422, "src: horizontal sf=2:1:1, vertical sf=1:1:1\n"},
                                    std::pair{pqtest::Sampling::Gray, ""}}) {
    pqtest::JpegParams params;
    params.sampling = sampling;
    const auto jpeg = pqtest::make_jpeg(params);
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    // jpeg_mem_src keeps a pointer to the bytes, so the vector must outlive the decompressor. The
    // header has to be read before the sampling factors are known.
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    ASSERT_EQ(jpeg_read_header(&cinfo, TRUE), JPEG_HEADER_OK);
    pqtest::LogCapture log;
    log.clear();
    pq_log_sampling(&cinfo, "src");
    EXPECT_EQ(log.text(), expected);
    jpeg_destroy_decompress(&cinfo);
  }
}

}  // namespace
