/*
 * Reads a JPEG's quantized coefficients, tables and markers through libjpeg without decoding to
 * pixels. read_coefficients checks the input and clears the result, decode drives libjpeg under a
 * setjmp trap, and fill copies everything out while the decompressor still owns it. Errors travel
 * back as text in a plain character buffer.
 */
#include "pq_test_coefficients.h"

#include <cstring>

#include "pq_test_codec_error.h"

namespace pqtest {

namespace {

// Copies what the decompressor read into *out.
void fill(jpeg_decompress_struct* cinfo, jvirt_barray_ptr* arrays, Coefficients* out) {
  out->width = static_cast<int>(cinfo->image_width);
  out->height = static_cast<int>(cinfo->image_height);
  out->color_space = cinfo->jpeg_color_space;
  out->progressive = cinfo->progressive_mode != 0;
  for (int t = 0; t < 4; ++t) {
    // A file need not define all four tables; an absent one is flagged and its values are left
    // alone.
    out->has_quant[t] = cinfo->quant_tbl_ptrs[t] != nullptr;
    for (int k = 0; out->has_quant[t] && k < 64; ++k) out->quant[t][k] = cinfo->quant_tbl_ptrs[t]->quantval[k];
  }
  out->components.resize(static_cast<size_t>(cinfo->num_components));
  for (int c = 0; c < cinfo->num_components; ++c) {
    const jpeg_component_info& ci = cinfo->comp_info[c];
    ComponentCoefficients& cc = out->components[static_cast<size_t>(c)];
    cc.component_id = ci.component_id;
    cc.h_samp_factor = ci.h_samp_factor;
    cc.v_samp_factor = ci.v_samp_factor;
    cc.width_in_blocks = static_cast<int>(ci.width_in_blocks);
    cc.height_in_blocks = static_cast<int>(ci.height_in_blocks);
    cc.quant_tbl_no = ci.quant_tbl_no;
    // 64 values per block: 3 by 2 blocks make 384. The cast comes first so that the product is
    // computed in size_t.
    cc.coef.assign(static_cast<size_t>(ci.width_in_blocks) * ci.height_in_blocks * 64, 0);
    for (JDIMENSION row = 0; row < ci.height_in_blocks; ++row) {
      JBLOCKARRAY rows = (*cinfo->mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(cinfo), arrays[c], row, 1,
                                                           FALSE);
      // Blocks are stored row after row, so with 3 blocks across, row 1 starts at value 192. Only
      // width_in_blocks are copied, as libjpeg's row may hold extra padding blocks.
      std::memcpy(cc.coef.data() + static_cast<size_t>(row) * ci.width_in_blocks * 64, rows[0],
                  static_cast<size_t>(ci.width_in_blocks) * sizeof(JBLOCK));
    }
  }
  for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next) {
    out->markers.push_back(Segment{m->marker, std::vector<uint8_t>(m->data, m->data + m->data_length)});
  }
}

// Arms the trap; holds no objects with destructors (everything it fills lives in *out).
bool decode(const uint8_t* data, size_t size, Coefficients* out, char* error) {
  jpeg_decompress_struct cinfo;
  CodecError err;
  // Zeroed before the trap is armed, so that destroying it works even when creation itself fails.
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = install_codec_error(err);
  if (setjmp(err.jump)) {
    std::snprintf(error, JMSG_LENGTH_MAX, "%s", err.message);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  // Must precede jpeg_read_header, which discards markers nobody asked to keep. 0xFFFF covers the
  // longest possible segment.
  jpeg_save_markers(&cinfo, JPEG_COM, 0xFFFF);
  for (int m = 0; m < 16; ++m) jpeg_save_markers(&cinfo, JPEG_APP0 + m, 0xFFFF);
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    std::snprintf(error, JMSG_LENGTH_MAX, "no image header");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jvirt_barray_ptr* arrays = jpeg_read_coefficients(&cinfo);

  // The arrays belong to the decompressor and are released when it finishes, so they are copied
  // first.
  fill(&cinfo, arrays, out);
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

// Use out only when this returns true: it is cleared at the start, but an error late in decoding
// can leave it partly filled. error may be null.
bool read_coefficients(std::span<const uint8_t> jpeg, Coefficients& out, std::string* error) {
  out = Coefficients{};
  if (jpeg.empty()) {
    if (error) *error = "no data";
    return false;
  }
  char message[JMSG_LENGTH_MAX] = {};
  if (!decode(jpeg.data(), jpeg.size(), &out, message)) {
    if (error) *error = message;
    return false;
  }
  return true;
}

}  // namespace pqtest
