// The fio operations: positions by kind, reads and writes by mode.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pq_fio_internal.h"
#include "pq_log.h"
#include "pq_util.h"

namespace {

// Gives an fio its behaviour by filling its table of function pointers: pq_fio_install_ops picks
// the position calls by is_mem and the read and write calls by mode. Memory fios work through
// memBuf, memPos and memSize, where memPos is the one cursor for reads and writes and memSize is a
// fixed limit; file fios leave the cursor to the stdio stream in f. Binary calls store 16-bit
// values low byte first, while text calls print numbers to a stream. Single-value reads report
// trouble through read_past_end, which a successful seek clears.
char g_marker;
// Fallback for fio_get_io_name when no name can be built. It is a literal, so it must not be
// freed, and it is not stored in fname.
const char* const kNullMemName = "mem_buf_0x0000000000000000";

// A missing buffer or cursor counts as no room, so callers that compare against this before a
// memcpy need no null test of their own. A cursor at or past memSize gives 0 rather than a
// negative count.
int64_t mem_left(const fio* f) {
  if (!f->memBuf || !f->memPos) return 0;
  const int64_t used = f->memPos - f->memBuf;
  return used >= f->memSize ? 0 : f->memSize - used;
}

// ---- binary writes --------------------------------------------------------------

int put_bytes(fio* f, const void* data, int64_t n) {
  if (!f || n < 0) return -1;
  // An empty write succeeds before the target is looked at, even with no open stream or no buffer.
  if (n == 0) return 0;
  if (f->is_mem) {
    // Memory writes are all or nothing and the buffer does not grow: with 3 bytes left, a 4-byte
    // write fails and memPos stays where it was.
    if (mem_left(f) < n) return -1;
    std::memcpy(f->memPos, data, static_cast<size_t>(n));
    f->memPos += n;
    return 0;
  }
  if (!f->f) return -1;
  // A short fwrite gives -1, but the bytes that did go out stay in the stream.
  return std::fwrite(data, 1, static_cast<size_t>(n), f->f) == static_cast<size_t>(n) ? 0 : -1;
}

int bin_write_byte(fio* f, int v) {
  const uint8_t b = static_cast<uint8_t>(v & 0xFF);
  return put_bytes(f, &b, 1);
}

// Serves signed and unsigned shorts alike, as only the low 16 bits are kept: -2 and 65534 both
// give FE FF. The shifts fix the byte order whatever the host's own order is.
int bin_write_short(fio* f, int v) {
  const uint8_t b[2] = {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF)};
  return put_bytes(f, b, 2);
}

int bin_write_buf(fio* f, const void* data, int64_t n) {
  // put_bytes hands data straight to memcpy or fwrite, so a null pointer has to be stopped here.
  // Null with n of 0 remains a valid empty write.
  if (n > 0 && !data) return -1;
  return put_bytes(f, data, n);
}

// Reports success and writes nothing, so code that prints labels can run on a binary fio without
// putting text among the data.
int bin_print(fio*, const char*, ...) { return 0; }

// ---- binary reads ---------------------------------------------------------------

// Reads exactly n bytes for a single value; fewer available reads nothing from memory.
bool get_exact(fio* f, uint8_t* out, int64_t n) {
  if (!f) return false;
  if (f->is_mem) {
    if (mem_left(f) < n) {
      // The value readers return 0 on failure, just as for a stored zero, so this flag is what
      // tells the two apart.
      f->read_past_end = 1;
      return false;
    }
    std::memcpy(out, f->memPos, static_cast<size_t>(n));
    f->memPos += n;
    return true;
  }
  // Unlike memory, a stream may lose part of the value: a 2-byte read that fails can still have
  // consumed one byte.
  if (!f->f || std::fread(out, 1, static_cast<size_t>(n), f->f) != static_cast<size_t>(n)) {
    f->read_past_end = 1;
    return false;
  }
  return true;
}

int bin_read_byte(fio* f) {
  uint8_t b = 0;
  if (!get_exact(f, &b, 1)) return 0;
  // Sign-extends, so FF comes back as -1 and 80 as -128. A caller that wants 0 to 255 has to mask
  // the result.
  return static_cast<int8_t>(b);
}

int bin_read_short(fio* f) {
  uint8_t b[2] = {0, 0};
  if (!get_exact(f, b, 2)) return 0;
  // Bytes FE FF make 0xFFFE, returned here as -2; bin_read_ushort returns 65534 for the same
  // bytes.
  return static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
}

int bin_read_ushort(fio* f) {
  uint8_t b[2] = {0, 0};
  if (!get_exact(f, b, 2)) return 0;
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

// Returns how many bytes arrived, so a short count is a normal result and read_past_end is left
// alone. fio_copy relies on 0 meaning the end and a negative value meaning a read error.
int64_t frdb_buf(fio* f, void* dest, int64_t n) {
  if (!f || !dest || n <= 0) return 0;
  if (f->is_mem) {
    const int64_t k = n < mem_left(f) ? n : mem_left(f);
    if (k > 0) {
      std::memcpy(dest, f->memPos, static_cast<size_t>(k));
      f->memPos += k;
    }
    return k;
  }
  if (!f->f) return 0;
  const size_t k = std::fread(dest, 1, static_cast<size_t>(n), f->f);
  // fread gives a short count both at the end of the file and on an error; ferror separates the
  // two.
  if (std::ferror(f->f)) {
    pqlib_message(0, "frdb_buf - error no %d while reading file %s\n", std::ferror(f->f), fio_get_io_name(f));
    return -1;
  }
  return static_cast<int64_t>(k);
}

// ---- text mode ------------------------------------------------------------------
// Text needs a stream: a memory fio in text mode refuses every write.

FILE* text_stream(fio* f) { return (f && !f->is_mem) ? f->f : nullptr; }

// Installed for bytes, shorts and unsigned shorts. The value is not narrowed, so 300 written as a
// byte prints as 300.
int txt_write_int(fio* f, int v) {
  FILE* s = text_stream(f);
  if (!s) return -1;
  return std::fprintf(s, "%d\n", v) < 0 ? -1 : 0;
}

int txt_print(fio* f, const char* format, ...) {
  FILE* s = text_stream(f);
  if (!s || !format) return -1;
  va_list args;
  va_start(args, format);
  const int r = std::vfprintf(s, format, args);
  va_end(args);
  return r < 0 ? -1 : 0;
}

int txt_write_buf(fio* f, const void* data, int64_t n) {
  if (!f || n < 0) return -1;
  int item_size = 0;
  switch (f->item_type) {
    case FIO_ITEM_S8:
    case FIO_ITEM_U8: item_size = 1; break;
    case FIO_ITEM_S16:
    case FIO_ITEM_U16: item_size = 2; break;
    default: return -1;
  }
  // Only whole items can be printed, and this is settled before the first character goes out.
  if (n % item_size != 0) {
    pqlib_message(0, "buffer size (%d) at odds with item size (%d)\n", static_cast<int>(n), item_size);
    return -1;
  }
  FILE* s = text_stream(f);
  if (!s || (n > 0 && !data)) return -1;
  // Both layout values are divisors below, so zero or less becomes 1.
  const int per_line = f->items_per_line > 0 ? f->items_per_line : 1;
  const int per_block = f->lines_per_block > 0 ? f->lines_per_block : 1;
  // The format is passed to fprintf with a single int, so a custom item_fmt must hold exactly one
  // int conversion.
  const char* fmt = f->item_fmt ? f->item_fmt : "%d ";
  const auto* p = static_cast<const uint8_t*>(data);
  const int64_t count = n / item_size;
  int64_t line = 0;
  int64_t next_label = 0;
  bool ok = true;
  for (int64_t i = 0; i < count && ok; ++i) {
    if (i > 0 && i % per_line == 0) {
      ok = std::fputc('\n', s) != EOF;
      ++line;
      if (ok && line % per_block == 0) ok = std::fputc('\n', s) != EOF;
    }
    // line stays the same for a whole row of items, so next_label moves on at once; otherwise the
    // label would be repeated before each item of the row.
    if (ok && f->block_labels == 1 && line == next_label) {
      ok = std::fprintf(s, "Block %d\n", static_cast<int>(next_label / per_block)) >= 0;
      next_label += per_block;
    }
    int v = 0;
    const uint8_t* q = p + i * item_size;
    switch (f->item_type) {
      case FIO_ITEM_S8: v = static_cast<int8_t>(q[0]); break;
      case FIO_ITEM_U8: v = q[0]; break;
      case FIO_ITEM_S16: v = static_cast<int16_t>(static_cast<uint16_t>(q[0] | (q[1] << 8))); break;
      default: v = static_cast<uint16_t>(q[0] | (q[1] << 8)); break;
    }
    if (ok) ok = std::fprintf(s, fmt, v) >= 0;
  }
  // Ends the last line, which the loop leaves open. An empty buffer therefore still writes one
  // newline.
  if (ok) ok = std::fputc('\n', s) != EOF;
  return ok ? 0 : -1;
}

int txt_read_value(fio*) { return 0; }
int64_t txt_read_buf(fio*, void*, int64_t) { return 0; }

}  // namespace

// ---- positions ------------------------------------------------------------------

extern "C" int64_t fio_get_size_mem(fio* f) {
  if (!f) {
    pqlib_message(0, "fio_get_size_mem - fio is null\n");
    return 0;
  }
  if (!f->is_mem) {
    pqlib_message(0, "fio_get_size_mem - fio is not a memory buffer\n");
    return 0;
  }
  // This is the capacity of the buffer, not the number of bytes written so far.
  return f->memSize;
}

extern "C" int64_t fio_get_size_file(fio* f) {
  if (!f) {
    pqlib_message(0, "fio_get_size_file - fio is null\n");
    return 0;
  }
  if (!f->f || f->is_mem) {
    pqlib_message(0, "fio_get_size_file - fio is not open\n");
    return 0;
  }
  return pq_stream_size(f->f);
}

extern "C" int64_t fio_get_pos_mem(fio* f) {
  if (!f) {
    pqlib_message(0, "fio_get_pos_mem - fio is null\n");
    return -1;
  }
  if (!f->memBuf || !f->memPos) return 0;
  return f->memPos - f->memBuf;
}

extern "C" int64_t fio_get_pos_file(fio* f) {
  if (!f) {
    pqlib_message(0, "fio_get_pos_file - fio is null\n");
    return -1;
  }
  if (!f->f || f->is_mem) {
    pqlib_message(0, "fio_get_pos_file - fio->f is null\n");
    return -1;
  }
  return static_cast<int64_t>(ftello(f->f));
}

extern "C" int fio_set_pos_mem(fio* f, int64_t pos) {
  if (!f) {
    pqlib_message(0, "fio_set_pos_mem - fio is null\n");
    return -1;
  }
  // A position equal to memSize is allowed: it is the end of the buffer, where mem_left gives 0.
  if (pos < 0 || pos > f->memSize) {
    pqlib_message(0, "fio_set_pos_mem - pos %ld > memSize %ld\n", static_cast<long>(pos),
                  static_cast<long>(f->memSize));
    return -1;
  }
  f->memPos = f->memBuf ? f->memBuf + pos : nullptr;
  f->read_past_end = 0;
  return 0;
}

extern "C" int fio_set_pos_file(fio* f, int64_t pos) {
  if (!f) {
    pqlib_message(0, "fio_set_pos_file - fio is null\n");
    return -1;
  }
  if (!f->f || f->is_mem) {
    pqlib_message(0, "fio_set_pos_file - fio->f is null\n");
    return -1;
  }
  if (pos < 0 || fseeko(f->f, static_cast<off_t>(pos), SEEK_SET) != 0) return -1;
  f->read_past_end = 0;
  return 0;
}

extern "C" int fio_move_pos(fio* f, int64_t delta) {
  if (!f) {
    pqlib_message(0, "fio_move_pos - fio is null\n");
    return -1;
  }
  const int64_t here = f->is_mem ? fio_get_pos_mem(f) : fio_get_pos_file(f);
  int64_t target = 0;
  // A failed lookup gives -1, which must not be used as an offset. The checked addition keeps a
  // huge delta from wrapping into a valid position; the setters then reject targets outside their
  // range.
  if (here < 0 || __builtin_add_overflow(here, delta, &target)) return -1;
  return f->is_mem ? fio_set_pos_mem(f, target) : fio_set_pos_file(f, target);
}

extern "C" const char* fio_get_io_name(fio* f) {
  if (!f) return "";
  if (f->fname) return f->fname;
  if (!f->is_mem) return "";
  // Room for mem_buf_ (8), 0x (2), 16 hex digits and the final zero makes 27.
  char* name = static_cast<char*>(std::malloc(27));
  if (!name || std::snprintf(name, 27, "mem_buf_%p", static_cast<void*>(f->memBuf)) < 0) {
    std::free(name);
    pqlib_message(0, "fio_get_io_name - failed to create name for mem buf\n");
    return kNullMemName;
  }
  // Kept in the fio, so later calls return the same pointer even if memBuf has changed since.
  f->fname = name;
  return f->fname;
}

// Copies from the source's current position to its end, without rewinding either side. After a
// failure, the chunks already written stay in the target.
extern "C" int fio_copy(fio* target, fio* source) {
  if (!target || !source || !target->write_buf || !source->read_buf) {
    pqlib_message(16, "fio_copy - target or source is missing\n");
    return -1;
  }
  std::vector<uint8_t> work;
  // Turns a failed allocation into -1, so that no exception leaves a function with C linkage.
  try {
    work.resize(65536);
  } catch (...) {
    return -1;
  }
  for (;;) {
    const int64_t n = source->read_buf(source, work.data(), static_cast<int64_t>(work.size()));
    if (n < 0) return -1;
    if (n == 0) return 0;
    // A short copy must not pass for a whole one.
    if (target->write_buf(target, work.data(), n) != 0) return -1;
  }
}

// Only the address has meaning, as a value unlike any open stream. It points at a single char, so
// it must not be passed to stdio.
extern "C" FILE* pq_fio_mem_marker(void) { return reinterpret_cast<FILE*>(&g_marker); }

// Gives the size for either kind without logging when there is no stream, unlike the fio_get_size
// calls.
extern "C" int64_t pq_fio_size(fio* f) {
  if (!f) return 0;
  return f->is_mem ? f->memSize : (f->f ? pq_stream_size(f->f) : 0);
}

// The position calls are chosen from is_mem at this moment, so is_mem must be set first and the
// calls installed again if it changes. Any mode other than FIO_MODE_BIN selects text.
extern "C" void pq_fio_install_ops(fio* f, int mode) {
  if (!f) return;
  if (f->is_mem) {
    f->get_size = fio_get_size_mem;
    f->get_pos = fio_get_pos_mem;
    f->set_pos = fio_set_pos_mem;
  } else {
    f->get_size = fio_get_size_file;
    f->get_pos = fio_get_pos_file;
    f->set_pos = fio_set_pos_file;
  }
  f->move_pos = fio_move_pos;
  f->get_io_name = fio_get_io_name;
  f->copy = fio_copy;
  if (mode == FIO_MODE_BIN) {
    f->write_byte = bin_write_byte;
    f->write_short = bin_write_short;
    f->write_ushort = bin_write_short;
    f->write_buf = bin_write_buf;
    f->print = bin_print;
    f->read_byte = bin_read_byte;
    f->read_short = bin_read_short;
    f->read_ushort = bin_read_ushort;
    f->read_buf = frdb_buf;
  } else {
    f->write_byte = txt_write_int;
    f->write_short = txt_write_int;
    f->write_ushort = txt_write_int;
    f->write_buf = txt_write_buf;
    f->print = txt_print;
    f->read_byte = txt_read_value;
    f->read_short = txt_read_value;
    f->read_ushort = txt_read_value;
    f->read_buf = txt_read_buf;
  }
}
