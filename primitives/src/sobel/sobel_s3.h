/* Level-3 (AVX2) Sobel family: the row driver, its border-row builders and
 * border-pixel fetch, and the kernel groups it drives. Declarations only:
 * nothing here is inline code, so no other level can end up running it. */
#ifndef PRIM_SOBEL_S3_H
#define PRIM_SOBEL_S3_H

#include "prim.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Kernel roles. Destinations may lie at any byte address. */
typedef void (*PrimSobelInteriorS3)(const Prim8u* src, int32_t srcStep, Prim16s* dst,
                                    int32_t dstStep, PrimSize size);
typedef void (*PrimSobelBlockS3)(const Prim8u* origin, int32_t srcStep, Prim16s* dst,
                                 int32_t count);
typedef void (*PrimSobelEdge3S3)(const Prim8u* src, int32_t srcStep, const Prim8u* outside,
                                 int32_t outsideAdvance, Prim16s* dst, int32_t width,
                                 const Prim8u* left, const Prim8u* right);
typedef void (*PrimSobelEdge5S3)(const Prim8u* src, int32_t srcStep, const Prim8u* outsideUpper,
                                 const Prim8u* outsideLower, int32_t outsideAdvance,
                                 Prim16s* dst, int32_t dstStep, int32_t width,
                                 const Prim8u* left, const Prim8u* right);
typedef void (*PrimSobelSidesS3)(const Prim8u* above, int32_t srcStep, Prim16s* dst,
                                 int32_t width, const Prim8u* left, const Prim8u* right);
typedef void (*PrimSobelSmallS3)(const Prim8u* src, int32_t srcStep, Prim16s* dst,
                                 int32_t dstStep, PrimSize roi, int32_t borderType,
                                 int32_t borderFlags, Prim8u borderValue);

/* One filter's twelve kernels; the 5x5 roles are null for 3x3-only filters. */
typedef struct PrimSobelGroupS3 {
  PrimSobelInteriorS3 interior3;
  PrimSobelBlockS3 block3;
  PrimSobelInteriorS3 interior5;
  PrimSobelBlockS3 block5;
  PrimSobelEdge3S3 top3;
  PrimSobelEdge5S3 top5;
  PrimSobelSidesS3 sides3;
  PrimSobelSidesS3 sides5;
  PrimSobelEdge3S3 bottom3;
  PrimSobelEdge5S3 bottom5;
  PrimSobelSmallS3 small3;
  PrimSobelSmallS3 small5;
} PrimSobelGroupS3;

/* Groups by the kernel index of level 0's driver (1 y, 10 x, 0 negated x,
 * 2 Scharr x, 3 Scharr y, 4 Prewitt negated x, 5 Prewitt y, 8 xx, 9 yy);
 * indices 6 and 7, the diagonal differences, have no group at this level. */
enum { prim_sobel_group_count_s3 = 11 };
extern const PrimSobelGroupS3* const prim_sobel_groups_s3[prim_sobel_group_count_s3];

/* Border-row builders: side bytes of `rows` consecutive rows. */
typedef void (*PrimSobelBorderRowsS3)(const Prim8u* src, int32_t srcStep, int32_t width,
                                      Prim8u* left, Prim8u* right, int32_t borderValue,
                                      int32_t borderFlags, int32_t rows);
extern const PrimSobelBorderRowsS3 prim_sobel_border_rows_3x3_s3[8];
extern const PrimSobelBorderRowsS3 prim_sobel_border_rows_5x5_s3[8];

void prim_sobel_border_rows_constant_3x3_s3(const Prim8u* src, int32_t srcStep, int32_t width,
                                            Prim8u* left, Prim8u* right, int32_t borderValue,
                                            int32_t borderFlags, int32_t rows);
void prim_sobel_border_rows_replicate_3x3_s3(const Prim8u* src, int32_t srcStep, int32_t width,
                                             Prim8u* left, Prim8u* right, int32_t borderValue,
                                             int32_t borderFlags, int32_t rows);
void prim_sobel_border_rows_mirror_3x3_s3(const Prim8u* src, int32_t srcStep, int32_t width,
                                          Prim8u* left, Prim8u* right, int32_t borderValue,
                                          int32_t borderFlags, int32_t rows);
void prim_sobel_border_rows_constant_5x5_s3(const Prim8u* src, int32_t srcStep, int32_t width,
                                            Prim8u* left, Prim8u* right, int32_t borderValue,
                                            int32_t borderFlags, int32_t rows);
void prim_sobel_border_rows_replicate_5x5_s3(const Prim8u* src, int32_t srcStep, int32_t width,
                                             Prim8u* left, Prim8u* right, int32_t borderValue,
                                             int32_t borderFlags, int32_t rows);
void prim_sobel_border_rows_mirror_5x5_s3(const Prim8u* src, int32_t srcStep, int32_t width,
                                          Prim8u* left, Prim8u* right, int32_t borderValue,
                                          int32_t borderFlags, int32_t rows);
void prim_sobel_border_rows_mirror_edge_5x5_s3(const Prim8u* src, int32_t srcStep,
                                               int32_t width, Prim8u* left, Prim8u* right,
                                               int32_t borderValue, int32_t borderFlags,
                                               int32_t rows);

/* Pixel (x, y) relative to the region under the border rule (1, 3, 4, 6 or
 * 240) and the in-memory flags. */
int32_t prim_sobel_border_pixel_s3(const Prim8u* src, int32_t srcStep, PrimSize roi, int32_t x,
                                   int32_t y, int32_t borderType, int32_t borderFlags,
                                   Prim8u borderValue);

/* The row driver over any group, with the entries' argument checks; an
 * unknown group index gives -12, a 5x5 mask with a 3x3-only group -33. */
PrimStatus prim_sobel_run_group_s3(int32_t group, const Prim8u* src, int32_t srcStep,
                                   Prim16s* dst, int32_t dstStep, PrimSize roi, PrimMaskSize mask,
                                   PrimBorderType borderType, Prim8u borderValue,
                                   Prim8u* buffer);

/* The level-3 copies behind the four public entries. */
PrimStatus prim_sobel_x_border_8u16s_s3(const Prim8u* src, int32_t srcStep, Prim16s* dst,
                                        int32_t dstStep, PrimSize roi, PrimMaskSize mask,
                                        PrimBorderType borderType, Prim8u borderValue,
                                        Prim8u* buffer);
PrimStatus prim_sobel_y_border_8u16s_s3(const Prim8u* src, int32_t srcStep, Prim16s* dst,
                                        int32_t dstStep, PrimSize roi, PrimMaskSize mask,
                                        PrimBorderType borderType, Prim8u borderValue,
                                        Prim8u* buffer);
PrimStatus prim_sobel_buffer_size_body_s3(PrimSize roi, PrimMaskSize mask, PrimDataType srcType,
                                          PrimDataType dstType, int32_t channels,
                                          int32_t* bufferSize);
PrimStatus prim_sobel_x_buffer_size_s3(PrimSize roi, PrimMaskSize mask, PrimDataType srcType,
                                       PrimDataType dstType, int32_t channels,
                                       int32_t* bufferSize);
PrimStatus prim_sobel_y_buffer_size_s3(PrimSize roi, PrimMaskSize mask, PrimDataType srcType,
                                       PrimDataType dstType, int32_t channels,
                                       int32_t* bufferSize);

#ifdef __cplusplus
}
#endif

#endif
