/*
 * Runs one Sobel copy of a chosen level on a source image and checks its output, the bytes around
 * that output and the work buffer. check_run takes the level's functions from a table, sizes the
 * work buffer with that level's own query, and sends the tested level and level 0 through the same
 * call helper. The expected pixels come from model_filter, and a failure returns text that names
 * the whole case.
 */
#include "sobel_levels_support.h"

#include <cstring>
#include <sstream>

namespace sobel_levels {

namespace {

constexpr Prim8u kWorkPattern = 0x5A;
using Placement = prim_test::GuardedBuffer::Placement;

// copies() indexes this table by level number, so the rows must stay in level order. Within a row
// the x function comes before the y function of the same type, so a swapped pair would still
// compile.
const LevelCopies kCopies[] = {
    {0, prim_sobel_x_border_8u16s_s0, prim_sobel_y_border_8u16s_s0, prim_sobel_x_buffer_size_s0,
     prim_sobel_y_buffer_size_s0, prim_sobel_buffer_size_body_s0, prim_sobel_run_s0, nullptr},
    {1, prim_sobel_x_border_8u16s_s1, prim_sobel_y_border_8u16s_s1, prim_sobel_x_buffer_size_s1,
     prim_sobel_y_buffer_size_s1, prim_sobel_buffer_size_body_s1, prim_sobel_run_s1,
     &prim_sobel_kernels_s1},
    {2, prim_sobel_x_border_8u16s_s2, prim_sobel_y_border_8u16s_s2, prim_sobel_x_buffer_size_s2,
     prim_sobel_y_buffer_size_s2, prim_sobel_buffer_size_body_s2, prim_sobel_run_s2,
     &prim_sobel_kernels_s2},
};

std::string describe(int level, int index, bool entry, const RunCase& c, int32_t src_step) {
  std::ostringstream o;
  // The border prints in hex because its low digit is the mode and its high digit the side bits:
  // 0x53 is mode 3 with top and left in memory. std::hex is sticky, hence the std::dec before the
  // value.
  o << "level " << level << (entry ? " entry" : " driver") << " index " << index << " " << c.w
    << "x" << c.h << " mask " << c.mask << " border 0x" << std::hex << c.border << std::dec
    << " value " << c.value << " srcStep " << src_step << " dst+" << c.dst_offset << " buf+"
    << c.buf_offset;
  return o.str();
}

PrimStatus call(const LevelCopies& l, int index, bool entry, const sobel_test::SourceImage& img,
                Prim16s* dst, int32_t dst_step, const RunCase& c, Prim8u* buf) {
  const PrimSize roi{c.w, c.h};
  // The model receives c.value without this narrowing, so it must lie in 0..255: 300 would become
  // 44 here and stay 300 there.
  const auto value = static_cast<Prim8u>(c.value);
  if (entry)
    return (index == 10 ? l.fx : l.fy)(img.origin(), img.step(), dst, dst_step, roi, c.mask,
                                       c.border, value, buf);
  // The driver returns nothing, so on this path success is judged by the output alone.
  l.run(img.origin(), img.step(), dst, dst_step, roi, c.mask, c.border, value, buf, index);
  return prim_ok;
}

}  // namespace

const LevelCopies& copies(int level) { return kCopies[level]; }

Dest::Dest(int width, int height, int32_t step, int offset)
    : width_(width), height_(height), step_(step) {
  // The last row ends at its last output, not at a full step, so the canaries follow it directly:
  // width 5, height 3, step 16 give 2 * 16 + 10 = 42 bytes.
  const std::size_t span = static_cast<std::size_t>(height - 1) * step + 2 * width;
  mem_ = std::make_unique<prim_test::GuardedBuffer>(span, static_cast<std::size_t>(offset),
                                                    Placement::start);
}

std::vector<int> Dest::values() const {
  std::vector<int> out;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      int16_t v;
      // An odd offset leaves the outputs misaligned for int16_t, so the value is copied out
      // bytewise.
      std::memcpy(&v, mem_->data() + static_cast<std::ptrdiff_t>(y) * step_ + 2 * x, sizeof v);
      out.push_back(v);
    }
  return out;
}

bool Dest::untouched_outside() const {
  if (!mem_->canaries_intact()) return false;
  // i % step_ is the byte column within a row. With width 5 and step 16, byte 25 is column 9, an
  // output, and byte 26 is column 10, in the gap.
  for (std::size_t i = 0; i < mem_->size(); ++i)
    if (static_cast<std::ptrdiff_t>(i % step_) >= 2 * width_ &&
        mem_->data()[i] != prim_test::kCanary)
      return false;
  return true;
}

Work::Work(int32_t size, int offset)
    : mem_(std::make_unique<prim_test::GuardedBuffer>(static_cast<std::size_t>(size),
                                                      static_cast<std::size_t>(offset),
                                                      Placement::start)) {
  std::memset(mem_->data(), kWorkPattern, mem_->size());
}

bool Work::nothing_written() const {
  if (!mem_->canaries_intact()) return false;
  for (std::size_t i = 0; i < mem_->size(); ++i)
    if (mem_->data()[i] != kWorkPattern) return false;
  return true;
}

::testing::AssertionResult check_run(int level, int index, bool through_entry, const RunCase& c,
                                     const sobel_test::SourceImage& img) {
  const LevelCopies& l = copies(level);
  const LevelCopies& l0 = copies(0);
  const auto what = [&] { return describe(level, index, through_entry, c, img.step()); };
  const PrimSize roi{c.w, c.h};
  const SizeQuery q = index == 10 ? l.qx : l.qy;
  // Starting at -1 makes a query that reports prim_ok without storing a size fail as well.
  int32_t size = -1;
  if (q(roi, c.mask, prim_type_8u, prim_type_16s, 1, &size) != prim_ok || size < 1)
    return ::testing::AssertionFailure() << what() << ": size query failed";
  Work work(size, c.buf_offset);
  const int32_t dst_step = 2 * c.w + 6;  // not a multiple of 16: the head varies by row
  Dest dst(c.w, c.h, dst_step, c.dst_offset);
  const PrimStatus st = call(l, index, through_entry, img, dst.data(), dst_step, c, work.data());
  if (st != prim_ok) return ::testing::AssertionFailure() << what() << ": status " << st;

  int32_t size0 = -1;
  (index == 10 ? l0.qx : l0.qy)(roi, c.mask, prim_type_8u, prim_type_16s, 1, &size0);
  std::vector<Prim8u> work0(static_cast<std::size_t>(size0));
  std::vector<Prim16s> out0(static_cast<std::size_t>(c.w) * c.h);
  call(l0, index, through_entry, img, out0.data(), 2 * c.w, c, work0.data());

  const std::vector<int> want = sobel_test::model_filter(img, index, c.mask, c.border, c.value);
  const std::vector<int> got = dst.values();
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (got[i] != want[i])
      return ::testing::AssertionFailure() << what() << ": output (" << i % c.w << ", " << i / c.w
                                           << ") is " << got[i] << ", model " << want[i];
    // The model comparison comes first, so a failure here means that level 0 itself departs from
    // the model at this pixel.
    if (got[i] != out0[i])
      return ::testing::AssertionFailure() << what() << ": output (" << i % c.w << ", " << i / c.w
                                           << ") is " << got[i] << ", level 0 " << out0[i];
  }
  if (!dst.untouched_outside())
    return ::testing::AssertionFailure() << what() << ": wrote outside the output block";
  // With all four side bits set, every window pixel is in memory and the work buffer must keep its
  // pattern; otherwise only writes beyond its size count.
  const bool in_memory = (c.border & 0xF0) == 0xF0;
  if (in_memory ? !work.nothing_written() : !work.nothing_written_past_size())
    return ::testing::AssertionFailure()
           << what() << (in_memory ? ": touched the work buffer" : ": wrote past the work buffer");
  return ::testing::AssertionSuccess();
}

}  // namespace sobel_levels
