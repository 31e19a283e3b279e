// fio constructors, destructors and re-pointing.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pq_alloc.h"
#include "pq_fio_internal.h"
#include "pq_log.h"

namespace {

// Creates, re-points and releases fio objects, which start zeroed and get their operations from
// pq_fio_install_ops. That call follows the setting of is_mem, because the position operations
// depend on the kind. In a memory fio the stream field is only a marker and must not reach fclose,
// so the release paths test is_mem first. fio_close keeps a memory buffer, fio_destroy empties the
// object in place, and fio_free also frees the object.
fio* alloc_fio() { return static_cast<fio*>(pq_calloc(1, sizeof(fio))); }

void drop_name(fio* f) {
  std::free(f->fname);
  f->fname = nullptr;
}

}  // namespace

extern "C" fio* fio_new_mem(int mode) {
  fio* f = alloc_fio();
  if (!f) return nullptr;
  f->is_mem = 1;
  pq_fio_install_ops(f, mode);
  return f;
}

extern "C" fio* fio_new_over_buffer(uint8_t* data, int64_t size, int owned) {
  fio* f = alloc_fio();
  if (!f) return nullptr;
  f->is_mem = 1;
  f->memBuf = f->memPos = data;
  // A null buffer or a negative size counts as empty, so the size never promises bytes that are
  // not there.
  f->memSize = (data && size > 0) ? size : 0;
  f->ownsMem = owned;
  pq_fio_install_ops(f, FIO_MODE_BIN);
  return f;
}

extern "C" void fio_reset_mem(fio* f, uint8_t* data, int64_t size, int owned, int mode) {
  if (!f) return;
  drop_name(f);
  if (f->f) {
    if (f->is_mem) {
      f->memPos = f->memBuf;
    } else {
      std::fclose(f->f);
      f->f = nullptr;
    }
  }
  f->is_mem = 1;
  f->memBuf = f->memPos = data;
  f->memSize = (data && size > 0) ? size : 0;
  f->ownsMem = owned;
  f->read_past_end = 0;
  pq_fio_install_ops(f, mode);
}

extern "C" fio* fio_new_file(FILE* stream, int mode) {
  fio* f = alloc_fio();
  if (!f) return nullptr;
  f->f = stream;
  pq_fio_install_ops(f, mode);
  return f;
}

// Zeroed apart from the operations, so that calling one is never a jump through null.
extern "C" fio* fio_new(void) {
  fio* f = alloc_fio();
  if (f) pq_fio_install_ops(f, FIO_MODE_BIN);
  return f;
}

extern "C" void fio_set_mode(fio* f, int mode) { pq_fio_install_ops(f, mode); }

extern "C" void fio_close(fio* f) {
  if (!f) return;
  drop_name(f);
  if (!f->f) return;
  if (f->is_mem) {
    // The contents survive and the position returns to the start, ready for a reader.
    f->memPos = f->memBuf;
  } else {
    std::fclose(f->f);
    f->f = nullptr;
  }
}

extern "C" void fio_free(fio* f) {
  if (!f) return;
  drop_name(f);
  if (f->is_mem) {
    if (f->ownsMem) std::free(f->memBuf);
  } else if (f->f) {
    std::fclose(f->f);
  }
  std::free(f);
}

extern "C" void fio_destroy(fio* f) {
  if (!f) return;
  drop_name(f);
  if (!f->f) return;
  if (f->is_mem) {
    if (f->ownsMem) std::free(f->memBuf);
    f->memBuf = f->memPos = nullptr;
    f->memSize = 0;
    f->ownsMem = 0;
  } else {
    std::fclose(f->f);
  }
  f->f = nullptr;
}

extern "C" void fio_close_remove(fio* f) {
  if (!f) return;
  // Only a disk file is removed; a memory fio's name is no file of its own.
  if (f->is_mem) return;
  // The stream is closed before the removal because some systems refuse to delete an open file,
  // and the name is dropped last because remove needs it.
  if (f->f) std::fclose(f->f);
  f->f = nullptr;
  if (f->fname) std::remove(f->fname);
  drop_name(f);
}
