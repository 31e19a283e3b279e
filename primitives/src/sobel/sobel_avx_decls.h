/* Declarations of one level's copies of the Sobel family at levels 3 and 4.
 * Included once per level with PRIM_SOBEL_AVX_NAME(name) giving that level's
 * suffixed name; hence no include guard. */
#include "sobel_avx_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Groups by the kernel index of level 0's driver (1 y, 10 x, 0 negated x,
 * 2 Scharr x, 3 Scharr y, 4 Prewitt negated x, 5 Prewitt y, 8 xx, 9 yy);
 * indices 6 and 7, the diagonal differences, have no group at this level. */
extern const PrimSobelGroupS3* const PRIM_SOBEL_AVX_NAME(
    prim_sobel_groups)[prim_sobel_group_count_s3];

/* In the level-3 table, entry 4 is the replicate builder, where the 5x5 table has mirror-edge. One
   column out the two rules agree: column -1 reads column 0, and column width reads width - 1. */
extern const PrimSobelBorderRowsS3 PRIM_SOBEL_AVX_NAME(prim_sobel_border_rows_3x3)[8];
/* Two columns out, mirror-edge and replicate differ (column -2 reads column 1 or column 0), so
   entry 4 has its own builder here. At level 3 the entries without a rule of their own hold the
   constant builder, so none is null. */
extern const PrimSobelBorderRowsS3 PRIM_SOBEL_AVX_NAME(prim_sobel_border_rows_5x5)[8];

/* The level-3 copy writes one byte per side and row, at left[r] and right[r]. A side whose
   in-memory flag is set is read from src at column -1 or width; otherwise it gets borderValue cut
   to eight bits. */
void PRIM_SOBEL_AVX_NAME(prim_sobel_border_rows_constant_3x3)(const Prim8u* src, int32_t srcStep,
                                                              int32_t width, Prim8u* left,
                                                              Prim8u* right, int32_t borderValue,
                                                              int32_t borderFlags, int32_t rows);
/* At level 3 a side not in memory takes the edge pixel of its own row: with width 5, column -1
   reads column 0 and column 5 reads column 4. The borderValue argument is ignored. */
void PRIM_SOBEL_AVX_NAME(prim_sobel_border_rows_replicate_3x3)(const Prim8u* src, int32_t srcStep,
                                                               int32_t width, Prim8u* left,
                                                               Prim8u* right, int32_t borderValue,
                                                               int32_t borderFlags, int32_t rows);
/* Reflects without repeating the edge pixel. In the level-3 copy with width 5, column -1 reads
   column 1 and column 5 reads 2 * 5 - 2 - 5 = 3. A side not in memory needs a width of at least 2,
   since at width 1 the reflected column falls outside the row. */
void PRIM_SOBEL_AVX_NAME(prim_sobel_border_rows_mirror_3x3)(const Prim8u* src, int32_t srcStep,
                                                            int32_t width, Prim8u* left,
                                                            Prim8u* right, int32_t borderValue,
                                                            int32_t borderFlags, int32_t rows);
/* Two bytes per side and row, so left and right must each hold 2 * rows bytes. The level-3 copy
   stores row 3 at indices 6 and 7: columns -2 and -1 on the left, width and width + 1 on the
   right. */
void PRIM_SOBEL_AVX_NAME(prim_sobel_border_rows_constant_5x5)(const Prim8u* src, int32_t srcStep,
                                                              int32_t width, Prim8u* left,
                                                              Prim8u* right, int32_t borderValue,
                                                              int32_t borderFlags, int32_t rows);
/* At level 3 both bytes of a side not in memory repeat the same edge pixel. The flags are tested
   per side, so the left pair can come from memory while the right pair is replicated. */
void PRIM_SOBEL_AVX_NAME(prim_sobel_border_rows_replicate_5x5)(const Prim8u* src, int32_t srcStep,
                                                               int32_t width, Prim8u* left,
                                                               Prim8u* right, int32_t borderValue,
                                                               int32_t borderFlags, int32_t rows);
/* With width 5 the level-3 copy fills the left pair from columns 2 and 1 and the right pair from
   columns 3 and 2. The width must be at least 3 when a side is not in memory. */
void PRIM_SOBEL_AVX_NAME(prim_sobel_border_rows_mirror_5x5)(const Prim8u* src, int32_t srcStep,
                                                            int32_t width, Prim8u* left,
                                                            Prim8u* right, int32_t borderValue,
                                                            int32_t borderFlags, int32_t rows);
/* The edge pixel is repeated in the reflection: with width 5 the level-3 copy fills the left pair
   from columns 1 and 0 and the right pair from columns 4 and 3. A width of 2 is therefore enough. */
void PRIM_SOBEL_AVX_NAME(prim_sobel_border_rows_mirror_edge_5x5)(const Prim8u* src, int32_t srcStep,
                                                                 int32_t width, Prim8u* left,
                                                                 Prim8u* right, int32_t borderValue,
                                                                 int32_t borderFlags, int32_t rows);

/* Pixel (x, y) relative to the region under the border rule (1, 3, 4, 6 or
 * 240) and the in-memory flags. */
int32_t PRIM_SOBEL_AVX_NAME(prim_sobel_border_pixel)(const Prim8u* src, int32_t srcStep,
                                                     PrimSize roi, int32_t x, int32_t y,
                                                     int32_t borderType, int32_t borderFlags,
                                                     Prim8u borderValue);

/* The row driver over any group, with the entries' argument checks; an
 * unknown group index gives -12, a 5x5 mask with a 3x3-only group -33. */
PrimStatus PRIM_SOBEL_AVX_NAME(prim_sobel_run_group)(int32_t group, const Prim8u* src,
                                                     int32_t srcStep, Prim16s* dst, int32_t dstStep,
                                                     PrimSize roi, PrimMaskSize mask,
                                                     PrimBorderType borderType, Prim8u borderValue,
                                                     Prim8u* buffer);

/* The copies behind the four public entries. */
PrimStatus PRIM_SOBEL_AVX_NAME(prim_sobel_x_border_8u16s)(const Prim8u* src, int32_t srcStep,
                                                          Prim16s* dst, int32_t dstStep,
                                                          PrimSize roi, PrimMaskSize mask,
                                                          PrimBorderType borderType,
                                                          Prim8u borderValue, Prim8u* buffer);
/* The y filter is group index 1, the x filter index 10. With the usual 3x3 Sobel weights the
   largest magnitude is 4 * 255 = 1020, which is why 8-bit sources need a 16-bit destination. */
PrimStatus PRIM_SOBEL_AVX_NAME(prim_sobel_y_border_8u16s)(const Prim8u* src, int32_t srcStep,
                                                          Prim16s* dst, int32_t dstStep,
                                                          PrimSize roi, PrimMaskSize mask,
                                                          PrimBorderType borderType,
                                                          Prim8u borderValue, Prim8u* buffer);
/* The level-0 copy checks the pointer, region, mask, data types and channels in that order, and
   stores a size only on success. There a 640x480 8-bit region with a 3x3 mask needs (640 + 2) * 3
   = 1926 bytes, rounded up to 1952, plus 32 for alignment: 1984. A size above INT32_MAX is
   reported as prim_err_size. */
PrimStatus PRIM_SOBEL_AVX_NAME(prim_sobel_buffer_size_body)(PrimSize roi, PrimMaskSize mask,
                                                            PrimDataType srcType,
                                                            PrimDataType dstType, int32_t channels,
                                                            int32_t* bufferSize);
/* At level 0 a 16-bit source is refused before any other test, so it gives prim_err_data_type even
   when bufferSize is null. */
PrimStatus PRIM_SOBEL_AVX_NAME(prim_sobel_x_buffer_size)(PrimSize roi, PrimMaskSize mask,
                                                         PrimDataType srcType, PrimDataType dstType,
                                                         int32_t channels, int32_t* bufferSize);
/* The level-0 copy passes straight to the shared body, so unlike the x query it also accepts a
   16-bit source with a 16-bit destination. */
PrimStatus PRIM_SOBEL_AVX_NAME(prim_sobel_y_buffer_size)(PrimSize roi, PrimMaskSize mask,
                                                         PrimDataType srcType, PrimDataType dstType,
                                                         int32_t channels, int32_t* bufferSize);

#ifdef __cplusplus
}
#endif
