/* Where the runtime's CPUID and XGETBV answers come from. The real source
 * runs the instructions; tests install a fake processor. */
#ifndef PRIM_CPU_SOURCE_H
#define PRIM_CPU_SOURCE_H

#include "prim.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PrimCpuSource {
  void (*cpuid)(void* ctx, uint32_t leaf, uint32_t subleaf, PrimCpuidRegs* out);
  uint64_t (*xgetbv)(void* ctx, uint32_t xcr);
  void* ctx;
} PrimCpuSource;

/* Every CPUID and XGETBV of the library goes through these two. */
void prim_cpu_source_cpuid(uint32_t leaf, uint32_t subleaf, PrimCpuidRegs* out);
uint64_t prim_cpu_source_xgetbv(uint32_t xcr);

/* Null restores the real processor. The source must outlive its use. */
void prim_cpu_source_install(const PrimCpuSource* source);

#ifdef __cplusplus
}
#endif

#endif
