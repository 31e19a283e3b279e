/* The engine's own copies of the source's saved markers and component info,
 * which outlive the decompressor. */
#include <stdlib.h>
#include <string.h>

#include "pqlib.h"
#include "pqtrans_stages.h"

/* Deep-copies the marker list and copies the component array into heap memory that the context can
   keep. Both copy functions build the new data first and release the old only afterwards, so a
   failed allocation leaves the previous copy in place. */
void pqtrans_free_markers(jpeg_saved_marker_ptr list) {
  while (list) {
    jpeg_saved_marker_ptr next = list->next;
    free(list->data);
    free(list);
    list = next;
  }
}

int pqtrans_copy_markers(pqtrans *ctx, jpeg_saved_marker_ptr list, jpeg_saved_marker_ptr *out) {
  if (!out) return -1;
  jpeg_saved_marker_ptr head = NULL, *tail = &head;
  for (jpeg_saved_marker_ptr m = list; m; m = m->next) {
    jpeg_saved_marker_ptr node = (jpeg_saved_marker_ptr)calloc(1, sizeof *node);
    /* An empty marker gets a node with null data, which is not taken for a failed allocation. */
    JOCTET *data = node && m->data_length ? (JOCTET *)malloc(m->data_length) : NULL;
    if (!node || (m->data_length && !data)) {
      free(node);
      pqtrans_free_markers(head);
      pqtrans_force_error(ctx, 2);
      return -1;
    }
    node->marker = m->marker;
    node->data_length = m->data_length;
    node->original_length = m->data_length;
    if (data) memcpy(data, m->data, m->data_length);
    node->data = data;
    *tail = node;
    tail = &node->next;
  }
  pqtrans_free_markers(*out);
  *out = head;
  return 0;
}

int pqtrans_copy_component_info(pqtrans *ctx) {
  if (!ctx || !ctx->srcinfo) return -1;
  const int n = ctx->srcinfo->num_components;
  jpeg_component_info *copy = n > 0 ? (jpeg_component_info *)malloc(sizeof(jpeg_component_info) * (size_t)n) : NULL;
  if (n > 0 && !copy) {
    pqtrans_force_error(ctx, 2);
    return -1;
  }
  /* This copy is shallow: table pointers inside the entries still refer to the decompressor's
     memory and must not be followed once it is destroyed. */
  if (copy) memcpy(copy, ctx->srcinfo->comp_info, sizeof(jpeg_component_info) * (size_t)n);
  free(ctx->compInfo);
  ctx->compInfo = copy;
  ctx->compInfoCount = n;
  return 0;
}
