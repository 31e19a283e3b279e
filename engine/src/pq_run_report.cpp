/*
 * Keeps one process-wide observer with its user pointer and, for each finished run, hands it a
 * stack-built report of the context's figures, valid only during the call; without observer or
 * context nothing happens.
 */
#include "pq_run_report.h"

#include "pqtrans.h"

namespace {
pqtrans_run_observer g_observer = nullptr;
void* g_user = nullptr;
}  // namespace

extern "C" {

void pqtrans_observe_runs(pqtrans_run_observer observer, void* user) {
  g_observer = observer;
  g_user = user;
}

void pqtrans_notify_run(const pqtrans* ctx, int result) {
  if (g_observer == nullptr || ctx == nullptr) return;
  pqtrans_run_report report{};
  report.result = result;
  report.dec_ms = ctx->decMs;
  report.trs_ms = ctx->trsMs;
  report.enc_ms = ctx->encMs;
  report.mqf = ctx->MQF;
  report.copied = ctx->gfCopySrcToDst ? 1 : 0;
  g_observer(&report, g_user);
}

}  // extern "C"
