// A fake processor for the runtime's CPUID and XGETBV source.
#ifndef PRIM_TEST_FAKE_CPU_H
#define PRIM_TEST_FAKE_CPU_H

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "prim_test_hooks.h"

namespace prim_test {

inline constexpr uint32_t kEdxBase = (1u << 23) | (1u << 25) | (1u << 26);  // MMX SSE SSE2
inline constexpr uint32_t kEcxSse3 = 1u << 0;
// Each of these masks includes the one before it, while FMA below is a separate bit to be added by
// the test.
inline constexpr uint32_t kEcxSse42 = kEcxSse3 | (1u << 9) | (1u << 19) | (1u << 20);
inline constexpr uint32_t kEcxAvx = kEcxSse42 | (1u << 27) | (1u << 28);  // with OSXSAVE
inline constexpr uint32_t kEcxFma = 1u << 12;
inline constexpr uint32_t kEbx7Avx2 = (1u << 5) | (1u << 3) | (1u << 8);  // AVX2 BMI1 BMI2
inline constexpr uint32_t kEbx7Avx512 =
    (1u << 16) | (1u << 28) | (1u << 30) | (1u << 17) | (1u << 31);  // F CD BW DQ VL
// Has F and CD like the mask above, but bits 27 and 26 instead of BW, DQ and VL, so a check of F
// alone cannot tell the two apart.
inline constexpr uint32_t kEbx7Avx512Knl = (1u << 16) | (1u << 28) | (1u << 27) | (1u << 26);

class FakeCpu {
 public:
  // The vendor text needs at least 12 characters, since three blocks of four are copied. CPUID
  // returns them in the order EBX, EDX, ECX, which is why edx is filled before ecx.
  FakeCpu(const std::string& vendor, uint32_t max_basic) {
    PrimCpuidRegs r0{max_basic, 0, 0, 0};
    std::memcpy(&r0.ebx, vendor.data(), 4);
    std::memcpy(&r0.edx, vendor.data() + 4, 4);
    std::memcpy(&r0.ecx, vendor.data() + 8, 4);
    set(0, 0, r0);
    set(0x80000000u, 0, {0x80000001u, 0, 0, 0});
  }

  // Replaces an earlier answer for the same leaf and subleaf. It takes no lock, so describe the
  // processor fully before other threads can query it.
  FakeCpu& set(uint32_t leaf, uint32_t sub, PrimCpuidRegs r) {
    leaves_[{leaf, sub}] = r;
    return *this;
  }
  FakeCpu& leaf1(uint32_t ecx, uint32_t edx, uint32_t eax = 0x000306C3) {
    return set(1, 0, {eax, 0x00100800, ecx, edx});
  }
  FakeCpu& leaf7(uint32_t ebx) { return set(7, 0, {0, ebx, 0, 0}); }
  FakeCpu& xcr0(uint64_t v) {
    xcr0_ = v;
    return *this;
  }
  // One deterministic cache of leaf 4.
  FakeCpu& cache4(uint32_t sub, uint32_t type, uint32_t ways, uint32_t parts, uint32_t line,
                  uint64_t sets) {
    // Leaf 4 stores ways, partitions, line size and sets each minus one. The cache size is their
    // product: 16 ways, 1 partition, 64-byte lines and 1024 sets make 1 MiB.
    return set(4, sub,
               {type | (1u << 5), ((ways - 1) << 22) | ((parts - 1) << 12) | (line - 1),
                static_cast<uint32_t>(sets - 1), 0});
  }
  // Leaf 2 with up to 15 descriptor bytes after the count byte 1.
  FakeCpu& leaf2(const std::vector<uint8_t>& descriptors) {
    uint8_t bytes[16] = {1};
    for (size_t i = 0; i < descriptors.size() && i < 15; ++i) bytes[i + 1] = descriptors[i];
    PrimCpuidRegs r{};
    std::memcpy(&r, bytes, 16);
    return set(2, 0, r);
  }

  int queries(uint32_t leaf) const {
    std::lock_guard<std::mutex> lock(*mutex_);
    auto it = asked_.find(leaf);
    return it == asked_.end() ? 0 : it->second;
  }
  int total_queries() const {
    std::lock_guard<std::mutex> lock(*mutex_);
    int total = xgetbv_asked_;
    for (const auto& [leaf, n] : asked_) total += n;
    return total;
  }

  // The source carries a bare pointer to this object, which must stay alive and in place while the
  // source is in use.
  PrimCpuSource source() { return {&FakeCpu::cpuid_cb, &FakeCpu::xgetbv_cb, this}; }

 private:
  static void cpuid_cb(void* ctx, uint32_t leaf, uint32_t sub, PrimCpuidRegs* out) {
    auto* self = static_cast<FakeCpu*>(ctx);
    std::lock_guard<std::mutex> lock(*self->mutex_);
    // Counted per leaf over all subleaves, and also for leaves that were never set, which answer
    // with zeros.
    ++self->asked_[leaf];
    auto it = self->leaves_.find({leaf, sub});
    *out = it == self->leaves_.end() ? PrimCpuidRegs{} : it->second;
  }
  static uint64_t xgetbv_cb(void* ctx, uint32_t) {
    auto* self = static_cast<FakeCpu*>(ctx);
    std::lock_guard<std::mutex> lock(*self->mutex_);
    ++self->xgetbv_asked_;
    return self->xcr0_;
  }

  std::map<std::pair<uint32_t, uint32_t>, PrimCpuidRegs> leaves_;
  // Zero means the system has enabled no vector state, so a test of AVX levels must call xcr0() as
  // well as set the feature bits.
  uint64_t xcr0_ = 0;
  std::unique_ptr<std::mutex> mutex_ = std::make_unique<std::mutex>();
  std::map<uint32_t, int> asked_;
  int xgetbv_asked_ = 0;
};

// Plays one processor from process start to the end of the scope.
class FakeCpuScope {
 public:
  explicit FakeCpuScope(FakeCpu& cpu) : source_(cpu.source()) {
    prim_test_reset_runtime();
    prim_test_set_cpu_source(&source_);
  }
  ~FakeCpuScope() {
    // The fake source is removed before the reset, so the runtime is not left reset with the fake
    // still installed.
    prim_test_set_cpu_source(nullptr);
    prim_test_reset_runtime();
  }
  FakeCpuScope(const FakeCpuScope&) = delete;
  FakeCpuScope& operator=(const FakeCpuScope&) = delete;

 private:
  // The runtime is handed the address of this member, so it must live as long as the scope;
  // copying is disabled for the same object.
  PrimCpuSource source_;
};

}  // namespace prim_test

#endif
