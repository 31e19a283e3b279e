/*
 * Turns a CPU feature mask into a dispatch level, a status and the mask of features to enable.
 * Unless the mask carries PRIM_CPU_FORCE, select_slot first drops AVX features whose register
 * state the operating system does not support; choose_for_mask then searches one table from the
 * top. The extern "C" functions expose these two steps and the shared prim_enabled_features mask,
 * which is loaded and stored atomically.
 */
#include <atomic>

#include "prim_runtime_internal.h"
#include "prim_runtime_state.h"

namespace prim_rt {
namespace {

// The condition decides which row sets the status; required decides whether the row's slot may be
// used. The two are searched separately, so they can settle on different rows.
struct Row {
  PrimCpuFeatures condition;
  int32_t slot;
  PrimCpuFeatures required;
};

constexpr PrimCpuFeatures avx512_five =
    PRIM_CPU_AVX512F | PRIM_CPU_AVX512CD | PRIM_CPU_AVX512BW | PRIM_CPU_AVX512DQ | PRIM_CPU_AVX512VL;
constexpr PrimCpuFeatures avx512_four =
    PRIM_CPU_AVX512F | PRIM_CPU_AVX512CD | PRIM_CPU_AVX512ER | PRIM_CPU_AVX512PF;
// Bits 20 to 26: the features that need the OS's AVX-512 state.
constexpr PrimCpuFeatures avx512_bits = 0x7F00000ull;
constexpr PrimCpuFeatures baseline = 0x7;  // MMX, SSE, SSE2: every x86-64 processor

// From the top; the last two rows lie below the baseline.
constexpr Row rows[] = {
    {avx512_five, 4, 0x73081DF}, {avx512_four, 3, 0xF081DF},
    {PRIM_CPU_AVX2, 3, 0x81DF},  {PRIM_CPU_AVX, 2, 0x1DF},
    {PRIM_CPU_SSE42, 1, 0xDF},   {PRIM_CPU_SSE41, 0, 0x5F},
    {PRIM_CPU_MOVBE, 0, 0x3F},   {PRIM_CPU_SSSE3, 0, 0x1F},
    {PRIM_CPU_SSE3, 0, 0xF},     {PRIM_CPU_SSE2, 0, 0x7},
    {PRIM_CPU_SSE, 0, 0x3},      {0, 0, 0x1},
};
// Index of the SSE row. It must move when a row is added above, or the baseline test and the slot
// search cover the wrong rows.
constexpr int first_below_baseline = 10;
constexpr int row_count = sizeof(rows) / sizeof(rows[0]);

}  // namespace

Choice choose_for_mask(PrimCpuFeatures mask) {
  // These values stand when no row fits: mask 0x3 misses the 0x7 row, so it yields slot 0 with 0x7
  // enabled.
  Choice c{prim_warn_no_cpu_support, 0, mask | baseline};
  for (int i = 0; i < row_count; ++i) {
    // Only the first matching condition counts. The last row's condition is 0, so the loop always
    // ends in a match.
    if ((mask & rows[i].condition) == rows[i].condition) {
      if (i < first_below_baseline)
        c.status = (mask & rows[i].required) == rows[i].required ? prim_ok
                                                                  : prim_warn_features_incomplete;
      break;
    }
  }
  // A level runs only with its whole required mask; the rows stop at the
  // baseline, which every x86-64 processor has.
  for (int i = 0; i < first_below_baseline; ++i) {
    // Mask 0x815F lacks bit 0x80, so it fails every row down to 0xDF and gets slot 0 from the 0x5F
    // row. The enabled mask still keeps all of 0x815F.
    if ((mask & rows[i].required) == rows[i].required) {
      c.slot = rows[i].slot;
      c.enabled = mask;
      break;
    }
  }
  return c;
}

PrimStatus select_slot(PrimCpuFeatures mask, int32_t* slot, PrimCpuFeatures* enabled) {
  PrimStatus pending = prim_ok;
  if (mask & PRIM_CPU_FORCE) {
    // The flag is a request, not a feature, so it must not reach the enabled mask.
    mask &= ~PRIM_CPU_FORCE;
  } else {
    const Detected& d = detected();
    if ((mask & PRIM_CPU_AVX_FAMILY) && !(d.mask & PRIM_CPU_OS_AVX)) {
      mask &= ~PRIM_CPU_AVX_FAMILY;
      pending = prim_warn_features_unavailable;
    }
    if ((mask & avx512_bits) && !d.os_avx512) {
      mask &= ~avx512_bits;
      pending = prim_warn_features_unavailable;
    }
    // Other features the processor lacks only raise the warning; they stay in the mask and can
    // still raise the slot.
    if (mask & ~d.mask) pending = prim_warn_features_unavailable;
  }
  const Choice c = choose_for_mask(mask);
  *slot = c.slot;
  *enabled = c.enabled;
  // An availability warning outranks the status from the table.
  return pending != prim_ok ? pending : c.status;
}

}  // namespace prim_rt

extern "C" PrimStatus prim_select_slot(PrimCpuFeatures mask, int32_t* slot) {
  if (!slot) return prim_err_null_ptr;
  PrimCpuFeatures enabled = 0;
  const PrimStatus st = prim_rt::select_slot(mask, slot, &enabled);
  // Once a level runs, the enabled mask stays the one of that level.
  if (__atomic_load_n(&prim_dispatch_slot, __ATOMIC_ACQUIRE) < 0)
    __atomic_store_n(&prim_enabled_features, enabled, __ATOMIC_RELEASE);
  return st;
}

// Works on the given mask alone, without detection or shared state, and overwrites *mask with the
// enabled features.
extern "C" PrimStatus prim_select_slot_for_mask(PrimCpuFeatures* mask, int32_t* slot) {
  if (!mask || !slot) return prim_err_null_ptr;
  const prim_rt::Choice c = prim_rt::choose_for_mask(*mask & ~PRIM_CPU_FORCE);
  *mask = c.enabled;
  *slot = c.slot;
  return c.status;
}

extern "C" PrimStatus prim_set_enabled_features(PrimCpuFeatures mask) {
  __atomic_store_n(&prim_enabled_features, mask, __ATOMIC_RELEASE);
  return prim_ok;
}

extern "C" PrimCpuFeatures prim_get_enabled_features(void) {
  return __atomic_load_n(&prim_enabled_features, __ATOMIC_ACQUIRE);
}

// True only if every requested bit is enabled; a zero mask therefore gives 1.
extern "C" int prim_features_enabled(PrimCpuFeatures mask) {
  return (prim_get_enabled_features() & mask) == mask;
}
