/*
 * Turns finished file and folder statistics into log lines and CSV rows. The log reports pick a KB
 * or a byte format by size and derive the ratio and saving from the same two KB figures. The CSV
 * side either appends to a stream the caller opened or opens, fills and closes a table within one
 * call. An output size of 0 suppresses the size and ratio lines, which also keeps the ratio's
 * division away from zero.
 */
#include "pq_reports.h"

#include <cmath>
#include <cstdio>

#include "pqlib.h"

namespace {

// Both formats must take a string and then a long. The cast truncates, so 1.9 prints as 1 KB,
// while 0.5 falls below the limit and prints as 512 bytes.
void report_size(const char* what_kb, const char* what_bytes, const char* path, double kb) {
  if (kb >= 1.0) {
    pqlib_message(4, what_kb, path, static_cast<long>(kb));
  } else {
    pqlib_message(4, what_bytes, path, static_cast<long>(kb * 1024.0));
  }
}

// Divides by out_kb, so both callers first check that it is not 0.
void report_ratio(double in_kb, double out_kb) {
  pqlib_message(4, "Recompression ratio: %.2fX (%ld%% saving)\n", in_kb / out_kb,
                pq_saving_percent(in_kb, out_kb));
}

void report_total(const char* what_kb, const char* what_bytes, double kb) {
  if (kb >= 1.0) {
    pqlib_message(4, what_kb, static_cast<long>(kb));
  } else {
    pqlib_message(4, what_bytes, static_cast<long>(kb * 1024.0));
  }
}

}  // namespace

extern "C" {

// The negated comparison also sends a NaN input size to 0. Growth gives a negative result: 100 in
// and 150 out is -50.
long pq_saving_percent(double in_kb, double out_kb) {
  if (!(in_kb > 0.0)) return 0;
  // Multiplying first keeps exact halves exact (81 of 200 is 40.5, not 40.4999...).
  return std::lround((in_kb - out_kb) * 100.0 / in_kb);
}

void pq_report_file(const pq_file_stats* stats, const char* path) {
  if (stats == nullptr || stats->size_out_kb == 0.0) return;
  const char* p = path ? path : "";
  report_size("Writing output file %s, file size=%ld KB\n",
              "Writing output file %s, file size=%ld Bytes\n", p, stats->size_out_kb);
  report_ratio(stats->size_in_kb, stats->size_out_kb);
  if (stats->mqf != 0.0) pqlib_message(0, "MQF: %#.2f\n", stats->mqf);
}

FILE* pq_report_csv_open(const char* path, int huffman_mode) {
  if (path == nullptr) return nullptr;
  FILE* f = std::fopen(path, "w");
  if (f == nullptr) return nullptr;
  const bool ok =
      std::fprintf(f, "op_optimized_huffman=%ld\n", static_cast<long>(huffman_mode)) >= 0 &&
      std::fprintf(f, "%s,%s,%s,%s,%s,%s,%s,%s,%s\n", "src", "dst", "sizeIN[KB]", "sizeOUT[KB]",
                   "comp_ratio[%]", "decTime[ms]", "trsTime[ms]", "encTime[ms]",
                   "encTime[ms/KB]") >= 0 &&
      std::fflush(f) == 0;
  // A half-written header closes the stream here, so a caller that gets null has nothing to close.
  if (!ok) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

int pq_report_csv(FILE* stream, const pq_file_stats* stats, int huffman_mode) {
  if (stats == nullptr) return -1;
  FILE* f = stream;
  if (f == nullptr) {
    f = pq_report_csv_open(PQ_REPORT_CSV_DEFAULT_NAME, huffman_mode);
    if (f == nullptr) return -1;
  }
  // An input size of 0 gives 0 ms per KB instead of a division by zero.
  const double per_kb =
      stats->size_in_kb > 0.0 ? static_cast<double>(stats->enc_ms) / stats->size_in_kb : 0.0;
  bool ok = std::fprintf(f, "%s,%s,%ld,%ld,%ld,%ld,%ld,%ld,%.4f\n", stats->src ? stats->src : "",
                         stats->dst ? stats->dst : "", static_cast<long>(stats->size_in_kb),
                         static_cast<long>(stats->size_out_kb),
                         pq_saving_percent(stats->size_in_kb, stats->size_out_kb),
                         static_cast<long>(stats->dec_ms), static_cast<long>(stats->trs_ms),
                         static_cast<long>(stats->enc_ms), per_kb) >= 0;
  // The flush stands left of && so that it runs even after a failed print; the close below follows
  // the same pattern, so an owned stream is released on failure too.
  ok = std::fflush(f) == 0 && ok;
  ok = ok && !std::ferror(f);
  if (stream == nullptr) ok = std::fclose(f) == 0 && ok;
  return ok ? 0 : -1;
}

void pq_report_summary(const pq_folder_summary* summary) {
  if (summary == nullptr) return;
  pqlib_message(4, "\n------------------------------------------\n");
  pqlib_message(4, "Summary report for folder %s [including subfolders]:\n",
                summary->folder ? summary->folder : "");
  pqlib_message(4, "Total number of files: %ld\n", summary->file_count);
  if (summary->total_out_kb != 0.0) {
    report_total("Total size of input files: %ld KB\n", "Total size of input files: %ld Bytes\n",
                 summary->total_in_kb);
    report_total("Total size of output files: %ld KB\n",
                 "Total size of output files: %ld Bytes\n", summary->total_out_kb);
    report_ratio(summary->total_in_kb, summary->total_out_kb);
  }
  pqlib_message(4, "------------------------------------------\n");
}

}  // extern "C"
