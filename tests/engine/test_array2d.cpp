/*
 * Checks that the 2D allocators return rows laid over one zeroed block, and that they refuse bad
 * sizes. A successful call returns the element count, here width 3 × height 2 = 6.
 */
#include <gtest/gtest.h>

#include "pq_array2d.h"

namespace {

template <typename T>
void check_layout(int64_t (*alloc)(T***, int, int), void (*release)(T**)) {
  T** rows = nullptr;
  ASSERT_EQ(alloc(&rows, 3, 2), 6);
  ASSERT_NE(rows, nullptr);
  // Rows are exactly one width apart, so the block has no gaps.
  EXPECT_EQ(rows[1] - rows[0], 3);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(rows[r][c], T{});
  rows[1][2] = T{1};
  release(rows);
}

TEST(Arrays2d, RowsOverOneZeroedBlock) {
  check_layout<uint8_t>(pq_alloc_2d_bytes, pq_free_2d_bytes);
  check_layout<int32_t>(pq_alloc_2d_ints, pq_free_2d_ints);
  check_layout<float>(pq_alloc_2d_floats, pq_free_2d_floats);
  check_layout<double>(pq_alloc_2d_doubles, pq_free_2d_doubles);
}

TEST(Arrays2d, RefusedSizes) {
  // Starting from a non-null value shows that a refused call resets the pointer.
  float** rows = reinterpret_cast<float**>(0x1);
  EXPECT_EQ(pq_alloc_2d_floats(&rows, 0, 5), -1);
  EXPECT_EQ(rows, nullptr);
  EXPECT_EQ(pq_alloc_2d_floats(&rows, 5, -1), -1);
  EXPECT_EQ(pq_alloc_2d_floats(nullptr, 5, 5), -1);
  // Far more than any machine has: the block fails, the row array stays for the free.
  uint8_t** big = nullptr;
  // 2^30 × 2^20 is 2^50 bytes.
  EXPECT_EQ(pq_alloc_2d_bytes(&big, 1 << 30, 1 << 20), -1);
  pq_free_2d_bytes(big);
  pq_free_2d_floats(nullptr);
}

}  // namespace
