/*
 * Reads the processor's identity and features through the CPUID source once and packs the features
 * into a 64-bit mask with its own bit numbering. The first caller of detected() does the work
 * under a mutex; later callers see the flag and read the shared value without locking. The
 * exported functions hand out that mask, and the cache size query relies on the same result.
 */
#include <atomic>
#include <cstring>
#include <mutex>

#include "prim_cpu_source.h"
#include "prim_runtime_internal.h"

namespace prim_rt {
namespace {

std::mutex detect_mutex;
Detected detected_value;
std::atomic<bool> computed{false};

constexpr uint64_t bit(int b) { return 1ull << b; }
constexpr bool has(uint32_t reg, int b) { return (reg >> b) & 1u; }

Detected run_detection() {
  Detected d;
  PrimCpuidRegs r0{}, rx{}, r1{};
  prim_cpu_source_cpuid(0, 0, &r0);
  d.max_basic = r0.eax;
  // The vendor name is spread over EBX, EDX and ECX, in that order; the added zero lets strcmp
  // end.
  char vendor[13];
  std::memcpy(vendor, &r0.ebx, 4);
  std::memcpy(vendor + 4, &r0.edx, 4);
  std::memcpy(vendor + 8, &r0.ecx, 4);
  vendor[12] = 0;
  d.genuine_intel = std::strcmp(vendor, "GenuineIntel") == 0;
  prim_cpu_source_cpuid(0x80000000u, 0, &rx);
  d.max_extended = rx.eax;
  if (d.max_basic < 1) return d;
  prim_cpu_source_cpuid(1, 0, &r1);

  uint64_t m = 0;
  const uint32_t c = r1.ecx, e = r1.edx;
  if (has(e, 23)) m |= bit(0);
  if (has(e, 25)) m |= bit(1);
  if (has(e, 26)) m |= bit(2);
  if (has(c, 0)) m |= bit(3);
  if (has(c, 9)) m |= bit(4);
  if (has(c, 22)) m |= bit(5);
  if (has(c, 19)) m |= bit(6);
  if (has(c, 20)) m |= bit(7);
  if (has(c, 28)) m |= bit(8);
  uint64_t xcr0 = 0;
  // XGETBV may run only if the system has enabled it, which bit 27 reports. Mask bit 8 says that
  // the processor has AVX, bit 9 that the system also saves the XMM and YMM registers.
  if (has(c, 27) && has(c, 28)) {
    xcr0 = prim_cpu_source_xgetbv(0);
    if ((xcr0 & 6) == 6) m |= bit(9);
  }
  // The further XCR0 bits cover the AVX-512 register state. The AVX-512 bits set from leaf 7 below
  // do not depend on this, so a user of them needs both answers.
  d.os_avx512 = (xcr0 & 0xE6) == 0xE6;
  if (has(c, 25)) m |= bit(10);
  if (has(c, 1)) m |= bit(11);
  const uint32_t family = (r1.eax >> 8) & 0xF;
  if (family == 0xB) {
    PrimCpuidRegs rb{};
    prim_cpu_source_cpuid(0x20000001u, 0, &rb);
    if (has(rb.edx, 1)) m |= bit(12);
  }
  if (has(c, 30)) m |= bit(13);
  if (has(c, 29)) m |= bit(14);
  if (d.max_basic >= 7) {
    PrimCpuidRegs r7{};
    prim_cpu_source_cpuid(7, 0, &r7);
    const uint32_t b = r7.ebx;
    // This bit stands for AVX2, BMI1, BMI2 and FMA together; lacking one of them clears it.
    if (has(b, 5) && has(b, 3) && has(b, 8) && has(c, 12)) m |= bit(15);
    if (has(b, 19)) m |= bit(16);
    if (has(b, 18)) m |= bit(17);
    if (has(b, 29)) m |= bit(19);
    if (has(b, 16)) m |= bit(20);
    if (has(b, 28)) m |= bit(21);
    if (has(b, 27)) m |= bit(22);
    if (has(b, 26)) m |= bit(23);
    if (has(b, 30)) m |= bit(24);
    if (has(b, 17)) m |= bit(25);
    if (has(b, 31)) m |= bit(26);
    if (has(r7.ecx, 1)) m |= bit(27);
    if (has(b, 14)) m |= bit(28);
  }
  if (d.max_extended >= 0x80000001u) {
    PrimCpuidRegs re{};
    prim_cpu_source_cpuid(0x80000001u, 0, &re);
    if (has(re.ecx, 8)) m |= bit(18);
  }
  // The byte joins the family and model fields, so 0xB1 is family 0xB with model 1.
  if (((r1.eax >> 4) & 0xFF) == 0xB1) m |= bit(31);
  d.mask = m;
  return d;
}

}  // namespace

const Detected& detected() {
  if (computed.load(std::memory_order_acquire)) return detected_value;
  std::lock_guard<std::mutex> lock(detect_mutex);
  if (!computed.load(std::memory_order_relaxed)) {
    detected_value = run_detection();
    // The mask is published before the flag that says it is there.
    computed.store(true, std::memory_order_release);
  }
  return detected_value;
}

// detected() hands out a reference to this value, so no other thread may be using it during a
// reset.
void reset_detection() {
  std::lock_guard<std::mutex> lock(detect_mutex);
  detected_value = Detected{};
  computed.store(false, std::memory_order_release);
}

}  // namespace prim_rt

extern "C" int prim_has_cpuid(void) { return 1; }

extern "C" int prim_detect_cpu_features(PrimCpuFeatures* mask) {
  if (!mask) return 0;
  *mask = prim_rt::detected().mask;
  return 1;
}

// With regs given, *mask is an input as well and must be set before the call. The processor check
// comes first, so an unsupported processor yields the warning even for a null mask.
extern "C" PrimStatus prim_get_cpu_features(PrimCpuFeatures* mask, PrimCpuidRegs* regs) {
  const prim_rt::Detected& d = prim_rt::detected();
  if (d.max_basic < 1 || !(d.mask & PRIM_CPU_SSE2)) return prim_warn_no_cpu_support;
  if (!mask) return prim_err_null_ptr;
  if (regs) {
    // "getinfoa" as a little-endian 64-bit value asks for the leaf in regs.
    constexpr uint64_t magic = 0x616f666e69746567ull;
    if (*mask == magic)
      prim_cpu_source_cpuid(regs->eax, regs->ecx, regs);
    else
      prim_cpu_source_cpuid(1, 0, regs);
  }
  *mask = d.mask;
  return prim_ok;
}
