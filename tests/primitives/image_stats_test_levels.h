// The per-level copies of the fill and statistics kernels, as a table for tests.
#ifndef PQ_TEST_IMAGE_STATS_TEST_LEVELS_H
#define PQ_TEST_IMAGE_STATS_TEST_LEVELS_H

#include <gtest/gtest.h>

#include <vector>

#include "image_stats_levels.h"
#include "prim_guarded.h"
#include "prim.h"
#include "set_8u_levels.h"

namespace image_stats_test {

using SetFn = PrimStatus (*)(Prim8u, Prim8u *, int32_t, PrimSize);
using CountFn = PrimStatus (*)(const Prim8u *, int32_t, PrimSize, int32_t *, Prim8u, Prim8u);
using MinMaxFn = PrimStatus (*)(const Prim8u *, int32_t, PrimSize, Prim8u *, Prim8u *);
using SumFn = PrimStatus (*)(const Prim8u *, int32_t, PrimSize, double *);
using MaxEveryFn = PrimStatus (*)(const Prim8u *, int32_t, Prim8u *, int32_t, PrimSize);

struct Level {
  int k;
  SetFn set;
  CountFn count;
  MinMaxFn minMax;
  SumFn sum;
  SumFn mean;
  MaxEveryFn maxEvery;
};

#define PQ_LEVEL_ROW(k)                                                                        \
  Level{k, prim_set_8u_s##k, prim_count_in_range_8u_s##k, prim_min_max_8u_s##k, prim_sum_8u_s##k, \
        prim_mean_8u_s##k, prim_max_every_8u_inplace_s##k}

inline const Level kLevels[] = {PQ_LEVEL_ROW(0), PQ_LEVEL_ROW(1), PQ_LEVEL_ROW(2), PQ_LEVEL_ROW(3), PQ_LEVEL_ROW(4)};

#undef PQ_LEVEL_ROW

// The levels this processor runs (from the harness's PRIM_TEST_MIN_LEVEL on);
// the others are skipped. A run where none remains fails rather than passes empty.
inline std::vector<Level> runnable_levels()
{
  std::vector<Level> out;
  for (const Level &l : kLevels)
    if (prim_test::level_available(l.k)) out.push_back(l);
  if (out.empty()) ADD_FAILURE() << "no level at or above " << prim_test::min_level() << " runs on this processor";
  return out;
}

}  // namespace image_stats_test

#endif
