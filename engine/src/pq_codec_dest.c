/* Codec destination over a growable buffer owned by the caller. Every growth
 * updates the caller's record before anything else can fail, so the record
 * never points at freed memory. */
#include "pq_codec.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

enum { PQ_OUTBUF_FIRST_SIZE = 65536 };

typedef struct pq_outbuf_dest {
  struct jpeg_destination_mgr pub;
  struct pq_jpeg_outbuf *buf;
} pq_outbuf_dest;

static void pq_outbuf_init(j_compress_ptr cinfo) {
  pq_outbuf_dest *dest = (pq_outbuf_dest *)cinfo->dest;
  struct pq_jpeg_outbuf *buf = dest->buf;
  if (!buf->data || buf->capacity == 0) {
    free(buf->data);
    buf->data = NULL;
    buf->capacity = 0;
    buf->data = (unsigned char *)malloc(PQ_OUTBUF_FIRST_SIZE);
    if (!buf->data) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 10);
    buf->capacity = PQ_OUTBUF_FIRST_SIZE;
  }
  buf->size = 0;
  dest->pub.next_output_byte = buf->data;
  dest->pub.free_in_buffer = buf->capacity;
}

/* Called when the buffer is full. The codec may call it with its own copy of
 * the cursor, so the manager's cursor is not to be trusted: the whole buffer
 * counts as written. */
static boolean pq_outbuf_grow(j_compress_ptr cinfo) {
  pq_outbuf_dest *dest = (pq_outbuf_dest *)cinfo->dest;
  struct pq_jpeg_outbuf *buf = dest->buf;
  const size_t used = buf->capacity;
  if (buf->capacity > SIZE_MAX / 2) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 11);
  size_t next_size = buf->capacity * 2;
  unsigned char *next = (unsigned char *)malloc(next_size);
  if (!next) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 10);
  memcpy(next, buf->data, used);
  free(buf->data);
  buf->data = next;
  buf->capacity = next_size;
  dest->pub.next_output_byte = next + used;
  dest->pub.free_in_buffer = next_size - used;
  return TRUE;
}

static void pq_outbuf_term(j_compress_ptr cinfo) {
  pq_outbuf_dest *dest = (pq_outbuf_dest *)cinfo->dest;
  dest->buf->size = dest->buf->capacity - dest->pub.free_in_buffer;
}

void pq_jpeg_outbuf_dest(j_compress_ptr cinfo, struct pq_jpeg_outbuf *buf) {
  if (!cinfo || !buf) return;
  pq_outbuf_dest *dest = (pq_outbuf_dest *)cinfo->dest;
  /* A destination of ours from an earlier call on this record is reused; it
   * lives in the codec's permanent pool. */
  if (!dest || dest->pub.init_destination != pq_outbuf_init) {
    dest = (pq_outbuf_dest *)(*cinfo->mem->alloc_small)((j_common_ptr)cinfo, JPOOL_PERMANENT,
                                                         sizeof(pq_outbuf_dest));
    cinfo->dest = &dest->pub;
  }
  dest->pub.init_destination = pq_outbuf_init;
  dest->pub.empty_output_buffer = pq_outbuf_grow;
  dest->pub.term_destination = pq_outbuf_term;
  dest->pub.next_output_byte = NULL;
  dest->pub.free_in_buffer = 0;
  dest->buf = buf;
}

void pq_jpeg_outbuf_free(struct pq_jpeg_outbuf *buf) {
  if (!buf) return;
  free(buf->data);
  buf->data = NULL;
  buf->size = 0;
  buf->capacity = 0;
}

unsigned char *pq_jpeg_outbuf_take(struct pq_jpeg_outbuf *buf, size_t *size) {
  if (!buf) return NULL;
  unsigned char *data = buf->data;
  if (size) *size = buf->size;
  buf->data = NULL;
  buf->size = 0;
  buf->capacity = 0;
  return data;
}
