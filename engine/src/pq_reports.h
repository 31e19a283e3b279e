/* Report writers of the command-line front end: per-file lines, the CSV statistics table and
 * the folder summary. Everything but the CSV table goes through the engine log. */
#ifndef PQ_REPORTS_H
#define PQ_REPORTS_H

#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct pq_file_stats {
  double size_in_kb;
  double size_out_kb;
  const char* src;
  const char* dst;
  int64_t dec_ms;
  int64_t trs_ms;
  int64_t enc_ms;
  double mqf;
} pq_file_stats;

typedef struct pq_folder_summary {
  double total_in_kb;
  double total_out_kb;
  long file_count;
  const char* folder;
} pq_folder_summary;

/* The name the CSV table gets when no stream is given. */
#define PQ_REPORT_CSV_DEFAULT_NAME "table.txt"

/* (in - out) / in x 100 rounded half away from zero; 0 for an input of 0. */
long pq_saving_percent(double in_kb, double out_kb);

void pq_report_file(const pq_file_stats* stats, const char* path);

/* Opens (truncating) the CSV table and writes its two header lines; null when the file cannot
 * be opened or written. The caller closes it with fclose. */
FILE* pq_report_csv_open(const char* path, int huffman_mode);

/* Writes one CSV line and flushes; 0 on success, -1 when the line cannot be written. Given no
 * stream, writes a table of its own (header and this line) to PQ_REPORT_CSV_DEFAULT_NAME and
 * closes it; a run that reports many files opens the table once and passes the stream. */
int pq_report_csv(FILE* stream, const pq_file_stats* stats, int huffman_mode);

void pq_report_summary(const pq_folder_summary* summary);

#ifdef __cplusplus
}
#endif

#endif
