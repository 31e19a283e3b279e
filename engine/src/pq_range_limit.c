/* The codec's sample range-limit table, which its coefficient-reading set-up
 * never builds but its inverse DCTs read. Layout of this codec build, from
 * the table's start: 256 zeros, 0..255, 384 x 255, 384 zeros, 0..127;
 * `sample_range_limit` points 256 bytes in. */
#include "pq_dct.h"

#include <string.h>

int pq_prepare_range_limit(j_decompress_ptr cinfo) {
  if (!cinfo || !cinfo->mem) return -1;
  JSAMPLE *table = (JSAMPLE *)(*cinfo->mem->alloc_small)(
      (j_common_ptr)cinfo, JPOOL_IMAGE, (5 * (MAXJSAMPLE + 1) + CENTERJSAMPLE) * sizeof(JSAMPLE));
  table += MAXJSAMPLE + 1;
  cinfo->sample_range_limit = table;
  memset(table - (MAXJSAMPLE + 1), 0, (MAXJSAMPLE + 1) * sizeof(JSAMPLE));
  for (int i = 0; i <= MAXJSAMPLE; i++) table[i] = (JSAMPLE)i;
  table += CENTERJSAMPLE; /* where the inverse DCTs' part starts */
  for (int i = CENTERJSAMPLE; i < 2 * (MAXJSAMPLE + 1); i++) table[i] = MAXJSAMPLE;
  memset(table + 2 * (MAXJSAMPLE + 1), 0,
         (2 * (MAXJSAMPLE + 1) - CENTERJSAMPLE) * sizeof(JSAMPLE));
  memcpy(table + (4 * (MAXJSAMPLE + 1) - CENTERJSAMPLE), cinfo->sample_range_limit,
         CENTERJSAMPLE * sizeof(JSAMPLE));
  return 0;
}
