/*
 * Turns JPEG bytes into the two forms the search tests need: quantized coefficients with their
 * records, and plain decoded planes to compare against. DecodedSource::open reads the coefficients
 * and fills the header, records and tables; create must follow a successful open, because it hands
 * exactly those members to the search. decodeRawPlanes is a separate path with its own
 * decompressor. On both paths the libjpeg calls sit in a helper that arms setjmp, so a codec error
 * returns as false and the caller, which owns the decompressor, cleans up.
 */
#include "search_source.h"

#include <cstring>

namespace searchtest {

namespace {

// Takes pointers only and declares no object with a destructor, because a longjmp out of libjpeg
// would skip it. The arrays returned belong to cinfo and die with it.
bool readCoefficients(jpeg_decompress_struct* cinfo, pqtest::CodecError* err, const std::uint8_t* data,
                      std::size_t size, jvirt_barray_ptr** arrays) {
  // Must come before the first libjpeg call, since even jpeg_create_decompress can report an error
  // through the jump.
  if (setjmp(err->jump)) return false;
  jpeg_create_decompress(cinfo);
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
  *arrays = jpeg_read_coefficients(cinfo);
  return *arrays != nullptr;
}

}  // namespace

DecodedSource::~DecodedSource() {
  if (created) jpeg_destroy_decompress(&cinfo);
}

bool DecodedSource::open(std::span<const std::uint8_t> jpeg) {
  cinfo.err = pqtest::install_codec_error(err);
  // Set before reading starts, so a decode that fails halfway is still released by the destructor.
  // That works even if creation itself failed, because cinfo starts zeroed and jpeg_destroy
  // accepts a null memory manager.
  created = true;
  jvirt_barray_ptr* arrays = nullptr;
  if (!readCoefficients(&cinfo, &err, jpeg.data(), jpeg.size(), &arrays)) {
    message = err.message;
    return false;
  }
  // Each entry points at the codec's slot for that component, so it takes one dereference to get
  // the virtual array. Absent components stay null.
  for (int ci = 0; ci < 4; ++ci) coefArrays[ci] = ci < cinfo.num_components ? arrays + ci : nullptr;

  header.hdrSize = 8;
  header.imW = static_cast<int>(cinfo.image_width);
  header.imH = static_cast<int>(cinfo.image_height);
  header.colorSpace = cinfo.jpeg_color_space;
  header.numComponents = cinfo.num_components;
  // libjpeg accepts more than four components, while the records and header arrays filled here are
  // indexed only up to four.
  for (int ci = 0; ci < cinfo.num_components && ci < 4; ++ci) {
    const jpeg_component_info& c = cinfo.comp_info[ci];
    // Real sample counts without block padding: a 4:2:0 picture 33 wide has 17 chroma samples per
    // row, held in 3 blocks.
    header.compWidth[ci] = static_cast<int>(c.downsampled_width);
    header.compHeight[ci] = static_cast<int>(c.downsampled_height);
    pq_dct_component& r = records[ci];
    r.hdrSize = 14;
    r.height_in_blocks = static_cast<int>(c.height_in_blocks);
    r.width_in_blocks = static_cast<int>(c.width_in_blocks);
    r.height_in_pixels = static_cast<int>(c.downsampled_height);
    r.width_in_pixels = static_cast<int>(c.downsampled_width);
    r.quant_tbl_no = c.quant_tbl_no;
    r.h_samp_factor = c.h_samp_factor;
    r.v_samp_factor = c.v_samp_factor;
  }
  // A table slot the file does not define is skipped and keeps its zeros. libjpeg stores quantval
  // in natural order, not zigzag, so the copies are in natural order too.
  for (int t = 0; t < 4; ++t)
    for (int k = 0; cinfo.quant_tbl_ptrs[t] && k < 64; ++k)
      tables[t][k] = cinfo.quant_tbl_ptrs[t]->quantval[k];
  return true;
}

pqtrans_laq* DecodedSource::create(int isUseFIODCT, int gfDCTSourceIsIQ, std::uint8_t** gYDS) {
  if (isUseFIODCT == 1) {
    // Copies of the coded blocks, as the DCT table file would carry them.
    for (int ci = 0; ci < header.numComponents; ++ci) {
      // Only the coded plane receives coefficients; the iq plane is handed over as zeros. Both
      // live in vectors of this object, so the record pointers are good only while it exists.
      pq_dct_component& r = records[ci];
      const std::size_t blocks = static_cast<std::size_t>(r.width_in_blocks) * r.height_in_blocks;
      coded[ci].assign(blocks * 64, 0);
      iq[ci].assign(blocks * 64, 0);
      for (int br = 0; br < r.height_in_blocks; ++br) {
        JBLOCKARRAY rows = (*cinfo.mem->access_virt_barray)(
            reinterpret_cast<j_common_ptr>(&cinfo), *coefArrays[ci], static_cast<JDIMENSION>(br), 1, FALSE);
        // Copies at once, because the row pointer is only good until the next access to the array.
        // The codec may pad its rows to a multiple of the sampling factor; copying width_in_blocks
        // leaves that padding out.
        std::memcpy(coded[ci].data() + static_cast<std::size_t>(br) * r.width_in_blocks * 64, rows[0],
                    static_cast<std::size_t>(r.width_in_blocks) * sizeof(JBLOCK));
      }
      r.dctPlane = coded[ci].data();
      r.iqPlane = iq[ci].data();
    }
  }
  return pqtrans_laq_create(records, &header, header.numComponents, tables, &cinfo, coefArrays, gYDS,
                            isUseFIODCT, gfDCTSourceIsIQ, &errorCode);
}

namespace {

// Everything with a destructor lives here, outside the frame that arms the trap.
struct RawState {
  std::vector<int> stride;
  std::vector<int> rowsPerCall;
  std::vector<std::vector<JSAMPROW>> rows;
  std::vector<JSAMPARRAY> arrays;
};

bool rawDecode(jpeg_decompress_struct* cinfo, pqtest::CodecError* err, const std::uint8_t* data,
               std::size_t size, std::vector<std::vector<std::uint8_t>>* planes, std::vector<int>* widths,
               std::vector<int>* heights, RawState* st) {
  if (setjmp(err->jump)) return false;
  jpeg_create_decompress(cinfo);
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
  // Output settings belong between jpeg_read_header, which resets them to defaults, and
  // jpeg_start_decompress, which acts on them.
  cinfo->raw_data_out = TRUE;
  cinfo->do_fancy_upsampling = FALSE;
  cinfo->dct_method = JDCT_ISLOW;
  jpeg_start_decompress(cinfo);
  const int n = cinfo->num_components;
  std::vector<int>& stride = st->stride;
  std::vector<int>& rowsPerCall = st->rowsPerCall;
  stride.assign(static_cast<std::size_t>(n), 0);
  rowsPerCall.assign(static_cast<std::size_t>(n), 0);
  planes->assign(static_cast<std::size_t>(n), {});
  widths->assign(static_cast<std::size_t>(n), 0);
  heights->assign(static_cast<std::size_t>(n), 0);
  for (int ci = 0; ci < n; ++ci) {
    const jpeg_component_info& c = cinfo->comp_info[ci];
    // Raw output is written in whole MCUs, so the row must hold the block count rounded up to the
    // sampling factor. Luma 33 wide in 4:2:0 has 5 blocks, rounded to 6, giving a stride of 48.
    const int blocksWide =
        static_cast<int>((c.width_in_blocks + c.h_samp_factor - 1) / c.h_samp_factor * c.h_samp_factor);
    stride[ci] = blocksWide * 8;
    rowsPerCall[ci] = c.v_samp_factor * 8;
    (*widths)[ci] = static_cast<int>(c.downsampled_width);
    (*heights)[ci] = static_cast<int>(c.downsampled_height);
    (*planes)[ci].assign(static_cast<std::size_t>(stride[ci]) * rowsPerCall[ci] * cinfo->total_iMCU_rows, 0);
  }
  std::vector<std::vector<JSAMPROW>>& rows = st->rows;
  std::vector<JSAMPARRAY>& arrays = st->arrays;
  rows.assign(static_cast<std::size_t>(n), {});
  arrays.assign(static_cast<std::size_t>(n), nullptr);
  // Every plane already has its final size here, so the row pointers set up for each call stay
  // valid.
  for (JDIMENSION mcu = 0; mcu < cinfo->total_iMCU_rows; ++mcu) {
    for (int ci = 0; ci < n; ++ci) {
      rows[ci].resize(static_cast<std::size_t>(rowsPerCall[ci]));
      for (int r = 0; r < rowsPerCall[ci]; ++r)
        rows[ci][r] = (*planes)[ci].data() + (static_cast<std::size_t>(mcu) * rowsPerCall[ci] + r) *
                                                 static_cast<std::size_t>(stride[ci]);
      arrays[ci] = rows[ci].data();
    }
    // The line count must cover at least one full iMCU row, or libjpeg raises an error. Each call
    // then delivers rowsPerCall rows per component, 16 for luma and 8 for chroma in 4:2:0.
    jpeg_read_raw_data(cinfo, arrays.data(), static_cast<JDIMENSION>(cinfo->max_v_samp_factor * 8));
  }
  // Raises an error if rows are still unread, which is why the loop runs over all iMCU rows.
  jpeg_finish_decompress(cinfo);
  return true;
}

// Repacks every plane to its pixel width.
void repack(std::vector<std::vector<std::uint8_t>>& planes, const std::vector<int>& widths,
            const std::vector<int>& heights, const std::vector<int>& stride) {
  for (std::size_t ci = 0; ci < planes.size(); ++ci) {
    // Drops the padding on the right and at the bottom, so a 33x33 luma plane shrinks from 48x48
    // bytes to 33x33.
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(widths[ci]) * heights[ci]);
    for (int y = 0; y < heights[ci]; ++y)
      std::memcpy(packed.data() + static_cast<std::size_t>(y) * widths[ci],
                  planes[ci].data() + static_cast<std::size_t>(y) * stride[ci],
                  static_cast<std::size_t>(widths[ci]));
    planes[ci] = std::move(packed);
  }
}

}  // namespace

bool decodeRawPlanes(std::span<const std::uint8_t> jpeg, std::vector<std::vector<std::uint8_t>>& planes,
                     std::vector<int>& widths, std::vector<int>& heights) {
  jpeg_decompress_struct cinfo{};
  pqtest::CodecError err{};
  cinfo.err = pqtest::install_codec_error(err);
  RawState state;
  const bool ok = rawDecode(&cinfo, &err, jpeg.data(), jpeg.size(), &planes, &widths, &heights, &state);
  // Runs on success and failure alike, as the helper never destroys the decompressor. Repacking
  // waits for success because the strides may not have been filled otherwise.
  jpeg_destroy_decompress(&cinfo);
  if (ok) repack(planes, widths, heights, state.stride);
  return ok;
}

}  // namespace searchtest
