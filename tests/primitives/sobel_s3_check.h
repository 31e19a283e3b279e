// Level 3 against level 0 and the model, one filter or kernel group at a
// time, on guarded sources, destinations and work buffers.
#pragma once

#include <gtest/gtest.h>

#include <random>

#include "sobel_filter_check.h"

namespace sobel_test {

// Group (level 0's kernel index: 1 y, 10 x, ...) with the 3x3 mask only.
bool group_has_five(int index);

struct S3Case {
  int index;  // 1 and 10 run the filter entries, the others the group selector
  int w, h, mask, border, value;
  StepKind step;
  int dst_offset;  // bytes past a page boundary; odd ones included
  bool guard_end;  // the source ends at a guard page (else it begins at one)
  // 0 random; 1 columns and 2 rows in the pattern 255, 255, 0, 0, where the
  // column values and results reach their largest magnitudes.
  int pattern = 0;
};

// Runs level 3 and level 0 on one random source; both must equal the model
// byte for byte, write nothing outside the region and leave level 3's
// 32-byte work buffer untouched.
::testing::AssertionResult check_s3(const S3Case& c, std::mt19937& rng);

}  // namespace sobel_test
