// The five copies of each edge kernel, and which of them this processor runs.
#pragma once

#include <array>

#include "prim_edge_levels.h"
#include "prim_guarded.h"

namespace edge_test {

using CannyFn = PrimStatus (*)(const Prim16s*, int32_t, const Prim16s*, int32_t, Prim8u*, int32_t,
                               PrimSize, Prim32f, Prim32f, Prim8u*);
using CannySizeFn = PrimStatus (*)(PrimSize, int32_t*);
using AbsDiffFn = PrimStatus (*)(const Prim8u*, int32_t, const Prim8u*, int32_t, Prim8u*, int32_t,
                                 PrimSize);

// Entry k of each table is the copy for level k, so one level number indexes all three tables
// alike. Keep the order when adding a copy.
inline constexpr std::array<CannyFn, 5> kCanny = {prim_canny_16s8u_s0, prim_canny_16s8u_s1,
                                                  prim_canny_16s8u_s2, prim_canny_16s8u_s3,
                                                  prim_canny_16s8u_s4};
inline constexpr std::array<CannySizeFn, 5> kCannySize = {
    prim_canny_buffer_size_s0, prim_canny_buffer_size_s1, prim_canny_buffer_size_s2,
    prim_canny_buffer_size_s3, prim_canny_buffer_size_s4};
inline constexpr std::array<AbsDiffFn, 5> kAbsDiff = {prim_abs_diff_8u_s0, prim_abs_diff_8u_s1,
                                                      prim_abs_diff_8u_s2, prim_abs_diff_8u_s3,
                                                      prim_abs_diff_8u_s4};

// Check this before calling an entry of the tables. They point straight at one copy and bypass the
// dispatcher, so no call through them first tests whether the processor has the instructions that
// copy may use.
inline bool level_runs_here(int level) { return prim_test::level_available(level); }

}  // namespace edge_test
