// DCT coefficient files of the transcoder stage: header, then per component a
// section header and its blocks (16-bit, little-endian throughout).
#include <cstdint>
#include <cstdlib>

#include "pq_table_files.h"
#include "pqlib.h"
#include "pqtrans.h"

namespace {

// Four 16-bit values follow the size field: 4 * 2 = 8. The size field does not count itself.
constexpr int kHeaderSize = 8;
// Seven 16-bit values, from the quantization table number to the height in pixels: 7 * 2 = 14. The
// two block counts come after the header and are not part of this size.
constexpr int kComponentHeaderSize = 14;
// One block is 64 coefficients of 2 bytes each.
constexpr int64_t kBlockBytes = 128;

// Writes a labelled value: the label reaches only the text form.
int put_short(fio* f, const char* label, int v) {
  // Bits are or-ed rather than short-circuited, so the value is still written when the label fails
  // and any nonzero result is kept.
  int bad = f->print(f, "%s", label);
  bad |= f->write_short(f, v);
  return bad;
}
int put_ushort(fio* f, const char* label, int v) {
  int bad = f->print(f, "%s", label);
  bad |= f->write_ushort(f, v);
  return bad;
}

// Table numbers 0 to 3 are accepted, for quantization, DC and AC tables alike.
bool valid_table_number(int n) { return n >= 0 && n < PQ_TABLE_MAX_TABLES; }
bool valid_sampling(int s) { return s >= 1 && s <= 4; }

}  // namespace

// Writes the header and then each component in the order read_dct_body expects, so a change to the
// fields here must be matched there and in pqtrans_read_dct_file. Bad arguments and failed writes
// set context error 31; a null context or null options return -1 with no error set.
extern "C" int pqtrans_write_dct_file_trs(pqtrans* ctx, const pq_dct_header* hdr,
                                          const pq_dct_component* comps) {
  if (!ctx || !ctx->opts) return -1;
  if (!hdr || !comps || hdr->numComponents < 0 ||
      hdr->numComponents > PQ_DCT_FILE_MAX_COMPONENTS) {
    pqtrans_set_error(ctx, 31);
    return -1;
  }
  fio* f = pq_open_file(ctx, PQ_FILE_DCT, PQ_ROLE_OUT, ctx->opts->op_file_mode, PQ_IO_WRITE);
  if (!f) {
    pqtrans_set_error(ctx, 31);
    return -1;
  }
  int bad = put_short(f, "Header size: ", kHeaderSize);
  bad |= put_ushort(f, "srcinfo->image_width: ", hdr->imW);
  bad |= put_ushort(f, "srcinfo->image_height: ", hdr->imH);
  bad |= put_short(f, "srcinfo->jpeg_color_space: ", hdr->colorSpace);
  bad |= put_short(f, "srcinfo->num_components: ", hdr->numComponents);
  // These settings apply to the coefficient blocks passed to write_buf below; the header values
  // above go out through write_short and write_ushort.
  f->item_fmt = "%7d";
  f->item_type = FIO_ITEM_S16;
  f->block_labels = 1;
  // The first failure ends the loop, but the code below it still runs, so the file is released and
  // the error reported in one place.
  for (int c = 0; c < hdr->numComponents && !bad; c++) {
    const pq_dct_component& p = comps[c];
    bad |= f->print(f, "Component %d:\n", c);
    bad |= put_short(f, "Header size: ", kComponentHeaderSize);
    bad |= put_short(f, "srcinfo->quant_tbl_no: ", p.quant_tbl_no);
    bad |= put_short(f, "srcinfo->dc_tbl_no: ", p.dc_tbl_no);
    bad |= put_short(f, "srcinfo->ac_tbl_no: ", p.ac_tbl_no);
    bad |= put_short(f, "srcinfo->h_samp_factor: ", p.h_samp_factor);
    bad |= put_short(f, "srcinfo->v_samp_factor: ", p.v_samp_factor);
    // Unsigned like the image size, so that sides above 32767 survive.
    bad |= put_ushort(f, "pcomp->width_in_pixels: ", p.width_in_pixels);
    bad |= put_ushort(f, "pcomp->height_in_pixels: ", p.height_in_pixels);
    bad |= put_short(f, "srcinfo->width_in_blocks: ", p.width_in_blocks);
    bad |= put_short(f, "srcinfo->height_in_blocks: ", p.height_in_blocks);
    pqlib_message(0,
                  "pqtrans_write_dct_file_trs() [quant_tbl_no,dc_tbl_no,ac_tbl_no,h_samp_factor,"
                  "v_samp_factor,width_in_blocks,height_in_blocks]=[%ld,%ld,%ld,%ld,%ld,%ld,%ld]\n",
                  long{p.quant_tbl_no}, long{p.dc_tbl_no}, long{p.ac_tbl_no}, long{p.h_samp_factor},
                  long{p.v_samp_factor}, long{p.width_in_blocks}, long{p.height_in_blocks});
    // A null plane is accepted only for a component without blocks, for example 0 x 5; otherwise
    // the loop below would read through it.
    if (p.width_in_blocks < 0 || p.height_in_blocks < 0 ||
        (!p.dctPlane && p.width_in_blocks > 0 && p.height_in_blocks > 0)) {
      bad = -1;
      break;
    }
    // The pointer moves on by 64 values per block and is not reset per row, so the plane must be
    // packed row by row without padding. With 3 blocks per row, row 1 starts at value 3 * 64 =
    // 192.
    const int16_t* block = p.dctPlane;
    for (int r = 0; r < p.height_in_blocks && !bad; r++) {
      bad |= f->print(f, "DCT row %d:\n", r);
      for (int b = 0; b < p.width_in_blocks && !bad; b++, block += 64)
        bad |= f->write_buf(f, block, kBlockBytes);
    }
  }
  // A memory file stays open when the encoder stage is to read it. This comes before the test of
  // bad, so a failed write closes the file under the same condition.
  if (!f->is_mem || !ctx->opts->op_enc) fio_close(f);
  if (bad) {
    pqlib_message(0, "pqtrans_write_dct_file_trs() Failed!!! write error\n");
    pqtrans_set_error(ctx, 31);
    return -1;
  }
  return 0;
}

namespace {

// Reads the file into hdr and comps; on failure returns the context error
// to set, having released nothing (the caller cleans up).
int read_dct_body(fio* f, pq_dct_header* hdr, pq_dct_component* comps) {
  // The position is taken right after the size field because the size counts from there. With the
  // field at offset 0, pos is 2 and a size of 8 puts the first component at offset 10.
  const int hsize = f->read_short(f);
  const int64_t pos = f->get_pos(f);
  const int imW = f->read_ushort(f);
  const int imH = f->read_ushort(f);
  const int colorSpace = f->read_short(f);
  const int count = f->read_short(f);
  // One test covers all the reads above, and it comes before any of their values is used.
  if (f->read_past_end || pos < 0 || hsize < kHeaderSize) return 18;
  if (count < 1 || count > PQ_DCT_FILE_MAX_COMPONENTS) {
    pqlib_message(0, "read_dct_file_trs() Failed!!! bad number of components %d\n", count);
    return 18;
  }
  // Seeking by the stored size skips fields a longer header may carry: a size of 12 skips 4 extra
  // bytes. Shorter headers were refused above.
  if (f->set_pos(f, pos + hsize) != 0) return 18;
  hdr->hdrSize = hsize;
  hdr->imW = imW;
  hdr->imH = imH;
  hdr->colorSpace = colorSpace;
  hdr->numComponents = count;

  const int64_t file_size = f->get_size(f);
  for (int c = 0; c < count; c++) {
    pq_dct_component& p = comps[c];
    const int chsize = f->read_short(f);
    const int64_t cpos = f->get_pos(f);
    p.hdrSize = chsize;
    p.quant_tbl_no = f->read_short(f);
    p.dc_tbl_no = f->read_short(f);
    p.ac_tbl_no = f->read_short(f);
    p.h_samp_factor = f->read_short(f);
    p.v_samp_factor = f->read_short(f);
    p.width_in_pixels = f->read_ushort(f);
    p.height_in_pixels = f->read_ushort(f);
    pqlib_message(0, "read_dct_file_trs() [dc_tbl_no,ac_tbl_no]=[%ld,%ld]\n", long{p.dc_tbl_no},
                  long{p.ac_tbl_no});
    // Nothing read from this section is used as an index or a size before this test.
    if (f->read_past_end || cpos < 0 || chsize < kComponentHeaderSize) return 18;
    if (!valid_table_number(p.quant_tbl_no) || !valid_table_number(p.dc_tbl_no) ||
        !valid_table_number(p.ac_tbl_no) || !valid_sampling(p.h_samp_factor) ||
        !valid_sampling(p.v_samp_factor)) {
      pqlib_message(0, "read_dct_file_trs() Failed!!! bad component %d header\n", c);
      return 18;
    }
    // The block counts sit behind the header, so they can be read only after any extra header
    // bytes are skipped.
    if (f->set_pos(f, cpos + chsize) != 0) return 18;
    p.width_in_blocks = f->read_short(f);
    p.height_in_blocks = f->read_short(f);
    if (f->read_past_end || p.width_in_blocks < 0 || p.height_in_blocks < 0) return 18;
    pqlib_message(0,
                  "read_dct_file_trs() [comp_index, width_in_pixels,height_in_pixels]=[%ld,%ld,%ld]\n",
                  long{c}, long{p.width_in_pixels}, long{p.height_in_pixels});
    hdr->compWidth[c] = p.width_in_pixels;
    hdr->compHeight[c] = p.height_in_pixels;

    // Widened to 64 bits before multiplying: 32767 * 32767 blocks of 128 bytes is about 137
    // billion, far beyond 32 bits.
    const int64_t blocks = int64_t{p.width_in_blocks} * p.height_in_blocks;
    const int64_t bytes = blocks * kBlockBytes;
    const int64_t here = f->get_pos(f);
    // Checked before allocating, so the memory requested for the coefficients is bounded by what
    // the file holds.
    if (here < 0 || bytes > file_size - here) {
      pqlib_message(0, "read_dct_file_trs() Failed!!! component %d data is cut short\n", c);
      return 18;
    }
    // A component with no blocks asks for 1 byte, since malloc(0) may return null and would look
    // like a lack of memory.
    p.dctPlane = static_cast<int16_t*>(std::malloc(bytes > 0 ? bytes : 1));
    if (!p.dctPlane) return 33;
    int16_t* block = p.dctPlane;
    for (int64_t b = 0; b < blocks; b++, block += 64) {
      if (f->read_buf(f, block, kBlockBytes) != kBlockBytes) {
        pqlib_message(0, "read_dct_file_trs() Failed!!! component %d data is cut short\n", c);
        return 18;
      }
    }
  }
  // Second planes of the same size as the coefficients are allocated only once all data has been
  // read. Their contents are left uninitialized here.
  for (int c = 0; c < count; c++) {
    pq_dct_component& p = comps[c];
    const int64_t bytes = int64_t{p.width_in_blocks} * p.height_in_blocks * kBlockBytes;
    p.iqPlane = static_cast<int16_t*>(std::malloc(bytes > 0 ? bytes : 1));
    if (!p.iqPlane) return 29;
  }
  return 0;
}

}  // namespace

// Fills hdr and comps from the DCT file, allocating two planes per component that the caller then
// owns. comps must have room for four entries, and each plane pointer must be null or come from
// malloc, because old planes are freed first. If no file is found, error 14 is set and the old
// planes stay as they were.
extern "C" int read_dct_file_trs(pqtrans* ctx, pq_dct_header* hdr, pq_dct_component* comps) {
  if (!ctx || !hdr || !comps) return -1;
  fio* f = pq_get_input_file(ctx, PQ_FILE_DCT);
  if (!f) {
    pqlib_message(0, "read_dct_file_trs() Failed\n");
    pqtrans_set_error(ctx, 14);
    return -1;
  }
  pqlib_message(0, "read_dct_file_trs() fio->fname=%s\n", f->get_io_name(f));
  // Clears all four entries, not just those in use, so planes from an earlier file with more
  // components are not left behind.
  for (int c = 0; c < PQ_DCT_FILE_MAX_COMPONENTS; c++) {
    std::free(comps[c].dctPlane);
    std::free(comps[c].iqPlane);
    comps[c].dctPlane = comps[c].iqPlane = nullptr;
  }
  const int err = read_dct_body(f, hdr, comps);
  fio_destroy(f);
  // read_dct_body may stop halfway, with some planes allocated and others still null; free accepts
  // both. Resetting the pointers keeps a later call from freeing them twice.
  if (err != 0) {
    for (int c = 0; c < PQ_DCT_FILE_MAX_COMPONENTS; c++) {
      std::free(comps[c].dctPlane);
      std::free(comps[c].iqPlane);
      comps[c].dctPlane = comps[c].iqPlane = nullptr;
    }
    hdr->numComponents = 0;
    pqtrans_set_error(ctx, err);
    return -1;
  }
  return 0;
}
