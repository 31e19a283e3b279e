/*
 * Provides small helpers with C linkage: text copies, splitting and joining of file names, stream
 * length, PGM dumps and clearing of the context's statistics. Texts made here come from malloc and
 * belong to the caller, except for one static empty text that the two path splitters share. Both
 * dump functions build a file name and then hand their rows to the same writer. Apart from that
 * static text the functions share no state, and they need no order of calls.
 */
#include "pq_util.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pq_log.h"
#include "pqtrans.h"

namespace {

// Recognised by its address, not its content: the extension of "a." is also empty, but it is an
// allocated text that must be freed.
char g_empty[1] = {'\0'};

char* copy_range(const char* begin, size_t n) {
  char* out = static_cast<char*>(std::malloc(n + 1));
  if (!out) return nullptr;
  std::memcpy(out, begin, n);
  out[n] = '\0';
  return out;
}

// Writes a binary PGM of height rows of width bytes, row r starting at rows + r * step.
bool write_pgm(const char* name, const uint8_t* rows, int64_t step, unsigned width, unsigned height) {
  FILE* f = std::fopen(name, "wb");
  if (!f) return false;
  std::fprintf(f, "P5\n%d %d\n255\n", static_cast<int>(width), static_cast<int>(height));
  for (unsigned r = 0; rows && r < height; ++r) {
    std::fwrite(rows + static_cast<int64_t>(r) * step, 1, width, f);
  }
  std::fclose(f);
  return true;
}

}  // namespace

extern "C" int64_t pq_strlen(const char* s) { return s ? static_cast<int64_t>(std::strlen(s)) : 0; }

extern "C" char* pq_strdup(const char* s) {
  if (!s) return nullptr;
  return copy_range(s, std::strlen(s));
}

extern "C" const char* pq_colorspace_name(int color_space) {
  switch (color_space) {
    case 0: return "Unknown";
    case 1: return "Monochrome";
    case 2: return "RGB";
    case 3: return "Y/Cb/Cr";
    case 4: return "C/M/Y/K";
    case 5: return "Y/Cb/Cr/K";
    default: return "Undefined";
  }
}

// Seeks to the end and then back to the saved position. The result 0 stands for an empty stream
// and for a failure alike.
extern "C" int64_t pq_stream_size(FILE* stream) {
  if (!stream) return 0;
  const off_t here = ftello(stream);
  if (here < 0) return 0;
  if (fseeko(stream, 0, SEEK_END) != 0) return 0;
  const off_t end = ftello(stream);
  fseeko(stream, here, SEEK_SET);
  return end < 0 ? 0 : static_cast<int64_t>(end);
}

extern "C" void adSaveRawData(uint8_t** plane, const char* prefix, long index, int width, int height) {
  char name[256];
  const int n = std::snprintf(name, sizeof name, "%s_%ld.pgm", prefix ? prefix : "", index);
  // A cut name could hit another file, so an over-long name is refused.
  if (n < 0 || static_cast<size_t>(n) >= sizeof name ||
      !write_pgm(name, plane ? plane[0] : nullptr, static_cast<uint16_t>(width), static_cast<uint16_t>(width),
                 static_cast<uint16_t>(height))) {
    std::printf("adSaveRawData() Failed to open %s\n", name);
  }
}

extern "C" void pqtrans_save_pgm_force(const uint8_t* plane, const char* prefix, long index, int64_t row_length,
                                       int width, int height) {
  char name[PQ_PATH_MAX + 1];
  const int n = std::snprintf(name, sizeof name, "%s_%ld.pgm", prefix ? prefix : "", index);
  if (n < 0 || static_cast<size_t>(n) >= sizeof name) {
    pqlib_message(0, "pqtrans_save_pgm_force - file name too long\n");
    return;
  }
  const unsigned w = static_cast<uint16_t>(width);
  const unsigned h = static_cast<uint16_t>(height);
  // Rows hold width samples row_length bytes apart; a shorter step would overlap rows.
  const int64_t step = row_length < static_cast<int64_t>(w) ? static_cast<int64_t>(w) : row_length;
  if (!write_pgm(name, plane, step, w, h)) pqlib_message(0, "adSaveRawData() Failed to open %s\n", name);
}

// MQF is left alone because pqtrans_pass calls this at the start of a pass, when MQF already holds
// the value that pass has to work with.
extern "C" void pqtrans_stats_reset(pqtrans* ctx) {
  if (!ctx) return;
  ctx->inputKB = 0;
  ctx->outputKB = 0;
  ctx->decMs = 0;
  ctx->trsMs = 0;
  ctx->encMs = 0;
  ctx->passMs = 0;
}

extern "C" void pqtrans_stats_clear(pqtrans* ctx) {
  if (!ctx) return;
  pqtrans_stats_reset(ctx);
  ctx->runStartMs = 0;
  ctx->MQF = 0;
  ctx->mqfAux = 0;
  ctx->mqfSpare = 0;
}

// Cuts at the last dot only: "a/b.tar.gz" gives "a/b.tar", and pq_path_ext gives "gz". The result
// is null when memory runs out.
extern "C" char* pq_path_base(const char* path) {
  const char* dot = path ? std::strrchr(path, '.') : nullptr;
  if (!dot) return g_empty;
  return copy_range(path, static_cast<size_t>(dot - path));
}

extern "C" char* pq_path_ext(const char* path) {
  const char* dot = path ? std::strrchr(path, '.') : nullptr;
  if (!dot) return g_empty;
  return pq_strdup(dot + 1);
}

extern "C" int pq_is_const_empty(const char* p) { return p == g_empty; }

// The count must match the number of texts passed, each a const char pointer. "out" with "qnt" and
// "bin" gives "out.qnt.bin"; a null text adds just its dot.
extern "C" char* pq_path_append(const char* s, int count, ...) {
  if (!s) return nullptr;
  char* out = static_cast<char*>(std::malloc(PQ_PATH_MAX + 1));
  if (!out) return nullptr;
  size_t used = std::strlen(s);
  bool fits = used <= PQ_PATH_MAX;
  if (fits) std::memcpy(out, s, used + 1);
  va_list args;
  va_start(args, count);
  for (int i = 0; fits && i < count; ++i) {
    const char* part = va_arg(args, const char*);
    const size_t n = part ? std::strlen(part) : 0;
    // The 1 is the dot; the terminator has a byte of its own beyond PQ_PATH_MAX. With 1020 bytes
    // used, a text of 2 reaches 1023 and fits, while one of 3 is refused.
    if (used + 1 + n > PQ_PATH_MAX) {
      fits = false;
      break;
    }
    out[used++] = '.';
    if (n) std::memcpy(out + used, part, n);
    used += n;
    out[used] = '\0';
  }
  // Refusal leaves the loop by break instead of returning, so va_end is reached on that path too.
  va_end(args);
  if (!fits) {
    std::free(out);
    return nullptr;
  }
  return out;
}

// One shared bit is enough: 6 and 3 give 1, 4 and 3 give 0.
extern "C" int pq_flags_test(unsigned a, unsigned b) { return (a & b) != 0 ? 1 : 0; }
