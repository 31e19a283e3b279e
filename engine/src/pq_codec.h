/* The engine's one window onto the JPEG codec (libjpeg-turbo, 6.2 interface).
 * Supplies what the engine expects of the codec and this build lacks: the
 * non-square and top-left-only scaled inverse DCTs, output-dimension
 * recomputation, saving of every COM and APPn marker, a forward DCT with a
 * fixed signature, declarations of the DCT routines the codec does not
 * install, an error manager that reports into the engine log, and a
 * destination over a growable buffer that the caller owns. */
#ifndef PQ_CODEC_H
#define PQ_CODEC_H

#include <setjmp.h>
#include <stddef.h>
#include <stdio.h>

#include <jpeglib.h>
#include <jerror.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Sample type of the codec's forward DCT and multiplier type of its inverse
 * DCTs' dequantization tables: both 16-bit in this (SIMD) build. */
typedef short pq_codec_dctelem;
typedef short pq_codec_idct_mult;

/* The codec's inverse-DCT signature. `compptr->dct_table` holds 64
 * pq_codec_idct_mult; results go through `cinfo->sample_range_limit`. */
typedef void (*pq_codec_idct_fn)(j_decompress_ptr cinfo, jpeg_component_info *compptr,
                                 JCOEFPTR coef_block, JSAMPARRAY output_buf,
                                 JDIMENSION output_col);

/* Exported by libjpeg.a but not declared by any installed header (the two
 * rounding helpers only by its internal one). */
long jdiv_round_up(long a, long b);
long jround_up(long a, long b);
void jpeg_fdct_islow(pq_codec_dctelem *data);
void jpeg_idct_islow(j_decompress_ptr, jpeg_component_info *, JCOEFPTR, JSAMPARRAY, JDIMENSION);
void jpeg_idct_1x1(j_decompress_ptr, jpeg_component_info *, JCOEFPTR, JSAMPARRAY, JDIMENSION);
void jpeg_idct_3x3(j_decompress_ptr, jpeg_component_info *, JCOEFPTR, JSAMPARRAY, JDIMENSION);
void jpeg_idct_5x5(j_decompress_ptr, jpeg_component_info *, JCOEFPTR, JSAMPARRAY, JDIMENSION);
void jpeg_idct_6x6(j_decompress_ptr, jpeg_component_info *, JCOEFPTR, JSAMPARRAY, JDIMENSION);
void jpeg_idct_7x7(j_decompress_ptr, jpeg_component_info *, JCOEFPTR, JSAMPARRAY, JDIMENSION);
/* The codec's own 2x2 and 4x4 are older reduced forms that read coefficients
 * outside the top-left corner; the engine uses pq_jpeg_idct_2x2/4x4 instead. */
void jpeg_idct_2x2(j_decompress_ptr, jpeg_component_info *, JCOEFPTR, JSAMPARRAY, JDIMENSION);
void jpeg_idct_4x4(j_decompress_ptr, jpeg_component_info *, JCOEFPTR, JSAMPARRAY, JDIMENSION);

/* Scaled inverse DCTs producing W columns x H rows (pq_jpeg_idct_WxH) from the
 * top-left H x W coefficients of one 8x8 block. DC-only input gives the flat
 * level DC/8 + 128. */
void pq_jpeg_idct_2x2(j_decompress_ptr, jpeg_component_info *, JCOEFPTR, JSAMPARRAY, JDIMENSION);
void pq_jpeg_idct_4x4(j_decompress_ptr, jpeg_component_info *, JCOEFPTR, JSAMPARRAY, JDIMENSION);
void pq_jpeg_idct_1x2(j_decompress_ptr, jpeg_component_info *, JCOEFPTR, JSAMPARRAY, JDIMENSION);
void pq_jpeg_idct_2x1(j_decompress_ptr, jpeg_component_info *, JCOEFPTR, JSAMPARRAY, JDIMENSION);
void pq_jpeg_idct_2x4(j_decompress_ptr, jpeg_component_info *, JCOEFPTR, JSAMPARRAY, JDIMENSION);
void pq_jpeg_idct_4x2(j_decompress_ptr, jpeg_component_info *, JCOEFPTR, JSAMPARRAY, JDIMENSION);
void pq_jpeg_idct_3x6(j_decompress_ptr, jpeg_component_info *, JCOEFPTR, JSAMPARRAY, JDIMENSION);
void pq_jpeg_idct_6x3(j_decompress_ptr, jpeg_component_info *, JCOEFPTR, JSAMPARRAY, JDIMENSION);
void pq_jpeg_idct_4x8(j_decompress_ptr, jpeg_component_info *, JCOEFPTR, JSAMPARRAY, JDIMENSION);
void pq_jpeg_idct_8x4(j_decompress_ptr, jpeg_component_info *, JCOEFPTR, JSAMPARRAY, JDIMENSION);

/* Recomputes `output_width`, `output_height`, `min_DCT_scaled_size` and each
 * component's `DCT_scaled_size` from the image size and `scale_num` /
 * `scale_denom` (n/8 scaling, n = 1..16), as a transcoder needs after it has
 * changed the image size. Works in any decompressor state after the header. */
void pq_jpeg_core_output_dimensions(j_decompress_ptr cinfo);

/* Asks the decompressor to keep every COM and APP0..APP15 marker whole. */
void pq_jpeg_save_all_markers(j_decompress_ptr cinfo);

/* Accurate integer forward DCT of one 8x8 block of samples (row-major).
 * The coefficients come out as the codec gives them: 8 times the true value. */
void pq_jpeg_fdct_8x8(const JSAMPLE samples[64], short coefs[64]);

/* Error manager whose every message goes to the engine log (never stderr).
 * Its error exit jumps to `trap`; arm it with setjmp before any codec call.
 * The owner may replace `pub.error_exit` with its own, as long as that ends
 * in longjmp(trap, 1). */
struct pq_jpeg_error {
  struct jpeg_error_mgr pub;
  jmp_buf trap;
};

/* Sets up `err`: the codec's standard manager with its output routed to the
 * engine log and its error exit jumping to `err->trap`. Returns &err->pub. */
struct jpeg_error_mgr *pq_jpeg_error_init(struct pq_jpeg_error *err);

/* Routes an already set-up standard manager's messages into the engine log:
 * installs the two routines below. */
void pq_jpeg_error_route_to_log(struct jpeg_error_mgr *err);

/* Logs the codec's current message as an error. */
void pq_jpeg_output_message(j_common_ptr cinfo);

/* Logs every warning (counting it in `num_warnings`) and the trace messages
 * up to `trace_level`. A manager that judges warnings itself can call it. */
void pq_jpeg_emit_message(j_common_ptr cinfo, int msg_level);

/* The error exit installed by pq_jpeg_error_init: logs the message, jumps. */
void pq_jpeg_error_exit(j_common_ptr cinfo);

/* 1 when the codec's last message is its out-of-memory message. */
int pq_jpeg_is_out_of_memory(const struct jpeg_error_mgr *err);

/* Output buffer owned by the caller: malloc'd bytes, grown by doubling.
 * `data` is at all times either null or the one live allocation, so after a
 * codec error mid-stream pq_jpeg_outbuf_free releases it exactly once. */
struct pq_jpeg_outbuf {
  unsigned char *data;
  size_t size;     /* bytes written once compression has finished */
  size_t capacity; /* bytes allocated */
};

/* Points the compressor's destination at `buf` (which must outlive the
 * compression). An existing allocation is reused. */
void pq_jpeg_outbuf_dest(j_compress_ptr cinfo, struct pq_jpeg_outbuf *buf);

/* Frees the buffer and clears the record. */
void pq_jpeg_outbuf_free(struct pq_jpeg_outbuf *buf);

/* Hands the bytes to the caller (who frees them with free()) and clears the
 * record; the length is stored in *size. Null when nothing was written. */
unsigned char *pq_jpeg_outbuf_take(struct pq_jpeg_outbuf *buf, size_t *size);

#ifdef __cplusplus
}
#endif

#endif
