/* The options record of one recompression and its operations. */
#ifndef PQ_OPTS_H
#define PQ_OPTS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Sizes are unsigned 16-bit: JPEG sides go up to 65535. */
typedef struct pqtrans_resize_request {
  int32_t active;
  uint16_t width;
  uint16_t height;
  int32_t by_percent;
  uint16_t percent;
} pqtrans_resize_request;

/* Bits of `given`: options given on the command line. */
enum {
  PQ_GIVEN_STP = 0x4,
  PQ_GIVEN_STC = 0x8,
  PQ_GIVEN_SHC = 0x20,
  PQ_GIVEN_QUALITY = 0x40
};

enum { CDS_ALLWAYS = 2 };

typedef struct pqtrans_opts {
  int initialised;
  int given;
  pqtrans_resize_request op_rs;
  pqtrans_resize_request op_as;
  pqtrans_resize_request op_as2;
  pqtrans_resize_request op_octv;
  int op_entropy_only;
  int op_keep_dequantized;
  int op_abs_min_mqf;
  double op_smqf;
  int op_fr;
  int op_lpf;
  int op_search_opt;
  int op_ds;
  int op_laq;
  int op_cds;
  int op_mqf_count;
  int op_mqf_range;
  int op_mqf_mode;
  int op_mqf_start;
  int op_mqf_step;
  int op_mqf_end;
  int op_no_hc_test;
  int op_dec;
  int op_enc;
  int op_trs;
  int op_mem_files;
  double op_qual_thr;
  double op_tolerance;
  double op_yii;
  double op_alpha;
  int op_file_mode;
  int op_optimized_huffman;
  char* op_base_name;
  int op_trace_level;
  int op_mem_limit;
  int op_shc;
  int op_dsq;
  int op_mqf_opt1;
  int op_quality;
  int op_laqspl;
  int op_resize_mode;
  pqtrans_resize_request op_rsz;
  int op_min_dim;
  int op_rmt;
  int op_write_com;
  int op_cds_v;
  int op_cds_h;
  int op_ats;
  int op_stp;
  int op_mqf_opt2;
  int op_nqm;
  int op_stc;
  int op_lmc;
  int op_use_fio_dct;
  int op_prg;
  int op_nTilesW;
  int op_nTilesH;
  int op_smooth_mqf;
  int op_sgf[2];
  int resize_requested;
} pqtrans_opts;

/* Returns 0, or -1 when the base name cannot be allocated (the record is then set
 * but has no base name). */
int pqtrans_opts_set_defaults(pqtrans_opts* opts);
void pqtrans_opts_clear(pqtrans_opts* opts);
void pqtrans_opts_zero(pqtrans_opts* opts);
int pqtrans_opts_copy(pqtrans_opts* dst, const pqtrans_opts* src);
pqtrans_opts* pqtrans_opts_new(void);
pqtrans_opts* pqtrans_opts_dup(const pqtrans_opts* src);
void pqtrans_opts_free(pqtrans_opts* opts);
int pqtrans_opts_set_base_name(pqtrans_opts* opts, const char* name);
void pqtrans_opts_set_resize(pqtrans_opts* opts, const pqtrans_resize_request* request);
int pqtrans_opts_apply_quality(pqtrans_opts* opts);
int pqtrans_opts_check(pqtrans_opts* opts);
int pqtrans_opts_parse(pqtrans_opts* opts, int argc, const char* const* argv);
void pqtrans_opts_print_help(void);
int pqtrans_opts_parse_mtd(const char* text, int* min_dim);
int pqtrans_opts_parse_rsz(const char* text, pqtrans_resize_request* request);

/* 1 when any of the five resize requests (ds, rs, as, as2, octv) is active. */
int pqtrans_opts_any_resize(const pqtrans_opts* opts);

#ifdef __cplusplus
}
#endif

#endif
