/* Sobel family at levels 1 (SSE4.2) and 2 (AVX): one set of sources built
 * once per level, each copy under its own level-suffixed names. This header
 * declares both copies; it holds no code. */
#ifndef PRIM_SOBEL_S12_H
#define PRIM_SOBEL_S12_H

#include "prim.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A row kernel writes the roi.width x roi.height block of outputs from dst on
 * (output (x, y) at byte offset y * dstStep + 2x; dst need not be 2-byte
 * aligned) and handles no border: src is the source pixel of output (0, 0) and
 * every byte its members may read must be readable. Mask 33 picks the 3x3
 * form; kernels with one form ignore the mask. */
typedef void (*PrimSobelKernel)(const Prim8u* src, int32_t srcStep, Prim16s* dst,
                                int32_t dstStep, PrimSize roi, PrimMaskSize mask);

/* A 5x5 short piece: n (1..7) outputs of one row; topLeft is the source byte
 * two rows above and two columns left of the first output. */
typedef void (*PrimSobelPiece)(const Prim8u* topLeft, int32_t srcStep, Prim16s* dst, int32_t n);

enum { prim_sobel_kernel_slots = 11 };

/* plain: reads only its footprint, serves the scratch layouts and small
 * steps; simd: the interior of the caller's image when srcStep >= 16. */
typedef struct PrimSobelKernelSet {
  PrimSobelKernel plain[prim_sobel_kernel_slots];
  PrimSobelKernel simd[prim_sobel_kernel_slots];
} PrimSobelKernelSet;

#define PRIM_SOBEL_S12_KERNEL(name, k)                                                    \
  void name##_s##k(const Prim8u* src, int32_t srcStep, Prim16s* dst, int32_t dstStep,     \
                   PrimSize roi, PrimMaskSize mask);
#define PRIM_SOBEL_S12_PIECE(name, k)                                                     \
  void name##_s##k(const Prim8u* topLeft, int32_t srcStep, Prim16s* dst, int32_t n);
#define PRIM_SOBEL_S12_FILTER(name, k)                                                    \
  PrimStatus name##_s##k(const Prim8u* src, int32_t srcStep, Prim16s* dst, int32_t dstStep, \
                         PrimSize roi, PrimMaskSize mask, PrimBorderType borderType,      \
                         Prim8u borderValue, Prim8u* buffer);
#define PRIM_SOBEL_S12_QUERY(name, k)                                                     \
  PrimStatus name##_s##k(PrimSize roi, PrimMaskSize mask, PrimDataType srcType,           \
                         PrimDataType dstType, int32_t channels, int32_t* size);
#define PRIM_SOBEL_S12_STRIP(name, k)                                                     \
  void name##_s##k(const Prim8u* src, int32_t srcStep, Prim8u* strip, PrimSize roi,       \
                   PrimBorderType borderType, Prim8u borderValue);

#define PRIM_SOBEL_S12_DECLS(k)                                                           \
  PRIM_SOBEL_S12_KERNEL(prim_sobel_negx_kernel, k)                                        \
  PRIM_SOBEL_S12_KERNEL(prim_sobel_negx_kernel_simd, k)                                   \
  PRIM_SOBEL_S12_PIECE(prim_sobel_negx_piece_simd, k)                                     \
  PRIM_SOBEL_S12_KERNEL(prim_sobel_y_kernel, k)                                           \
  PRIM_SOBEL_S12_KERNEL(prim_sobel_y_kernel_simd, k)                                      \
  PRIM_SOBEL_S12_PIECE(prim_sobel_y_piece_simd, k)                                        \
  PRIM_SOBEL_S12_KERNEL(prim_sobel_x_kernel, k)                                           \
  PRIM_SOBEL_S12_KERNEL(prim_sobel_x_kernel_simd, k)                                      \
  PRIM_SOBEL_S12_PIECE(prim_sobel_x_piece_simd, k)                                        \
  PRIM_SOBEL_S12_KERNEL(prim_scharr_x_kernel, k)                                          \
  PRIM_SOBEL_S12_KERNEL(prim_scharr_x_kernel_simd, k)                                     \
  PRIM_SOBEL_S12_KERNEL(prim_scharr_y_kernel, k)                                          \
  PRIM_SOBEL_S12_KERNEL(prim_scharr_y_kernel_simd, k)                                     \
  PRIM_SOBEL_S12_KERNEL(prim_prewitt_negx_kernel, k)                                      \
  PRIM_SOBEL_S12_KERNEL(prim_prewitt_negx_kernel_simd, k)                                 \
  PRIM_SOBEL_S12_KERNEL(prim_prewitt_y_kernel, k)                                         \
  PRIM_SOBEL_S12_KERNEL(prim_prewitt_y_kernel_simd, k)                                    \
  PRIM_SOBEL_S12_KERNEL(prim_diag_diff_upleft_kernel, k)                                  \
  PRIM_SOBEL_S12_KERNEL(prim_diag_diff_upright_kernel, k)                                 \
  PRIM_SOBEL_S12_KERNEL(prim_sobel_xx_kernel, k)                                          \
  PRIM_SOBEL_S12_KERNEL(prim_sobel_xx_kernel_simd, k)                                     \
  PRIM_SOBEL_S12_PIECE(prim_sobel_xx_piece_simd, k)                                       \
  PRIM_SOBEL_S12_KERNEL(prim_sobel_yy_kernel, k)                                          \
  PRIM_SOBEL_S12_KERNEL(prim_sobel_yy_kernel_simd, k)                                     \
  PRIM_SOBEL_S12_PIECE(prim_sobel_yy_piece_simd, k)                                       \
  extern const PrimSobelKernelSet prim_sobel_kernels_s##k;                                \
  /* Border driver: arguments already checked by the entries. */                         \
  void prim_sobel_run_s##k(const Prim8u* src, int32_t srcStep, Prim16s* dst,              \
                           int32_t dstStep, PrimSize roi, PrimMaskSize mask,              \
                           PrimBorderType borderType, Prim8u borderValue, Prim8u* buffer, \
                           int32_t kernelIndex);                                          \
  /* 5x5 top and bottom strips: 6 rows of roi.width + 4 bytes at strip. */                \
  PRIM_SOBEL_S12_STRIP(prim_sobel_top_strip, k)                                           \
  PRIM_SOBEL_S12_STRIP(prim_sobel_bottom_strip, k)                                        \
  PRIM_SOBEL_S12_FILTER(prim_sobel_x_border_8u16s, k)                                     \
  PRIM_SOBEL_S12_FILTER(prim_sobel_y_border_8u16s, k)                                     \
  PRIM_SOBEL_S12_QUERY(prim_sobel_buffer_size_body, k)                                    \
  PRIM_SOBEL_S12_QUERY(prim_sobel_x_buffer_size, k)                                       \
  PRIM_SOBEL_S12_QUERY(prim_sobel_y_buffer_size, k)

PRIM_SOBEL_S12_DECLS(1)
PRIM_SOBEL_S12_DECLS(2)

#undef PRIM_SOBEL_S12_DECLS
#undef PRIM_SOBEL_S12_KERNEL
#undef PRIM_SOBEL_S12_PIECE
#undef PRIM_SOBEL_S12_FILTER
#undef PRIM_SOBEL_S12_QUERY
#undef PRIM_SOBEL_S12_STRIP

#ifdef __cplusplus
}
#endif

#endif
