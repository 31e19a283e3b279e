/*
 * Keeps a fixed set of timing slots inside the transcoder context and hands them out by index. A
 * begin takes the lowest free slot, an end computes the elapsed time, and a dump logs that time
 * and frees the slot. To log a named result, end the stamp with reset 0 before dumping it, because
 * a reset already empties the name.
 */
#include "pq_stamps.h"

#include <cstring>

#include "pq_log.h"
#include "pqtrans.h"

namespace {

// The cast turns a negative index into a huge value, so one comparison refuses both -1 and 100.
bool valid_index(int index) { return static_cast<unsigned>(index) < PQ_STAMP_SLOTS; }

// Leaves end and delta alone, so a copy taken after a reset still shows the last measured time.
void free_slot(pq_stamp& s) {
  s.start = 0;
  s.name[0] = '\0';
  s.inUse = 0;
}

}  // namespace

extern "C" int pqtrans_stamp_begin(pqtrans* ctx, const char* name) {
  if (!ctx) return -1;
  for (int i = 0; i < PQ_STAMP_SLOTS; ++i) {
    pq_stamp& s = ctx->stamps[i];
    if (s.inUse) continue;
    if (name) {
      // At most 255 characters, so the name always keeps its terminating NUL.
      std::strncpy(s.name, name, PQ_STAMP_NAME_SIZE - 1);
      s.name[PQ_STAMP_NAME_SIZE - 1] = '\0';
    }
    s.start = pq_now_ms();
    s.end = 0;
    s.inUse = 1;
    ctx->stampCount++;
    return i;
  }
  return -1;
}

extern "C" void pqtrans_stamp_end(pqtrans* ctx, int index, int reset) {
  if (!ctx || !valid_index(index)) return;
  pq_stamp& s = ctx->stamps[index];
  s.end = pq_now_ms();
  s.delta = s.end - s.start;
  if (reset) free_slot(s);
}

extern "C" void dumpStamp(pqtrans* ctx, int index, int level) {
  if (!ctx || !valid_index(index)) return;
  pq_stamp& s = ctx->stamps[index];
  pqlib_message(level, "dumpStamp[%ld] %s: delta=%ld\n", static_cast<long>(index), s.name,
                static_cast<long>(s.delta));
  free_slot(s);
}

extern "C" void pqtrans_stamps_clear(pqtrans* ctx) {
  if (!ctx) return;
  std::memset(ctx->stamps, 0, sizeof ctx->stamps);
  ctx->stampCount = 0;
}

extern "C" int pqtrans_stamp_copy(pqtrans* ctx, int index, pq_stamp* out) {
  if (!ctx || !out || !valid_index(index)) return -1;
  *out = ctx->stamps[index];
  return 0;
}

extern "C" int pqtrans_stamp_count(pqtrans* ctx) { return ctx ? ctx->stampCount : 0; }
