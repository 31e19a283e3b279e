/* The transcoder stage around the search: read its inputs, run it, and
 * hand the chosen tables to the encoder stage through the table files. */
#include "pq_quant_plane.h"
#include "pq_search_api.h"
#include "pq_table_files.h"
#include "pqlib.h"
#include "pqtrans_stages.h"

/* Creates the table search on first need, runs it and turns its two result flags into one of three
   outcomes: leave the source to be copied, keep the original tables, or write the new ones.
   do_trs_init gathers the quantization tables and component geometry, and stores the search in the
   context, where pqtrans_do_trs_finish and pqtrans_reconstruct_planes both find it. Once past its
   argument check, pqtrans_do_trs_finish releases the components on every return. */
int do_trs_init(pqtrans *ctx) {
  if (!ctx || !ctx->opts) return -1;
  if (read_qnt_file_direct(ctx, &ctx->quantTables[0][0], &ctx->numQuantTables) != 0) return -1;
  if (ctx->isUseFIODCT) {
    pqlib_message(0, "do_trs_init() read DCT file\n");
    if (read_dct_file_trs(ctx, &ctx->dcthdr, ctx->dctComponents) != 0) {
      pqlib_message(0, "do_trs_init() read_dct_file_trs() Failed!!!\n");
      return -1;
    }
  } else {
    const struct jpeg_decompress_struct *s = ctx->srcinfo;
    /* The limit of 4 keeps the loop below inside dctComponents; a source with more components is
       refused with error 18. */
    if (!s || s->num_components > 4) {
      pqtrans_set_error(ctx, 18);
      return -1;
    }
    for (int c = 0; c < s->num_components; c++) {
      pq_dct_component *d = &ctx->dctComponents[c];
      d->height_in_blocks = (int)s->comp_info[c].height_in_blocks;
      d->width_in_blocks = (int)s->comp_info[c].width_in_blocks;
      d->quant_tbl_no = s->comp_info[c].quant_tbl_no;
      /* Pixel sizes are only read from dcthdr in this branch, so they must be filled in before the
         search is set up; block counts come from the decompressor. */
      d->height_in_pixels = ctx->dcthdr.compHeight[c];
      d->width_in_pixels = ctx->dcthdr.compWidth[c];
    }
  }
  /* The array parameter's size check misreads a whole 4 x 64 table area as
   * its first row (GCC 12; clang has no such warning). */
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
  ctx->laqSearch = pqtrans_laq_create(ctx->dctComponents, &ctx->dcthdr, ctx->numQuantTables,
                                      ctx->quantTables, ctx->srcinfo,
                                      ctx->coefArrays[0] ? ctx->coefArrays : NULL, ctx->pYorg,
                                      ctx->isUseFIODCT, ctx->gfDCTSourceIsIQ, &ctx->errorCode);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  return ctx->laqSearch ? 0 : -1;
}

int pqtrans_do_trs_finish(pqtrans *ctx) {
  if (!ctx || !ctx->opts) return -1;
  const pqtrans_opts *o = ctx->opts;
  /* A search already created, for instance by pqtrans_reconstruct_planes, is reused together with
     the tables and components loaded for it. */
  if (!ctx->laqSearch) {
    const int r = do_trs_init(ctx);
    if (r != 0) {
      free_dct_comp(&ctx->dcthdr, ctx->dctComponents);
      return r;
    }
  }
  const int resize = pqtrans_opts_any_resize(o);
  const int r = pqtrans_laq_run(
      (pqtrans_laq *)ctx->laqSearch, ctx->dcthdr.imW, ctx->dcthdr.imH, o->op_dsq, 0, o->op_no_hc_test,
      o->op_alpha, o->op_yii, (double)o->op_abs_min_mqf, o->op_smqf, o->op_tolerance, o->op_qual_thr,
      o->op_shc, (int)ctx->MQF, o->op_laq, 0, o->op_smooth_mqf, o->op_quality, o->op_laqspl,
      o->op_mqf_opt1, o->op_mqf_opt2, 15, ctx->dctComponents[0].width_in_blocks,
      ctx->dctComponents[0].height_in_blocks, o->op_ats, o->op_stc, o->op_stp, o->op_nqm, o->op_lmc,
      &ctx->errorCode, o->op_search_opt, resize, o->op_mem_files, o->op_sgf[0], o->op_sgf[1], &ctx->MQF,
      &ctx->mqfAux, ctx->newQuantTables, &ctx->gfCopySrcToDst, &ctx->gfSkipTranscoding);
  if (r != 0) {
    free_dct_comp(&ctx->dcthdr, ctx->dctComponents);
    return r;
  }
  pqlib_message(0, "pqtrans_do_trs_finish() gfCopySrcToDst, gfSkipTranscoding, gfDCTSourceIsIQ=%ld,%ld,%ld\n",
                (long)ctx->gfCopySrcToDst, (long)ctx->gfSkipTranscoding, (long)ctx->gfDCTSourceIsIQ);
  /* Reduces any nonzero value to 1, so later readers see a plain flag. */
  ctx->gfCopySrcToDst = ctx->gfCopySrcToDst != 0;
  /* Checked before gfSkipTranscoding, so copying wins when both flags are set. No table file is
     written on this path. */
  if (ctx->gfCopySrcToDst) {
    free_dct_IQ_comp(&ctx->dcthdr, ctx->dctComponents);
    free_dct_comp(&ctx->dcthdr, ctx->dctComponents);
    return 0;
  }
  int failed = 0;
  if (ctx->gfSkipTranscoding) {
    /* Skipping the search result still needs work when the coefficients were dequantized: they are
       quantized again with the original tables, not newQuantTables, and written out. With
       op_keep_dequantized set, or a source that was quantized all along, nothing is written. */
    if (ctx->gfDCTSourceIsIQ && o->op_keep_dequantized == 0) {
      pqlib_message(0,
                    "pqtrans_do_trs_finish() trs is skipped but source DCT file is unquantized->quantizing back!!!\n");
      for (int c = 0; c < ctx->dcthdr.numComponents && c < 4 && !failed; c++) {
        const int t = ctx->dctComponents[c].quant_tbl_no;
        /* The table number is checked before it indexes quantTables: 3 selects the last row, while
           4 fails the stage. The first failure also ends the loop, and the DCT file is then not
           written. */
        if (t < 0 || t >= 4 || do_quant_plane(ctx->quantTables[t], NULL, &ctx->dctComponents[c], 0, 0) != 0)
          failed = 1;
      }
      /* The other paths release this data straight away; here it waits until the loop has finished
         with the components. */
      free_dct_IQ_comp(&ctx->dcthdr, ctx->dctComponents);
      if (!failed && pqtrans_write_dct_file_trs(ctx, &ctx->dcthdr, ctx->dctComponents) != 0) failed = 1;
    } else {
      free_dct_IQ_comp(&ctx->dcthdr, ctx->dctComponents);
    }
  } else {
    free_dct_IQ_comp(&ctx->dcthdr, ctx->dctComponents);
    /* The order matters: the DCT file is attempted only after the quantization tables were
       written, and only when the coefficients came from a file. If either write fails, the copy
       flag is raised for the caller and the function still returns -1. */
    if (write_qnt_file_trs(ctx, ctx->numQuantTables, &ctx->newQuantTables[0][0]) != 0 ||
        (ctx->isUseFIODCT && pqtrans_write_dct_file_trs(ctx, &ctx->dcthdr, ctx->dctComponents) != 0)) {
      ctx->gfCopySrcToDst = 1;
      pqlib_message(0, "pqtrans_do_trs_finish() pqtrans_write_qnt_file_trs Failed!!! copying file\n");
      failed = 1;
    }
  }
  free_dct_comp(&ctx->dcthdr, ctx->dctComponents);
  return failed ? -1 : 0;
}

int pqtrans_reconstruct_planes(pqtrans *ctx, uint8_t *planes[3], uint32_t sizes[3]) {
  if (!ctx) return -1;
  /* The search created here stays in the context, so a later pqtrans_do_trs_finish does not load
     the inputs again. */
  if (!ctx->laqSearch && do_trs_init(ctx) != 0) return -1;
  return pqtrans_laq_reconstruct_planes((pqtrans_laq *)ctx->laqSearch, planes, sizes, &ctx->errorCode);
}
