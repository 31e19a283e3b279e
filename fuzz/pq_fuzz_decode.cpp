#include "pq_fuzz_decode.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace {

struct Trap {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char first[JMSG_LENGTH_MAX];
};

void on_error(j_common_ptr cinfo) {
  auto* trap = reinterpret_cast<Trap*>(cinfo->err);
  if (cinfo->err->num_warnings == 0) (*cinfo->err->format_message)(cinfo, trap->first);
  std::longjmp(trap->jump, 1);
}
void on_message(j_common_ptr) {}

// Keeps the first warning's text; later ones only count.
// Warnings a kept metadata segment causes say nothing about the coded picture.
bool about_metadata(int code) { return code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM || code == JWRN_BOGUS_ICC; }

void on_warning(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  auto* trap = reinterpret_cast<Trap*>(cinfo->err);
  if (about_metadata(cinfo->err->msg_code)) return;
  if (cinfo->err->num_warnings++ == 0) (*cinfo->err->format_message)(cinfo, trap->first);
}

// Rows of the reduced picture; kept outside the function that arms the trap.
struct Rows {
  std::vector<JSAMPLE> row;
};

bool read_all(jpeg_decompress_struct* cinfo, Trap* trap, Rows* rows, PqDecoded* result) {
  if (setjmp(trap->jump)) return false;
  jpeg_read_header(cinfo, TRUE);
  result->width = static_cast<int>(cinfo->image_width);
  result->height = static_cast<int>(cinfo->image_height);
  // Every entropy-coded byte is still decoded at 1/8; only the inverse transform is cheaper.
  cinfo->scale_num = 1;
  cinfo->scale_denom = 8;
  jpeg_start_decompress(cinfo);
  rows->row.resize(static_cast<size_t>(cinfo->output_width) * static_cast<size_t>(cinfo->output_components));
  JSAMPROW row = rows->row.data();
  while (cinfo->output_scanline < cinfo->output_height) jpeg_read_scanlines(cinfo, &row, 1);
  jpeg_finish_decompress(cinfo);
  return true;
}

}  // namespace

PqDecoded pq_fuzz_decode(const uint8_t* data, size_t size) {
  PqDecoded result;
  jpeg_decompress_struct cinfo{};
  Trap trap{};
  cinfo.err = jpeg_std_error(&trap.mgr);
  trap.mgr.error_exit = on_error;
  trap.mgr.output_message = on_message;
  trap.mgr.emit_message = on_warning;
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  Rows rows;
  result.ok = read_all(&cinfo, &trap, &rows, &result);
  result.damaged = trap.mgr.num_warnings != 0;
  jpeg_destroy_decompress(&cinfo);
  std::snprintf(result.message, sizeof result.message, "%s", trap.first);
  return result;
}
