/* The stage driver, the decoder and encoder stages and their helpers. */
#ifndef PQTRANS_STAGES_H
#define PQTRANS_STAGES_H

#include <stdint.h>

#include "pqtrans.h"
#include "pqtrans_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Driver. */
int pqtrans_do_iter(pqtrans* ctx);
int pqtrans_restart(pqtrans* ctx);
int do_trs_init(pqtrans* ctx);
int pqtrans_do_trs_finish(pqtrans* ctx);
int pqtrans_free_search(pqtrans* ctx);
void my_error_exit(j_common_ptr cinfo);
int pqtrans_reconstruct_planes(pqtrans* ctx, uint8_t* planes[3], uint32_t sizes[3]);
/* Errors 42 (the codec's out-of-memory message) or 24, overwriting. */
void pqtrans_set_codec_error(pqtrans* ctx);
/* Runs one step under a codec error trap unless one is armed already; a codec
 * error gives -1 with error 24 or 42. */
int pqtrans_run_trapped(pqtrans* ctx, int (*step)(pqtrans*));
/* The same for a step that takes an argument of its own. */
int pqtrans_run_trapped_with(pqtrans* ctx, int (*step)(pqtrans*, void*), void* arg);
/* The MQF-iteration rule applied at the end of a pass that wrote an output. */
void pqtrans_mqf_iterate(pqtrans* ctx);

void pqtrans_set_progress(pqtrans* ctx, double a, double b);
void pqtrans_set_progress_base(pqtrans* ctx, double x);
double pqtrans_get_progress(pqtrans* ctx);
void pqtrans_finish_do_timestamp(int64_t start_ms, pqtrans* ctx);
const char* pqtrans_input_name(pqtrans* ctx);
void pq_noop(void);

/* Decoder stage. */
struct jpeg_decompress_struct* pq_new_decompress(void);
void pq_create_decompress(struct jpeg_decompress_struct* cinfo);
int pqtrans_read_src_info(pqtrans* ctx);
int pqtrans_validate_src_info(pqtrans* ctx);
int pqjpeg_read_jpeg(fio* src, struct jpeg_decompress_struct* cinfo, struct jpeg_error_mgr* err,
                     long mem_limit);
int pqtrans_check_components(pqtrans* ctx);
int pqtrans_do_dec(pqtrans* ctx);
int pqtrans_downscale_dct_dec(pqtrans* ctx);
int pqtrans_copy_markers(pqtrans* ctx, jpeg_saved_marker_ptr list, jpeg_saved_marker_ptr* out);
void pqtrans_free_markers(jpeg_saved_marker_ptr list);
int pqtrans_copy_component_info(pqtrans* ctx);
void pqtrans_free_IJG_DCT_symbols(pqtrans* ctx);

/* Encoder stage. */
struct jpeg_compress_struct* pq_new_compress(void);
void pq_create_compress(struct jpeg_compress_struct* cinfo);
int pq_init_dstinfo(pqtrans* ctx);
void pq_set_progressive(pqtrans* ctx);
int pqtrans_do_enc(pqtrans* ctx);
void pq_copy_markers(struct jpeg_decompress_struct* src, struct jpeg_compress_struct* dst,
                     int option);
/* Frees a record made by pq_new_compress (after jpeg_destroy_compress) together
 * with the output bytes it still holds. */
void pq_free_compress(struct jpeg_compress_struct* cinfo);
/* The output buffer of a record made by pq_new_compress. */
struct pq_jpeg_outbuf* pq_compress_outbuf(struct jpeg_compress_struct* cinfo);

/* The comment marker text for a checksum text; 0, or -1 when it does not fit. */
int pq_format_com_marker(char* out, int size, const char* checksum);

enum { PQ_COM_MARKER_SIZE = 246, PQ_MAX_PIXELS = 128000000 };

#ifdef __cplusplus
}
#endif

#endif
