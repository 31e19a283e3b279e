// The slot copies (0 to 2) of the further statistics-set kernels, as a table
// for tests, and the image placement they share.
#ifndef PQ_TEST_STATS_MORE_SLOTS_H
#define PQ_TEST_STATS_MORE_SLOTS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "prim_guarded.h"
#include "stats_more_levels.h"

namespace stats_more_test {

using FillFn = void (*)(const uint8_t *, uint8_t *, uint32_t, uint32_t);
using MaskedFn = void (*)(const uint8_t *, uint8_t *, uint32_t, const uint8_t *);
using ChannelFn = void (*)(const uint8_t *, uint8_t *, uint32_t);
using Copy16Fn = void (*)(const int16_t *, int16_t *, uint32_t);
using Count8Fn = void (*)(const uint8_t *, int32_t, uint32_t, uint32_t, uint32_t *, const uint8_t *, const uint8_t *);
using Count32Fn = void (*)(const float *, int32_t, uint32_t, uint32_t, uint32_t *, const float *, const float *);
using ExtremeFn = void (*)(const uint8_t *, int32_t, uint32_t, uint32_t, uint8_t *);
using MinMaxFn = void (*)(const uint8_t *, int32_t, uint32_t, uint32_t, uint8_t *, uint8_t *);
using IndexFn = void (*)(const uint8_t *, int32_t, uint32_t, uint32_t, uint8_t *, int32_t *, int32_t *);
using SumFn = void (*)(const uint8_t *, int32_t, uint32_t, uint32_t, double *);
using VecFn = void (*)(const uint8_t *, uint32_t, uint8_t *);
using FindPixelFn = void (*)(const uint8_t *, uint32_t, uint64_t, uint32_t *);
using FindFn = const uint8_t *(*)(uint8_t, const uint8_t *, uint32_t);

// PQ_SLOT_ROW fills this by position, and neighbours such as min1 and max1 share a type, so a
// swapped pair would still compile and show only as wrong results. Change the member order here
// and in the macro together.
struct Slot {
  // Doubles as the processor level that runnable_slots() asks for: slot 2 runs only where level 2
  // is available.
  int k;
  FillFn fill[7];  // pixel sizes 2, 3, 4, 6, 8, 12, 16
  FillFn copy;
  // setMaskedC3 and copyMaskedC3 are null in slots 1 and 2, so a test has to check them before
  // calling.
  MaskedFn setMasked, copyMasked, setMaskedC3, copyMaskedC3;  // the c3 pair only in slot 0
  ChannelFn c1c4, c4c1, copyAc4;
  Copy16Fn copy16Ac4;
  Count8Fn count8C3, count8Ac4;
  Count32Fn count32, count32C3, count32Ac4;
  ExtremeFn min1, max1, minC3, maxC3, minC4, maxC4, minAc4, maxAc4;
  MinMaxFn minMaxC3, minMaxC4, minMaxAc4;
  IndexFn minIndex, maxIndex;
  SumFn sumC3, sumC4, sumAc4;
  // These work on a single row: a pointer, a pixel count and the result, with no step or height.
  VecFn vecMinC3, vecMaxC3, vecMinC4, vecMaxC4, vecMinAc4, vecMaxAc4;
  FindPixelFn findC3, findC4;
  FindFn find;
};

// Entry i is the pixel size of Slot::fill[i], so both orders have to stay the same; index 4 means
// 8 bytes in each.
inline constexpr uint32_t kFillSizes[7] = {2, 3, 4, 6, 8, 12, 16};

// k is pasted into the kernel names as well as stored in Slot::k, so it has to be a plain digit.
// The c3 masked pair comes in as arguments because only the row for slot 0 names such kernels; the
// other rows pass null.
#define PQ_SLOT_ROW(k, c3set, c3copy)                                                                            \
  Slot{k,                                                                                                        \
       {prim_set_pixel2_kernel_s##k, prim_set_pixel3_kernel_s##k, prim_set_pixel4_kernel_s##k,                   \
        prim_set_pixel6_kernel_s##k, prim_set_pixel8_kernel_s##k, prim_set_pixel12_kernel_s##k,                  \
        prim_set_pixel16_kernel_s##k},                                                                           \
       prim_copy_8u_kernel_s##k, prim_set_8u_masked_kernel_s##k, prim_copy_8u_masked_kernel_s##k, c3set, c3copy,   \
       prim_copy_8u_c1c4_kernel_s##k, prim_copy_8u_c4c1_kernel_s##k, prim_copy_8u_ac4_kernel_s##k,                 \
       prim_copy_16s_ac4_kernel_s##k, prim_count_in_range_8u_c3_kernel_s##k,                                       \
       prim_count_in_range_8u_ac4_kernel_s##k, prim_count_in_range_32f_kernel_s##k,                                \
       prim_count_in_range_32f_c3_kernel_s##k, prim_count_in_range_32f_ac4_kernel_s##k, prim_min_8u_kernel_s##k,  \
       prim_max_8u_kernel_s##k, prim_min_8u_c3_kernel_s##k, prim_max_8u_c3_kernel_s##k,                           \
       prim_min_8u_c4_kernel_s##k, prim_max_8u_c4_kernel_s##k, prim_min_8u_ac4_kernel_s##k,                        \
       prim_max_8u_ac4_kernel_s##k, prim_min_max_8u_c3_kernel_s##k, prim_min_max_8u_c4_kernel_s##k,               \
       prim_min_max_8u_ac4_kernel_s##k, prim_min_index_8u_kernel_s##k, prim_max_index_8u_kernel_s##k,             \
       prim_sum_8u_c3_kernel_s##k, prim_sum_8u_c4_kernel_s##k, prim_sum_8u_ac4_kernel_s##k,                        \
       prim_vec_min_8u_c3_s##k, prim_vec_max_8u_c3_s##k, prim_vec_min_8u_c4_s##k, prim_vec_max_8u_c4_s##k,        \
       prim_vec_min_8u_ac4_s##k, prim_vec_max_8u_ac4_s##k, prim_find_first_8u_c3_s##k,                            \
       prim_find_first_8u_c4_s##k, prim_find_first_8u_s##k}

inline const Slot kSlots[] = {
    PQ_SLOT_ROW(0, prim_set_8u_c3_masked_kernel_s0, prim_copy_8u_c3_masked_kernel_s0),
    PQ_SLOT_ROW(1, nullptr, nullptr),
    PQ_SLOT_ROW(2, nullptr, nullptr),
};

#undef PQ_SLOT_ROW

// The slots this processor runs; a run where none remains fails rather than passes empty.
inline std::vector<const Slot *> runnable_slots()
{
  // The pointers lead into kSlots, which lives as long as the program, so nobody owns or frees
  // them. With PRIM_TEST_MIN_LEVEL=3 none of the levels 0 to 2 passes and the list stays empty.
  std::vector<const Slot *> out;
  for (const Slot &s : kSlots)
    if (prim_test::level_available(s.k)) out.push_back(&s);
  // ADD_FAILURE records the failure without leaving the function. The callers' loops over the
  // empty list then run zero times, which on its own would count as a pass.
  if (out.empty()) ADD_FAILURE() << "no slot at or above " << prim_test::min_level() << " runs on this processor";
  return out;
}

// An image of `height` rows of `rowBytes` bytes, `step` bytes apart (negative
// steps walk upwards from the last row in memory), in a guarded buffer. The
// bytes between rows alternate 0 and 255, so that a kernel reading outside its
// rows changes a statistic.
class Image {
 public:
  // Needs a height of at least 1, because height - 1 is unsigned and would wrap at 0. With
  // tailTight the last row in memory ends at the trailing guard page and offset no longer moves
  // the data; otherwise the data starts offset bytes after the leading guard page.
  Image(uint32_t rowBytes, uint32_t height, int32_t step, size_t offset, bool tailTight)
      : rowBytes_(rowBytes),
        height_(height),
        step_(step),
        buffer_(span(rowBytes, height, step), offset,
                tailTight ? prim_test::GuardedBuffer::Placement::end : prim_test::GuardedBuffer::Placement::start)
  {
    // Row 0 sits highest in memory when the step is negative: 3 rows with step -12 put it at byte
    // 24, and row 2 ends up at byte 0.
    first_ = step < 0 ? buffer_.data() + int64_t{height - 1} * -int64_t{step} : buffer_.data();
    // Covers the rows as well as the gaps, so pixels have to be written after construction.
    for (size_t i = 0; i < buffer_.size(); ++i) buffer_.data()[i] = (i & 1) ? 255 : 0;
  }
  uint8_t *first() const { return first_; }
  // The product is taken in signed 64 bits; multiplying a uint32_t by a negative int32_t directly
  // would turn the step into a huge unsigned number.
  uint8_t *row(uint32_t y) const { return first_ + int64_t{y} * step_; }
  int32_t step() const { return step_; }
  uint32_t height() const { return height_; }
  uint32_t rowBytes() const { return rowBytes_; }

 private:
  // No gap follows the last row, so a tight placement leaves no slack behind it: 3 rows of 10
  // bytes with step 12 or -12 need 2 * 12 + 10 = 34 bytes.
  static size_t span(uint32_t rowBytes, uint32_t height, int32_t step)
  {
    const int64_t absStep = step < 0 ? -int64_t{step} : step;
    return static_cast<size_t>((height - 1) * absStep + rowBytes);
  }
  uint32_t rowBytes_, height_;
  int32_t step_;
  prim_test::GuardedBuffer buffer_;
  uint8_t *first_ = nullptr;
};

// Shapes shared by the image tests: widths across the vector heads, bodies and
// tails, several heights, positive and negative steps and every alignment.
struct Shape {
  // The width counts pixels; each test multiplies it by its channel count and element size to get
  // the row bytes.
  uint32_t width, height;
  int32_t pad;  // step = +-(row bytes + pad)
  bool negative;
  size_t offset;
  bool tailTight;
};

inline std::vector<Shape> shapes()
{
  std::vector<Shape> v;
  const uint32_t widths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 15, 16, 17, 23, 24, 25, 31, 32, 33, 35,
                             40, 47, 48, 49, 63, 64, 65, 100, 131, 257};
  const uint32_t heights[] = {1, 2, 3, 5};
  size_t n = 0;
  for (uint32_t w : widths)
    for (uint32_t h : heights) {
      // One running number drives the other fields through different moduli, which mixes them
      // without a full cross product. Shape 7 is width 2, height 5, pad 0, negative step, offset 7
      // and tight. The 32 widths and 4 heights give 128 shapes.
      v.push_back({w, h, static_cast<int32_t>(n % 7), (n % 3) == 1, n % 16, (n % 5) == 2});
      ++n;
    }
  return v;
}

}  // namespace stats_more_test

#endif
