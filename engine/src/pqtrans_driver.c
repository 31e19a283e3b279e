/* The stage driver: one pass of decoder, transcoder and encoder stage under a
 * codec error trap, and the passes of MQF iteration. */
#include <stdlib.h>

#include "pq_search_api.h"
#include "pq_util.h"
#include "pqlib.h"
#include "pqtrans_stages.h"

static int64_t pq_fio_size_of(fio *f) { return f ? f->get_size(f) : 0; }

/* Ends a named stamp and returns its duration in milliseconds. */
static int64_t pq_stamp_close(pqtrans *ctx, int index) {
  /* A negative index means there is no stamp to close, and it must not reach the array below. */
  if (index < 0) return 0;
  pqtrans_stamp_end(ctx, index, 0);
  const int64_t delta = ctx->stamps[index].delta;
  dumpStamp(ctx, index, 0);
  return delta;
}

/* Decides after a successful pass whether another one follows. In mode 0 MQF moves on by the step
   each time: if passes leave MQF alone, start 50, end 60 and step 5 run at 50 and 55, then stop
   because 60 is not below the end. */
void pqtrans_mqf_iterate(pqtrans *ctx) {
  const pqtrans_opts *o = ctx->opts;
  if (o->op_mqf_mode == 0 || ctx->mqfRangeSet) {
    ctx->MQF += o->op_mqf_step;
  } else {
    /* In the other modes the first call leaves MQF as the pass left it and only derives the range:
       MQF 62.7 with a range of 10 gives a bound of 72, capped at 100. Later calls add the step. */
    ctx->mqfRangeSet = 1;
    int steps = o->op_mqf_count;
    if (steps < 1) steps = 1;
    if (steps > 100) steps = 100;
    ctx->mqfSteps = steps;
    const int high = (int)ctx->MQF + o->op_mqf_range;
    ctx->mqfHigh = high < 100 ? high : 100;
  }
  /* A step of 0 or less would never reach the bound. */
  ctx->iterateAgain = o->op_mqf_step > 0 && ctx->mqfHigh > ctx->MQF && ctx->mqfSteps != 0;
}

/* Returns -1 only when the source could not be read, which ends the pass. A failure in
   pqtrans_do_dec returns 0 with *r set and gfCopySrcToDst raised. */
static int pqtrans_dec_stage(pqtrans *ctx, int *r) {
  ctx->gfCopySrcToDst = 0;
  ctx->stage = STATE_DEC;
  pqlib_message(0, "decoder start\n----------------\n");
  /* With a search object present the source is not read or decoded again, and *r keeps the value
     it came in with. */
  if (!ctx->laqSearch) {
    const int s = pqtrans_stamp_begin(ctx, "handle_file() pqtrans_read_src_info()");
    *r = pqtrans_read_src_info(ctx);
    pq_stamp_close(ctx, s);
    if (*r != 0) {
      /* With these flags at 0 the finish below only destroys the codec objects and does not try to
         complete them. */
      ctx->isSrcFinishable = ctx->isDecoded = ctx->isEncoding = 0;
      pqtrans_fini(ctx);
      return -1;
    }
    const int d = pqtrans_stamp_begin(ctx, "handle_file() do_dec()");
    *r = pqtrans_do_dec(ctx);
    ctx->decMs = pq_stamp_close(ctx, d);
    pqlib_message(0, "do_dec() takes %uld\n", (unsigned)ctx->decMs);
  }
  ctx->isDecoded = 1;
  if (*r != 0) {
    pqlib_message(0, "pqtrans_do_dec() Failed!!! copying source to dest\n----------------\n");
    ctx->gfCopySrcToDst = 1;
  } else {
    pqlib_message(0, "pqtrans_do_dec() Success\n");
  }
  pqlib_message(0, "decoder finish\n----------------\n");
  ctx->stage = STATE_IDLE;
  return 0;
}

static void pqtrans_enc_stage(pqtrans *ctx, int *r) {
  const pqtrans_opts *o = ctx->opts;
  ctx->stage = STATE_ENC;
  pqlib_message(0, "encoder start\n----------------\n");
  const int s = pqtrans_stamp_begin(ctx, "handle_file() do_enc()");
  if (o->op_dec || o->op_trs) {
    *r = pqtrans_do_enc(ctx);
  } else {
    *r = pqtrans_read_src_info(ctx);
    if (*r == 0) *r = pqtrans_do_enc(ctx);
  }
  /* Must be set before pqtrans_fini, which finishes the compressor and delivers the output only
     when it is 1. After a failed encode the compressor is destroyed and nothing is delivered. */
  ctx->isEncoding = *r == 0;
  const int f = pqtrans_stamp_begin(ctx, "handle_file() do_enc() jtransio_fini()");
  /* The output reaches dst_jpeg_fio only in here, so the size comparison below has to come after
     it. */
  pqtrans_fini(ctx);
  pq_stamp_close(ctx, f);
  ctx->encMs = pq_stamp_close(ctx, s);
  pqlib_message(0, "do_enc() takes %uld\n", (unsigned)ctx->encMs);
  /* A resized output is kept whatever its length: the source is not the size asked for. */
  if (*r == 0 && !pqtrans_opts_any_resize(o) &&
      pq_fio_size_of(ctx->dst_jpeg_fio) > pq_fio_size_of(ctx->src_jpeg_fio))
    ctx->gfCopySrcToDst = 1;
  ctx->isEncoding = 0;
  pqlib_message(0, "encoder finish\n----------------\n");
  ctx->stage = STATE_IDLE;
}

/* The pass without its trap; kept apart so that no local of the trapping
 * function lives across the jump. */
static int pqtrans_pass(pqtrans *ctx) {
  const pqtrans_opts *o = ctx->opts;
  int r = 0;
  pqtrans_stats_reset(ctx);
  const int pass = pqtrans_stamp_begin(ctx, "handle_file()");
  ctx->stage = STATE_IDLE;
  for (int i = 0; i < 4; i++) {
    /* Planes left from an earlier pass are dropped; free accepts null. */
    free(ctx->pYorg[i]);
    ctx->pYorg[i] = NULL;
  }
  if (o->op_dec && pqtrans_dec_stage(ctx, &r) != 0) goto done;
  pqtrans_set_progress_base(ctx, 0.15);
  if (ctx->gfCopySrcToDst) goto done;
  if (!ctx->gfSmallImageResize) {
    if (r == 0 && o->op_trs) {
      ctx->stage = STATE_TRS;
      pqlib_message(0, "\ntranscoder start\n----------------\n");
      const int s = pqtrans_stamp_begin(ctx, "handle_file() do_trs()");
      r = pqtrans_do_trs_finish(ctx);
      ctx->trsMs = pq_stamp_close(ctx, s);
      pqlib_message(0, "do_trs() takes %uld\n", (unsigned)ctx->trsMs);
      pqlib_message(0, "\npqtrans_do_trs() AR pqtrans_do_trs() res=%ld\n", (long)r);
      pqlib_message(0, "\ntranscoder finish\n----------------\n");
      ctx->stage = STATE_IDLE;
      if (ctx->gfCopySrcToDst) goto done;
    }
    pqtrans_set_progress_base(ctx, 0.8);
  }
  if (r == 0 && o->op_enc) pqtrans_enc_stage(ctx, &r);
  pqtrans_set_progress_base(ctx, 1.0);
done:
  /* Early exits come through here as well, so passMs is set however the pass ends, short of a
     codec error jump. */
  ctx->passMs = pq_stamp_close(ctx, pass);
  if (r != 0) return r;
  /* When the source is to be copied there is nothing to iterate on, and iterateAgain keeps the 0
     from pqtrans_do_iter. */
  if (ctx->gfCopySrcToDst) return 0;
  pqtrans_mqf_iterate(ctx);
  return 0;
}

int pqtrans_do_iter(pqtrans *ctx) {
  /* The encoder stage's finish sets initState to 0, so a second pass is refused until
     pqtrans_restart has initialised the context again. */
  if (!ctx || !ctx->opts || ctx->initState != 2) return -1;
  pqlib_message(0, "pqtrans_do_iter (was handle_file)\n");
  ctx->iterateAgain = 0;
  ctx->isDecoded = ctx->isEncoding = 0;
  return pqtrans_run_trapped(ctx, pqtrans_pass);
}

int pqtrans_restart(pqtrans *ctx) {
  if (!ctx || !ctx->opts) return -1;
  /* Cuts off the fraction, so 62.7 restarts at 62. The values are saved here because pqtrans_init
     zeroes the context. */
  const double mqf = (double)(int)ctx->MQF;
  const int steps = ctx->mqfSteps, high = ctx->mqfHigh, range_set = ctx->mqfRangeSet;
  pqtrans_opts *opts = ctx->opts;
  fio *src = ctx->src_jpeg_fio;
  fio *dst = ctx->dst_jpeg_fio;
  pqtrans_free_search(ctx);
  pqtrans_fini(ctx);
  if (pqtrans_init(ctx, opts) != 0) return -1;
  ctx->MQF = mqf;
  ctx->mqfSteps = steps;
  ctx->mqfHigh = high;
  ctx->mqfRangeSet = range_set;
  ctx->src_jpeg_fio = src;
  ctx->dst_jpeg_fio = dst;
  /* The next pass reads the source from its first byte again. */
  if (src) src->set_pos(src, 0);
  if (dst) dst->set_pos(dst, 0);
  pqtrans_set_progress(ctx, 0, 0);
  pqtrans_set_progress_base(ctx, 0);
  return 0;
}

int pqtrans_do(pqtrans *ctx) {
  if (!ctx || !ctx->opts) return -1;
  const pqtrans_opts *o = ctx->opts;
  ctx->MQF = o->op_mqf_start;
  ctx->mqfSteps = o->op_mqf_step;
  ctx->mqfHigh = o->op_mqf_end;
  /* A sweep starts with its range still to be set. */
  ctx->mqfRangeSet = 0;
  pqtrans_set_progress(ctx, 0, 0);
  pqtrans_set_progress_base(ctx, 0);
  for (;;) {
    const int r = pqtrans_do_iter(ctx);
    if (r < 0) {
      pqlib_message(0, "pqtrans_do() failed\n");
      return r;
    }
    pqlib_message(0, "pqtrans_do() success\n");
    pqtrans_set_progress_base(ctx, 1.0);
    /* A positive result also ends here: pqtrans_pass returns it before pqtrans_mqf_iterate could
       ask for another pass. */
    if (!ctx->iterateAgain) return r;
    if (pqtrans_restart(ctx) != 0) return -1;
  }
}
