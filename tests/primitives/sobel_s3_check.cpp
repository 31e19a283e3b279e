/*
 * Runs one case through level 3 and level 0 on the same source image and compares both outputs
 * with the model. check_s3 lays out the source from the margins that the border flags call for,
 * optionally replaces its random pixels with stripes, and queries each level's buffer size before
 * running it. run_s3 picks the level-3 entry point from the case's index. Values are compared
 * first, then the bytes around the level-3 output and its work buffer, and the first mismatch
 * returns a failure that describes the case.
 */
#include "sobel_s3_check.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "sobel_s0.h"
#include "sobel_s3.h"

namespace sobel_test {

bool group_has_five(int index) { return index <= 1 || index >= 8; }

namespace {

// The border is printed in hex because its two digits are separate: 0xC3 is rule 3 with side flags
// 0xC0.
std::string describe(const S3Case& c) {
  std::ostringstream o;
  o << "group " << c.index << " " << c.w << "x" << c.h << " mask " << c.mask << " border 0x"
    << std::hex << c.border << std::dec << " value " << c.value << " step "
    << (c.step == StepKind::tight ? "tight" : c.step == StepKind::wide ? "wide" : "negative")
    << " dst+" << c.dst_offset << (c.guard_end ? " source ends at a guard" : " source starts at a guard");
  return o.str();
}

PrimStatus run_s3(const S3Case& c, const SourceImage& img, DestImage& dst, Prim8u* buf) {
  const PrimSize roi{c.w, c.h};
  const auto value = static_cast<Prim8u>(c.value);
  if (c.index == 1)
    return prim_sobel_y_border_8u16s_s3(img.origin(), img.step(), dst.data(), dst.step(), roi,
                                        c.mask, c.border, value, buf);
  if (c.index == 10)
    return prim_sobel_x_border_8u16s_s3(img.origin(), img.step(), dst.data(), dst.step(), roi,
                                        c.mask, c.border, value, buf);
  return prim_sobel_run_group_s3(c.index, img.origin(), img.step(), dst.data(), dst.step(), roi,
                                 c.mask, c.border, value, buf);
}

}  // namespace

::testing::AssertionResult check_s3(const S3Case& c, std::mt19937& rng) {
  const int r = c.mask == prim_mask_3x3 ? 1 : 2;
  const Margins m = margins_of(c.border, r);
  const int tight = m.left + c.w + m.right;
  // For w = 17, mask 33 and border 240 the margins make tight 19, wide 38 and negative 22.
  const int step = c.step == StepKind::tight ? tight
                   : c.step == StepKind::wide ? tight + 19
                                              : tight + 3;
  SourceImage img(c.w, c.h, m, step, c.step == StepKind::negative, rng, c.guard_end);
  if (c.pattern != 0)
    for (int k = -m.top; k < c.h + m.bottom; ++k)
      for (int l = -m.left; l < c.w + m.right; ++l) {
        // Adding 8 keeps the dividend positive in the margins, where division rounding towards
        // zero would break the period: -2 and -1 give 3 (value 0), 0 and 1 give 4 (value 255).
        const int at = c.pattern == 1 ? l : k;
        img.set(l, k, ((at + 8) / 2) % 2 ? 0 : 255);
      }
  const PrimSize roi{c.w, c.h};
  const int32_t dstep = 2 * c.w + 10;

  // Starting at -1 makes a query that returns prim_ok without storing a size fail too.
  int32_t size3 = -1;
  if (prim_sobel_x_buffer_size_s3(roi, c.mask, prim_type_8u, prim_type_16s, 1, &size3) != prim_ok ||
      size3 != 32)
    return ::testing::AssertionFailure() << describe(c) << ": level-3 size " << size3;
  WorkBuffer buf3(size3, 7);
  DestImage dst3(c.w, c.h, dstep, c.dst_offset);
  const PrimStatus st = run_s3(c, img, dst3, buf3.data());
  if (st != prim_ok) return ::testing::AssertionFailure() << describe(c) << ": status " << st;

  int32_t size0 = -1;
  prim_sobel_x_buffer_size_s0(roi, c.mask, prim_type_8u, prim_type_16s, 1, &size0);
  std::vector<Prim8u> buf0(static_cast<std::size_t>(size0));
  // Level 0 writes at offset 0 whatever the case asks for, so equality also shows that level 3's
  // values do not depend on c.dst_offset.
  DestImage dst0(c.w, c.h, dstep, 0);
  prim_sobel_run_s0(img.origin(), img.step(), dst0.data(), dst0.step(), roi, c.mask, c.border,
                    static_cast<Prim8u>(c.value), buf0.data(), c.index);

  const std::vector<int> want = model_filter(img, c.index, c.mask, c.border, c.value);
  const std::vector<int> got = dst3.values(), level0 = dst0.values();
  for (std::size_t i = 0; i < want.size(); ++i)
    if (got[i] != level0[i] || got[i] != want[i])
      return ::testing::AssertionFailure()
             << describe(c) << ": output (" << i % c.w << ", " << i / c.w << ") is " << got[i]
             << ", level 0 " << level0[i] << ", model " << want[i];
  if (dst3.touched_outside() != 0)
    return ::testing::AssertionFailure() << describe(c) << ": wrote outside the region";
  if (!buf3.all_untouched())
    return ::testing::AssertionFailure() << describe(c) << ": touched the work buffer";
  return ::testing::AssertionSuccess();
}

}  // namespace sobel_test
