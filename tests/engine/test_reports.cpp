// Report writers of the command-line front end and the engine's run observer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pq_reports.h"
#include "pq_run_report.h"
#include "pq_test_jpeg.h"
#include "pq_test_log.h"
#include "pqlib.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Builds a record with fixed names and times. The braces zero the other fields, among them mqf,
// which a test sets when it wants the MQF line.
pq_file_stats stats(double in_kb, double out_kb) {
  pq_file_stats s{};
  s.size_in_kb = in_kb;
  s.size_out_kb = out_kb;
  s.src = "in/a.jpg";
  s.dst = "out/a_zelo.jpg";
  s.dec_ms = 3;
  s.trs_ms = 40;
  s.enc_ms = 5;
  return s;
}

// Moves the process into a private directory, because the CSV tests use relative names and the
// default table lands in the current one. TearDown returns to the old directory before deleting
// this one, so the process is never left in a removed directory.
class InTempDir : public ::testing::Test {
 protected:
  fs::path dir, old;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("pq_reports_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    old = fs::current_path();
    fs::current_path(dir);
  }
  void TearDown() override {
    fs::current_path(old);
    fs::remove_all(dir);
  }
};

}  // namespace

TEST(Reports, SavingRoundsHalvesAwayFromZero) {
  EXPECT_EQ(pq_saving_percent(200, 119), 41);  // 40.5
  // The exact value is -40.5. Adding a half and rounding down would give -40, so the sign has to
  // be taken into account.
  EXPECT_EQ(pq_saving_percent(200, 281), -41);
  EXPECT_EQ(pq_saving_percent(200, 121), 40);  // 39.5
  // An empty input yields 0 and not a division by zero.
  EXPECT_EQ(pq_saving_percent(0, 10), 0);
}

TEST(Reports, FileLinesInKilobytesOrBytes) {
  pqtest::LogCapture log;
  pq_file_stats s = stats(200, 119);
  s.mqf = 71.5;
  pq_report_file(&s, "out/a_zelo.jpg");
  EXPECT_TRUE(log.contains("Writing output file out/a_zelo.jpg, file size=119 KB\n"));
  // 200 / 119 is 1.68, and the saving of 40.5% rounds up to 41.
  EXPECT_TRUE(log.contains("Recompression ratio: 1.68X (41% saving)\n"));
  EXPECT_TRUE(log.contains("MQF: 71.50\n"));
  ASSERT_EQ(log.entries().size(), 3u);
  EXPECT_EQ(log.entries()[0].level, 4);
  EXPECT_EQ(log.entries()[1].level, 4);
  EXPECT_EQ(log.entries()[2].level, 0);
  log.clear();
  // Below one kilobyte the size is shown in bytes: 0.5 * 1024 = 512. With mqf at 0 the MQF line is
  // left out.
  s = stats(1, 0.5);
  pq_report_file(&s, "small.jpg");
  EXPECT_TRUE(log.contains("Writing output file small.jpg, file size=512 Bytes\n"));
  EXPECT_TRUE(log.contains("(50% saving)"));
  EXPECT_FALSE(log.contains("MQF"));
  log.clear();
  // Without output there is no ratio to compute, and nothing is logged at all.
  s = stats(1, 0);
  pq_report_file(&s, "none.jpg");
  EXPECT_EQ(log.text(), "");
}

TEST(Reports, FolderSummary) {
  pqtest::LogCapture log;
  pq_folder_summary sum{1000, 600, 3, "photos"};
  pq_report_summary(&sum);
  EXPECT_EQ(log.text(),
            "\n------------------------------------------\n"
            "Summary report for folder photos [including subfolders]:\n"
            "Total number of files: 3\n"
            "Total size of input files: 1000 KB\n"
            "Total size of output files: 600 KB\n"
            "Recompression ratio: 1.67X (40% saving)\n"
            "------------------------------------------\n");
  log.clear();
  // 0.75 * 1024 = 768 and 0.5 * 1024 = 512, each printed in bytes.
  sum = {0.75, 0.5, 1, "tiny"};
  pq_report_summary(&sum);
  EXPECT_TRUE(log.contains("Total size of input files: 768 Bytes\n"));
  EXPECT_TRUE(log.contains("Total size of output files: 512 Bytes\n"));
  log.clear();
  // A zero output size drops the size lines, but the file count is still reported.
  sum = {10, 0, 0, "empty"};
  pq_report_summary(&sum);
  EXPECT_FALSE(log.contains("Total size"));
  EXPECT_TRUE(log.contains("Total number of files: 0\n"));
}

TEST_F(InTempDir, CsvTableHasOneHeaderForManyLines) {
  FILE* f = pq_report_csv_open("run.csv", 1);
  ASSERT_NE(f, nullptr);
  pq_file_stats a = stats(200.7, 119.9), b = stats(50, 25);
  b.src = "in/b.jpg";
  EXPECT_EQ(pq_report_csv(f, &a, 1), 0);
  EXPECT_EQ(pq_report_csv(f, &b, 1), 0);
  EXPECT_EQ(std::fclose(f), 0);
  // Sizes are cut to whole kilobytes for printing, but the other columns use the exact values:
  // 80.8 / 200.7 is 40.26%, printed as 40, and 5 / 200.7 is 0.0249. The printed 200 and 119 would
  // have given 40.5% and 0.0250.
  EXPECT_EQ(slurp("run.csv"),
            "op_optimized_huffman=1\n"
            "src,dst,sizeIN[KB],sizeOUT[KB],comp_ratio[%],decTime[ms],trsTime[ms],encTime[ms],"
            "encTime[ms/KB]\n"
            "in/a.jpg,out/a_zelo.jpg,200,119,40,3,40,5,0.0249\n"
            "in/b.jpg,out/a_zelo.jpg,50,25,50,3,40,5,0.1000\n");
  // Opening again starts a new table.
  f = pq_report_csv_open("run.csv", 2);
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(slurp("run.csv").rfind("op_optimized_huffman=2\nsrc,", 0), 0u);
}

TEST_F(InTempDir, CsvWithoutStreamWritesItsOwnTable) {
  const pq_file_stats a = stats(10, 5);
  EXPECT_EQ(pq_report_csv(nullptr, &a, 1), 0);
  EXPECT_EQ(pq_report_csv(nullptr, &a, 1), 0);
  const std::string t = slurp(PQ_REPORT_CSV_DEFAULT_NAME);
  // The first and last positions agree only if the header is not repeated by the second call. The
  // next check makes sure that a data row is present.
  EXPECT_EQ(t.find("src,dst"), t.rfind("src,dst"));
  EXPECT_NE(t.find("in/a.jpg,out/a_zelo.jpg,10,5,50"), std::string::npos);
}

TEST_F(InTempDir, CsvFailuresAreReportedAsFailures) {
  const pq_file_stats a = stats(10, 5);
  EXPECT_EQ(pq_report_csv_open("no/such/folder/t.csv", 1), nullptr);
  // A directory holding the default name makes opening a file for writing fail, whatever rights
  // the user has.
  fs::create_directory(PQ_REPORT_CSV_DEFAULT_NAME);  // the default table cannot be opened
  EXPECT_EQ(pq_report_csv(nullptr, &a, 1), -1);
  FILE* full = std::fopen("/dev/full", "w");
  if (full == nullptr) GTEST_SKIP() << "/dev/full is not available";
  // Writes to /dev/full fail for lack of space, but stdio may buffer the row and notice only on a
  // flush. The error has to be picked up before the function returns.
  EXPECT_EQ(pq_report_csv(full, &a, 1), -1);
  std::fclose(full);
  // Opening also writes the header, so a full device already fails here and yields no stream.
  EXPECT_EQ(pq_report_csv_open("/dev/full", 1), nullptr);
}

TEST(RunObserver, SeesEveryTranscodeWithItsStageTimes) {
  std::vector<pqtrans_run_report> seen;
  pqtrans_observe_runs(
      [](const pqtrans_run_report* r, void* user) {
        // The report is copied, so the checks at the end do not depend on how long the engine
        // keeps its own record. The user pointer carries the vector, as a lambda used as a plain
        // callback cannot capture it.
        static_cast<std::vector<pqtrans_run_report>*>(user)->push_back(*r);
      },
      &seen);
  pqlib_handle h = nullptr;
  ASSERT_EQ(pqlib_context_create(&h), 0);
  pqtest::JpegParams params;
  params.width = 256;
  params.height = 192;
  const auto jpeg = pqtest::make_jpeg(params);
  pqlib_input* in = nullptr;
  ASSERT_EQ(pqlib_input_create(h, jpeg.data(), jpeg.size(), &in), 0);
  pqlib_output* out = nullptr;
  EXPECT_EQ(pqlib_recompress_scaled(in, 0, 1, 0, &out, 1.0f), 0);
  pqlib_output_free(out);
  pqlib_input_free(in);
  // Removes the observer before the second run, so that run must not add an entry and seen ends
  // with one. It also keeps the engine from holding a pointer to the local vector after the test.
  pqtrans_observe_runs(nullptr, nullptr);
  in = nullptr;
  ASSERT_EQ(pqlib_input_create(h, jpeg.data(), jpeg.size(), &in), 0);
  EXPECT_EQ(pqlib_recompress_scaled(in, 0, 1, 0, &out, 1.0f), 0);
  // Release runs in the reverse order of creation: output, input, then context.
  pqlib_output_free(out);
  pqlib_input_free(in);
  pqlib_context_free(h);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].result, 0);
  // A short stage can take less than a millisecond, so 0 is a valid time.
  EXPECT_GE(seen[0].dec_ms, 0);
  EXPECT_GE(seen[0].trs_ms, 0);
  EXPECT_GE(seen[0].enc_ms, 0);
}
