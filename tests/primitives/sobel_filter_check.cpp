/*
 * Runs an x and a y filter over one shared random source and compares the outputs with the model.
 * The border code and the mask set the margins around the source, and the step kind sets its row
 * spacing. Each filter gets its own destination and a work buffer sized by its own query; status,
 * values and guards are then examined in that order. The first failure ends the check and
 * describes the case.
 */
#include "sobel_filter_check.h"

#include <algorithm>
#include <sstream>

namespace sobel_test {

namespace {

std::string describe(const FilterCase& c, const char* which) {
  std::ostringstream o;
  o << which << " " << c.w << "x" << c.h << " mask " << c.mask << " border 0x" << std::hex
    << c.border << std::dec << " value " << c.value << " step "
    << (c.step == StepKind::tight ? "tight" : c.step == StepKind::wide ? "wide" : "negative")
    << " dst+" << c.dst_offset << " buf+" << c.buf_offset;
  return o.str();
}

::testing::AssertionResult check_one(const FilterCase& c, const SourceImage& img, Filter f,
                                     SizeQuery q, int index, const char* which) {
  const PrimSize roi{c.w, c.h};
  int32_t size = -1;
  if (q(roi, c.mask, prim_type_8u, prim_type_16s, 1, &size) != prim_ok || size <= 0)
    return ::testing::AssertionFailure() << describe(c, which) << ": size query failed";
  // The buffer is given exactly the size the query reported, so a size that is too small shows up
  // as a write past the tail.
  WorkBuffer buf(size, c.buf_offset);
  // The 6 bytes beyond each row's 2 * w leave a gap for stray stores and keep the step even, since
  // odd steps are refused.
  DestImage dst(c.w, c.h, 2 * c.w + 6, c.dst_offset);
  const PrimStatus st = f(img.origin(), img.step(), dst.data(), dst.step(), roi, c.mask, c.border,
                          static_cast<Prim8u>(c.value), buf.data());
  if (st != prim_ok) return ::testing::AssertionFailure() << describe(c, which) << ": status " << st;
  const std::vector<int> want = model_filter(img, index, c.mask, c.border, c.value);
  const std::vector<int> got = dst.values();
  for (std::size_t i = 0; i < want.size(); ++i)
    if (want[i] != got[i])
      return ::testing::AssertionFailure()
             << describe(c, which) << ": output (" << i % c.w << ", " << i / c.w << ") is "
             << got[i] << ", model " << want[i];
  if (dst.touched_outside() != 0)
    return ::testing::AssertionFailure() << describe(c, which) << ": wrote outside the region";
  // With all four upper bits set, as in 240, the filter must leave the whole buffer alone; 0xA3
  // sets only two of them, so there only the tail is guarded.
  const bool in_memory = (c.border & 0xF0) == 0xF0;
  if (in_memory ? !buf.all_untouched() : !buf.tail_untouched())
    return ::testing::AssertionFailure()
           << describe(c, which)
           << (in_memory ? ": touched the work buffer" : ": wrote beyond the work buffer");
  return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult check_filters(const FilterCase& c, std::mt19937& rng, Filter fx,
                                         Filter fy, SizeQuery qx, SizeQuery qy) {
  const int r = c.mask == prim_mask_3x3 ? 1 : 2;
  const Margins m = margins_of(c.border, r);
  const int tight = m.left + c.w + m.right;
  // For width 50 without margins the three kinds give 50, 53 and 55; the sign of a negative step
  // is passed on separately.
  const int step = c.step == StepKind::tight ? tight
                   : c.step == StepKind::wide ? std::max(tight, 16) + 3
                                              : tight + 5;
  const SourceImage img(c.w, c.h, m, step, c.step == StepKind::negative, rng,
                        (c.w + c.h) % 2 == 0);
  auto rx = check_one(c, img, fx, qx, 10, "x");
  if (!rx) return rx;
  return check_one(c, img, fy, qy, 1, "y");
}

::testing::AssertionResult check_public(const FilterCase& c, std::mt19937& rng) {
  return check_filters(c, rng, prim_sobel_x_border_8u16s, prim_sobel_y_border_8u16s,
                       prim_sobel_x_buffer_size, prim_sobel_y_buffer_size);
}

}  // namespace sobel_test
