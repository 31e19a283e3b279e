/* Block rows out of the codec's virtual coefficient arrays; the codec's
 * access may take its error exit, so this file keeps to C. */
#include "pq_coef_rows.h"

#include "pq_codec.h"
#include "pqtrans.h"

int pq_copy_dequant_rows(pqtrans *ctx, int16_t *dest, int comp_index, const int *flags) {
  if (!ctx || !ctx->srcinfo || !dest || comp_index < 0 || comp_index >= 4 ||
      comp_index >= ctx->srcinfo->num_components || !ctx->coefArrays[comp_index] ||
      !ctx->srcinfo->comp_info)
    return -1;
  j_decompress_ptr src = ctx->srcinfo;
  const jpeg_component_info *comp = &src->comp_info[comp_index];
  if (comp->quant_tbl_no < 0 || comp->quant_tbl_no >= NUM_QUANT_TBLS ||
      !src->quant_tbl_ptrs[comp->quant_tbl_no])
    return -1;
  const UINT16 *q = src->quant_tbl_ptrs[comp->quant_tbl_no]->quantval;
  /* Null flags mean multiply. A set flag is overruled by op_keep_dequantized, which forces the
     multiplication for each component. */
  const int as_stored =
      flags && flags[comp_index] && !(ctx->opts && ctx->opts->op_keep_dequantized);
  jvirt_barray_ptr array = *ctx->coefArrays[comp_index];
  int16_t *out = dest;
  for (JDIMENSION row = 0; row < comp->height_in_blocks; row++) {
    /* One row is requested at a time, read-only (FALSE), because the codec may page the array and
       the pointer holds only until the next access. */
    JBLOCKARRAY blocks = (*src->mem->access_virt_barray)((j_common_ptr)src, array, row, 1, FALSE);
    /* width_in_blocks leaves out the padding blocks the codec may store at the end of a row; out
       runs on across rows, so dest is packed without gaps. */
    for (JDIMENSION b = 0; b < comp->width_in_blocks; b++, out += DCTSIZE2) {
      for (int k = 0; k < DCTSIZE2; k++) {
        const int v = blocks[0][b][k];
        out[k] = (int16_t)(as_stored ? v : v * (int)q[k]);
      }
    }
  }
  return 0;
}
