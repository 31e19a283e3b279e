/* The output compressor: its record with the output buffer beside it, its
 * set-up from the source and the progressive-output rule. Codec calls here
 * may take the codec's error exit, so this file keeps to C. */
#include <stdlib.h>

#include "pq_alloc.h"
#include "pq_codec.h"
#include "pqlib.h"
#include "pqtrans_stages.h"

/* The compressor comes first, so the record's address is the holder's. */
typedef struct pq_compress_holder {
  struct jpeg_compress_struct cinfo;
  struct pq_jpeg_outbuf out;
} pq_compress_holder;

struct jpeg_compress_struct *pq_new_compress(void) {
  pq_compress_holder *h = (pq_compress_holder *)pq_calloc(1, sizeof *h);
  return h ? &h->cinfo : NULL;
}

struct pq_jpeg_outbuf *pq_compress_outbuf(struct jpeg_compress_struct *cinfo) {
  return cinfo ? &((pq_compress_holder *)cinfo)->out : NULL;
}

void pq_free_compress(struct jpeg_compress_struct *cinfo) {
  if (!cinfo) return;
  pq_jpeg_outbuf_free(pq_compress_outbuf(cinfo));
  free(cinfo);
}

void pq_create_compress(struct jpeg_compress_struct *cinfo) { jpeg_create_compress(cinfo); }

void pq_set_progressive(pqtrans *ctx) {
  const int src_prog = ctx->srcinfo && ctx->srcinfo->progressive_mode;
  pqlib_message(0, src_prog ? "do_enc() original image is progressive \n"
                            : "do_enc() original image is NOT progressive \n");
  switch (ctx->opts->op_prg) {
    case 2:
      jpeg_simple_progression(ctx->dstinfo);
      pqlib_message(0, "do_enc() op_prg==2=>Force progression=>set progression scan\n");
      break;
    case 1:
      if (src_prog) {
        pqlib_message(0, "do_enc() op_prg==1 and original image is progressive=>set progressive scan\n");
        jpeg_simple_progression(ctx->dstinfo);
      } else {
        pqlib_message(0, "do_enc() op_prg==1 but  original image is NOT progressive=>dont set progressive scan\n");
      }
      break;
    case 0:
      pqlib_message(0, src_prog ? "do_enc() original image is progressive BUT op_prg==0 =>Don't set progressive scan\n"
                                : "do_enc() original image is NOT progressive ,op_prg==0 =>Don't set progressive scan\n");
      break;
    default:
      break;
  }
}

int pq_init_dstinfo(pqtrans *ctx) {
  if (!ctx || !ctx->opts) return -1;
  pqlib_message(0, "pq_init_dstinfo START\n");
  /* The compressor is made from the source decompressor, which owns the
   * coefficient arrays: without it there is nothing to encode. */
  if (!ctx->srcinfo) {
    pqlib_message(0, "pq_init_dstinfo() Failed!!! the source decompressor is gone\n");
    pqtrans_set_error(ctx, 18);
    return -1;
  }
  ctx->dstinfo = pq_new_compress();
  if (!ctx->dstinfo) {
    pqtrans_set_error(ctx, 19);
    return -1;
  }
  ctx->dstinfo->err = &ctx->jerr.pub;
  pq_create_compress(ctx->dstinfo);
  /* No memory limit: the codec has no backing store (see the decoder). */
  fio *dst = ctx->dst_jpeg_fio;
  if (dst && !dst->is_mem && dst->f) {
    pqlib_message(0, "I am not here\n");
    jpeg_stdio_dest(ctx->dstinfo, dst->f);
  } else {
    /* Our own buffer: a codec error while writing can neither leave it
     * dangling nor free it twice. It reaches the fio once compression has
     * finished. */
    pq_jpeg_outbuf_dest(ctx->dstinfo, pq_compress_outbuf(ctx->dstinfo));
  }
  jpeg_copy_critical_parameters(ctx->srcinfo, ctx->dstinfo);
  pq_set_progressive(ctx);
  pqlib_message(0, "pq_init_dstinfo() FINISH\n");
  return 0;
}
