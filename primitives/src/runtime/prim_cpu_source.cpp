/*
 * Sends CPUID and XGETBV requests through one atomic pointer to the current source, which starts
 * as the real processor.
 */
#include "prim_cpu_source.h"

#include <atomic>
#include <cpuid.h>

namespace {

void real_cpuid(void*, uint32_t leaf, uint32_t subleaf, PrimCpuidRegs* out) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  __cpuid_count(leaf, subleaf, a, b, c, d);
  *out = PrimCpuidRegs{a, b, c, d};
}

// Only called after CPUID reported OSXSAVE, so the instruction exists.
uint64_t real_xgetbv(void*, uint32_t xcr) {
  uint32_t lo = 0, hi = 0;
  __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(xcr));
  return (static_cast<uint64_t>(hi) << 32) | lo;
}

const PrimCpuSource real_source{real_cpuid, real_xgetbv, nullptr};
std::atomic<const PrimCpuSource*> current{&real_source};

}  // namespace

extern "C" void prim_cpu_source_cpuid(uint32_t leaf, uint32_t subleaf, PrimCpuidRegs* out) {
  // Loaded once, so that the function and its ctx come from the same source.
  const PrimCpuSource* s = current.load(std::memory_order_acquire);
  s->cpuid(s->ctx, leaf, subleaf, out);
}

extern "C" uint64_t prim_cpu_source_xgetbv(uint32_t xcr) {
  const PrimCpuSource* s = current.load(std::memory_order_acquire);
  return s->xgetbv(s->ctx, xcr);
}

// Results already kept by detected() and the cache query survive a change of source;
// reset_detection and reset_cache drop them.
extern "C" void prim_cpu_source_install(const PrimCpuSource* source) {
  current.store(source ? source : &real_source, std::memory_order_release);
}
