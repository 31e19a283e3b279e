/* The transcoder context: creation, (re)initialisation, the codec error trap,
 * finishing and release. Codec calls here may take the codec's error exit, so
 * this file keeps to C. */
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "pq_alloc.h"
#include "pq_codec.h"
#include "pq_log.h"
#include "pq_search_api.h"
#include "pqlib.h"
#include "pqtrans_stages.h"

/* The zeroed initState makes pqtrans_fini a no-op until pqtrans_init has run, so a new context can
   be freed at once. */
pqtrans *pqtrans_new(void) { return (pqtrans *)pq_calloc(1, sizeof(pqtrans)); }

/* The corrupt-data warnings: the codec conceals the damage and reads on, but
 * what it then hands over is not the photo. */
static int pq_is_corrupt_data_warning(int code) {
  switch (code) {
    case JWRN_JPEG_EOF:          /* premature end of JPEG file */
    case JWRN_HIT_MARKER:        /* premature end of data segment */
    case JWRN_HUFF_BAD_CODE:     /* bad Huffman code */
    case JWRN_ARITH_BAD_CODE:    /* bad arithmetic code */
    case JWRN_MUST_RESYNC:       /* marker found instead of the expected restart marker */
    case JWRN_BOGUS_PROGRESSION: /* inconsistent progression sequence */
    case JWRN_NOT_SEQUENTIAL:    /* invalid scan parameters for a sequential JPEG */
      return 1;
    default:
      return 0;
  }
}

static void pqtrans_emit_message(j_common_ptr cinfo, int msg_level) {
  pq_jpeg_emit_message(cinfo, msg_level);
  /* libjpeg passes a negative level for warnings and 0 or more for trace messages, so traces end
     here. For a listed warning error_exit does not return: it jumps to the armed trap, and the
     concealed damage gets no further. */
  if (msg_level < 0 && pq_is_corrupt_data_warning(cinfo->err->msg_code)) {
    pqlib_message(16, "IJG: corrupt data (warning %d) refused\n", cinfo->err->msg_code);
    (*cinfo->err->error_exit)(cinfo);
  }
}

/* The cast holds because pub is the first member of pqtrans_jerr and the codec objects' err points
   at it. The jump needs a trapping function that is still running, so codec calls belong under
   pqtrans_run_trapped_with or pqtrans_fini. */
void my_error_exit(j_common_ptr cinfo) {
  pqtrans_jerr *jerr = (pqtrans_jerr *)cinfo->err;
  (*cinfo->err->output_message)(cinfo);
  pqlib_message(0, "IJG:my_error_exit()longjmp()\n");
  longjmp(jerr->jump, 1);
}

/* Replaces any earlier code. The two values also steer pqtrans_fini_body, which aborts the
   compressor instead of finishing it when it finds one of them. */
void pqtrans_set_codec_error(pqtrans *ctx) {
  pqtrans_force_error(ctx, pq_jpeg_is_out_of_memory(&ctx->jerr.pub) ? 42 : 24);
}

int pqtrans_init(pqtrans *ctx, pqtrans_opts *opts) {
  if (!ctx || !opts) return -1;
  /* The memset below also wipes MQF, the fio pointers and the options, so a caller that wants to
     keep them must save them and set them again, as pqtrans_restart does. */
  if (ctx->initState != 0) pqtrans_fini(ctx);
  if (ctx->initState != 1) {
    /* Zeroing would lose the search object of a context in use. */
    pqtrans_free_search(ctx);
    memset(ctx, 0, sizeof *ctx);
    ctx->isSrcFinishable = 1;
    ctx->initState = 1;
  }
  ctx->opts = opts;
  pqlib_message(0, "pqtrans_init() opts: [%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld]\n", (long)opts->op_quality,
                (long)opts->op_laq, (long)opts->op_laqspl, (long)opts->op_mqf_opt1, (long)opts->op_dsq,
                (long)opts->op_cds, (long)opts->op_rmt, (long)opts->op_shc);
  /* Fills in every handler, so the engine's own handlers have to be installed after it. */
  jpeg_std_error(&ctx->jerr.pub);
  pq_jpeg_error_route_to_log(&ctx->jerr.pub);
  ctx->jerr.pub.emit_message = pqtrans_emit_message;
  ctx->jerr.pub.error_exit = my_error_exit;
  ctx->jerr.pub.trace_level = opts->op_trace_level;
  pq_table_fios_clear(ctx);
  pqtrans_stamps_clear(ctx);
  ctx->initState = 2;
  return 0;
}

/* Moves the finished output into the destination fio, replacing what it held. */
static void pq_deliver_output(pqtrans *ctx) {
  size_t n = 0;
  unsigned char *data = pq_jpeg_outbuf_take(pq_compress_outbuf(ctx->dstinfo), &n);
  fio *f = ctx->dst_jpeg_fio;
  if (!data) return;
  /* A fio that is not in memory gets the bytes written through, and the buffer is freed here. A
     memory fio takes over the buffer itself, and its old one is freed only if the fio owned it. */
  if (!f || !f->is_mem) {
    if (f) f->write_buf(f, data, (int64_t)n);
    free(data);
    return;
  }
  if (f->ownsMem) free(f->memBuf);
  f->memBuf = data;
  f->memPos = data + n;
  f->memSize = (int64_t)n;
  f->ownsMem = 1;
}

/* The compressor is finished before the source is destroyed, because the coefficient arrays live
   in the source's pool and a compressor set up by jpeg_write_coefficients reads them only in
   jpeg_finish_compress. */
static void pqtrans_fini_body(pqtrans *ctx) {
  const int stamp = pqtrans_stamp_begin(ctx, "jtransio_fini()");
  if (ctx->dstinfo) {
    /* If jpeg_finish_compress jumps out, isEncoding stays set and the trap stores 24 or 42, so the
       next finish takes the abort branch instead of failing the same way again. */
    if (ctx->isEncoding) {
      if (ctx->errorCode == 24 || ctx->errorCode == 42) {
        jpeg_abort((j_common_ptr)ctx->dstinfo);
      } else {
        pqlib_message(0, "pqtrans_fini() BR jpeg_finish_compress\n");
        const int s = pqtrans_stamp_begin(ctx, "jpeg_finish_compress()");
        jpeg_finish_compress(ctx->dstinfo);
        pqtrans_stamp_end(ctx, s, 1);
        pqlib_message(0, "pqtrans_fini() AR jpeg_finish_compress\n");
        pq_deliver_output(ctx);
      }
      ctx->isEncoding = 0;
    }
    jpeg_destroy_compress(ctx->dstinfo);
    pq_free_compress(ctx->dstinfo);
    ctx->dstinfo = NULL;
  }
  for (int i = 0; i < PQ_TABLE_FIO_COUNT; i++) fio_destroy(&ctx->tableFios[i]);
  for (int i = 0; i < 4; i++) {
    free(ctx->pYorg[i]);
    ctx->pYorg[i] = NULL;
  }
  free(ctx->compInfo);
  ctx->compInfo = NULL;
  ctx->compInfoCount = 0;
  if (ctx->srcinfo) {
    /* Cleared first: after a failure here the next call only destroys. */
    const int finish = ctx->isDecoded && ctx->isSrcFinishable && ctx->errorCode != 24 &&
                       ctx->errorCode != 42;
    ctx->isSrcFinishable = 0;
    if (finish) jpeg_finish_decompress(ctx->srcinfo);
    jpeg_destroy_decompress(ctx->srcinfo);
    free(ctx->srcinfo);
    ctx->srcinfo = NULL;
  }
  memset(ctx->coefArrays, 0, sizeof ctx->coefArrays);
  pqtrans_free_markers(ctx->savedMarkers);
  ctx->savedMarkers = NULL;
  pqtrans_stamp_end(ctx, stamp, 1);
  /* Reached only when no codec call above has jumped. A nonzero initState after a failure is what
     lets a second pqtrans_fini do its work. */
  ctx->initState = 0;
}

static void pqtrans_fini_trapped(pqtrans *ctx) {
  ctx->inErrorTrap = 1;
  if (setjmp(ctx->jerr.jump)) {
    pqlib_message(16, "Failed to do pqtrans_fini: %d\n", ctx->jerr.pub.msg_code);
    pqtrans_set_codec_error(ctx);
    ctx->inErrorTrap = 0;
    return;
  }
  pqtrans_fini_body(ctx);
  ctx->inErrorTrap = 0;
}

void pqtrans_fini(pqtrans *ctx) {
  if (!ctx || ctx->initState == 0) return;
  /* Inside an armed trap the body runs bare: arming again would overwrite the outer jump buffer
     with one for a frame that soon ends. */
  if (ctx->inErrorTrap)
    pqtrans_fini_body(ctx);
  else
    pqtrans_fini_trapped(ctx);
}

int pqtrans_free_search(pqtrans *ctx) {
  if (ctx && ctx->laqSearch) {
    pqtrans_laq_free((pqtrans_laq *)ctx->laqSearch);
    ctx->laqSearch = NULL;
  }
  return 0;
}

void pqtrans_free(pqtrans *ctx) {
  if (!ctx) return;
  pqtrans_fini(ctx);
  pqtrans_free_search(ctx);
  /* A context whose finishing failed still holds codec objects: a second
   * finish aborts and releases them. */
  pqtrans_fini(ctx);
  free(ctx);
}

/* Returns the step's own result, or -1 with error 24 or 42 after a codec error. In a nested call
   the step runs directly, and a codec error then unwinds to the outermost trap, skipping the rest
   of the callers in between. */
int pqtrans_run_trapped_with(pqtrans *ctx, int (*step)(pqtrans *, void *), void *arg) {
  if (!ctx || !step) return -1;
  if (ctx->inErrorTrap) return step(ctx, arg);
  ctx->inErrorTrap = 1;
  if (setjmp(ctx->jerr.jump)) {
    pqlib_message(16, "Failed to decode or to encode the file: %d\n", ctx->jerr.pub.msg_code);
    pqtrans_set_codec_error(ctx);
    ctx->inErrorTrap = 0;
    return -1;
  }
  const int r = step(ctx, arg);
  ctx->inErrorTrap = 0;
  return r;
}

/* C does not guarantee that a function pointer survives conversion to void *, so it travels inside
   a struct whose address is passed. */
struct plain_step {
  int (*fn)(pqtrans *);
};

static int run_plain_step(pqtrans *ctx, void *arg) { return ((const struct plain_step *)arg)->fn(ctx); }

int pqtrans_run_trapped(pqtrans *ctx, int (*step)(pqtrans *)) {
  if (!step) return -1;
  struct plain_step plain = {step};
  return pqtrans_run_trapped_with(ctx, run_plain_step, &plain);
}

void pqtrans_set_progress(pqtrans *ctx, double a, double b) {
  if (!ctx) return;
  const double x = a * b;
  ctx->progressFraction = x < 1.0 ? x : 1.0;
}

void pqtrans_set_progress_base(pqtrans *ctx, double x) {
  if (!ctx) return;
  /* The finished stage is now part of the base; keeping its fraction would count it twice in
     pqtrans_get_progress. */
  ctx->progressFraction = 0;
  ctx->progressBase = x < 1.0 ? x : 1.0;
}

double pqtrans_get_progress(pqtrans *ctx) {
  return ctx ? ctx->progressBase + ctx->progressFraction : 0.0;
}

void pqtrans_finish_do_timestamp(int64_t start_ms, pqtrans *ctx) {
  (void)ctx;
  const int64_t now = pq_now_ms();
  /* A negative delta would lengthen the sleep below beyond 500 ms, so a clock that went back means
     no wait. */
  if (now < start_ms) {
    pqlib_message(0, "pqtrans_finish_do_timestamp() Error!!! current delta=%lu[ms] < timestamp=%ld[ms]\n",
                  (unsigned long)now, (long)start_ms);
    return;
  }
  const int64_t delta = now - start_ms;
  pqlib_message(0, "pqtrans_finish_do_timestamp() current delta=%lu[ms]\n", (unsigned long)delta);
  /* Stretches a short run to about half a second: after 120 ms it sleeps 380 ms, passed as 380000
     microseconds. */
  if (delta < 500) usleep((useconds_t)((500 - delta) * 1000));
}

/* Never returns null, so the result can go straight into a %s. */
const char *pqtrans_input_name(pqtrans *ctx) {
  if (!ctx || !ctx->src_jpeg_fio) return "";
  const char *name = ctx->src_jpeg_fio->get_io_name(ctx->src_jpeg_fio);
  return name ? name : "";
}

void pq_noop(void) {}
