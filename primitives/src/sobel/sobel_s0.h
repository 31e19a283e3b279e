/* Level-0 Sobel family: what the entries, the driver and the row kernels of
 * this level share. Nothing here is inline code, so no other level can end up
 * running a copy of it. */
#ifndef PRIM_SOBEL_S0_H
#define PRIM_SOBEL_S0_H

#include "prim.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A row kernel writes roi.width x roi.height outputs from dst on (dst is a
 * byte address: it need not be 2-byte aligned) and reads r rows and columns
 * around each one; src is the centre of the first output's window. Mask 33
 * picks the 3x3 form of the kernels that have two; kernels with one form
 * ignore it. */
typedef void (*PrimSobelRowKernel)(const Prim8u* src, int32_t srcStep, Prim8u* dst,
                                   int32_t dstStep, PrimSize roi, PrimMaskSize mask);

enum { prim_sobel_kernel_count = 11 };

/* scalar: pixel by pixel, for bordered blocks and small source steps;
 * vector: 8 outputs a step, for the interior read straight from the image. */
typedef struct PrimSobelKernelTables {
  PrimSobelRowKernel scalar[prim_sobel_kernel_count];
  PrimSobelRowKernel vector[prim_sobel_kernel_count];
} PrimSobelKernelTables;

extern const PrimSobelKernelTables prim_sobel_kernels_s0;

/* Kernel indices the filters use. */
enum { prim_sobel_index_y = 1, prim_sobel_index_x = 10 };

#define PRIM_SOBEL_ROW_KERNEL_S0(name)                                                  \
  void prim_sobel_row_##name##_s0(const Prim8u* src, int32_t srcStep, Prim8u* dst,     \
                                  int32_t dstStep, PrimSize roi, PrimMaskSize mask);   \
  void prim_sobel_row_##name##_vec_s0(const Prim8u* src, int32_t srcStep, Prim8u* dst, \
                                      int32_t dstStep, PrimSize roi, PrimMaskSize mask);
PRIM_SOBEL_ROW_KERNEL_S0(negx)
PRIM_SOBEL_ROW_KERNEL_S0(y)
PRIM_SOBEL_ROW_KERNEL_S0(scharr_x)
PRIM_SOBEL_ROW_KERNEL_S0(scharr_y)
PRIM_SOBEL_ROW_KERNEL_S0(prewitt_negx)
PRIM_SOBEL_ROW_KERNEL_S0(prewitt_y)
PRIM_SOBEL_ROW_KERNEL_S0(xx)
PRIM_SOBEL_ROW_KERNEL_S0(yy)
PRIM_SOBEL_ROW_KERNEL_S0(x)
#undef PRIM_SOBEL_ROW_KERNEL_S0
/* The 2x2 differences have no vector form. */
void prim_sobel_row_diag_left_s0(const Prim8u* src, int32_t srcStep, Prim8u* dst,
                                 int32_t dstStep, PrimSize roi, PrimMaskSize mask);
void prim_sobel_row_diag_right_s0(const Prim8u* src, int32_t srcStep, Prim8u* dst,
                                  int32_t dstStep, PrimSize roi, PrimMaskSize mask);

/* Border driver: arguments already checked by the filter entries. Also knows
 * mode 4 (mirror that repeats the edge), which the entries refuse. */
void prim_sobel_run_s0(const Prim8u* src, int32_t srcStep, Prim16s* dst, int32_t dstStep,
                       PrimSize roi, PrimMaskSize mask, PrimBorderType borderType,
                       Prim8u borderValue, Prim8u* buffer, int32_t kernelIndex);

/* 5x5 top and bottom row blocks (6 rows of roi.width + 4 bytes) at block. */
void prim_sobel_top_rows_s0(const Prim8u* src, int32_t srcStep, Prim8u* block, PrimSize roi,
                            PrimBorderType borderType, Prim8u borderValue);
void prim_sobel_bottom_rows_s0(const Prim8u* src, int32_t srcStep, Prim8u* block,
                               PrimSize roi, PrimBorderType borderType, Prim8u borderValue);

/* The level-0 copies behind the four public entries. */
PrimStatus prim_sobel_x_border_8u16s_s0(const Prim8u* src, int32_t srcStep, Prim16s* dst,
                                        int32_t dstStep, PrimSize roi, PrimMaskSize mask,
                                        PrimBorderType borderType, Prim8u borderValue,
                                        Prim8u* buffer);
PrimStatus prim_sobel_y_border_8u16s_s0(const Prim8u* src, int32_t srcStep, Prim16s* dst,
                                        int32_t dstStep, PrimSize roi, PrimMaskSize mask,
                                        PrimBorderType borderType, Prim8u borderValue,
                                        Prim8u* buffer);
PrimStatus prim_sobel_buffer_size_body_s0(PrimSize roi, PrimMaskSize mask, PrimDataType srcType,
                                          PrimDataType dstType, int32_t channels, int32_t* size);
PrimStatus prim_sobel_x_buffer_size_s0(PrimSize roi, PrimMaskSize mask, PrimDataType srcType,
                                       PrimDataType dstType, int32_t channels, int32_t* size);
PrimStatus prim_sobel_y_buffer_size_s0(PrimSize roi, PrimMaskSize mask, PrimDataType srcType,
                                       PrimDataType dstType, int32_t channels, int32_t* size);

#ifdef __cplusplus
}
#endif

#endif
