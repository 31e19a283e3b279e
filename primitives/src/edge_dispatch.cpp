// Dispatchers of the edge kernels: entry 0 of each table is the first-call
// stub, entries 1 to 5 the copies of slots 0 to 4.
#include "prim.h"

namespace {

using CannyFn = PrimStatus (*)(const int16_t*, int32_t, const int16_t*, int32_t, uint8_t*,
                               int32_t, PrimSize, float, float, uint8_t*);
using CannySizeFn = PrimStatus (*)(PrimSize, int32_t*);
using AbsDiffFn = PrimStatus (*)(const uint8_t*, int32_t, const uint8_t*, int32_t, uint8_t*,
                                 int32_t, PrimSize);

// The acquire load pairs with the release store in prim_dispatch_init, so a thread that sees a
// chosen slot also sees what was written before it. The value is -1 until the choice is made;
// callers add 1, which turns -1 into table entry 0.
int32_t current_slot() { return __atomic_load_n(&prim_dispatch_slot, __ATOMIC_ACQUIRE); }

}  // namespace

extern "C" {

// Runs while the slot is still -1. prim_dispatch_init has stored a slot from 0 to 4 by the time it
// returns, so the second call through the public function reaches a real copy; without that store
// the two functions would call each other endlessly.
PrimStatus prim_canny_16s8u_first_call(const int16_t* dx, int32_t dxStep, const int16_t* dy,
                                       int32_t dyStep, uint8_t* dst, int32_t dstStep,
                                       PrimSize roi, float low, float high, uint8_t* buffer) {
  prim_dispatch_init();
  return prim_canny_16s8u(dx, dxStep, dy, dyStep, dst, dstStep, roi, low, high, buffer);
}

PrimStatus prim_canny_buffer_size_first_call(PrimSize roi, int32_t* size) {
  prim_dispatch_init();
  return prim_canny_buffer_size(roi, size);
}

PrimStatus prim_abs_diff_8u_first_call(const uint8_t* src1, int32_t src1Step,
                                       const uint8_t* src2, int32_t src2Step, uint8_t* dst,
                                       int32_t dstStep, PrimSize roi) {
  prim_dispatch_init();
  return prim_abs_diff_8u(src1, src1Step, src2, src2Step, dst, dstStep, roi);
}

// The order is fixed by the slot + 1 index: slot 3 reads entry 4, the _s3 copy. Six entries cover
// slots -1 to 4, so a further slot needs a new entry in all three tables.
const CannyFn prim_canny_16s8u_table[6] = {
    prim_canny_16s8u_first_call, prim_canny_16s8u_s0, prim_canny_16s8u_s1,
    prim_canny_16s8u_s2,         prim_canny_16s8u_s3, prim_canny_16s8u_s4};
const CannySizeFn prim_canny_buffer_size_table[6] = {
    prim_canny_buffer_size_first_call, prim_canny_buffer_size_s0, prim_canny_buffer_size_s1,
    prim_canny_buffer_size_s2,         prim_canny_buffer_size_s3, prim_canny_buffer_size_s4};
const AbsDiffFn prim_abs_diff_8u_table[6] = {
    prim_abs_diff_8u_first_call, prim_abs_diff_8u_s0, prim_abs_diff_8u_s1,
    prim_abs_diff_8u_s2,         prim_abs_diff_8u_s3, prim_abs_diff_8u_s4};

PrimStatus prim_canny_16s8u(const int16_t* dx, int32_t dxStep, const int16_t* dy, int32_t dyStep,
                            uint8_t* dst, int32_t dstStep, PrimSize roi, float low, float high,
                            uint8_t* buffer) {
  // The slot is read anew on every call and no argument is checked here; the status comes from the
  // selected copy.
  return prim_canny_16s8u_table[current_slot() + 1](dx, dxStep, dy, dyStep, dst, dstStep, roi,
                                                    low, high, buffer);
}

PrimStatus prim_canny_buffer_size(PrimSize roi, int32_t* size) {
  return prim_canny_buffer_size_table[current_slot() + 1](roi, size);
}

PrimStatus prim_abs_diff_8u(const uint8_t* src1, int32_t src1Step, const uint8_t* src2,
                            int32_t src2Step, uint8_t* dst, int32_t dstStep, PrimSize roi) {
  return prim_abs_diff_8u_table[current_slot() + 1](src1, src1Step, src2, src2Step, dst, dstStep,
                                                    roi);
}
}
