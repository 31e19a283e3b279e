/* Shared between the runtime's own files (C++ only). */
#ifndef PRIM_RUNTIME_INTERNAL_H
#define PRIM_RUNTIME_INTERNAL_H

#include <cstdint>

#include "prim.h"

namespace prim_rt {

// What detection found, computed once per process.
struct Detected {
  PrimCpuFeatures mask = 0;
  uint32_t max_basic = 0;
  uint32_t max_extended = 0;
  bool genuine_intel = false;
  bool os_avx512 = false;  // XCR0 bits 5 to 7 (opmask, ZMM upper halves, ZMM16-31)
};

const Detected& detected();

// Slot choice on a mask without detection or availability checks.
struct Choice {
  PrimStatus status;  // 0, 51 or 36, as the first matching row gives it
  int32_t slot;       // the highest level whose whole required mask is present
  PrimCpuFeatures enabled;
};
Choice choose_for_mask(PrimCpuFeatures mask);

// prim_select_slot without storing the enabled mask.
PrimStatus select_slot(PrimCpuFeatures mask, int32_t* slot, PrimCpuFeatures* enabled);

// Descriptor lookup of CPUID leaf 2 over the rows of at least min_bytes; 0 when none.
int64_t leaf2_lookup(int64_t min_bytes);

// Test-only resets, used by the test hooks.
void reset_detection();
void reset_dispatch();
void reset_cache();

}  // namespace prim_rt

#endif
