/*
 * Runs one argument-check case through a filter and reports its status, together with whether the
 * destination and work buffer still hold only their fill bytes.
 */
#include "sobel_status_table.h"

#include <algorithm>
#include <vector>

namespace sobel_test {

StatusRun run_status_case(Filter f, const StatusCase& c, std::size_t buf_bytes) {
  constexpr Prim8u kPattern = 0xEE;
  const std::vector<Prim8u> src(12 * 12, 7);
  // 8 * 1001 + 64 bytes leave room for eight rows at a dst_step of up to 1001.
  std::vector<Prim8u> dst(8 * 1001 + 64, kPattern), buf(buf_bytes, kPattern);
  const PrimStatus st =
      f(c.null_src ? nullptr : src.data() + 2 * 12 + 2, 12,
        c.null_dst ? nullptr : reinterpret_cast<Prim16s*>(dst.data()), c.dst_step, {c.w, c.h},
        c.mask, c.border, 0, c.null_buf ? nullptr : buf.data());
  auto untouched = [](const std::vector<Prim8u>& v) {
    return std::all_of(v.begin(), v.end(), [](Prim8u b) { return b == kPattern; });
  };
  return {st, untouched(dst), untouched(buf)};
}

}  // namespace sobel_test
