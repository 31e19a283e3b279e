/* Kernel and builder types of the Sobel family at levels 3 (AVX2) and 4
 * (AVX-512), whose copies are built from one set of sources. */
#ifndef PRIM_SOBEL_AVX_TYPES_H
#define PRIM_SOBEL_AVX_TYPES_H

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

/* Border-row builders: side bytes of `rows` consecutive rows. */
typedef void (*PrimSobelBorderRowsS3)(const Prim8u* src, int32_t srcStep, int32_t width,
                                      Prim8u* left, Prim8u* right, int32_t borderValue,
                                      int32_t borderFlags, int32_t rows);
enum { prim_sobel_group_count_s3 = 11 };

#ifdef __cplusplus
}
#endif

#endif
