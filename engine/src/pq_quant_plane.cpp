// Plane quantization over the process-wide lookup, and the plane frees.
#include "pq_quant_plane.h"

#include <cstdint>
#include <cstdlib>

#include "pq_quant_lookup.h"
#include "pqlib.h"

namespace {

int component_count(const pq_dct_header* hdr) {
  if (!hdr || hdr->numComponents < 0) return 0;
  return hdr->numComponents < PQ_DCT_MAX_COMPONENTS ? hdr->numComponents : PQ_DCT_MAX_COMPONENTS;
}

void release(int16_t*& plane) {
  std::free(plane);
  plane = nullptr;
}

}  // namespace

extern "C" int do_quant_plane(const int* qmatrix, void* /*unused*/, pq_dct_component* comp,
                              int merge_h, int merge_v) {
  if (!qmatrix || !comp) return -1;
  int q[64];
  for (int k = 0; k < 64; k++) q[k] = qmatrix[k];
  pqlib_message(0, "do_quant_plane() Q Matrix\n======================\n");
  for (int r = 0; r < 8; r++) {
    const int* row = q + 8 * r;
    pqlib_message(0, "%ld %ld %ld %ld %ld %ld %ld %ld \n", long{row[0]}, long{row[1]}, long{row[2]},
                  long{row[3]}, long{row[4]}, long{row[5]}, long{row[6]}, long{row[7]});
  }
  if (merge_h != 0 || merge_v != 0) {
    pqlib_message(0, "do_quant_plane() merge factors [%d,%d] are not supported\n", merge_h, merge_v);
    return -1;
  }
  for (int k = 0; k < 64; k++) {
    if (q[k] < 1) {
      pqlib_message(0, "do_quant_plane() Error!!! table value %d at %d\n", q[k], k);
      return -1;
    }
  }
  if (!comp->iqPlane || !comp->dctPlane || comp->width_in_blocks < 0 || comp->height_in_blocks < 0)
    return -1;

  pq_quant_lookup_ready();
  const int64_t count = int64_t{comp->width_in_blocks} * comp->height_in_blocks * 64;
  const int16_t* src = comp->iqPlane;
  int16_t* dst = comp->dctPlane;
  for (int64_t i = 0; i < count; i++) {
    const int x = src[i];
    const int qk = q[i & 63];
    if (x >= PQ_QUANT_LOOKUP_MIN_X && x <= PQ_QUANT_LOOKUP_MAX_X && qk <= PQ_QUANT_LOOKUP_MAX_Q)
      dst[i] = pq_quant_lookup[x - PQ_QUANT_LOOKUP_MIN_X][qk - 1];
    else
      dst[i] = static_cast<int16_t>(pq_quant_divide(x, qk));
  }
  return 0;
}

extern "C" void free_dct_IQ_comp(const pq_dct_header* hdr, pq_dct_component* comps) {
  pqlib_message(0, "free_dct_IQ_comp()\n");
  if (!comps) return;
  for (int c = 0; c < component_count(hdr); c++) {
    release(comps[c].iqPlane);
    release(comps[c].extraPlane);
  }
}

extern "C" void free_dct_comp(const pq_dct_header* hdr, pq_dct_component* comps) {
  pqlib_message(0, "free_dct_comp()\n");
  if (!comps) return;
  for (int c = 0; c < component_count(hdr); c++) {
    release(comps[c].dctPlane);
    release(comps[c].iqPlane);
  }
}
