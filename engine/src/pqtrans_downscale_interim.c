/* The resize step of the decoder stage, for now only its case without a
 * resize: every component keeps its size and its coefficients stay in the
 * codec's arrays. Resize requests and chroma downsampling are refused. */
#include "pq_codec.h"
#include "pqlib.h"
#include "pqtrans_stages.h"

int pqtrans_downscale_dct_dec(pqtrans *ctx) {
  if (!ctx || !ctx->opts || !ctx->srcinfo) return -1;
  const pqtrans_opts *o = ctx->opts;
  struct jpeg_decompress_struct *s = ctx->srcinfo;
  if (pqtrans_opts_any_resize(o) || o->op_rsz.active || o->op_cds != 0) {
    pqlib_message(16, "downscale_dct_dec() calculating destination dimensions failed!!!\n");
    pqtrans_set_error(ctx, 13);
    return -1;
  }
  if (s->num_components < 1 || s->num_components > 4) {
    pqtrans_set_error(ctx, 13);
    return -1;
  }
  ctx->isUseFIODCT = 0;
  ctx->gfDCTSourceIsIQ = 0;
  pqlib_message(0, "set_isUseFIODCT_flag() pqtrans->isUseFIODCT=%ld\n", (long)ctx->isUseFIODCT);
  pq_dct_header *h = &ctx->dcthdr;
  h->hdrSize = 8;
  h->imW = (int)s->image_width;
  h->imH = (int)s->image_height;
  h->colorSpace = (int)s->jpeg_color_space;
  h->numComponents = s->num_components;
  for (int c = 0; c < s->num_components; c++) {
    const jpeg_component_info *ci = &s->comp_info[c];
    h->compWidth[c] = (int)ci->downsampled_width;
    h->compHeight[c] = (int)ci->downsampled_height;
    pqlib_message(0, "calc_ds_profile()\n----------------------\ncomp_index:%ld\n", (long)c);
    pqlib_message(0,
                  "comp_info IN:[downsampled_width,downsampled_height,width_in_blocks,height_in_blocks]=[%ld,%ld,%ld,%ld]\n",
                  (long)ci->downsampled_width, (long)ci->downsampled_height, (long)ci->width_in_blocks,
                  (long)ci->height_in_blocks);
  }
  pq_jpeg_core_output_dimensions(s);
  return 0;
}
