// Floating-point control words: round trips, masked replacement and the
// translation to and from the neutral flag word.
#include <gtest/gtest.h>

#include <cstring>
#include <cmath>
#include <limits>

#include "prim.h"

namespace {

TEST(PrimFpControl, MxcsrOperations) {
  const uint32_t saved = prim_fp_get_mxcsr();
  EXPECT_EQ(prim_fp_set_mxcsr_default(), saved);
  EXPECT_EQ(prim_fp_get_mxcsr() & 0xFFC0u, 0x1F80u);
  prim_fp_set_mxcsr_rounding(3);
  EXPECT_EQ((prim_fp_get_mxcsr() >> 13) & 3u, 3u);
  // SSE arithmetic now truncates: 2/3 in float ends in ...AA, not ...AB.
  volatile float two = 2.0f, three = 3.0f;
  const float q = two / three;
  uint32_t bits;
  std::memcpy(&bits, &q, 4);
  EXPECT_EQ(bits, 0x3F2AAAAAu);
  prim_fp_replace_mxcsr(0x0040, 0x0040);  // denormals-are-zero where supported
  if (prim_fp_has_daz()) {
    EXPECT_EQ(prim_fp_get_mxcsr() & 0x40u, 0x40u);
  }
  prim_fp_replace_mxcsr(0, 0x6040);
  EXPECT_EQ(prim_fp_get_mxcsr() & 0x6040u, 0u);
  prim_fp_set_mxcsr(saved);
  EXPECT_EQ(prim_fp_get_mxcsr(), saved);
}

TEST(PrimFpControl, X87ControlAndStatus) {
  const uint16_t saved = prim_fp_get_x87_control();
  prim_fp_replace_x87_control(0x0C00, 0x0C00);  // round toward zero
  EXPECT_EQ(prim_fp_get_x87_control() & 0x0C00, 0x0C00);
  EXPECT_EQ(prim_fp_get_x87_control() & ~0x0C00 & 0x1F3F, saved & ~0x0C00 & 0x1F3F);
  prim_fp_set_x87_control(saved);
  EXPECT_EQ(prim_fp_get_x87_control(), saved);
  // A division by zero in x87 arithmetic raises its flag, which the clearing read removes.
  volatile long double zero = 0, one = 1;
  volatile long double r = one / zero;
  (void)r;
  EXPECT_NE(prim_fp_get_x87_status() & PRIM_FP_ZERODIV, 0);
  EXPECT_NE(prim_fp_get_x87_status_clear() & PRIM_FP_ZERODIV, 0);
  EXPECT_EQ(prim_fp_get_x87_status() & PRIM_FP_EXCEPTIONS, 0);
}

TEST(PrimFpControl, NeutralFlagWordTranslation) {
  // 0x037F is the x87 default: all masked, 64-bit precision, nearest.
  EXPECT_EQ(prim_fp_x87_control_to_flags(0x037F), PRIM_FP_EXCEPTIONS | PRIM_FP_PREC_64 | PRIM_FP_ROUND_NEAREST);
  EXPECT_EQ(prim_fp_x87_control_to_flags(0x0A00 | 0x1000 | PRIM_FP_ZERODIV),
            PRIM_FP_ZERODIV | PRIM_FP_PREC_53 | PRIM_FP_ROUND_UP | PRIM_FP_INF_AFFINE);
  for (uint32_t exc = 0; exc <= PRIM_FP_EXCEPTIONS; ++exc)
    for (uint32_t round : {PRIM_FP_ROUND_NEAREST, PRIM_FP_ROUND_DOWN, PRIM_FP_ROUND_UP, PRIM_FP_ROUND_ZERO})
      for (uint32_t prec : {PRIM_FP_PREC_24, PRIM_FP_PREC_53, PRIM_FP_PREC_64})
        for (uint32_t inf : {0u, PRIM_FP_INF_AFFINE}) {
          const uint32_t flags = exc | round | prec | inf;
          ASSERT_EQ(prim_fp_x87_control_to_flags(prim_fp_flags_to_x87_control(flags)), flags);
        }
  EXPECT_EQ(prim_fp_x87_status_to_flags(0x3821), PRIM_FP_INVALID | PRIM_FP_INEXACT);
  EXPECT_EQ(prim_fp_flags_to_x87_status(PRIM_FP_OVERFLOW | PRIM_FP_ROUND_UP), PRIM_FP_OVERFLOW);
}

TEST(PrimFpControl, DoubleTests) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(prim_fp_is_nan(nan), 1);
  EXPECT_EQ(prim_fp_is_nan(inf), 0);
  EXPECT_EQ(prim_fp_is_nan(1.5), 0);
  EXPECT_EQ(prim_fp_is_finite(1.5), 1);
  EXPECT_EQ(prim_fp_is_finite(-inf), 0);
  EXPECT_EQ(prim_fp_is_finite(nan), 0);
  EXPECT_EQ(prim_fp_is_finite(std::numeric_limits<double>::denorm_min()), 1);
}

TEST(PrimFpControl, DenormalsAreZeroOnEverySse3Processor) {
  // Every processor with SSE3 supports the mode; older ones may not.
  if (!prim_cpu_has_sse3()) GTEST_SKIP() << "processor without SSE3";
  EXPECT_EQ(prim_fp_has_daz(), 1);
}

}  // namespace
