// The public Sobel entries at every dispatch level: each level's filter fits
// the buffer its own size query asks for and matches the model.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "fake_cpu.h"
#include "prim.h"
#include "prim_levels.h"
#include "prim_test_hooks.h"
#include "sobel_filter_check.h"
#include "sobel_s0.h"

using namespace sobel_test;

namespace {

// An Intel processor with the features of one level, and the operating
// system's AVX and AVX-512 state where the level needs them.
prim_test::FakeCpu cpu_of_level(int level) {
  using namespace prim_test;
  const uint32_t ecx[] = {kEcxSse3 | (1u << 9), kEcxSse42, kEcxAvx, kEcxAvx | kEcxFma,
                          kEcxAvx | kEcxFma};
  const uint32_t ebx7[] = {0, 0, 0, kEbx7Avx2, kEbx7Avx2 | kEbx7Avx512};
  FakeCpu cpu("GenuineIntel", 7);
  cpu.leaf1(ecx[level], kEdxBase).leaf7(ebx7[level]).xcr0(level >= 4 ? 0xE7 : level >= 2 ? 7 : 0);
  return cpu;
}

class SobelDispatch : public ::testing::Test {
 protected:
  void TearDown() override {
    prim_test_set_cpu_source(nullptr);
    prim_test_reset_runtime();
  }
};

// Levels the processor lacks are left out: their copies may need it.
TEST_F(SobelDispatch, EveryLevelRunsAMatchingPair) {
  prim_test::for_each_level(0, 4, [](int level) {
    prim_test::FakeCpu cpu = cpu_of_level(level);
    prim_test::FakeCpuScope scope(cpu);
    std::mt19937 rng(level);
    // The first call runs the set-up through the stub.
    int32_t size = 0;
    ASSERT_EQ(prim_sobel_x_buffer_size({50, 20}, 55, 1, 7, 1, &size), prim_ok);
    ASSERT_EQ(prim_dispatch_get_slot(), level);
    for (int mask : {33, 55})
      for (int border : {1, 3, 6, 0x51, 0xA3, 240}) {
        const FilterCase c{50, 20, mask, border, 99, StepKind::wide, 2, 5};
        ASSERT_TRUE(check_public(c, rng));
      }
  });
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
