#include "pq_log.h"

#include <atomic>
#include <cstdio>

#include <jpeglib.h>

namespace {
std::atomic<pqlib_log_fn> g_callback{nullptr};
}

extern "C" void pq_log_store_callback(pqlib_log_fn fn) { g_callback.store(fn, std::memory_order_release); }

extern "C" pqlib_log_fn pq_log_callback(void) { return g_callback.load(std::memory_order_acquire); }

extern "C" int pq_log_map_level(int level) {
  switch (level) {
    case 64:
    case 128:
    case 256:
    case 512:
    case 1024:
    case 2048:
      return 0;
    case 4096:
      return 1;
    case 8192:
      return 2;
    case 0x4000:
      return 4;
    case 0x8000:
      return 8;
    case 0x10000:
      return 16;
    case 0x20000:
      return 32;
    default:
      return level;
  }
}

extern "C" void pqlib_message(int level, const char* format, ...) {
  pqlib_log_fn fn = pq_log_callback();
  if (!fn || !format) return;
  va_list args;
  va_start(args, format);
  fn(pq_log_map_level(level), format, args);
  va_end(args);
}

extern "C" int pqlib_host_call(int level, const char* format, ...) {
  pqlib_log_fn fn = pq_log_callback();
  if (!fn || !format) return 0;
  va_list args;
  va_start(args, format);
  const int r = fn(level, format, args);
  va_end(args);
  return r;
}

extern "C" void pq_log_sampling(const struct jpeg_decompress_struct* cinfo, const char* name) {
  if (!cinfo || cinfo->num_components != 3 || !cinfo->comp_info) return;
  const jpeg_component_info* c = cinfo->comp_info;
  pqlib_message(0, "%s: horizontal sf=%ld:%ld:%ld, vertical sf=%ld:%ld:%ld\n", name ? name : "",
                static_cast<long>(c[0].h_samp_factor), static_cast<long>(c[1].h_samp_factor),
                static_cast<long>(c[2].h_samp_factor), static_cast<long>(c[0].v_samp_factor),
                static_cast<long>(c[1].v_samp_factor), static_cast<long>(c[2].v_samp_factor));
}

extern "C" void pq_close_file(FILE* stream) {
  if (stream) std::fclose(stream);
}
