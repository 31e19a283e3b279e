// Opening the transcoder context's table fios and stdio fios on explicit paths.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pq_fio_internal.h"
#include "pq_log.h"
#include "pq_table_names.h"
#include "pqtrans.h"

namespace {

// Turns a table type and role into one of the context's six fio slots and opens it as a memory
// buffer or a disk file, depending on op_mem_files; explicit paths get a separate heap fio
// instead. A memory slot is written first and read later, with its stream field marking that the
// table exists. A successful opening finishes by installing the operations for the requested mode,
// after the slot's kind is settled.
constexpr int64_t kTableMemSize = 1048576;

const char* mode_string(int mode_flag, int io_role_flag) {
  const bool write = io_role_flag == PQ_IO_WRITE;
  if (mode_flag == FIO_MODE_BIN) return write ? "wb" : "rb";
  return write ? "w" : "r";
}

int slot_of(int type_flag, int role_flag) {
  // The order follows the PQ_TABLE_ constants: a QNT table in the OUT role gives 1 + 3 = 4, which
  // is PQ_TABLE_QNT_OUT.
  const int base = type_flag == PQ_FILE_DCT ? 0 : (type_flag == PQ_FILE_QNT ? 1 : 2);
  return base + (role_flag == PQ_ROLE_OUT ? 3 : 0);
}

// Saturates instead of overflowing; an absurd size then simply fails to allocate.
int64_t blocks_of(const jpeg_component_info* comps, int count) {
  // Dividing by 256 leaves room for the caller's 128 bytes per block plus 3072 without overflowing
  // int64_t.
  constexpr int64_t kCap = INT64_MAX / 256;
  int64_t total = 0;
  for (int i = 0; comps && i < count; ++i) {
    // Widened before multiplying, since the product of two 32-bit counts may not fit in 32 bits.
    const uint64_t b = static_cast<uint64_t>(comps[i].width_in_blocks) * comps[i].height_in_blocks;
    if (b > static_cast<uint64_t>(kCap - total)) return kCap;
    total += static_cast<int64_t>(b);
  }
  return total;
}

int64_t dct_file_size(pqtrans* ctx) {
  // A block is 64 coefficients of 2 bytes, so 128 bytes, and 3072 is added on top: 100 blocks give
  // 15872. The source info takes precedence over the saved records; with neither the size is 0.
  if (ctx->srcinfo) return 3072 + 128 * blocks_of(ctx->srcinfo->comp_info, ctx->srcinfo->num_components);
  if (ctx->dstinfo) {
    // Only as many saved records as were copied can be read.
    int n = ctx->dstinfo->num_components;
    if (n > ctx->compInfoCount) n = ctx->compInfoCount;
    return 3072 + 128 * blocks_of(ctx->compInfo, n);
  }
  return 0;
}

void set_text_layout(fio* f) {
  // Eight items on eight lines make one 64-value block.
  f->items_per_line = 8;
  f->lines_per_block = 8;
  f->item_fmt = "%04x ";
  f->block_labels = 0;
  f->item_type = FIO_ITEM_U16;
}

}  // namespace

extern "C" void pq_table_fios_clear(pqtrans* ctx) {
  // Only zeroes the slots and releases nothing, so streams, names and buffers they still own must
  // be gone before.
  if (ctx) std::memset(ctx->tableFios, 0, sizeof ctx->tableFios);
}

extern "C" fio* pq_open_file(pqtrans* ctx, int type_flag, int role_flag, int mode_flag, int io_role_flag) {
  if (type_flag != PQ_FILE_DCT && type_flag != PQ_FILE_QNT && type_flag != PQ_FILE_HUF) {
    pqlib_message(0, "open_file - invalid type_flag %d\n", type_flag);
    return nullptr;
  }
  if (mode_flag != FIO_MODE_BIN && mode_flag != FIO_MODE_TXT) {
    pqlib_message(0, "open_file - invalid mode_flag %d\n", mode_flag);
    return nullptr;
  }
  if (role_flag != PQ_ROLE_INP && role_flag != PQ_ROLE_OUT) {
    pqlib_message(0, "open_file - invalid role_flag %d\n", role_flag);
    return nullptr;
  }
  if (io_role_flag != PQ_IO_READ && io_role_flag != PQ_IO_WRITE) {
    pqlib_message(0, "open_file - invalid io_role_flag %d\n", io_role_flag);
    return nullptr;
  }
  if (!ctx || !ctx->opts) return nullptr;

  fio* f = &ctx->tableFios[slot_of(type_flag, role_flag)];
  int64_t size = kTableMemSize;
  if (type_flag == PQ_FILE_DCT) {
    // An output table that already exists is sized from the input table rather than from the
    // component info.
    if (role_flag == PQ_ROLE_OUT && f->f) {
      size = pq_fio_size(&ctx->tableFios[PQ_TABLE_DCT_INP]);
      pqlib_message(0, "pq_open_file() AR pqtrans->gdct_inp.get_size() mem_size=%ld\n", static_cast<long>(size));
    } else {
      size = dct_file_size(ctx);
    }
  }

  // A name left from an earlier opening is reused; fio_close and a failed opening drop it, so the
  // next call builds a new one.
  if (!f->fname) {
    f->fname = pq_table_file_name(ctx->opts->op_base_name, type_flag, role_flag, mode_flag);
    if (!f->fname) {
      pqlib_message(0, "open_file - cannot build the file name\n");
      return nullptr;
    }
  }
  const char* mode = mode_string(mode_flag, io_role_flag);
  const bool writing = io_role_flag == PQ_IO_WRITE;

  if (ctx->opts->op_mem_files) {
    // is_mem still describes the slot's previous use here, so this must come before it is set.
    if (!f->is_mem && f->f) {
      std::fclose(f->f);  // a stream of an earlier disk run of this slot
      f->f = nullptr;
    }
    f->is_mem = 1;
    if (writing) {
      // A second write replaces the earlier file; its buffer must not be lost.
      if (f->ownsMem) std::free(f->memBuf);
      f->memBuf = f->memPos = nullptr;
      f->memSize = 0;
      f->ownsMem = 0;
      f->f = pq_fio_mem_marker();
      // Zero-filled, so that reading past what a writer wrote is defined.
      uint8_t* buf = size > 0 ? static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size), 1)) : nullptr;
      // A size of 0 leaves the buffer null without being an error; the table then exists but is
      // empty.
      if (!buf && size > 0) {
        pqlib_message(0, "memory allocation of %ld KB failed!!!\n", static_cast<long>(size / 1024));
        pqtrans_set_error(ctx, 32);
        // Removes the marker again, so a later read does not find a table without a buffer.
        f->f = nullptr;
        return nullptr;
      }
      f->memBuf = f->memPos = buf;
      f->memSize = buf ? size : 0;
      f->ownsMem = 1;
    } else if (f->f) {
      pqlib_message(0, "open_file success: %s\n", f->fname);
      // Reading needs the marker of an earlier write and starts from the beginning of the same
      // buffer.
      f->memPos = f->memBuf;
    } else {
      pqlib_message(0, "open_file failed: %s\n", f->fname);
    }
  } else {
    // Whatever the slot held before (a memory file, or a stream nobody closed) is released
    // first, so that the record is a plain disk file from here on.
    if (f->is_mem) {
      if (f->ownsMem) std::free(f->memBuf);
      f->memBuf = f->memPos = nullptr;
      f->memSize = 0;
      f->ownsMem = 0;
    } else if (f->f) {
      std::fclose(f->f);
    }
    f->is_mem = 0;
    f->f = std::fopen(f->fname, mode);
  }

  // Each opening that gets this far resets the layout, so a writer's own settings last only until
  // the next one.
  set_text_layout(f);
  if (f->f) {
    pqlib_message(0, "open_file() succeeded. name:%s mode:%s \n", f->fname, mode);
    f->read_past_end = 0;
    pq_fio_install_ops(f, mode_flag);
    return f;
  }
  pqlib_message(0, "open_file() failed. name:%s mode:%s, %s \n", f->fname, mode,
                f->is_mem ? "Memory file - not exist in memory" : std::strerror(errno));
  std::free(f->fname);
  f->fname = nullptr;
  return nullptr;
}

extern "C" fio* pq_open_file_path(const char* path, int mode_flag, int io_role_flag) {
  if (mode_flag != FIO_MODE_BIN && mode_flag != FIO_MODE_TXT) {
    pqlib_message(0, "open_file - invalid mode_flag %d\n", mode_flag);
    return nullptr;
  }
  if (io_role_flag != PQ_IO_READ && io_role_flag != PQ_IO_WRITE) {
    pqlib_message(0, "open_file - invalid io_role_flag %d\n", io_role_flag);
    return nullptr;
  }
  if (!path) return nullptr;
  const char* mode = mode_string(mode_flag, io_role_flag);
  pqlib_message(0, "pq_open_file_path() BR fopen() path=%s fmode=%s\n", path, mode);
  FILE* stream = std::fopen(path, mode);
  pqlib_message(0, "pq_open_file_path() AR fopen() path=%s fmode=%s file=%ld\n", path, mode,
                static_cast<long>(reinterpret_cast<intptr_t>(stream)));
  if (!stream) return nullptr;
  fio* f = static_cast<fio*>(std::calloc(1, sizeof(fio)));
  char* name = f ? static_cast<char*>(std::malloc(std::strlen(path) + 1)) : nullptr;
  if (!f || !name) {
    // Either allocation may have failed; free accepts null, and the stream has no other owner yet.
    std::free(f);
    std::fclose(stream);
    return nullptr;
  }
  std::memcpy(name, path, std::strlen(path) + 1);
  // The fio takes over the stream and the name, and fio_free releases both along with the object.
  // is_mem is 0 from calloc, so file operations are installed.
  f->f = stream;
  f->fname = name;
  pq_fio_install_ops(f, mode_flag);
  return f;
}
