// The harness itself must notice a kernel that writes one byte too far.
#include <gtest/gtest.h>

#include "prim_guarded.h"

namespace {

using prim_test::GuardedBuffer;
using prim_test::GuardedImage;

// At each start offset, writes at both ends of the range must leave the canaries alone, and a
// write one byte past it must not.
TEST(PrimGuarded, CanariesShowStrayWrites) {
  for (size_t off : {0, 1, 63, 4000}) {
    GuardedBuffer b(100, off);
    EXPECT_TRUE(b.canaries_intact());
    b.data()[99] = 0;
    b.data()[0] = 0;
    EXPECT_TRUE(b.canaries_intact());
    b.data()[100] = 0;
    EXPECT_FALSE(b.canaries_intact());
  }
  GuardedBuffer before(10, 5);
  before.data()[-1] = 0;
  EXPECT_FALSE(before.canaries_intact());
}

TEST(PrimGuarded, RangeEndsAtTheGuardPage) {
  GuardedBuffer b(37, 0, GuardedBuffer::Placement::end);
  b.data()[36] = 1;
  EXPECT_TRUE(b.canaries_intact());
  // The range ends flush with the guard page, so index 37 faults in the death-test child instead
  // of merely changing a canary.
  EXPECT_DEATH(b.data()[37] = 1, "");
}

TEST(PrimGuarded, ImageGapsBetweenRowsAreChecked) {
  GuardedImage img(10, 4, 16, 3);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 10; ++x) img.row(y)[x] = 0;
  EXPECT_TRUE(img.canaries_intact());
  // Column 12 lies past the 10 used columns but inside the 16-byte row step.
  img.row(1)[12] = 0;
  EXPECT_FALSE(img.canaries_intact());
}

}  // namespace
