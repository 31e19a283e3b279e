// The Sobel copies of levels 0, 1 and 2 side by side, for the cross-level
// tests: every level-1 and level-2 result must be byte-identical to level 0's
// and to the extend-then-correlate model.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "prim.h"
#include "prim_guarded.h"
#include "sobel_filter_check.h"
#include "sobel_model.h"
#include "sobel_s0.h"
#include "sobel_s12.h"

namespace sobel_levels {

using sobel_test::Filter;
using sobel_test::SizeQuery;
using Driver = void (*)(const Prim8u*, int32_t, Prim16s*, int32_t, PrimSize, PrimMaskSize,
                        PrimBorderType, Prim8u, Prim8u*, int32_t);

struct LevelCopies {
  int level;
  Filter fx, fy;
  SizeQuery qx, qy, body;
  Driver run;
  const PrimSobelKernelSet* kernels;  // none at level 0, whose tables have another form
};

// Levels 0, 1 and 2.
const LevelCopies& copies(int level);

// A destination whose first output lies `offset` bytes after a page boundary
// (any alignment), with canaries around and between the rows.
class Dest {
 public:
  Dest(int width, int height, int32_t step, int offset);
  Prim16s* data() { return reinterpret_cast<Prim16s*>(mem_->data()); }
  Prim8u* bytes() { return mem_->data(); }
  int32_t step() const { return step_; }
  std::vector<int> values() const;
  // True when no byte outside the outputs has changed.
  bool untouched_outside() const;

 private:
  std::unique_ptr<prim_test::GuardedBuffer> mem_;
  int width_, height_;
  int32_t step_;
};

// A work buffer of the reported size `offset` bytes after a page boundary
// (offset 1: one byte after a 32-byte boundary, the most the filter skips).
class Work {
 public:
  Work(int32_t size, int offset);
  Prim8u* data() { return mem_->data(); }
  bool nothing_written_past_size() const { return mem_->canaries_intact(); }
  bool nothing_written() const;

 private:
  std::unique_ptr<prim_test::GuardedBuffer> mem_;
};

struct RunCase {
  int w, h, mask, border, value;
  int dst_offset, buf_offset;
};

// Filters img through `level`'s copies, by the filter entry (index 1 or 10
// with through_entry) or by the driver with any kernel index, and checks the
// result against the model and against level 0 run on the same source.
::testing::AssertionResult check_run(int level, int index, bool through_entry, const RunCase& c,
                                     const sobel_test::SourceImage& img);

}  // namespace sobel_levels
