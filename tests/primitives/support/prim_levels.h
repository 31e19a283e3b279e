// Runs a check once per processor level the machine has.
#ifndef PRIM_TEST_LEVELS_H
#define PRIM_TEST_LEVELS_H

#include <gtest/gtest.h>

#include "prim_guarded.h"

namespace prim_test {

// Calls fn(level) for every level from first to last that this processor
// runs, under a trace naming the level; levels above it are reported once.
template <class Fn>
void for_each_level(int first, int last, Fn&& fn) {
  for (int level = first; level <= last; ++level) {
    if (!level_available(level)) {
      std::printf("%s not run: %s\n", level_name(level).c_str(),
                  level < min_level() ? "below PRIM_TEST_MIN_LEVEL" : "the processor lacks it");
      continue;
    }
    SCOPED_TRACE(level_name(level));
    fn(level);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace prim_test

#endif
