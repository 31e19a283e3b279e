// Direct processor queries. Each asks CPUID anew; nothing on the kernel
// paths calls them.
#include <cstring>

#include "prim_cpu_source.h"
#include "prim_runtime_internal.h"

namespace {

// Registers start at zero, and the subleaf defaults to 0 for leaves that ignore it.
PrimCpuidRegs leaf(uint32_t l, uint32_t sub = 0) {
  PrimCpuidRegs r{};
  prim_cpu_source_cpuid(l, sub, &r);
  return r;
}

bool bit(uint32_t reg, int b) { return (reg >> b) & 1u; }

// Leaf 0x80000001 may be read only if the extended range reaches it; otherwise the registers hold
// unrelated data.
bool has_extended_1() { return leaf(0x80000000u).eax >= 0x80000001u; }

// The flag alone can be set on a processor with one logical processor, so the count in EBX bits 16
// to 23 must also exceed 1.
int htt() {
  const PrimCpuidRegs r = leaf(1);
  return bit(r.edx, 28) && ((r.ebx >> 16) & 0xFF) > 1;
}

}  // namespace

// A null regs is ignored silently here, while prim_query_cpuid reports it as an error.
extern "C" void prim_cpuid(PrimCpuidRegs* regs, uint32_t l, uint32_t subleaf) {
  if (regs) prim_cpu_source_cpuid(l, subleaf, regs);
}

extern "C" PrimStatus prim_query_cpuid(PrimCpuidRegs* regs, uint32_t l, uint32_t subleaf) {
  if (!regs) return prim_err_null_ptr;
  prim_cpu_source_cpuid(l, subleaf, regs);
  return prim_ok;
}

extern "C" uint32_t prim_cpuid_max_leaf(void) { return leaf(0).eax; }

extern "C" int prim_is_genuine_intel(void) {
  const PrimCpuidRegs r = leaf(0);
  char v[12];
  std::memcpy(v, &r.ebx, 4);
  std::memcpy(v + 4, &r.edx, 4);
  std::memcpy(v + 8, &r.ecx, 4);
  // Compares exactly 12 bytes, as v has no terminating zero.
  return std::memcmp(v, "GenuineIntel", 12) == 0;
}

extern "C" int prim_os_avx_enabled(void) {
  const PrimCpuidRegs r = leaf(1);
  // Both flags are tested before XGETBV, which faults where the system has not enabled it.
  if (!bit(r.ecx, 27) || !bit(r.ecx, 28)) return 0;
  return (prim_cpu_source_xgetbv(0) & 6) == 6;
}

extern "C" int prim_cpu_has_tsc(void) { return bit(leaf(1).edx, 4); }
extern "C" int prim_cpu_has_mmx(void) { return bit(leaf(1).edx, 23); }
extern "C" int prim_cpu_has_sse(void) { return bit(leaf(1).edx, 25); }
extern "C" int prim_cpu_has_sse2(void) { return bit(leaf(1).edx, 26); }
extern "C" int prim_cpu_has_sse3(void) { return bit(leaf(1).ecx, 0); }
extern "C" int prim_cpu_has_ssse3(void) { return bit(leaf(1).ecx, 9); }
extern "C" int prim_cpu_has_sse41(void) { return bit(leaf(1).ecx, 19); }
extern "C" int prim_cpu_has_sse42(void) { return bit(leaf(1).ecx, 20); }
extern "C" int prim_cpu_has_movbe(void) { return bit(leaf(1).ecx, 22); }
extern "C" int prim_cpu_has_htt(void) { return htt(); }
extern "C" int prim_cpu_has_long_mode(void) {
  return has_extended_1() && bit(leaf(0x80000001u).edx, 29);
}

extern "C" int32_t prim_cpu_core_count(void) {
  if (leaf(0).eax < 4) return 1;
  // The field holds the count minus one: 7 gives 8. Processors without leaf 4 report 1 above.
  return static_cast<int32_t>((leaf(4, 0).eax >> 26) & 0x3F) + 1;
}

extern "C" void prim_get_cpu_info(PrimCpuInfo* info) {
  if (!info) return;
  *info = PrimCpuInfo{};
  const PrimCpuidRegs r1 = leaf(1);
  // The fields are stored raw, without joining the extended parts. An EAX of 0x906EA gives
  // stepping 10, model 14, family 6, type 0, extended model 9 and extended family 0.
  info->stepping = static_cast<int32_t>(r1.eax & 0xF);
  info->model = static_cast<int32_t>((r1.eax >> 4) & 0xF);
  info->family = static_cast<int32_t>((r1.eax >> 8) & 0xF);
  info->type = static_cast<int32_t>((r1.eax >> 12) & 0x3);
  info->ext_model = static_cast<int32_t>((r1.eax >> 16) & 0xF);
  info->ext_family = static_cast<int32_t>((r1.eax >> 20) & 0xFF);
  info->edx_flags = static_cast<int32_t>(r1.edx);
  // Below leaf 2 the two fields keep the zeros set at the top.
  if (leaf(0).eax >= 2) {
    const PrimCpuidRegs r2 = leaf(2);
    info->leaf2_eax = static_cast<int32_t>(r2.eax);
    info->leaf2_edx = static_cast<int32_t>(r2.edx);
  }
  info->has_mmx = bit(r1.edx, 23);
  info->has_sse = bit(r1.edx, 25);
  info->has_sse2 = bit(r1.edx, 26);
  info->has_htt = htt();
  info->has_sse3 = bit(r1.ecx, 0);
  info->has_long_mode = prim_cpu_has_long_mode();
  info->has_ssse3 = bit(r1.ecx, 9);
  info->has_sse41 = bit(r1.ecx, 19);
  info->has_sse42 = bit(r1.ecx, 20);
  info->has_movbe = bit(r1.ecx, 22);
  // Processor flag only; prim_os_avx_enabled also asks whether the system saves the registers.
  info->has_avx = bit(r1.ecx, 28);
  info->has_osxsave = bit(r1.ecx, 27);
  info->core_count = prim_cpu_core_count();
}

// RDTSC returns the counter in two 32-bit halves. It does not wait for earlier instructions to
// finish, so very short timings blur.
extern "C" uint64_t prim_read_tsc(void) {
  uint32_t lo = 0, hi = 0;
  __asm__ volatile("rdtsc" : "=a"(lo), "=d"(hi));
  return (static_cast<uint64_t>(hi) << 32) | lo;
}
