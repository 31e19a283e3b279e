// The aligned allocator's limits and alignment, directly and through the
// dispatched entries of every level.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "prim.h"
#include "prim_levels.h"

namespace {

using Malloc8 = Prim8u* (*)(int32_t);
using Malloc16 = Prim16s* (*)(int32_t);
using Free = void (*)(void*);
// These three tables are indexed by level, so their entries must stay in order from 0 to 4.
const Malloc8 malloc8[5] = {prim_malloc_8u_s0, prim_malloc_8u_s1, prim_malloc_8u_s2,
                            prim_malloc_8u_s3, prim_malloc_8u_s4};
const Malloc16 malloc16[5] = {prim_malloc_16s_s0, prim_malloc_16s_s1, prim_malloc_16s_s2,
                              prim_malloc_16s_s3, prim_malloc_16s_s4};
const Free free_[5] = {prim_free_s0, prim_free_s1, prim_free_s2, prim_free_s3, prim_free_s4};

bool aligned64(const void* p) { return reinterpret_cast<uintptr_t>(p) % 64 == 0; }

TEST(PrimAlloc, AlignedBlocksOfEverySmallLength) {
  for (int32_t len = 1; len <= 300; ++len) {
    auto* p = static_cast<uint8_t*>(prim_aligned_malloc(len));
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(aligned64(p)) << len;
    std::memset(p, 0xEE, static_cast<size_t>(len));  // the sanitizer checks the length
    prim_aligned_free(p);
  }
}

TEST(PrimAlloc, Limits) {
  EXPECT_EQ(prim_aligned_malloc(0), nullptr);
  EXPECT_EQ(prim_aligned_malloc(-5), nullptr);
  // One above the largest length that is tried, 2147483575, so this is the first refused length.
  EXPECT_EQ(prim_aligned_malloc(2147483576), nullptr);
  EXPECT_EQ(prim_aligned_malloc(INT32_MAX), nullptr);
  EXPECT_EQ(prim_malloc_8u(0), nullptr);
  EXPECT_EQ(prim_malloc_8u(-5), nullptr);
  EXPECT_EQ(prim_malloc_16s(0), nullptr);
  // 0x40000000 samples of two bytes are 2^31 bytes, one more than INT32_MAX; a byte count kept in
  // int32_t would overflow.
  EXPECT_EQ(prim_malloc_16s(0x40000000), nullptr);
  EXPECT_EQ(prim_malloc_16s(INT32_MAX), nullptr);
  // Freeing null must do nothing, in both free functions.
  prim_free(nullptr);
  prim_aligned_free(nullptr);
}

TEST(PrimAlloc, LargestLengthIsTried) {
#if defined(__SANITIZE_ADDRESS__)
  // GTEST_SKIP returns from the test, so neither large allocation below is made under the
  // sanitizer.
  GTEST_SKIP() << "2 GiB under the address sanitizer's shadow is too much for a shared machine";
#endif
  // 2147483575 is the largest length that is tried; it may fail for memory.
  void* p = prim_aligned_malloc(2147483575);
  if (p) {
    EXPECT_TRUE(aligned64(p));
    // Touches the last byte, at length minus one, to show that the block reaches its full size.
    static_cast<uint8_t*>(p)[2147483574] = 1;
  }
  prim_aligned_free(p);
  // These samples take 2147483646 bytes, which still fits int32_t. A null result is accepted here;
  // otherwise the last sample is written.
  Prim16s* q = prim_malloc_16s(0x3FFFFFFF);
  if (q) q[0x3FFFFFFE] = 1;
  prim_free(q);
}

TEST(PrimAlloc, EveryLevelsCopy) {
  // An ASSERT that fails inside the lambda returns from the lambda, not from the test body.
  prim_test::for_each_level(0, 4, [](int k) {
    Prim8u* a = malloc8[k](1);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(aligned64(a));
    a[0] = 1;
    Prim16s* b = malloc16[k](1000);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(aligned64(b));
    b[999] = 1;
    EXPECT_EQ(malloc8[k](0), nullptr);
    EXPECT_EQ(malloc16[k](0x40000000), nullptr);
    free_[k](a);
    free_[k](b);
    free_[k](nullptr);
  });
}

TEST(PrimAlloc, DispatchedEntries) {
  Prim8u* a = prim_malloc_8u(1);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(aligned64(a));
  // 33 samples are 66 bytes, just over one 64-byte unit.
  Prim16s* b = prim_malloc_16s(33);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(aligned64(b));
  prim_free(a);
  prim_free(b);
}

}  // namespace
