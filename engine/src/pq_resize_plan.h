/* The resize plan of one image: per component whether its coefficients are
 * kept or resized, at which scaled inverse DCT, through which stages, to
 * which target size and sampling factors. Planning is a pure step over the
 * source geometry and the options. */
#ifndef PQ_RESIZE_PLAN_H
#define PQ_RESIZE_PLAN_H

#include <stdint.h>

#include "pq_opts.h"

#ifdef __cplusplus
extern "C" {
#endif

struct pqtrans;
struct jpeg_decompress_struct;

enum { PQ_DS_MAX_COMPONENTS = 4, PQ_DS_MAX_STAGES = 20 };

enum pq_resize_profile {
  PQ_PROFILE_DS = 0,
  PQ_PROFILE_AS = 1,
  PQ_PROFILE_AS2 = 2,
  PQ_PROFILE_RS = 3,
  PQ_PROFILE_OCTV = 4
};

typedef struct dct_ds {
  int M;
  long dst_image_width;
  long dst_image_height;
  int isLT[PQ_DS_MAX_COMPONENTS];
  int isQ[PQ_DS_MAX_COMPONENTS];
  int width_in_blocks_idct[PQ_DS_MAX_COMPONENTS];
  int height_in_blocks_idct[PQ_DS_MAX_COMPONENTS];
  long width_pxl_idct[PQ_DS_MAX_COMPONENTS][PQ_DS_MAX_STAGES];
  long height_pxl_idct[PQ_DS_MAX_COMPONENTS][PQ_DS_MAX_STAGES];
  long width_pxl_NN[PQ_DS_MAX_COMPONENTS];
  long height_pxl_NN[PQ_DS_MAX_COMPONENTS];
  long width_in_blocks[PQ_DS_MAX_COMPONENTS];
  long height_in_blocks[PQ_DS_MAX_COMPONENTS];
  int K_h[PQ_DS_MAX_COMPONENTS];
  int K_v[PQ_DS_MAX_COMPONENTS];
  int M_h[PQ_DS_MAX_COMPONENTS];
  int M_v[PQ_DS_MAX_COMPONENTS];
  int M_h_LPF[PQ_DS_MAX_COMPONENTS];
  int M_v_LPF[PQ_DS_MAX_COMPONENTS];
  int isLPF[PQ_DS_MAX_COMPONENTS];
  int isNN[PQ_DS_MAX_COMPONENTS];
  int v_samp_factor[PQ_DS_MAX_COMPONENTS];
  int h_samp_factor[PQ_DS_MAX_COMPONENTS];
  int isMultiStage[PQ_DS_MAX_COMPONENTS];
  int num_div_h[PQ_DS_MAX_COMPONENTS];
  int num_div_v[PQ_DS_MAX_COMPONENTS];
  int max_width_pxl_idct[PQ_DS_MAX_COMPONENTS];
  int max_height_pxl_idct[PQ_DS_MAX_COMPONENTS];
  double downsmpF_h[PQ_DS_MAX_COMPONENTS];
  double downsmpF_v[PQ_DS_MAX_COMPONENTS];
  int is_safe_cds;

  int profile;       /* pq_resize_profile */
  int num_components;
  double idct_ms;    /* time spent in the inverse DCTs */
  double resize_ms;  /* time spent resampling planes */
} dct_ds;

/* The source geometry the plan reads, as the codec's decompressor holds it. */
typedef struct pq_resize_comp {
  int h_samp_factor;
  int v_samp_factor;
  long width_in_blocks;
  long height_in_blocks;
  long downsampled_width;
  long downsampled_height;
} pq_resize_comp;

typedef struct pq_resize_src {
  long image_width;
  long image_height;
  int num_components;
  pq_resize_comp comp[PQ_DS_MAX_COMPONENTS];
} pq_resize_src;

/* From a decompressor after its header was read; -1 for more than four
 * components or none. */
int pq_resize_src_from_decompress(pq_resize_src* src, const struct jpeg_decompress_struct* cinfo);

/* As the codec derives them from an image size and sampling factors. -1 for a
 * bad count, size or factor. */
int pq_resize_src_from_geometry(pq_resize_src* src, long width, long height, int num_components,
                                const int* h_samp, const int* v_samp);

/* The chroma-downsampling decision. `cr_dc` holds component 2's DC
 * coefficients (quantized, one per block, row-major) and `cr_q0` its DC
 * table entry; both are only read for full-resolution chroma. 0 or 1. */
int pq_safe_cds_decide(const pq_resize_src* src, int op_cds, const int16_t* cr_dc, int cr_q0);

/* The low-pass decision for one component. */
int pq_lpf_decision(const pqtrans_opts* opts, int comp_index);

/* Fills `plan` (zeroed first, keeping `is_safe_cds`) for the source. Sets
 * *iq_flag to 1 when the coefficients are to be handed on dequantized, and
 * to 0 when a small image's request profile clears it; leaves it otherwise.
 * 0, or the context error code: 10 a target above the source, 11 a side
 * below 1, 12 unsupported "as" factors, 13 any other failure. */
int pq_resize_plan(const pq_resize_src* src, const pqtrans_opts* opts, int small_image, dct_ds* plan,
                   int* iq_flag);

/* 1 when the codec has a scaled inverse DCT for (M_h, M_v): equal, or one
 * twice the other, within 1..8. */
int pq_idct_pair_legal(int m_h, int m_v);

/* The decision of the DCT-file route: 1 when the coefficients must travel
 * through the DCT table file. */
int pq_use_fio_dct(const pqtrans_opts* opts, const dct_ds* plan, int dequantized);

/* The resize step of the decoder stage: plans, executes and hands on the
 * coefficients. 0, or -1 with the context's error code set. */
int pqtrans_downscale_dct_dec(struct pqtrans* ctx);

/* Pieces of the resize step, for the context. */
int pqtrans_safe_cds(struct pqtrans* ctx, dct_ds* plan);
int setLPF(struct pqtrans* ctx, int* isLPF, int comp_index);
int set_isUseFIODCT_flag(struct pqtrans* ctx, dct_ds* plan);

#ifdef __cplusplus
}
#endif

#endif
