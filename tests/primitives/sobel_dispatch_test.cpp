// The public Sobel entries at every dispatch level: each level's filter and
// size query agree, and with the level-0 copies.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "prim.h"
#include "prim_cpu_source.h"
#include "prim_test_hooks.h"
#include "sobel_filter_check.h"
#include "sobel_s0.h"

using namespace sobel_test;

namespace {

// A processor with the features of one level (and the operating system's
// AVX and AVX-512 state).
struct FakeCpu {
  int level;
};

void fake_cpuid(void* ctx, uint32_t leaf, uint32_t, PrimCpuidRegs* out) {
  const int level = static_cast<FakeCpu*>(ctx)->level;
  *out = PrimCpuidRegs{0, 0, 0, 0};
  if (leaf == 0) {
    out->eax = 7;
    std::memcpy(&out->ebx, "Genu", 4);
    std::memcpy(&out->edx, "ineI", 4);
    std::memcpy(&out->ecx, "ntel", 4);
  } else if (leaf == 1) {
    out->eax = 0x306C3;
    out->edx = (1u << 23) | (1u << 25) | (1u << 26);
    out->ecx = (1u << 0) | (1u << 9);
    if (level >= 1) out->ecx |= (1u << 19) | (1u << 20) | (1u << 22);
    if (level >= 2) out->ecx |= (1u << 27) | (1u << 28);
    if (level >= 3) out->ecx |= (1u << 12);
  } else if (leaf == 7) {
    if (level >= 3) out->ebx |= (1u << 3) | (1u << 5) | (1u << 8);
    if (level >= 4) out->ebx |= (1u << 16) | (1u << 17) | (1u << 28) | (1u << 30) | (1u << 31);
  }
}

uint64_t fake_xgetbv(void* ctx, uint32_t) { return static_cast<FakeCpu*>(ctx)->level >= 4 ? 0xE7 : 0x7; }

class SobelDispatch : public ::testing::Test {
 protected:
  void TearDown() override {
    prim_test_set_cpu_source(nullptr);
    prim_test_reset_runtime();
  }
};

TEST_F(SobelDispatch, EveryLevelRunsAMatchingPair) {
  for (int level = 0; level <= 4; ++level) {
    FakeCpu cpu{level};
    const PrimCpuSource source{fake_cpuid, fake_xgetbv, &cpu};
    prim_test_reset_runtime();
    prim_test_set_cpu_source(&source);
    std::mt19937 rng(level);
    // The first call runs the set-up through the stub.
    int32_t size = 0;
    ASSERT_EQ(prim_sobel_x_buffer_size({50, 20}, 55, 1, 7, 1, &size), prim_ok);
    ASSERT_EQ(prim_dispatch_get_slot(), level);
    int32_t want = 0;
    ASSERT_EQ(prim_sobel_x_buffer_size_s0({50, 20}, 55, 1, 7, 1, &want), prim_ok);
    EXPECT_EQ(size, want) << "level " << level;
    for (int mask : {33, 55})
      for (int border : {1, 3, 6, 0x51, 0xA3, 240}) {
        const FilterCase c{50, 20, mask, border, 99, StepKind::wide, 2, 5};
        ASSERT_TRUE(check_public(c, rng)) << "level " << level;
      }
  }
}

// Each first call of an entry, before any level is chosen, goes through its stub.
TEST_F(SobelDispatch, FirstCallOfEachEntry) {
  std::mt19937 rng(3);
  const FilterCase c{12, 7, 33, 1, 0, StepKind::tight, 0, 0};
  for (int entry = 0; entry < 4; ++entry) {
    prim_test_reset_runtime();
    ASSERT_EQ(prim_dispatch_get_slot(), -1);
    int32_t size = 0;
    std::vector<Prim8u> src(12 * 7, 1), buf(4096);
    std::vector<Prim16s> dst(12 * 7);
    switch (entry) {
      case 0: EXPECT_EQ(prim_sobel_x_buffer_size({12, 7}, 33, 1, 7, 1, &size), prim_ok); break;
      case 1: EXPECT_EQ(prim_sobel_y_buffer_size({12, 7}, 33, 1, 7, 1, &size), prim_ok); break;
      case 2:
        EXPECT_EQ(prim_sobel_x_border_8u16s(src.data(), 12, dst.data(), 24, {12, 7}, 33, 1, 0,
                                            buf.data()),
                  prim_ok);
        break;
      case 3:
        EXPECT_EQ(prim_sobel_y_border_8u16s(src.data(), 12, dst.data(), 24, {12, 7}, 33, 1, 0,
                                            buf.data()),
                  prim_ok);
        break;
    }
    EXPECT_GE(prim_dispatch_get_slot(), 0) << "entry " << entry;
    EXPECT_TRUE(check_public(c, rng));
  }
}

}  // namespace
