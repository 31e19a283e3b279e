// Feature detection, level choice, set-up and cache size on fake processors.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <thread>
#include <tuple>
#include <vector>

#include "fake_cpu.h"
#include "prim.h"

namespace {

using prim_test::FakeCpu;
using prim_test::FakeCpuScope;
using namespace prim_test;

constexpr PrimCpuFeatures kAvxFamily = 0x7F08100;

struct ProcessorCase {
  const char* name;
  FakeCpu cpu;
  int32_t slot;
  PrimStatus init_status;
  PrimCpuFeatures must_have;   // bits the enabled mask holds
  PrimCpuFeatures must_lack;   // bits it must not hold
};

FakeCpu intel(uint32_t ecx, uint32_t edx = kEdxBase, uint32_t ebx7 = 0, uint64_t xcr0 = 0,
              const char* vendor = "GenuineIntel") {
  FakeCpu cpu(vendor, 0xD);
  cpu.leaf1(ecx, edx).leaf7(ebx7).xcr0(xcr0);
  return cpu;
}

std::vector<ProcessorCase> processor_cases() {
  std::vector<ProcessorCase> v;
  v.push_back({"sse3 only", intel(kEcxSse3), 0, prim_ok, 0xF, PRIM_CPU_SSSE3});
  v.push_back({"sse4.2", intel(kEcxSse42), 1, prim_ok, 0xDF, PRIM_CPU_AVX});
  v.push_back({"avx with os state", intel(kEcxAvx, kEdxBase, 0, 7), 2, prim_ok, 0x3DF,
               PRIM_CPU_AVX2});
  v.push_back({"avx without osxsave", intel(kEcxAvx & ~(1u << 27)), 1,
               prim_warn_features_unavailable, 0xDF, kAvxFamily | PRIM_CPU_OS_AVX});
  v.push_back({"avx, xcr0 without avx state", intel(kEcxAvx, kEdxBase, 0, 3), 1,
               prim_warn_features_unavailable, 0xDF, kAvxFamily | PRIM_CPU_OS_AVX});
  v.push_back({"avx2 without fma", intel(kEcxAvx, kEdxBase, kEbx7Avx2, 7), 2, prim_ok, 0x3DF,
               PRIM_CPU_AVX2});
  v.push_back({"avx2", intel(kEcxAvx | kEcxFma, kEdxBase, kEbx7Avx2, 7), 3, prim_ok, 0x83DF,
               PRIM_CPU_AVX512F});
  v.push_back({"avx-512", intel(kEcxAvx | kEcxFma, kEdxBase, kEbx7Avx2 | kEbx7Avx512, 0xE7), 4,
               prim_ok, 0x73083DF, PRIM_CPU_AVX512ER});
  v.push_back({"avx-512 without os avx-512 state",
               intel(kEcxAvx | kEcxFma, kEdxBase, kEbx7Avx2 | kEbx7Avx512, 7), 3,
               prim_warn_features_unavailable, 0x83DF, 0x7F00000});
  v.push_back({"avx-512 f cd er pf", intel(kEcxAvx | kEcxFma, kEdxBase, kEbx7Avx2 | kEbx7Avx512Knl, 0xE7),
               3, prim_ok, 0xF083DF, PRIM_CPU_AVX512BW});
  v.push_back({"other vendor, sse4.2", intel(kEcxSse42, kEdxBase, 0, 0, "AuthenticAMD"), 1,
               prim_warn_not_intel, 0xDF, PRIM_CPU_AVX});
  v.push_back({"other vendor, avx2",
               intel(kEcxAvx | kEcxFma, kEdxBase, kEbx7Avx2, 7, "AuthenticAMD"), 3,
               prim_warn_not_intel, 0x83DF, 0});
  // AVX reported without SSE4.1: the AVX row matches first, but no level
  // above the SSSE3 baseline has its whole required mask.
  v.push_back({"avx without sse4.1", intel(kEcxAvx & ~(1u << 19), kEdxBase, 0, 7), 0,
               prim_warn_features_incomplete, 0x1F, PRIM_CPU_SSE41});
  v.push_back({"no sse2", intel(kEcxSse42, (1u << 23) | (1u << 25)), 0, prim_warn_no_cpu_support,
               0x7, 0});
  return v;
}

TEST(PrimDispatch, FakeProcessorsGetTheirLevel) {
  for (ProcessorCase& c : processor_cases()) {
    SCOPED_TRACE(c.name);
    FakeCpuScope scope(c.cpu);
    EXPECT_EQ(prim_dispatch_get_slot(), -1);
    EXPECT_EQ(prim_get_enabled_features(), 7u);
    EXPECT_EQ(prim_dispatch_init(), c.init_status);
    EXPECT_EQ(prim_dispatch_get_slot(), c.slot);
    const PrimCpuFeatures enabled = prim_get_enabled_features();
    EXPECT_EQ(enabled & c.must_have, c.must_have) << std::hex << enabled;
    EXPECT_EQ(enabled & c.must_lack, 0u) << std::hex << enabled;
    // The enabled mask claims only what the processor reports.
    PrimCpuFeatures detected = 0;
    ASSERT_EQ(prim_detect_cpu_features(&detected), 1);
    if (c.init_status != prim_warn_no_cpu_support) {
      EXPECT_EQ(enabled & ~detected, 0u) << std::hex << enabled;
    }
    // A second set-up changes nothing and reports the first one's status.
    EXPECT_EQ(prim_dispatch_init(), c.init_status);
    EXPECT_EQ(prim_dispatch_get_slot(), c.slot);
  }
}

TEST(PrimDispatch, FirstDispatchedCallChoosesTheLevelOnce) {
  FakeCpu cpu = intel(kEcxSse42);
  cpu.set(4, 0, {0, 0, 0, 0});
  FakeCpuScope scope(cpu);
  Prim32s v[5] = {1, 2, 3, 4, 5};
  EXPECT_EQ(prim_vec_zero_32s(v, 5), prim_ok);
  EXPECT_EQ(v[4], 0);
  EXPECT_EQ(prim_dispatch_get_slot(), 1);
  const int asked = cpu.total_queries();
  EXPECT_GT(asked, 0);
  // Later calls, of any dispatched kernel and of the set-up, ask nothing.
  Prim32s m = 0;
  const Prim32s w[3] = {-5, -7, -5};
  EXPECT_EQ(prim_vec_max_32s(w, 3, &m), prim_ok);
  EXPECT_EQ(m, -5);
  prim_free(prim_malloc_8u(100));
  prim_free(prim_malloc_16s(100));
  EXPECT_EQ(prim_dispatch_init(), prim_ok);
  int32_t slot = -1;
  EXPECT_EQ(prim_select_slot(0xDF, &slot), prim_ok);
  PrimCpuFeatures f = 0;
  EXPECT_EQ(prim_get_cpu_features(&f, nullptr), prim_ok);
  EXPECT_EQ(cpu.total_queries(), asked);
}

TEST(PrimDispatch, RacingFirstCallsAgreeOnOneLevel) {
  FakeCpu cpu = intel(kEcxAvx | kEcxFma, kEdxBase, kEbx7Avx2, 7);
  FakeCpuScope scope(cpu);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  std::vector<int32_t> seen(8, -2);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      Prim32s buf[64];
      while (!go.load()) {
      }
      prim_vec_zero_32s(buf, 64);
      seen[t] = prim_dispatch_get_slot();
    });
  go = true;
  for (auto& th : threads) th.join();
  for (int32_t s : seen) EXPECT_EQ(s, 3);
  EXPECT_EQ(cpu.queries(1), 1);  // detected once
}

TEST(PrimDispatch, SelectSlotStatuses) {
  FakeCpu cpu = intel(kEcxSse42);
  FakeCpuScope scope(cpu);
  int32_t slot = -1;
  // A bit that names no feature.
  EXPECT_EQ(prim_select_slot(0xDF | (1ull << 29), &slot), prim_warn_features_unavailable);
  EXPECT_EQ(slot, 1);
  // AVX asked for without the OS's AVX state: the AVX family is dropped.
  EXPECT_EQ(prim_select_slot(0x1DF, &slot), prim_warn_features_unavailable);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(prim_get_enabled_features() & kAvxFamily, 0u);
  // Features the processor lacks, but no AVX: reported, not removed.
  EXPECT_EQ(prim_select_slot(0xDF | PRIM_CPU_SHA, &slot), prim_warn_features_unavailable);
  // Forced: no availability checks.
  EXPECT_EQ(prim_select_slot(0x73081DF | PRIM_CPU_FORCE, &slot), prim_ok);
  EXPECT_EQ(slot, 4);
  EXPECT_EQ(prim_get_enabled_features(), 0x73081DFu);
  EXPECT_EQ(prim_select_slot(0xDF, nullptr), prim_err_null_ptr);
}

TEST(PrimDispatch, SelectSlotForMaskTable) {
  struct Row {
    PrimCpuFeatures mask;
    int32_t slot;
    PrimStatus status;
  } rows[] = {
      {0x73081DF, 4, prim_ok},
      {0xF081DF, 3, prim_ok},
      {0x81DF, 3, prim_ok},
      {0x1DF, 2, prim_ok},
      {0xDF, 1, prim_ok},
      {0x5F, 0, prim_ok},
      {0x3F, 0, prim_ok},
      {0x1F, 0, prim_ok},
      {0xF, 0, prim_ok},
      {0x7, 0, prim_ok},
      {0x3, 0, prim_warn_no_cpu_support},
      {0x0, 0, prim_warn_no_cpu_support},
      // AVX2 bit alone: the AVX2 row matches, its mask is incomplete, and
      // no level above the baseline can run.
      {PRIM_CPU_AVX2 | 0x7, 0, prim_warn_features_incomplete},
      // AVX-512 five without AVX2: level 2 is the highest complete one.
      {0x73001DF, 2, prim_warn_features_incomplete},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mask);
    PrimCpuFeatures m = r.mask;
    int32_t slot = -1;
    EXPECT_EQ(prim_select_slot_for_mask(&m, &slot), r.status);
    EXPECT_EQ(slot, r.slot);
    EXPECT_EQ(m & r.mask, r.mask);
  }
}

TEST(PrimDispatch, ForcedLevelOnlyBeforeTheChoiceAndNotAboveTheProcessor) {
  {
    FakeCpu cpu = intel(kEcxSse3 | (1u << 9));  // SSSE3: level 0
    FakeCpuScope scope(cpu);
    // Above the processor, with or without the force bit: refused, nothing changes.
    EXPECT_EQ(prim_dispatch_init_mask(0xDF), prim_warn_features_unavailable);
    EXPECT_EQ(prim_dispatch_init_mask(0x81DF | PRIM_CPU_FORCE), prim_warn_features_unavailable);
    EXPECT_EQ(prim_dispatch_get_slot(), -1);
    EXPECT_EQ(prim_get_enabled_features(), 7u);
    EXPECT_EQ(prim_dispatch_init_mask(0x1F), prim_ok);
    EXPECT_EQ(prim_dispatch_get_slot(), 0);
  }
  FakeCpu cpu = intel(kEcxSse42);
  FakeCpuScope scope(cpu);
  // At or below the processor's level: taken, and fixed from then on.
  EXPECT_EQ(prim_dispatch_init_mask(0x1F), prim_ok);
  EXPECT_EQ(prim_dispatch_get_slot(), 0);
  const PrimCpuFeatures enabled = prim_get_enabled_features();
  EXPECT_EQ(prim_dispatch_init_mask(0xDF), prim_warn_features_unavailable);
  EXPECT_EQ(prim_dispatch_get_slot(), 0);
  EXPECT_EQ(prim_get_enabled_features(), enabled);
  EXPECT_EQ(prim_dispatch_init(), prim_ok);
  Prim32s v[2] = {7, 7};
  EXPECT_EQ(prim_vec_zero_32s(v, 2), prim_ok);
  EXPECT_EQ(prim_dispatch_get_slot(), 0);
}

TEST(PrimDispatch, ForcingAfterTheFirstCallIsRefused) {
  FakeCpu cpu = intel(kEcxAvx, kEdxBase, 0, 7);
  FakeCpuScope scope(cpu);
  Prim32s v[2] = {1, 1};
  prim_vec_zero_32s(v, 2);
  ASSERT_EQ(prim_dispatch_get_slot(), 2);
  const PrimCpuFeatures enabled = prim_get_enabled_features();
  EXPECT_EQ(prim_dispatch_init_mask(0x7), prim_warn_features_unavailable);
  int32_t slot = -1;
  EXPECT_EQ(prim_select_slot(0x7 | PRIM_CPU_FORCE, &slot), prim_ok);
  EXPECT_EQ(prim_dispatch_get_slot(), 2);
  EXPECT_EQ(prim_get_enabled_features(), enabled);
}

TEST(PrimDispatch, GetCpuFeatures) {
  FakeCpu cpu = intel(kEcxSse42);
  cpu.set(7, 0, {0, 0x12345678, 0x9, 0});
  FakeCpuScope scope(cpu);
  EXPECT_EQ(prim_get_cpu_features(nullptr, nullptr), prim_err_null_ptr);
  PrimCpuFeatures m = 0;
  PrimCpuidRegs r{};
  EXPECT_EQ(prim_get_cpu_features(&m, &r), prim_ok);
  EXPECT_EQ(r.ecx, kEcxSse42);  // leaf 1 by default
  EXPECT_EQ(m & 0xDF, 0xDFu);
  m = 0x616f666e69746567ull;  // "getinfoa"
  r = PrimCpuidRegs{7, 0, 0, 0};
  EXPECT_EQ(prim_get_cpu_features(&m, &r), prim_ok);
  EXPECT_EQ(r.ebx, 0x12345678u);
  EXPECT_EQ(m & 0xDF, 0xDFu);

  FakeCpu empty("GenuineIntel", 0);
  FakeCpuScope scope2(empty);
  m = 5;
  EXPECT_EQ(prim_get_cpu_features(&m, nullptr), prim_warn_no_cpu_support);
  EXPECT_EQ(m, 5u);
  EXPECT_EQ(prim_get_cpu_features(nullptr, nullptr), prim_warn_no_cpu_support);
}

TEST(PrimDispatch, DetectionBitsFromTheirLeaves) {
  FakeCpu cpu("GenuineIntel", 7);
  cpu.leaf1(kEcxAvx | kEcxFma | (1u << 22) | (1u << 25) | (1u << 1) | (1u << 30) | (1u << 29),
            kEdxBase, 0x000B1000 | 0xB10);
  cpu.set(7, 0, {0, kEbx7Avx2 | (1u << 19) | (1u << 18) | (1u << 29) | (1u << 14), 1u << 1, 0});
  cpu.set(0x80000001u, 0, {0, 0, 1u << 8, 0});
  cpu.set(0x20000001u, 0, {0, 0, 0, 1u << 1});
  cpu.xcr0(7);
  FakeCpuScope scope(cpu);
  PrimCpuFeatures m = 0;
  ASSERT_EQ(prim_detect_cpu_features(&m), 1);
  const PrimCpuFeatures expect = 0xFF | PRIM_CPU_AVX | PRIM_CPU_OS_AVX | PRIM_CPU_AES |
                                 PRIM_CPU_PCLMULQDQ | PRIM_CPU_FAMILY_B_VEC | PRIM_CPU_RDRAND |
                                 PRIM_CPU_F16C | PRIM_CPU_AVX2 | PRIM_CPU_ADX | PRIM_CPU_RDSEED |
                                 PRIM_CPU_PREFETCHW | PRIM_CPU_SHA | PRIM_CPU_AVX512VBMI |
                                 PRIM_CPU_MPX | PRIM_CPU_FAMILY_B1;
  EXPECT_EQ(m, expect) << std::hex << m;
}

TEST(PrimDispatch, LeafSevenOnlyWhenReported) {
  FakeCpu cpu("GenuineIntel", 6);
  cpu.leaf1(kEcxAvx | kEcxFma, kEdxBase).leaf7(kEbx7Avx2 | kEbx7Avx512).xcr0(0xE7);
  FakeCpuScope scope(cpu);
  PrimCpuFeatures m = 0;
  prim_detect_cpu_features(&m);
  EXPECT_EQ(m & 0x7FF8000, 0u);
  EXPECT_EQ(cpu.queries(7), 0);
  EXPECT_EQ(prim_dispatch_init(), prim_ok);
  EXPECT_EQ(prim_dispatch_get_slot(), 2);
}

// ---- cache size ----

TEST(PrimCache, LeafFourLargestDataOrUnifiedCache) {
  FakeCpu cpu = intel(kEcxSse42);
  cpu.cache4(0, 1, 8, 1, 64, 64)     // L1 data 32 KiB
      .cache4(1, 2, 8, 1, 64, 128)   // L1 instruction 64 KiB, skipped
      .cache4(2, 3, 8, 1, 64, 512)   // L2 256 KiB
      .cache4(3, 3, 16, 1, 64, 8192) // L3 8 MiB
      .set(4, 4, {0, 0, 0, 0});
  FakeCpuScope scope(cpu);
  int32_t bytes = 0, line = -1;
  EXPECT_EQ(prim_cache_size(&bytes), prim_ok);
  EXPECT_EQ(bytes, 8 * 1024 * 1024);
  const int asked = cpu.total_queries();
  bytes = 0;
  EXPECT_EQ(prim_cache_size(&bytes), prim_ok);
  EXPECT_EQ(bytes, 8 * 1024 * 1024);
  EXPECT_EQ(prim_cache_line_size(&line), prim_ok);
  EXPECT_EQ(line, 64);
  EXPECT_EQ(cpu.total_queries(), asked);
}

TEST(PrimCache, BogusLeafFourAnswerIsClamped) {
  FakeCpu cpu = intel(kEcxSse42);
  cpu.cache4(0, 3, 1024, 1024, 4096, 1ull << 32).set(4, 1, {0, 0, 0, 0});
  FakeCpuScope scope(cpu);
  int32_t bytes = 0;
  EXPECT_EQ(prim_cache_size(&bytes), prim_ok);
  EXPECT_EQ(bytes, INT32_MAX);
}

TEST(PrimCache, LeafTwoOnlyTakesTheLargestInTableOrder) {
  FakeCpu cpu("GenuineIntel", 3);
  cpu.leaf1(kEcxSse42, kEdxBase).leaf2({0x2C, 0x7D, 0x49});
  FakeCpuScope scope(cpu);
  int32_t bytes = 0, line = -1;
  EXPECT_EQ(prim_cache_size(&bytes), prim_ok);
  EXPECT_EQ(bytes, 4 * 1024 * 1024);
  EXPECT_EQ(prim_cache_line_size(&line), prim_ok);
  EXPECT_EQ(line, 0);
  EXPECT_EQ(cpu.queries(4), 0);
}

TEST(PrimCache, LeafTwoRegisterWithBitThirtyOneCarriesNothing) {
  FakeCpu cpu("GenuineIntel", 3);
  cpu.leaf1(kEcxSse42, kEdxBase).set(2, 0, {0x01, 0x80000049u, 0x43, 0});
  FakeCpuScope scope(cpu);
  int32_t bytes = 0;
  EXPECT_EQ(prim_cache_size(&bytes), prim_ok);
  EXPECT_EQ(bytes, 512 * 1024);
}

TEST(PrimCache, UnknownAndUnsupported) {
  {
    FakeCpu cpu("GenuineIntel", 3);
    cpu.leaf1(kEcxSse42, kEdxBase).leaf2({0x2C, 0x30});
    FakeCpuScope scope(cpu);
    int32_t bytes = -5;
    EXPECT_EQ(prim_cache_size(&bytes), prim_warn_cache_unknown);
    EXPECT_EQ(bytes, 0);
    EXPECT_EQ(prim_cache_size(&bytes), prim_warn_cache_unknown);
  }
  {
    FakeCpu cpu = intel(kEcxSse42);
    cpu.set(4, 0, {0, 0, 0, 0});
    FakeCpuScope scope(cpu);
    int32_t bytes = -5;
    EXPECT_EQ(prim_cache_size(&bytes), prim_warn_cache_unknown);
    EXPECT_EQ(bytes, 0);
  }
  {
    FakeCpu cpu = intel(kEcxSse42, kEdxBase, 0, 0, "AuthenticAMD");
    cpu.cache4(0, 3, 16, 1, 64, 8192);
    FakeCpuScope scope(cpu);
    EXPECT_EQ(prim_dispatch_init(), prim_warn_not_intel);
    EXPECT_EQ(prim_dispatch_get_slot(), 1);
    int32_t bytes = 5, line = 5;
    EXPECT_EQ(prim_cache_size(&bytes), prim_warn_no_cpu_support);
    EXPECT_EQ(bytes, -1);
    const int asked = cpu.total_queries();
    bytes = 5;
    EXPECT_EQ(prim_cache_size(&bytes), prim_warn_no_cpu_support);
    EXPECT_EQ(bytes, -1);
    EXPECT_EQ(prim_cache_line_size(&line), prim_warn_no_cpu_support);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(cpu.total_queries(), asked);
  }
}

TEST(PrimCache, NullLeavesTheRecordUnasked) {
  FakeCpu cpu = intel(kEcxSse42);
  cpu.cache4(0, 3, 16, 1, 64, 8192);
  FakeCpuScope scope(cpu);
  EXPECT_EQ(prim_cache_size(nullptr), prim_err_null_ptr);
  EXPECT_EQ(prim_cache_line_size(nullptr), prim_err_null_ptr);
  EXPECT_EQ(cpu.queries(4), 0);
  int32_t bytes = 0;
  EXPECT_EQ(prim_cache_size(&bytes), prim_ok);
  EXPECT_EQ(bytes, 8 * 1024 * 1024);
}

TEST(PrimCache, LevelZeroKernelsAskLeafTwoOnLargeCalls) {
  FakeCpu cpu = intel(kEcxSse42);
  cpu.leaf2({0x49});
  FakeCpuScope scope(cpu);
  std::vector<Prim32s> big(0x30000);
  std::vector<Prim32s> small(100);
  EXPECT_EQ(prim_vec_zero_32s_s0(big.data(), static_cast<int32_t>(big.size())), prim_ok);
  EXPECT_EQ(prim_vec_zero_32s_s1(big.data(), static_cast<int32_t>(big.size())), prim_ok);
  EXPECT_EQ(cpu.queries(2), 2);
  EXPECT_EQ(prim_vec_zero_32s_s0(small.data(), 100), prim_ok);
  EXPECT_EQ(cpu.queries(2), 2);
}

TEST(PrimDispatch, CallsReachTheChosenLevelsCopy) {
  // Only the level-0 and level-1 fills ask leaf 2, so the query shows which
  // copy a dispatched call reached.
  std::vector<Prim32s> big(0x30000);
  for (auto [ecx, xcr0, asks] : {std::tuple{kEcxSse42, 0, 1}, std::tuple{kEcxAvx, 7, 0}}) {
    FakeCpu cpu = intel(ecx, kEdxBase, 0, xcr0);
    cpu.leaf2({0x49});
    FakeCpuScope scope(cpu);
    EXPECT_EQ(prim_vec_zero_32s(big.data(), static_cast<int32_t>(big.size())), prim_ok);
    EXPECT_EQ(cpu.queries(2), asks) << "level " << prim_dispatch_get_slot();
  }
}

TEST(PrimCpuInfo, RecordFromLeafOne) {
  FakeCpu cpu("GenuineIntel", 4);
  cpu.set(1, 0, {0x000306C3, 0x00100800 | (4u << 16), kEcxAvx, kEdxBase | (1u << 28) | (1u << 4)});
  cpu.set(4, 0, {(7u << 26) | 1, 0, 0, 0});
  cpu.set(0x80000001u, 0, {0, 0, 0, 1u << 29});
  cpu.set(2, 0, {0x76036301, 0, 0, 0x00C30000});
  FakeCpuScope scope(cpu);
  PrimCpuInfo info{};
  prim_get_cpu_info(&info);
  EXPECT_EQ(info.family, 6);
  EXPECT_EQ(info.model, 0xC);
  EXPECT_EQ(info.stepping, 3);
  EXPECT_EQ(info.ext_model, 3);
  EXPECT_EQ(info.leaf2_eax, 0x76036301);
  EXPECT_EQ(info.has_htt, 1);
  EXPECT_EQ(info.has_long_mode, 1);
  EXPECT_EQ(info.has_avx, 1);
  EXPECT_EQ(info.has_osxsave, 1);
  EXPECT_EQ(info.has_sse42, 1);
  EXPECT_EQ(info.has_movbe, 0);
  EXPECT_EQ(info.core_count, 8);
  EXPECT_EQ(prim_cpu_has_tsc(), 1);
  EXPECT_EQ(prim_cpu_has_ssse3(), 1);
  EXPECT_EQ(prim_cpu_core_count(), 8);
  EXPECT_EQ(prim_is_genuine_intel(), 1);
  EXPECT_EQ(prim_cpuid_max_leaf(), 4u);
}

}  // namespace
