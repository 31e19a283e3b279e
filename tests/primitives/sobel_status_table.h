// One row of a filter's argument-check table run on a small source, with the
// destination and work buffer kept for the caller to inspect.
#pragma once

#include <cstddef>

#include "prim.h"
#include "sobel_filter_check.h"

namespace sobel_test {

struct StatusCase {
  const char* what;
  bool null_src, null_dst, null_buf;
  int w, h, dst_step, mask, border;
  PrimStatus want;
};

struct StatusRun {
  PrimStatus status;
  bool dst_untouched;  // no byte of the destination changed
  bool buf_untouched;  // no byte of the work buffer changed
};

// Calls f on a 12x12 source with two pixels of memory on every side of an
// 8x8 region, into patterned destination and buf_bytes of work buffer.
StatusRun run_status_case(Filter f, const StatusCase& c, std::size_t buf_bytes);

}  // namespace sobel_test
