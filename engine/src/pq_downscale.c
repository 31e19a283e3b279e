/* The resize step of the decoder stage: plans the new geometry, decodes
 * every component that changes through the codec's scaled inverse DCTs,
 * resamples it, turns it back into blocks and hands the coefficients on
 * through the DCT table file. Codec array access may take the codec's error
 * exit, so this file keeps to C. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "pq_codec.h"
#include "pq_downscale.h"
#include "pq_fio.h"
#include "pq_log.h"
#include "pq_resample.h"
#include "pq_resize_plan.h"
#include "pq_stamps.h"
#include "pq_util.h"
#include "pqlib.h"
#include "pqtrans.h"

/* Control enters at pqtrans_downscale_dct_dec, which obtains a plan from pq_resize_plan, opens the
   DCT table when isUseFIODCT is set, writes the header and then handles the components in index
   order. A component marked isLT is copied from the source arrays; another passes through
   resize_component as an IDCT plane, optional in-place stages, an optional resampling, a forward
   DCT and a record. The plan is shared by these steps and also collects their timings. The full
   new geometry reaches srcinfo only after the last component, because the IDCT of a later one
   still needs its source block counts. */
enum { PQ_DCT_HDR_SIZE = 8, PQ_DCT_COMP_HDR_SIZE = 14, PQ_BLOCK_BYTES = 128 };

/* Both calls are made even if the first fails, and their results are OR-ed, so any nonzero value
   means failure. Passing the label through "%s" keeps a percent sign in it from being read as a
   format. */
static int put_short(fio *f, const char *label, int v) {
  int bad = f->print(f, "%s", label);
  bad |= f->write_short(f, v);
  return bad;
}

static int put_ushort(fio *f, const char *label, int v) {
  int bad = f->print(f, "%s", label);
  bad |= f->write_ushort(f, v);
  return bad;
}

/* Clamps rather than wraps: a coefficient of -1024 times a quantizer of 255 is -261120, which
   becomes -32768, while a plain cast would give an unrelated value. */
static int16_t sat16(long v) {
  if (v > INT16_MAX) return INT16_MAX;
  if (v < INT16_MIN) return INT16_MIN;
  return (int16_t)v;
}

/* The format must take exactly one int. snprintf cuts an overlong name to the buffer, and the
   returned handle has to be given to pqtrans_stamp_end. */
static int stamp_fmt(pqtrans *ctx, const char *format, int comp) {
  char name[PQ_STAMP_NAME_SIZE];
  snprintf(name, sizeof name, format, comp);
  return pqtrans_stamp_begin(ctx, name);
}

int dct_write_header(fio *f, const dct_ds *plan, j_decompress_ptr src) {
  if (!f || !plan || !src) return -1;
  int bad = put_short(f, "Header size: ", PQ_DCT_HDR_SIZE);
  bad |= put_ushort(f, "dct_ds.dst_image_width: ", (int)plan->dst_image_width);
  bad |= put_ushort(f, "dct_ds.dst_image_height: ", (int)plan->dst_image_height);
  bad |= put_short(f, "srcinfo->jpeg_color_space: ", (int)src->jpeg_color_space);
  bad |= put_short(f, "srcinfo->num_components: ", src->num_components);
  /* Replaces the unsigned hexadecimal layout that pq_open_file installs, so that the coefficient
     blocks written next appear as signed decimals with block labels. The header therefore has to
     be written before the first component. */
  f->item_fmt = "%7d";
  f->item_type = FIO_ITEM_S16;
  f->block_labels = 1;
  return bad ? -1 : 0;
}

/* Coefficients from `coefs` (width_in_blocks x 64 per row) or, without it,
 * from the source arrays; dequantized values saturate to 16 bits. */
int dct_write_component(fio *f, int dequantize, const int16_t *coefs, int comp_index,
                        j_decompress_ptr src, jvirt_barray_ptr *const *coef_arrays,
                        const dct_ds *plan) {
  if (!f || !src || !plan || comp_index < 0 || comp_index >= src->num_components ||
      comp_index >= PQ_DS_MAX_COMPONENTS)
    return -1;
  jpeg_component_info *ci = &src->comp_info[comp_index];
  /* The planned counts set the record's size whether the blocks come from coefs or from the
     source, so a coefs buffer must hold wib x hib x 64 values. */
  const long wib = plan->width_in_blocks[comp_index];
  const long hib = plan->height_in_blocks[comp_index];
  const UINT16 *q = NULL;
  if (!coefs) {
    /* A direct copy may drop blocks at the right and bottom, but it cannot ask for more than the
       source arrays hold. This compares against the source counts, so it has to run before they
       are overwritten below. */
    if (!coef_arrays || !coef_arrays[comp_index] || (JDIMENSION)wib > ci->width_in_blocks ||
        (JDIMENSION)hib > ci->height_in_blocks)
      return -1;
    /* The table is checked before anything is written, so a component without one fails with
       neither the file nor the component info changed. */
    if (dequantize) {
      if (ci->quant_tbl_no < 0 || ci->quant_tbl_no >= NUM_QUANT_TBLS ||
          !src->quant_tbl_ptrs[ci->quant_tbl_no])
        return -1;
      q = src->quant_tbl_ptrs[ci->quant_tbl_no]->quantval;
    }
  }
  ci->width_in_blocks = (JDIMENSION)wib;
  ci->height_in_blocks = (JDIMENSION)hib;

  int bad = f->print(f, "Component %d:\n", comp_index);
  bad |= put_short(f, "Header size: ", PQ_DCT_COMP_HDR_SIZE);
  bad |= put_short(f, "srcinfo->quant_tbl_no: ", ci->quant_tbl_no);
  bad |= put_short(f, "srcinfo->dc_tbl_no: ", ci->dc_tbl_no);
  bad |= put_short(f, "srcinfo->ac_tbl_no: ", ci->ac_tbl_no);
  bad |= put_short(f, "srcinfo->h_samp_factor: ", plan->h_samp_factor[comp_index]);
  bad |= put_short(f, "srcinfo->v_samp_factor: ", plan->v_samp_factor[comp_index]);
  bad |= f->print(f, "pds->width_pxl_NN[%d]:", comp_index);
  bad |= f->write_ushort(f, (int)plan->width_pxl_NN[comp_index]);
  bad |= f->print(f, "pds->height_pxl_NN[%d]:", comp_index);
  bad |= f->write_ushort(f, (int)plan->height_pxl_NN[comp_index]);
  bad |= put_short(f, "srcinfo->width_in_blocks: ", (int)wib);
  bad |= put_short(f, "srcinfo->height_in_blocks: ", (int)hib);
  for (long r = 0; r < hib && !bad; r++) {
    bad |= f->print(f, "DCT row %d:\n", (int)r);
    if (coefs) {
      /* Row r starts r * wib * 64 values into the buffer: with wib 10, row 3 starts at value 1920
         and takes 1280 bytes. */
      bad |= f->write_buf(f, coefs + r * wib * DCTSIZE2, wib * PQ_BLOCK_BYTES);
      continue;
    }
    /* The codec may keep its arrays partly outside memory, so one block row is requested at a time
       and its pointer is used only until the next request. FALSE asks for read access. */
    JBLOCKARRAY row = (*src->mem->access_virt_barray)((j_common_ptr)src, *coef_arrays[comp_index],
                                                      (JDIMENSION)r, 1, FALSE);
    for (long b = 0; b < wib && !bad; b++) {
      int16_t block[DCTSIZE2];
      for (int k = 0; k < DCTSIZE2; k++) {
        /* The product is formed in long and clamped afterwards. Coefficients and quantval are both
           in natural order in libjpeg, so the same k pairs them without a zigzag step. */
        const long v = row[0][b][k];
        block[k] = q ? sat16(v * (long)q[k]) : (int16_t)v;
      }
      bad |= f->write_buf(f, block, PQ_BLOCK_BYTES);
    }
  }
  return bad ? -1 : 0;
}

int pqtrans_safe_cds(pqtrans *ctx, dct_ds *plan) {
  if (!ctx || !plan || !ctx->srcinfo || !ctx->opts) return -1;
  pq_resize_src src;
  /* Cleared before the first step that can fail, so an early return leaves the answer at no. */
  plan->is_safe_cds = 0;
  if (pq_resize_src_from_decompress(&src, ctx->srcinfo) != 0) return -1;
  int16_t *dc = NULL;
  int q0 = 0;
  j_decompress_ptr s = ctx->srcinfo;
  /* DC terms are gathered only for three-component images and when the option does not already
     force the outcome. Otherwise pq_safe_cds_decide receives a null dc and a q0 of 0. */
  if (src.num_components == 3 && ctx->opts->op_cds != CDS_ALLWAYS && ctx->coefArrays[2]) {
    const jpeg_component_info *cr = &s->comp_info[2];
    if (cr->quant_tbl_no >= 0 && cr->quant_tbl_no < NUM_QUANT_TBLS &&
        s->quant_tbl_ptrs[cr->quant_tbl_no]) {
      q0 = s->quant_tbl_ptrs[cr->quant_tbl_no]->quantval[0];
      /* The extra element keeps the request above zero bytes for an empty component, so a null
         result means the allocation failed. The loop below is then skipped and the decision is
         made without DC values. */
      dc = (int16_t *)calloc((size_t)cr->width_in_blocks * cr->height_in_blocks + 1, sizeof *dc);
    }
    for (JDIMENSION r = 0; dc && r < cr->height_in_blocks; r++) {
      JBLOCKARRAY row =
          (*s->mem->access_virt_barray)((j_common_ptr)s, *ctx->coefArrays[2], r, 1, FALSE);
      /* One DC value is kept per block, still quantized, which is why the first quantizer step
         goes to the decision as well. */
      for (JDIMENSION b = 0; b < cr->width_in_blocks; b++)
        dc[(size_t)r * cr->width_in_blocks + b] = row[0][b][0];
    }
  }
  plan->is_safe_cds = pq_safe_cds_decide(&src, ctx->opts->op_cds, dc, q0);
  free(dc);
  return 0;
}

int setLPF(pqtrans *ctx, int *isLPF, int comp_index) {
  if (!ctx || !isLPF || comp_index < 0 || comp_index >= PQ_DS_MAX_COMPONENTS) return -1;
  /* Only the entry of this component is written; the rest of the array keeps its values. */
  isLPF[comp_index] = pq_lpf_decision(ctx->opts, comp_index);
  return 0;
}

int set_isUseFIODCT_flag(pqtrans *ctx, dct_ds *plan) {
  if (!ctx || !plan) return -1;
  /* Depends on the finished plan and on gfDCTSourceIsIQ, so both must be settled before this call. */
  ctx->isUseFIODCT = pq_use_fio_dct(ctx->opts, plan, ctx->gfDCTSourceIsIQ);
  pqlib_message(0, "set_isUseFIODCT_flag() pqtrans->isUseFIODCT=%ld\n", (long)ctx->isUseFIODCT);
  return 0;
}

/* The stage-0 plane of one component by the scaled inverse DCT of every
 * source block; the area beyond the decoded blocks repeats their last row
 * and column. */
static int idct_component(pqtrans *ctx, const dct_ds *plan, int c, uint8_t *plane) {
  j_decompress_ptr s = ctx->srcinfo;
  const jpeg_component_info *ci = &s->comp_info[c];
  if (ci->quant_tbl_no < 0 || ci->quant_tbl_no >= NUM_QUANT_TBLS ||
      !s->quant_tbl_ptrs[ci->quant_tbl_no] || !ctx->coefArrays[c])
    return -1;
  pq_idct_runner *runner = (pq_idct_runner *)malloc(sizeof *runner);
  if (!runner) return -1;
  pq_idct_runner_init(runner, s->quant_tbl_ptrs[ci->quant_tbl_no]->quantval);
  /* A source block yields mh x mv pixels, so block (r, b) lands at x = b * mh, y = r * mv; with mh
     4, block 3 starts at x 12. */
  const int mh = plan->M_h[c], mv = plan->M_v[c];
  const long w = plan->width_pxl_idct[c][0], h = plan->height_pxl_idct[c][0];
  /* A multi-stage component is not filtered here; resize_component applies its low-pass after the
     stages, at the size they leave. */
  const int lpf = !plan->isMultiStage[c] && plan->isLPF[c];
  int bad = 0;
  for (JDIMENSION r = 0; r < ci->height_in_blocks && !bad; r++) {
    /* Padding blocks that start beyond the plane are not decoded. Without this test and the one on
       columns, the copy lengths below would turn negative. */
    if ((long)r * mv >= h) break;
    JBLOCKARRAY row =
        (*s->mem->access_virt_barray)((j_common_ptr)s, *ctx->coefArrays[c], r, 1, FALSE);
    for (JDIMENSION b = 0; b < ci->width_in_blocks && !bad; b++) {
      if ((long)b * mh >= w) break;
      JCOEF block[DCTSIZE2];
      uint8_t out[DCTSIZE2];
      /* The low-pass zeroes coefficients, so it works on a copy and the codec's own array stays
         intact. */
      memcpy(block, row[0][b], sizeof block);
      if (lpf) {
        /* Keeps the low frequencies in the top left M_v_LPF x M_h_LPF corner and clears the
           others. */
        for (int k = 0; k < DCTSIZE; k++)
          for (int l = 0; l < DCTSIZE; l++)
            if (k >= plan->M_v_LPF[c] || l >= plan->M_h_LPF[c]) block[k * DCTSIZE + l] = 0;
      }
      if (pq_idct_runner_block(runner, block, mh, mv, out) != 0) {
        bad = 1;
        break;
      }
      /* Clips a block that crosses the plane's edge: with w 30 and mh 8, the block at x 24 copies
         6 pixels per line. The rows of out are 8 bytes apart whatever mh is. */
      for (long k = 0; k < mv && (long)r * mv + k < h; k++)
        memcpy(plane + ((long)r * mv + k) * w + (long)b * mh, out + k * DCTSIZE,
               (size_t)((long)b * mh + mh <= w ? mh : w - (long)b * mh));
    }
  }
  free(runner);
  if (bad) return -1;
  /* The decoded area, never larger than the plane. With 5 blocks of 4 pixels and w 23, dw is 20,
     and columns 20 to 22 repeat column 19. */
  const long dw = (long)ci->width_in_blocks * mh < w ? (long)ci->width_in_blocks * mh : w;
  const long dh = (long)ci->height_in_blocks * mv < h ? (long)ci->height_in_blocks * mv : h;
  for (long y = 0; y < h; y++) {
    uint8_t *line = plane + y * w;
    /* Rows are visited top down, so row dh - 1 has already been widened to w when it is copied
       here. */
    if (y >= dh) memcpy(line, plane + (dh - 1) * w, (size_t)w);
    for (long x = dw; x < w; x++) line[x] = line[dw - 1];
  }
  return 0;
}

/* With op_search_opt each intermediate plane goes to the working folder. */
static void save_plane(const pqtrans_opts *o, const uint8_t *plane, long w, long h, int c,
                       const char *format, long a, long b, long d) {
  if (!o->op_search_opt) return;
  char prefix[128];
  /* Some callers' formats use two of the three numbers; printf ignores surplus arguments, so they
     pass 0 for the last. */
  snprintf(prefix, sizeof prefix, format, a, b, d);
  pqtrans_save_pgm_force(plane, prefix, (long)c, w, (int)w, (int)h);
}

static uint8_t *alloc_plane(long w, long h) {
  /* Sizes below 1 give null just like a failed allocation, so callers report both with the same
     code. Planes are one byte per pixel with no padding between rows. */
  if (w < 1 || h < 1) return NULL;
  return (uint8_t *)calloc((size_t)w * (size_t)h, 1);
}

/* Resamples `cur` (cw x ch) into `dst` (the component's target). 0 or an
 * error code. */
static int resample(const pqtrans_opts *o, const dct_ds *plan, int c, const uint8_t *cur, long cw,
                    long ch, uint8_t *dst) {
  const long W = plan->width_pxl_NN[c], H = plan->height_pxl_NN[c];
  /* This profile takes the x2 path whatever op_fr says, so it is tested before the filter choice. */
  if (plan->profile == PQ_PROFILE_DS) {
    BL_x2_color_component(dst, cur, cw, ch, W, H);
    return 0;
  }
  /* op_fr 0 is bilinear, 1 is Lanczos, and 2 mixes them: Lanczos for component 0 and bilinear for
     the others. Any other value falls through to the error 13. */
  const int lanczos = o->op_fr == 1 || (o->op_fr == 2 && c == 0);
  if (o->op_fr == 0 || (o->op_fr == 2 && c > 0)) {
    bilinear_resize(dst, cur, (double)cw, (double)ch, (double)W, (double)H);
    return 0;
  }
  if (lanczos) return resize_lanczos_image(cur, dst, cw, ch, W, H);
  pqlib_message(0, "downscale_dct_dec() Error!!! unknown resampling filter op_fr=%ld\n",
                (long)o->op_fr);
  return 13;
}

static int resize_component(pqtrans *ctx, fio *f, dct_ds *plan, int c) {
  const pqtrans_opts *o = ctx->opts;
  const long W = plan->width_pxl_NN[c], H = plan->height_pxl_NN[c];
  const long w0 = plan->width_pxl_idct[c][0], h0 = plan->height_pxl_idct[c][0];
  const size_t nblocks = (size_t)plan->width_in_blocks[c] * (size_t)plan->height_in_blocks[c];
  int16_t *coefs = (int16_t *)calloc(nblocks * DCTSIZE2, sizeof *coefs);
  /* Null from the start, so the shared cleanup can free them from whichever step jumped there. */
  uint8_t *plane0 = NULL, *target = NULL;
  int err = 0, r = 0, st;
  int64_t t0;
  if (!coefs) {
    err = 33;
    goto done;
  }
  plane0 = alloc_plane(w0, h0);
  if (!plane0) {
    err = 35;
    goto done;
  }

  t0 = pq_now_ms();
  st = stamp_fmt(ctx, "downscale_dct_dec() pqtrans_idct_color_component() component %d", c);
  r = idct_component(ctx, plan, c, plane0);
  pqtrans_stamp_end(ctx, st, 0);
  /* Accumulates over the components; the caller logs the total once at the end. */
  plan->idct_ms += (double)(pq_now_ms() - t0);
  if (r != 0) {
    pqlib_message(0,
                  "idct_color_component() Error!!! Illegal downscale "
                  "[Comp,M,K_h,K_v,M_h,M_v]=[%ld,%ld,%ld,%ld,%ld,%ld]\n",
                  (long)c, (long)plan->M, (long)plan->K_h[c], (long)plan->K_v[c],
                  (long)plan->M_h[c], (long)plan->M_v[c]);
    err = 13;
    goto done;
  }
  save_plane(o, plane0, w0, h0, c, "IDCT_ds_M%ld_MH%ld_MV%ld", plan->M, plan->M_h[c], plan->M_v[c]);

  /* pYorg keeps the pixels as they are before the forward DCT. An earlier plane is released first
     because its size may differ from this target. */
  if (o->op_trs && (c == 0 || o->op_lmc != 1)) {
    free(ctx->pYorg[c]);
    ctx->pYorg[c] = alloc_plane(W, H);
    if (!ctx->pYorg[c]) {
      err = 35;
      goto done;
    }
  }

  /* cw and ch follow the current size of plane0, which the stages below rewrite in place. The
     buffer itself keeps its first size of w0 x h0. */
  long cw = w0, ch = h0;
  if (plan->isMultiStage[c]) {
    int outer = stamp_fmt(ctx, "fdct_lpf_idct_component() component %d", c);
    if (plan->profile == PQ_PROFILE_AS2) {
      /* Begun and ended at once, this stamp marks a moment rather than a duration; the outer stamp
         measures the work. */
      int s1 = stamp_fmt(ctx, "BR multi_stage_fdct_idct() component %d", c);
      pqtrans_stamp_end(ctx, s1, 0);
      r = multi_stage_fdct_idct(plane0, w0, h0, plan->num_div_h[c], plan->num_div_v[c], 1, 1, c,
                                plan);
      int s2 = stamp_fmt(ctx, "AR multi_stage_fdct_idct() component %d", c);
      pqtrans_stamp_end(ctx, s2, 0);
      if (r != 0) {
        /* The jump skips the regular end of the outer stamp, so it is closed here. */
        pqtrans_stamp_end(ctx, outer, 0);
        err = 35;
        goto done;
      }
      /* The size after the last stage is at index num_div - 1: three horizontal stages give
         width_pxl_idct[c][2]. Both counts must therefore be at least 1. */
      cw = plan->width_pxl_idct[c][plan->num_div_h[c] - 1];
      ch = plan->height_pxl_idct[c][plan->num_div_v[c] - 1];
      save_plane(o, plane0, cw, ch, c, "AS2_FDCT_IDCT_SCALE_divh%ld_divv%ld", plan->num_div_h[c],
                 plan->num_div_v[c], 0);
    }
    if (plan->isLPF[c]) {
      int s1 = stamp_fmt(ctx, "BR fdct_lpf_idct_component() component %d", c);
      pqtrans_stamp_end(ctx, s1, 0);
      fdct_lpf_idct_component(plane0, cw, ch, 1, plan->M_h_LPF[c], plan->M_v_LPF[c]);
      save_plane(o, plane0, cw, ch, c, "FDCT_LPF_IDCT_hlpf%ld_vlpf%ld", plan->M_h_LPF[c],
                 plan->M_v_LPF[c], 0);
      int s2 = stamp_fmt(ctx, "AR fdct_lpf_idct_component() component %d", c);
      pqtrans_stamp_end(ctx, s2, 0);
    }
    pqtrans_stamp_end(ctx, outer, 0);
  }

  /* Without resampling, plane0 itself goes to the forward DCT, which is why its size must equal W
     x H; a mismatch ends with error 13. */
  const uint8_t *final_plane = plane0;
  if (plan->isNN[c]) {
    target = alloc_plane(W, H);
    if (!target) {
      err = 30;
      goto done;
    }
    t0 = pq_now_ms();
    err = resample(o, plan, c, plane0, cw, ch, target);
    plan->resize_ms += (double)(pq_now_ms() - t0);
    if (err) goto done;
    final_plane = target;
    if (plan->profile == PQ_PROFILE_DS)
      save_plane(o, target, W, H, c, "BLx2_M%ld_hsf%ld_vsf%ld", plan->M, plan->h_samp_factor[c],
                 plan->v_samp_factor[c]);
    else
      save_plane(o, target, W, H, c, o->op_fr == 0 ? "BT_M%ld_hsf%ld_vsf%ld" : "LZ_M%ld_hsf%ld_vsf%ld",
                 plan->M, plan->h_samp_factor[c], plan->v_samp_factor[c]);
  } else if (cw != W || ch != H) {
    err = 13;
    goto done;
  }
  /* The condition matches the one that allocated the plane, and final_plane is W x H on either
     path, so the copy fits exactly. */
  if (ctx->pYorg[c] && o->op_trs && (c == 0 || o->op_lmc != 1))
    memcpy(ctx->pYorg[c], final_plane, (size_t)W * (size_t)H);

  st = pqtrans_stamp_begin(ctx, "downscale_dct_dec() fdct_color_component()");
  r = fdct_color_component(ctx, coefs, final_plane, c, ctx->srcinfo, plan);
  pqtrans_stamp_end(ctx, st, 0);
  /* Goes past pqtrans_set_error: err stays 0 here and the nonzero r alone makes the function
     return -1. */
  if (r != 0) goto done_failed;

  st = pqtrans_stamp_begin(ctx, "pqtrans_downscale_dct_dec() !dct_ds.isLT[] BR dct_write_component()");
  r = dct_write_component(f, 0, coefs, c, ctx->srcinfo, NULL, plan);
  pqtrans_stamp_end(ctx, st, 0);
  if (r != 0) err = 31;

done:
  if (err) pqtrans_set_error(ctx, err);
done_failed:
  free(coefs);
  free(plane0);
  free(target);
  return err || r ? -1 : 0;
}

static void close_dct_file(pqtrans *ctx, fio *f) {
  if (!f) return;
  /* A memory table is left alone when op_enc or op_trs is set, since fio_close would drop its name
     and rewind it. A disk stream is closed in every case, which also flushes it. A null f stands
     for a run without a table. */
  if (!f->is_mem || (!ctx->opts->op_enc && !ctx->opts->op_trs)) fio_close(f);
}

/* Returns 0, or -1 with an error set unless ctx is null. After a failure, components already
   written carry their planned block counts in srcinfo while the others still have the source
   counts. */
int pqtrans_downscale_dct_dec(pqtrans *ctx) {
  if (!ctx) return -1;
  if (!ctx->opts || !ctx->srcinfo) {
    pqtrans_set_error(ctx, 13);
    return -1;
  }
  const pqtrans_opts *o = ctx->opts;
  j_decompress_ptr s = ctx->srcinfo;
  dct_ds plan;
  memset(&plan, 0, sizeof plan);
  pq_resize_src src;
  if (pq_resize_src_from_decompress(&src, s) != 0) {
    pqtrans_set_error(ctx, 13);
    return -1;
  }
  /* Runs before planning because it stores its answer in the plan that pq_resize_plan receives. */
  if (o->op_cds == 1 || o->op_cds == CDS_ALLWAYS) {
    int st = pqtrans_stamp_begin(ctx, "pqtrans_safe_cds()");
    pqtrans_safe_cds(ctx, &plan);
    pqtrans_stamp_end(ctx, st, 0);
  }
  /* Planning works on a local copy, so the context's flag changes only when planning succeeds. */
  int iq = ctx->gfDCTSourceIsIQ;
  int err = pq_resize_plan(&src, o, ctx->gfSmallImageResize, &plan, &iq);
  if (err) {
    if (err == 13) pqlib_message(0, "downscale_dct_dec() calculating destination dimensions failed!!!\n");
    pqtrans_set_error(ctx, err);
    return -1;
  }
  ctx->gfDCTSourceIsIQ = iq;
  set_isUseFIODCT_flag(ctx, &plan);

  fio *f = NULL;
  if (ctx->isUseFIODCT) {
    /* The role selects the table slot and the last argument the direction. The result points into
       the context's slots, so it is closed here but not freed. */
    f = pq_open_file(ctx, PQ_FILE_DCT, PQ_ROLE_INP, o->op_file_mode, PQ_IO_WRITE);
    if (!f) {
      pqlib_message(0, "downscale_dct_dec() open_file() Failed!!!\n");
      pqtrans_set_error(ctx, 17);
      return -1;
    }
  }
  int st = pqtrans_stamp_begin(ctx, "downscale_dct_dec() dct_write_header()");
  if (f && dct_write_header(f, &plan, s) != 0) {
    pqtrans_stamp_end(ctx, st, 0);
    pqtrans_set_error(ctx, 31);
    close_dct_file(ctx, f);
    return -1;
  }
  pqtrans_stamp_end(ctx, st, 0);
  /* Filled in whether or not a table is written, so the target sizes are available from the
     context in both cases. */
  ctx->dcthdr.imW = (int)plan.dst_image_width;
  ctx->dcthdr.imH = (int)plan.dst_image_height;
  ctx->dcthdr.colorSpace = (int)s->jpeg_color_space;
  ctx->dcthdr.numComponents = s->num_components;
  for (int c = 0; c < s->num_components && c < PQ_DS_MAX_COMPONENTS; c++) {
    ctx->dcthdr.compWidth[c] = (int)plan.width_pxl_NN[c];
    ctx->dcthdr.compHeight[c] = (int)plan.height_pxl_NN[c];
  }

  for (int c = 0; c < s->num_components; c++) {
    if (plan.isLT[c]) {
      /* With no table in use there is nothing to write; the coefficients stay in coefArrays. */
      if (!ctx->isUseFIODCT) continue;
      pqlib_message(0, "pqtrans_downscale_dct_dec() copy DCT blocks from the source JPEG\n");
      st = pqtrans_stamp_begin(ctx, "downscale_dct_dec() copy_DCT_blocks()");
      /* Coefficients are dequantized only if the plan leaves isQ at 0 and the option does not
         suppress it. */
      const int dq = plan.isQ[c] == 0 && o->op_keep_dequantized == 0;
      const int r = dct_write_component(f, dq, NULL, c, s, ctx->coefArrays, &plan);
      pqtrans_stamp_end(ctx, st, 0);
      if (r != 0) {
        pqtrans_set_error(ctx, 31);
        close_dct_file(ctx, f);
        return -1;
      }
      continue;
    }
    pqlib_message(0, "pqtrans_downscale_dct_dec() !dct_ds.isLT[%ld] Maybe downscale is required\n",
                  (long)c);
    if (resize_component(ctx, f, &plan, c) != 0) {
      pqtrans_set_error(ctx, 13);
      close_dct_file(ctx, f);
      return -1;
    }
  }

  /* The maxima are rebuilt from the new factors: 2, 1 and 1 give 2. Starting at 1 keeps them valid
     divisors. */
  int max_h = 1, max_v = 1;
  /* Covers components that were copied or skipped as well, since the record writer updates nothing
     but block counts. */
  for (int c = 0; c < s->num_components; c++) {
    jpeg_component_info *ci = &s->comp_info[c];
    ci->h_samp_factor = plan.h_samp_factor[c];
    ci->v_samp_factor = plan.v_samp_factor[c];
    ci->width_in_blocks = (JDIMENSION)plan.width_in_blocks[c];
    ci->height_in_blocks = (JDIMENSION)plan.height_in_blocks[c];
    ci->downsampled_width = (JDIMENSION)plan.width_pxl_NN[c];
    ci->downsampled_height = (JDIMENSION)plan.height_pxl_NN[c];
    if (ci->h_samp_factor > max_h) max_h = ci->h_samp_factor;
    if (ci->v_samp_factor > max_v) max_v = ci->v_samp_factor;
  }
  s->max_h_samp_factor = max_h;
  s->max_v_samp_factor = max_v;
  s->image_width = (JDIMENSION)plan.dst_image_width;
  s->image_height = (JDIMENSION)plan.dst_image_height;
  /* Called last, once the new image size and sampling factors are in place. */
  pq_jpeg_core_output_dimensions(s);
  close_dct_file(ctx, f);
  pqlib_message(0, "pqtrans_downscale_dct_dec() idct %.0f ms, resize %.0f ms\n", plan.idct_ms,
                plan.resize_ms);
  return 0;
}
