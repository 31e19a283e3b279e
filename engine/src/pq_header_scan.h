/* Light JPEG header scan (SOI up to the first SOS, no codec) and the already-optimized test. */
#ifndef PQ_HEADER_SCAN_H
#define PQ_HEADER_SCAN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct pq_scan_io {
  const unsigned char* cur;
  int64_t pos;
  int64_t size;
  int err; /* 0, or the first error: -1 bad length, -2 premature end, -4 bad frame header */
} pq_scan_io;

enum { PQ_SCAN_TEXT_SIZE = 8192 };

int pq_scan_jpeg_header(const void* data, int64_t size, char* text, size_t capacity,
                        int* width, int* height, uint32_t* crc);
int pq_scan_sof(pq_scan_io* io, int marker, int* width, int* height);
int process_COM(pq_scan_io* io, char* text, size_t capacity);
int pq_skip_segment(pq_scan_io* io);
int pq_scan_read_byte(pq_scan_io* io);
int pq_scan_fail(pq_scan_io* io, const char* text, int code);
double pq_byte_sum(const void* bytes, size_t count);
int pq_true(void);

/* Upper-cases the comment text in place (ASCII only) and tells whether it carries the engine's
 * own marker for a file whose table 0 has the given CRC, or the other recognised form. */
int pq_text_marks_optimized(char* text, size_t capacity, uint32_t crc);

#ifdef __cplusplus
}
#endif

#endif
