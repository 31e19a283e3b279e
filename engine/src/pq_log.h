/* Engine log internals: level map, version text, clock, and the stand-alone log writer. */
#ifndef PQ_LOG_H
#define PQ_LOG_H

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>

#include "pqlib.h"

#ifdef __cplusplus
extern "C" {
#endif

struct jpeg_decompress_struct;

/* The level the host log function receives for a message level. */
int pq_log_map_level(int level);

/* Stores the host log function process-wide (null clears it). */
void pq_log_store_callback(pqlib_log_fn fn);

/* The installed host log function, or null. */
pqlib_log_fn pq_log_callback(void);

const char* pq_format_version(void);

int64_t pq_now_ms(void);
int pq_stage_clock(void);

void pq_log_sampling(const struct jpeg_decompress_struct* cinfo, const char* name);
void pq_close_file(FILE* stream);

/* Stand-alone writer for stderr or a file. */
enum {
  PQ_LOG_DEST_FILE = 1,
  PQ_LOG_DEST_STDERR = 2,
  PQ_LOG_DEST_FILE_ALT = 3,
  PQ_LOG_PATH_SIZE = 1024,
  PQ_LOG_LINE_SIZE = 3072
};

void pq_log_set_level(int level);
void pq_log_enable(int flag);
/* Returns 0, or -1 when the path does not fit the writer's path buffer (nothing changes). */
int pq_log_set_destination(int destination, const char* path);
/* Returns 0, or -1 when the path does not fit or the file cannot be opened. */
int pq_log_set_file(const char* path, int open_now);
void pq_log_close(void);
void pq_log_write(unsigned level, const char* prefix, const char* format, va_list args);
int pq_log_printf(unsigned level, const char* prefix, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
/* Puts the writer back to its start state (on, stderr, level 0, no file). */
void pq_log_reset(void);

#ifdef __cplusplus
}
#endif

#endif
