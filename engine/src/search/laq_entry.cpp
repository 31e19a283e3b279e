/*
 * C entry points through which the pipeline creates the search object, asks it for the
 * reconstructed planes and frees it. Creation and reconstruction run inside guarded, which turns
 * an exception into a code in the error sink and a failure return. The object owns its planes, so
 * the pointers handed out must not be used after pqtrans_laq_free.
 */
#include <cstring>
#include <new>

#include "search/laq_object.h"
#include "search/search_exceptions.h"

namespace {

void report(int* errorSink, int code) {
  if (errorSink) *errorSink = code;
}

// Runs one entry's work; no exception leaves towards the pipeline.
template <class Work>
int guarded(int* errorSink, Work&& work) {
  // Callers see only -1; the kind of failure goes to errorSink, 2 for bad_alloc or
  // Exceptions::Value and 7 for whatever else is thrown.
  try {
    return work();
  } catch (const std::bad_alloc&) {
    report(errorSink, 2);
  } catch (const Exceptions::Value&) {
    report(errorSink, 2);
  } catch (...) {
    report(errorSink, 7);
  }
  return -1;
}

}  // namespace

extern "C" pqtrans_laq* pqtrans_laq_create(pq_dct_component* components, pq_dct_header* dctHeader,
                                           int m_num_quant_tables, const int srcTables[4][64],
                                           j_decompress_ptr decompressor, jvirt_barray_ptr** coefArrays,
                                           std::uint8_t** gYDS, int isUseFIODCT, int gfDCTSourceIsIQ,
                                           int* errorSink) {
  pqtrans_laq* made = nullptr;
  const int status = guarded(errorSink, [&]() {
    if (!components || !dctHeader || !srcTables)
      throw Exceptions::Failure("search created without its records");
    std::unique_ptr<pqtrans_laq> laq(new pqtrans_laq());
    laq->op_lmc = 2;
    // All four tables are copied, whatever m_num_quant_tables says. The records, decompressor and
    // arrays below are only pointed to and must outlive the object.
    std::memcpy(laq->Q_src, srcTables, sizeof laq->Q_src);
    laq->components = components;
    laq->dctHeader = dctHeader;
    laq->m_num_quant_tables = m_num_quant_tables;
    laq->decompressor = decompressor;
    laq->coefArrays = coefArrays;
    laq->gYDS = gYDS;
    laq->isUseFIODCT = isUseFIODCT;
    laq->gfDCTSourceIsIQ = gfDCTSourceIsIQ;
    laq->errorSink = errorSink;
    made = laq.release();
    return 0;
  });
  return status == 0 ? made : nullptr;
}

extern "C" int pqtrans_laq_reconstruct_planes(pqtrans_laq* laq, std::uint8_t* planes[3],
                                              std::uint32_t sizes[3], int* errorSink) {
  if (!laq) return -1;
  return guarded(errorSink, [&]() {
    // Does its work once per object, so asking for the planes again does not dequantize twice.
    pqtrans_reconstruct_source(*laq, true);
    std::vector<std::uint8_t>* owned[3] = {&laq->planeY, &laq->planeCb, &laq->planeCr};
    for (int ci = 0; ci < 3; ++ci) {
      std::vector<std::uint8_t>& plane = *owned[ci];
      // A plane that was not made (a component the image lacks) reports nothing.
      if (planes) planes[ci] = plane.empty() ? nullptr : plane.data();
      // A size that does not fit 32 bits is reported as 0.
      if (sizes) sizes[ci] = plane.size() > UINT32_MAX ? 0 : static_cast<std::uint32_t>(plane.size());
    }
    return 0;
  });
}

extern "C" int pqtrans_laq_free(pqtrans_laq* laq) {
  if (!laq) return -1;
  delete laq;
  return 0;
}
