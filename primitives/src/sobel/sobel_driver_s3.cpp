// Level-3 Sobel filters: argument checks, then the row driver, which splits
// the region into top, middle and bottom bands and hands each to a kernel of
// one group. No work buffer: the constant block and the side bytes live in
// the call's frame.
#include "prim_level.h"
#include "sobel_s3.h"

#if PRIM_SLOT != 3
#error "these are the level-3 copies"
#endif

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace prim_sobel_s3 {
namespace {

// The tests run in a fixed order, so a call with several bad arguments reports the first that
// fails: null pointer, then size, step, mask and border. The filter entries call this before run,
// which repeats none of the tests and relies on a positive region and one of the two masks.
PrimStatus check(const Prim8u* src, const Prim16s* dst, int32_t dstStep, PrimSize roi,
                 PrimMaskSize mask, PrimBorderType borderType, const Prim8u* buffer) {
  // buffer must be non-null although run is never given it.
  if (src == nullptr || dst == nullptr || buffer == nullptr) return prim_err_null_ptr;
  if (roi.width < 1 || roi.height < 1) return prim_err_size;
  // Steps count bytes, so an odd one would put every second output row on an odd address for
  // 16-bit values.
  if ((dstStep & 1) != 0) return prim_err_odd_step;
  if (mask != prim_mask_3x3 && mask != prim_mask_5x5) return prim_err_mask_size;
  // The unsigned cast turns a negative border type into a large value, so the one comparison below
  // rejects both ends of the range.
  const uint32_t word = static_cast<uint32_t>(borderType);
  if (word > 255) return prim_err_border;
  const uint32_t rule = word & 0x0F;
  // The bare in-memory word needs no rule. Any other word must carry one of the three rules in its
  // low four bits, even when all four side flags are set.
  if (word != prim_border_in_mem && rule != prim_border_replicate && rule != prim_border_mirror &&
      rule != prim_border_constant)
    return prim_err_border;
  return prim_ok;
}

// Arguments of one filter call, shared by the band code. It owns nothing: block points into run's
// frame, so a Call must not outlive that run. run fills it by position, so the field order
// matters.
struct Call {
  const PrimSobelGroupS3* g;
  const Prim8u* src;
  ptrdiff_t step;
  Prim8u* dst;
  ptrdiff_t dstep;
  int32_t w, h;
  int32_t flags, index;
  Prim8u value;
  const Prim8u* block;  // 32 bytes of the border value
  // Zero under the constant rule, where the outside row is the 32-byte block and a moving pointer
  // would leave it; 16 when the outside row is a real image row.
  int32_t advance;

  // r may be negative or reach past h - 1 where that side is in memory: the middle band starts at
  // row(-1) or row(-2) when the top is.
  const Prim8u* row(ptrdiff_t r) const { return src + r * step; }
  // dstep is in bytes, so the offset is added before the cast to 16-bit pixels.
  Prim16s* out(ptrdiff_t r) const { return reinterpret_cast<Prim16s*>(dst + r * dstep); }
  bool has(int32_t bit) const { return (flags & bit) != 0; }
};

// Side bytes of array row `at` (an outside row): those of array row `from`,
// the row standing in for it, or the border value under the constant rule.
void outside_side_bytes(const Call& c, Prim8u* side, int b, int at, int from) {
  // The row `from` must already have been filled by the build call, otherwise stale bytes are
  // copied.
  for (int j = 0; j < b; ++j)
    side[b * at + j] = c.index == prim_border_constant ? c.value : side[b * from + j];
}

// 3x3 filter for calls with at least one side not in memory. run guarantees h >= 2, so rows 1 and
// h-2 exist for the mirror rule. With h = 2 and neither top nor bottom in memory, the top band
// writes row 0, middle is 0 and the bottom band writes row 1.
void run3(const Call& c) {
  const PrimSobelGroupS3& g = *c.g;
  const PrimSobelBorderRowsS3 build = prim_sobel_border_rows_3x3_s3[c.index & 7];
  // One side byte per source row, three rows to a window. Element k stands for row k-1 in the top
  // band, r-1+k in the middle and h-2+k in the bottom.
  Prim8u left[3], right[3];
  const bool mirror = c.index == prim_border_mirror;
  ptrdiff_t y = 0;
  int32_t remaining = c.h;
  if (!c.has(prim_border_in_mem_top)) {
    // Only rows 0 and 1 are real here, so they go to elements 1 and 2, and element 0 is made up
    // afterwards.
    build(c.row(0), static_cast<int32_t>(c.step), c.w, left + 1, right + 1, c.value, c.flags, 2);
    // Row -1 stands in as row 0 (replicate) or row 1 (mirror).
    const int from = mirror ? 2 : 1;
    outside_side_bytes(c, left, 1, 0, from);
    outside_side_bytes(c, right, 1, 0, from);
    const Prim8u* outside =
        c.index == prim_border_constant ? c.block : c.row(mirror ? 1 : 0);
    g.top3(c.row(0), static_cast<int32_t>(c.step), outside, c.advance, c.out(0), c.w, left,
           right);
    y = 1;
    remaining -= 1;
  }
  const bool bottom = !c.has(prim_border_in_mem_bottom);
  // The last row is held back only when the row below it has to be made up.
  const int32_t middle = bottom ? remaining - 1 : remaining;
  if (middle > 0) {
    // With both sides in memory no side bytes are needed, so one call takes the whole band;
    // otherwise they are rebuilt for each output row.
    if (c.has(prim_border_in_mem_left) && c.has(prim_border_in_mem_right)) {
      g.interior3(c.row(y), static_cast<int32_t>(c.step), c.out(y), static_cast<int32_t>(c.dstep),
                  PrimSize{c.w, middle});
    } else {
      for (ptrdiff_t r = y; r < y + middle; ++r) {
        build(c.row(r - 1), static_cast<int32_t>(c.step), c.w, left, right, c.value, c.flags, 3);
        g.sides3(c.row(r - 1), static_cast<int32_t>(c.step), c.out(r), c.w, left, right);
      }
    }
  }
  if (bottom) {
    const ptrdiff_t h = c.h;
    build(c.row(h - 2), static_cast<int32_t>(c.step), c.w, left, right, c.value, c.flags, 2);
    // Row h stands in as row h-1 (replicate) or row h-2 (mirror).
    const int from = mirror ? 0 : 1;
    outside_side_bytes(c, left, 1, 2, from);
    outside_side_bytes(c, right, 1, 2, from);
    const Prim8u* outside =
        c.index == prim_border_constant ? c.block : c.row(mirror ? h - 2 : h - 1);
    g.bottom3(c.row(h - 2), static_cast<int32_t>(c.step), outside, c.advance, c.out(h - 1), c.w,
              left, right);
  }
}

// Same scheme as run3 with two-row bands at top and bottom. run guarantees h >= 5: at h = 5 with
// neither end in memory, the top band writes rows 0 and 1, the middle row 2 and the bottom rows 3
// and 4.
void run5(const Call& c) {
  const PrimSobelGroupS3& g = *c.g;
  const PrimSobelBorderRowsS3 build = prim_sobel_border_rows_5x5_s3[c.index & 7];
  // Six source rows of two side bytes each, enough for the two output rows of a band; a middle row
  // uses the first five.
  Prim8u left[12], right[12];
  const bool mirror = c.index == prim_border_mirror;
  const bool constant = c.index == prim_border_constant;
  ptrdiff_t y = 0;
  int32_t remaining = c.h;
  if (!c.has(prim_border_in_mem_top)) {
    // Output row 1 reaches down to row 3, so four real rows are read. They start at byte 4, after
    // the two outside rows.
    build(c.row(0), static_cast<int32_t>(c.step), c.w, left + 4, right + 4, c.value, c.flags, 4);
    // Rows -2 and -1 stand in as rows 0 and 0 (replicate) or 2 and 1
    // (mirror); array row k holds row k-2.
    Prim8u* const sides[2] = {left, right};
    for (Prim8u* side : sides) {
      outside_side_bytes(c, side, 2, 0, mirror ? 4 : 2);
      outside_side_bytes(c, side, 2, 1, mirror ? 3 : 2);
    }
    // upper stands for row -2 and lower for row -1, matching array rows 0 and 1.
    const Prim8u* upper = constant ? c.block : c.row(mirror ? 2 : 0);
    const Prim8u* lower = constant ? c.block : c.row(mirror ? 1 : 0);
    g.top5(c.row(0), static_cast<int32_t>(c.step), upper, lower, c.advance, c.out(0),
           static_cast<int32_t>(c.dstep), c.w, left, right);
    y = 2;
    remaining -= 2;
  }
  const bool bottom = !c.has(prim_border_in_mem_bottom);
  const int32_t middle = bottom ? remaining - 2 : remaining;
  if (middle > 0) {
    if (c.has(prim_border_in_mem_left) && c.has(prim_border_in_mem_right)) {
      g.interior5(c.row(y), static_cast<int32_t>(c.step), c.out(y), static_cast<int32_t>(c.dstep),
                  PrimSize{c.w, middle});
    } else {
      for (ptrdiff_t r = y; r < y + middle; ++r) {
        build(c.row(r - 2), static_cast<int32_t>(c.step), c.w, left, right, c.value, c.flags, 5);
        g.sides5(c.row(r - 2), static_cast<int32_t>(c.step), c.out(r), c.w, left, right);
      }
    }
  }
  if (bottom) {
    const ptrdiff_t h = c.h;
    build(c.row(h - 4), static_cast<int32_t>(c.step), c.w, left, right, c.value, c.flags, 4);
    // Rows h and h+1 stand in as rows h-1 and h-1 (replicate) or h-2 and
    // h-3 (mirror); array row k holds row h-4+k.
    Prim8u* const sides[2] = {left, right};
    for (Prim8u* side : sides) {
      outside_side_bytes(c, side, 2, 4, mirror ? 2 : 3);
      outside_side_bytes(c, side, 2, 5, mirror ? 1 : 3);
    }
    // Here upper stands for row h and lower for row h+1, so under mirror they run backwards: h-2,
    // then h-3.
    const Prim8u* upper = constant ? c.block : c.row(mirror ? h - 2 : h - 1);
    const Prim8u* lower = constant ? c.block : c.row(mirror ? h - 3 : h - 1);
    g.bottom5(c.row(h - 4), static_cast<int32_t>(c.step), upper, lower, c.advance,
              c.out(h - 2), static_cast<int32_t>(c.dstep), c.w, left, right);
  }
}

PrimStatus run(const PrimSobelGroupS3& g, const Prim8u* src, int32_t srcStep, Prim16s* dst,
               int32_t dstStep, PrimSize roi, PrimMaskSize mask, PrimBorderType borderType,
               Prim8u borderValue) {
  const int32_t flags = borderType & 0xF0;
  // With all four flags set the rule bits no longer matter and the call counts as fully in memory.
  const int32_t index = flags == 0xF0 ? prim_border_in_mem : (borderType & 7);
  alignas(32) Prim8u block[32];
  memset(block, borderValue, sizeof block);
  const Call c{&g, src, srcStep, reinterpret_cast<Prim8u*>(dst), dstStep, roi.width, roi.height,
               flags, index, borderValue, block, index == prim_border_constant ? 0 : 16};
  const bool five = mask == prim_mask_5x5;
  // Smaller regions go whole to the small kernels, whatever the border. The height limits are what
  // keeps the row offsets in run3 and run5 inside the region.
  if (five ? (roi.width < 21 || roi.height < 5) : (roi.width < 17 || roi.height < 2)) {
    (five ? g.small5 : g.small3)(src, srcStep, dst, dstStep, roi, index, flags, borderValue);
    return prim_ok;
  }
  if (index == prim_border_in_mem) {
    (five ? g.interior5 : g.interior3)(src, srcStep, dst, dstStep, roi);
    return prim_ok;
  }
  if (five) run5(c);
  else run3(c);
  return prim_ok;
}

}  // namespace
}  // namespace prim_sobel_s3

using namespace prim_sobel_s3;

// Positions in prim_sobel_groups_s3. The two public filters dereference these entries without a
// test, so both must stay filled, with 5x5 kernels included.
enum { group_y = 1, group_x = 10 };

extern "C" PrimStatus prim_sobel_run_group_s3(int32_t group, const Prim8u* src, int32_t srcStep,
                                              Prim16s* dst, int32_t dstStep, PrimSize roi,
                                              PrimMaskSize mask, PrimBorderType borderType,
                                              Prim8u borderValue, Prim8u* buffer) {
  const PrimStatus st = check(src, dst, dstStep, roi, mask, borderType, buffer);
  if (st != prim_ok) return st;
  if (group < 0 || group >= prim_sobel_group_count_s3 || prim_sobel_groups_s3[group] == nullptr)
    return prim_err_data_type;
  const PrimSobelGroupS3& g = *prim_sobel_groups_s3[group];
  // A null small5 marks a group without 5x5 kernels.
  if (mask == prim_mask_5x5 && g.small5 == nullptr) return prim_err_mask_size;
  return run(g, src, srcStep, dst, dstStep, roi, mask, borderType, borderValue);
}

extern "C" PrimStatus prim_sobel_y_border_8u16s_s3(const Prim8u* src, int32_t srcStep,
                                                   Prim16s* dst, int32_t dstStep, PrimSize roi,
                                                   PrimMaskSize mask, PrimBorderType borderType,
                                                   Prim8u borderValue, Prim8u* buffer) {
  const PrimStatus st = check(src, dst, dstStep, roi, mask, borderType, buffer);
  if (st != prim_ok) return st;
  return run(*prim_sobel_groups_s3[group_y], src, srcStep, dst, dstStep, roi, mask, borderType,
             borderValue);
}

extern "C" PrimStatus prim_sobel_x_border_8u16s_s3(const Prim8u* src, int32_t srcStep,
                                                   Prim16s* dst, int32_t dstStep, PrimSize roi,
                                                   PrimMaskSize mask, PrimBorderType borderType,
                                                   Prim8u borderValue, Prim8u* buffer) {
  const PrimStatus st = check(src, dst, dstStep, roi, mask, borderType, buffer);
  if (st != prim_ok) return st;
  return run(*prim_sobel_groups_s3[group_x], src, srcStep, dst, dstStep, roi, mask, borderType,
             borderValue);
}

// On any error *bufferSize is left unwritten. The channel count is tested only after the type pair
// matches, so an unsupported pair reports the data type error whatever the channels.
extern "C" PrimStatus prim_sobel_buffer_size_body_s3(PrimSize roi, PrimMaskSize mask,
                                                     PrimDataType srcType, PrimDataType dstType,
                                                     int32_t channels, int32_t* bufferSize) {
  if (bufferSize == nullptr) return prim_err_null_ptr;
  if (roi.width < 1 || roi.height < 1) return prim_err_size;
  if (mask != prim_mask_3x3 && mask != prim_mask_5x5) return prim_err_mask_size;
  if (srcType == prim_type_8u && dstType == prim_type_16s) {
    if (channels != 1) return prim_err_channels;
    *bufferSize = 32;
    return prim_ok;
  }
  if ((srcType == prim_type_16s && dstType == prim_type_16s) ||
      (srcType == prim_type_32f && dstType == prim_type_32f)) {
    if (channels != 1) return prim_err_channels;
    // 64-bit: a width near 2^31 would wrap the 32-bit product.
    const int64_t w16 = (static_cast<int64_t>(roi.width) + 15) & ~static_cast<int64_t>(15);
    const int64_t k = mask == prim_mask_3x3 ? 3 : 5;
    // Width 100 rounds up to 112, giving 4 * 3 * 112 + 32 = 1376 bytes for 3x3 and 2272 for 5x5.
    // The height plays no part.
    const int64_t bytes = 4 * k * w16 + 32;
    if (bytes > INT32_MAX) return prim_err_size;
    *bufferSize = static_cast<int32_t>(bytes);
    return prim_ok;
  }
  return prim_err_data_type;
}

extern "C" PrimStatus prim_sobel_y_buffer_size_s3(PrimSize roi, PrimMaskSize mask,
                                                  PrimDataType srcType, PrimDataType dstType,
                                                  int32_t channels, int32_t* bufferSize) {
  return prim_sobel_buffer_size_body_s3(roi, mask, srcType, dstType, channels, bufferSize);
}

extern "C" PrimStatus prim_sobel_x_buffer_size_s3(PrimSize roi, PrimMaskSize mask,
                                                  PrimDataType srcType, PrimDataType dstType,
                                                  int32_t channels, int32_t* bufferSize) {
  // The 16-bit source is accepted by the y query only. This test comes before the shared body, so
  // it wins even over a null bufferSize.
  if (srcType == prim_type_16s) return prim_err_data_type;
  return prim_sobel_buffer_size_body_s3(roi, mask, srcType, dstType, channels, bufferSize);
}
