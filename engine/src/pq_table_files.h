/* The quantization, Huffman and DCT table files between the stages. */
#ifndef PQ_TABLE_FILES_H
#define PQ_TABLE_FILES_H

#include <stdint.h>

#include "pq_codec.h"
#include "pq_dct_records.h"
#include "pq_fio.h"

#ifdef __cplusplus
extern "C" {
#endif

struct pqtrans;

enum { PQ_TABLE_MAX_TABLES = 4, PQ_DCT_FILE_MAX_COMPONENTS = 4 };

/* The table fio a stage reads (transcode: inp, else out; then the other), or
 * null when neither exists. The caller closes it. */
fio* pq_get_input_file(struct pqtrans* ctx, int type_flag);

/* Quantization tables. */
int pqtrans_write_qnt_file(struct pqtrans* ctx);
int write_qnt_file_trs(struct pqtrans* ctx, int count, const int* tables);
int read_qnt_file_direct(struct pqtrans* ctx, int* tables, int* count);
int read_qnt_file(struct pqtrans* ctx, fio* f, j_compress_ptr cinfo, uint32_t* crc);

/* Huffman tables. read_huf_file and pq_read_huf_tables refuse a count above
 * four, a table of more than 256 symbols and short data with -1; the encoder
 * stage turns that into context error 37. */
int pq_dump_huf_tables(struct pqtrans* ctx);
int pq_write_huf_list(fio* f, JHUFF_TBL** list);
int pq_read_huf_tables(fio* f, j_compress_ptr cinfo);
int read_huf_file(fio* f, JHUFF_TBL** list, j_compress_ptr cinfo);
int pq_huf_value_count(const JHUFF_TBL* table);

/* DCT coefficients. */
int pqtrans_write_dct_file_trs(struct pqtrans* ctx, const pq_dct_header* hdr,
                               const pq_dct_component* comps);
int read_dct_file_trs(struct pqtrans* ctx, pq_dct_header* hdr, pq_dct_component* comps);
int pqtrans_read_dct_file(struct pqtrans* ctx, fio* f, j_compress_ptr cinfo);

#ifdef __cplusplus
}
#endif

#endif
