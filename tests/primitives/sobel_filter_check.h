// One filter call checked against the model, with the buffer and destination
// guards; shared by the filter tests.
#pragma once

#include <gtest/gtest.h>

#include <random>

#include "prim.h"
#include "sobel_model.h"

namespace sobel_test {

using Filter = PrimStatus (*)(const Prim8u*, int32_t, Prim16s*, int32_t, PrimSize, PrimMaskSize,
                              PrimBorderType, Prim8u, Prim8u*);
using SizeQuery = PrimStatus (*)(PrimSize, PrimMaskSize, PrimDataType, PrimDataType, int32_t,
                                 int32_t*);

enum class StepKind { tight, wide, negative };

struct FilterCase {
  int w, h, mask, border, value;
  StepKind step;
  int dst_offset;  // from a 64-byte boundary; odd values included
  int buf_offset;
};

// Runs the x and the y filter (through the given entries) on a fresh random
// source and compares each with the model.
::testing::AssertionResult check_filters(const FilterCase& c, std::mt19937& rng, Filter fx,
                                         Filter fy, SizeQuery qx, SizeQuery qy);

// The public entries.
::testing::AssertionResult check_public(const FilterCase& c, std::mt19937& rng);

}  // namespace sobel_test
