/* The decoder stage: read and validate the source down to its quantized
 * coefficients and prepare what the later stages need. Codec calls here may
 * take the codec's error exit, so this file keeps to C. */
#include <stdlib.h>
#include <string.h>

#include "pq_alloc.h"
#include "pq_codec.h"
#include "pq_table_files.h"
#include "pq_util.h"
#include "pqlib.h"
#include "pqtrans_stages.h"

struct jpeg_decompress_struct *pq_new_decompress(void) {
  return (struct jpeg_decompress_struct *)pq_calloc(1, sizeof(struct jpeg_decompress_struct));
}

void pq_create_decompress(struct jpeg_decompress_struct *cinfo) { jpeg_create_decompress(cinfo); }

/* Opens the source and reads its header only. The codec keeps reading from src when the
   coefficients are fetched, so the stream or memory block must stay in place until then. */
int pqjpeg_read_jpeg(fio *src, struct jpeg_decompress_struct *cinfo, struct jpeg_error_mgr *err,
                     long mem_limit) {
  pqlib_message(0, "pqjpeg_read_jpeg\n");
  if (!src || !cinfo || !err) return -1;
  cinfo->err = err;
  /* The codec has no backing store: a limit would refuse any photo above
   * about a megapixel, so the engine's limit is not handed on. */
  (void)mem_limit;
  if (src->is_mem) {
    jpeg_mem_src(cinfo, src->memBuf, (unsigned long)src->get_size(src));
  } else {
    jpeg_stdio_src(cinfo, src->f);
  }
  /* Has to come before the header is read, since the codec drops markers it was not told to save,
     and pqtrans_do_dec later copies the saved list. */
  pq_jpeg_save_all_markers(cinfo);
  (void)jpeg_read_header(cinfo, TRUE);
  if (cinfo->image_width == 0 || cinfo->image_height == 0) {
    pqlib_message(0, "pqjpeg_read_jpeg - failed to read a JPEG header\n");
    return -1;
  }
  return 0;
}

/* Compares the 64 steps only; differing sent_table marks do not matter. */
static int pq_table_equal(const JQUANT_TBL *a, const JQUANT_TBL *b) {
  return memcmp(a->quantval, b->quantval, sizeof a->quantval) == 0;
}

static int pq_table_ok(const struct jpeg_decompress_struct *s, int n) {
  return n >= 0 && n < NUM_QUANT_TBLS && s->quant_tbl_ptrs[n] != NULL;
}

/* Brings the tables to one fixed layout: a single component uses slot 0, three components use
   slots 0, 1 and 1. The negative results tell the refusals apart, but pqtrans_validate_src_info
   only tests for nonzero. The slots are left untouched on every refusal. */
int pqtrans_check_components(pqtrans *ctx) {
  if (!ctx) return -1;
  struct jpeg_decompress_struct *s = ctx->srcinfo;
  if (!s) return -3;
  jpeg_component_info *c = s->comp_info;
  if (s->num_components == 3) {
    /* The first component must have the largest sampling factors, that is, full resolution. */
    if (c[0].h_samp_factor != s->max_h_samp_factor || c[0].v_samp_factor != s->max_v_samp_factor)
      return -7;
    /* A table the header never defined cannot be compared or moved. */
    if (!pq_table_ok(s, c[0].quant_tbl_no) || !pq_table_ok(s, c[1].quant_tbl_no) ||
        !pq_table_ok(s, c[2].quant_tbl_no))
      return -8;
    /* Two chroma tables can be merged into one only when they hold the same steps, and the two
       planes must also have the same size. */
    if (c[1].quant_tbl_no != c[2].quant_tbl_no) {
      if (c[1].downsampled_width != c[2].downsampled_width ||
          c[1].downsampled_height != c[2].downsampled_height ||
          !pq_table_equal(s->quant_tbl_ptrs[c[1].quant_tbl_no], s->quant_tbl_ptrs[c[2].quant_tbl_no]))
        return -8;
    }
    if (c[0].quant_tbl_no == 0 && c[1].quant_tbl_no == 1 && c[2].quant_tbl_no == 1) return 0;
    /* Both tables are taken before either slot is written: the layout may
     * swap them. */
    JQUANT_TBL *luma = s->quant_tbl_ptrs[c[0].quant_tbl_no];
    JQUANT_TBL *chroma = s->quant_tbl_ptrs[c[1].quant_tbl_no];
    /* With component tables 1, 0, 0 the two slots are swapped; with 0, 1, 2 and equal chroma
       tables slot 2 is dropped. With 0, 0, 0 both slots point at one table object, so a change
       made through one shows in the other. */
    s->quant_tbl_ptrs[0] = luma;
    s->quant_tbl_ptrs[1] = chroma;
    s->quant_tbl_ptrs[2] = NULL;
    s->quant_tbl_ptrs[3] = NULL;
    c[0].quant_tbl_no = 0;
    c[1].quant_tbl_no = 1;
    c[2].quant_tbl_no = 1;
    return 0;
  }
  if (s->num_components == 1) {
    if (c[0].h_samp_factor != s->max_h_samp_factor || c[0].v_samp_factor != s->max_v_samp_factor)
      return -5;
    if (!pq_table_ok(s, c[0].quant_tbl_no)) return -6;
    if (c[0].quant_tbl_no != 0) {
      /* Slot 0 must be free: moving the table there would otherwise displace one that the header
         defined. */
      if (s->quant_tbl_ptrs[0]) return -6;
      s->quant_tbl_ptrs[0] = s->quant_tbl_ptrs[c[0].quant_tbl_no];
      c[0].quant_tbl_no = 0;
    }
    return 0;
  }
  return -9;
}

/* Failures come in two kinds. Size limits and component layout set gfCopySrcToDst and overwrite
   the error code; a missing source or an unsupported colour space sets no copy flag and keeps an
   earlier code. */
int pqtrans_validate_src_info(pqtrans *ctx) {
  struct jpeg_decompress_struct *s = ctx->srcinfo;
  const pqtrans_opts *o = ctx->opts;
  if (!s) {
    pqtrans_set_error(ctx, 22);
    return -1;
  }
  if (s->jpeg_color_space != JCS_GRAYSCALE && s->jpeg_color_space != JCS_YCbCr) {
    const char *name = pq_colorspace_name(s->jpeg_color_space);
    pqlib_message(16, "color space %s is not supported.\n", name);
    pqlib_message(0, "validate_src_info - unsupported color space %s (%d). only %s supported.\n", name,
                  (int)s->jpeg_color_space, pq_colorspace_name(JCS_YCbCr));
    pqtrans_set_error(ctx, 20);
    return -1;
  }
  pqlib_message(0, "validate_src_info - color space is: %s\n", pq_colorspace_name(s->jpeg_color_space));
  if (s->num_components == 1 && o->op_cds != 0) pqlib_message(0, "Monochrome image. -cds will be ignored\n");
  if ((uint64_t)s->image_width * s->image_height > PQ_MAX_PIXELS) {
    pqlib_message(8, "Input image resolution of file %s is above maximum resolution\n",
                  pqtrans_input_name(ctx));
    ctx->gfCopySrcToDst = 1;
    pqtrans_force_error(ctx, 32783);
    return -1;
  }
  /* One short side is enough. Once an MQF sweep has set its range the check is skipped, as the
     same source already passed it in the first pass. */
  if (((long)s->image_width < o->op_min_dim || (long)s->image_height < o->op_min_dim) &&
      ctx->mqfRangeSet == 0) {
    if (pqtrans_opts_any_resize(o) || o->op_rsz.active) {
      /* Makes pqtrans_pass skip the transcoder stage and go straight on to the encoder. */
      ctx->gfSmallImageResize = 1;
    } else {
      pqlib_message(8,
                    "One of the image dimensions of file %s is too small (less than %ld). Copying input "
                    "to output\n",
                    pqtrans_input_name(ctx), (long)o->op_min_dim);
      ctx->gfCopySrcToDst = 1;
      pqtrans_force_error(ctx, 32808);
      return -1;
    }
  }
  if (pqtrans_check_components(ctx) != 0) {
    ctx->gfCopySrcToDst = 1;
    pqtrans_force_error(ctx, 41);
    return -1;
  }
  /* This call reads all the entropy-coded data, so the cheaper checks above come first. The list
     and its arrays belong to srcinfo and vanish when it is destroyed; coefArrays only points into
     them. */
  jvirt_barray_ptr *list = jpeg_read_coefficients(s);
  for (int i = 0; i < s->num_components && i < 4; i++) ctx->coefArrays[i] = list + i;
  return 0;
}

int pqtrans_read_src_info(pqtrans *ctx) {
  if (!ctx || !ctx->opts) return -1;
  int stamp = pqtrans_stamp_begin(ctx, "pqtrans_read_src_info until pqtrans_validate_src_info()");
  /* A decompressor that exists counts as already read, which makes a repeated call harmless: the
     header and coefficients are not read twice. */
  if (ctx->srcinfo) {
    pqlib_message(0, "pqtrans_read_src_info - resusing srcinfo\n");
    pqtrans_stamp_end(ctx, stamp, 1);
    return 0;
  }
  fio *src = ctx->src_jpeg_fio;
  if (!src) {
    pqlib_message(0, "pqtrans_read_src_info - src_jpeg_fio is null\n");
    pqtrans_stamp_end(ctx, stamp, 1);
    return -1;
  }
  ctx->inputKB = (double)src->get_size(src) / 1024.0;
  pqlib_message(4, "Reading input file %s, file size=%ld KB\n", pqtrans_input_name(ctx), (long)ctx->inputKB);
  ctx->srcinfo = pq_new_decompress();
  if (!ctx->srcinfo) {
    pqtrans_stamp_end(ctx, stamp, 1);
    return -1;
  }
  /* Must be set before creation, because the codec already reports errors through it while
     creating the object. */
  ctx->srcinfo->err = &ctx->jerr.pub;
  pq_create_decompress(ctx->srcinfo);
  /* On failure srcinfo stays allocated; the release is left to pqtrans_fini. */
  if (pqjpeg_read_jpeg(src, ctx->srcinfo, &ctx->jerr.pub, ctx->opts->op_mem_limit) != 0) {
    pqtrans_set_error(ctx, 21);
    pqtrans_stamp_end(ctx, stamp, 1);
    return -1;
  }
  pqtrans_stamp_end(ctx, stamp, 1);
  stamp = pqtrans_stamp_begin(ctx, "pqtrans_validate_src_info + jpeg_read_coefficients");
  const int r = pqtrans_validate_src_info(ctx);
  pqtrans_stamp_end(ctx, stamp, 1);
  return r;
}

void pqtrans_free_IJG_DCT_symbols(pqtrans *ctx) {
  if (!ctx || !ctx->srcinfo) return;
  jpeg_finish_decompress(ctx->srcinfo);
  jpeg_destroy_decompress(ctx->srcinfo);
  free(ctx->srcinfo);
  ctx->srcinfo = NULL;
  /* The coefficient arrays lived in the decompressor's pool. */
  memset(ctx->coefArrays, 0, sizeof ctx->coefArrays);
  pqlib_message(0, "pqtrans_free_IJG_DCT_symbols() #3\n");
}

/* Runs the steps that need the source's tables, markers and component data, stopping at the first
   failure. srcinfo must already have been filled by pqtrans_read_src_info. */
int pqtrans_do_dec(pqtrans *ctx) {
  if (!ctx || !ctx->srcinfo) return -1;
  pqlib_message(0, "pqtrans_do_dec() START\n");
  pqlib_message(0, "pqtrans_do_dec() pqtrans->srcinfo->quant_tbl_ptrs[0]=%ld\n",
                (long)(intptr_t)ctx->srcinfo->quant_tbl_ptrs[0]);
  int r = pqtrans_downscale_dct_dec(ctx);
  if (r != 0) return r;
  r = pqtrans_write_qnt_file(ctx);
  if (r != 0) return r;
  if (ctx->opts->op_optimized_huffman == 2) {
    r = pq_dump_huf_tables(ctx);
    if (r != 0) return r;
  }
  r = pq_init_dstinfo(ctx);
  if (r != 0) return r;
  r = pqtrans_copy_markers(ctx, ctx->srcinfo->marker_list, &ctx->savedMarkers);
  /* From here on only a negative result is a failure, while the steps above stop on any nonzero
     one. */
  if (r < 0) return r;
  r = pqtrans_copy_component_info(ctx);
  if (r < 0) return r;
  /* Comes last because the steps above still read srcinfo, which this call destroys along with the
     coefficient arrays. */
  if (ctx->isUseFIODCT) pqtrans_free_IJG_DCT_symbols(ctx);
  pqlib_message(0, "pqtrans_do_dec() FINISH\n");
  return 0;
}

static int pqtrans_session_steps(pqtrans *ctx, uint8_t *planes[3], uint32_t sizes[3]) {
  if (pqtrans_read_src_info(ctx) != 0) {
    pqlib_message(0, "pqtrans_read_src_info() failed!!!\n");
    return -1;
  }
  if (pqtrans_do_dec(ctx) != 0) {
    pqlib_message(0, "pqtrans_do_dec() failed!!!\n");
    return -1;
  }
  /* pqtrans_fini_body calls jpeg_finish_decompress only with this flag set; without it the
     decompressor is just destroyed. */
  ctx->isDecoded = 1;
  return pqtrans_reconstruct_planes(ctx, planes, sizes) != 0 ? -1 : 0;
}

/* Packs both arrays into the single pointer that the trap hands to its step. Only the addresses
   are carried, so the results land in the caller's own arrays. */
struct session_planes {
  uint8_t **planes;
  uint32_t *sizes;
};

static int run_session_steps(pqtrans *ctx, void *arg) {
  const struct session_planes *out = (const struct session_planes *)arg;
  return pqtrans_session_steps(ctx, out->planes, out->sizes);
}

/* Needs a context fresh from pqtrans_init with src_jpeg_fio set. It does not finish the context,
   on success or failure, so the caller still has to call pqtrans_fini or pqtrans_free. */
int pqtrans_decode_for_session(pqtrans *ctx, uint8_t *planes[3], uint32_t sizes[3]) {
  if (!ctx || !ctx->opts || ctx->initState != 2 || ctx->inErrorTrap) return -1;
  ctx->iterateAgain = 0;
  ctx->isDecoded = 0;
  ctx->gfCopySrcToDst = 0;
  ctx->stage = STATE_DEC;
  /* Called outside a pass: the codec's error exit needs a trap of its own. */
  struct session_planes out = {planes, sizes};
  return pqtrans_run_trapped_with(ctx, run_session_steps, &out);
}
