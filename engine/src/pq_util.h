/* Small string, stream and dump utilities. */
#ifndef PQ_UTIL_H
#define PQ_UTIL_H

#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

struct pqtrans;

enum { PQ_PATH_MAX = 1023 };

int64_t pq_strlen(const char* s);
char* pq_strdup(const char* s);
const char* pq_colorspace_name(int color_space);
int64_t pq_stream_size(FILE* stream);

/* Binary PGM dumps of an 8-bit plane given as rows. */
void adSaveRawData(uint8_t** plane, const char* prefix, long index, int width, int height);
void pqtrans_save_pgm_force(const uint8_t* plane, const char* prefix, long index, int64_t row_length,
                            int width, int height);

void pqtrans_stats_reset(struct pqtrans* ctx);
void pqtrans_stats_clear(struct pqtrans* ctx);

/* New texts to free, or the constant empty text (not to be freed) when there is no ".". */
char* pq_path_base(const char* path);
char* pq_path_ext(const char* path);
/* A new text: s, then "." and each further text; null when the result would exceed the
 * path limit or memory runs out. */
char* pq_path_append(const char* s, int count, ...);
int pq_flags_test(unsigned a, unsigned b);

/* True when p is the constant empty text of pq_path_base and pq_path_ext. */
int pq_is_const_empty(const char* p);

#ifdef __cplusplus
}
#endif

#endif
