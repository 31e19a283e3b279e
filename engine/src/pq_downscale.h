/* Writers of the DCT table file used by the resize step. */
#ifndef PQ_DOWNSCALE_H
#define PQ_DOWNSCALE_H

#include <stdint.h>

#include <stddef.h>
#include <stdio.h>

#include <jpeglib.h>

#include "pq_fio.h"
#include "pq_resize_plan.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 0, or -1 on a write failure. */
int dct_write_header(fio* f, const dct_ds* plan, j_decompress_ptr src);

/* Stores the planned block counts into the component's info, then writes its
 * record from `coefs` (planned blocks, row by row) or, when null, from the
 * source arrays, multiplied by the component's table when `dequantize` is set
 * (saturating to 16 bits). 0, or -1. */
int dct_write_component(fio* f, int dequantize, const int16_t* coefs, int comp_index,
                        j_decompress_ptr src, jvirt_barray_ptr* const* coef_arrays,
                        const dct_ds* plan);

#ifdef __cplusplus
}
#endif

#endif
