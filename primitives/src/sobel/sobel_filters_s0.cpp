// Level-0 Sobel filter entries: argument checks in their fixed order, then
// the border driver.
#include "prim_level.h"
#include "sobel_s0.h"

#if PRIM_SLOT != 0
#error "these are the level-0 copies"
#endif

namespace {

// Tests run from pointers to region, step, mask and border, and the first failure is returned.
// Reordering them would change the code a caller gets when two arguments are bad.
PrimStatus check(const Prim8u* src, const Prim16s* dst, int32_t dstStep, PrimSize roi,
                 PrimMaskSize mask, PrimBorderType borderType, const Prim8u* buffer) {
  if (src == nullptr || dst == nullptr || buffer == nullptr) return prim_err_null_ptr;
  if (roi.width < 1 || roi.height < 1) return prim_err_size;
  // A row of 16-bit pixels takes an even number of bytes, so the byte step between rows must be
  // even as well.
  if ((dstStep & 1) != 0) return prim_err_odd_step;
  if (mask != prim_mask_3x3 && mask != prim_mask_5x5) return prim_err_mask_size;
  // The unsigned view sends negative values above 255, where they are refused.
  const uint32_t word = static_cast<uint32_t>(borderType);
  if (word > 255) return prim_err_border;
  // Only the low four bits select replicate, mirror or constant; higher bits up to bit 7 pass
  // through to the driver with them. The in-memory mode has to match the whole word.
  const uint32_t mode = word & 0x0F;
  if (word != prim_border_in_mem && mode != prim_border_replicate && mode != prim_border_mirror &&
      mode != prim_border_constant)
    return prim_err_border;
  return prim_ok;
}

}  // namespace

extern "C" PrimStatus prim_sobel_x_border_8u16s_s0(const Prim8u* src, int32_t srcStep,
                                                   Prim16s* dst, int32_t dstStep, PrimSize roi,
                                                   PrimMaskSize mask, PrimBorderType borderType,
                                                   Prim8u borderValue, Prim8u* buffer) {
  // On failure the function returns before the driver is called, leaving dst and buffer as they
  // were.
  const PrimStatus st = check(src, dst, dstStep, roi, mask, borderType, buffer);
  if (st != prim_ok) return st;
  prim_sobel_run_s0(src, srcStep, dst, dstStep, roi, mask, borderType, borderValue, buffer,
                    prim_sobel_index_x);
  return prim_ok;
}

extern "C" PrimStatus prim_sobel_y_border_8u16s_s0(const Prim8u* src, int32_t srcStep,
                                                   Prim16s* dst, int32_t dstStep, PrimSize roi,
                                                   PrimMaskSize mask, PrimBorderType borderType,
                                                   Prim8u borderValue, Prim8u* buffer) {
  // Same checks as the x entry, so both give the same code for the same bad arguments.
  const PrimStatus st = check(src, dst, dstStep, roi, mask, borderType, buffer);
  if (st != prim_ok) return st;
  prim_sobel_run_s0(src, srcStep, dst, dstStep, roi, mask, borderType, borderValue, buffer,
                    prim_sobel_index_y);
  return prim_ok;
}
