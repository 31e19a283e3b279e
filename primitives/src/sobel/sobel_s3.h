/* Level-3 (AVX2) Sobel family: the row driver, its border-row builders and
 * border-pixel fetch, and the kernel groups it drives. Declarations only:
 * nothing here is inline code, so no other level can end up running it. */
#ifndef PRIM_SOBEL_S3_H
#define PRIM_SOBEL_S3_H

#define PRIM_SOBEL_AVX_NAME(name) name##_s3
#include "sobel_avx_decls.h"
#undef PRIM_SOBEL_AVX_NAME

#endif
