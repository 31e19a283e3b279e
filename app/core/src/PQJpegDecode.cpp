/*
 * Wraps libjpeg so that its errors end in a return of -1 instead of ending the process. Each call
 * arms an error manager, sets a jump point and only then touches the decoder; a failure inside
 * libjpeg jumps back there, where the decoder is destroyed. The header functions share one
 * template and differ only in the data source, while the full decode also owns a pixel buffer
 * until it succeeds.
 */
#include "PQJpegDecode.h"

#include <csetjmp>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// Keeps the decoded picture of a thumbnail bounded whatever the header claims.
constexpr uint64_t kMaxDecodedBytes = uint64_t{1} << 30;

// pub must stay the first member: libjpeg hands back a pointer to it, and trap_error_exit casts
// that to the whole struct.
struct TrapErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf trap;
};

// libjpeg does not expect error_exit to return, so the jump is the only way out.
void trap_error_exit(j_common_ptr cinfo) {
  auto* manager = reinterpret_cast<TrapErrorManager*>(cinfo->err);
  std::longjmp(manager->trap, 1);
}

void quiet_output(j_common_ptr) {}

void arm(jpeg_decompress_struct* cinfo, TrapErrorManager* manager) {
  cinfo->err = jpeg_std_error(&manager->pub);
  manager->pub.error_exit = trap_error_exit;
  manager->pub.output_message = quiet_output;
}

// The frame size from a header read through the source set_source installs.
template <class SetSource>
int read_header_size(SetSource set_source, uint32_t* width, uint32_t* height) {
  jpeg_decompress_struct cinfo;
  TrapErrorManager manager;
  arm(&cinfo, &manager);
  // Has to come before the first libjpeg call that can fail, since an error jumps here. The
  // caller's width and height are then still untouched.
  if (setjmp(manager.trap)) {
    jpeg_destroy_decompress(&cinfo);
    return -1;
  }
  jpeg_create_decompress(&cinfo);
  set_source(&cinfo);
  jpeg_read_header(&cinfo, TRUE);
  *width = cinfo.image_width;
  *height = cinfo.image_height;
  jpeg_destroy_decompress(&cinfo);
  return 0;
}

}  // namespace

int pq_jpeg_header_size_file(std::FILE* file, uint32_t* width, uint32_t* height) {
  return read_header_size([file](j_decompress_ptr cinfo) { jpeg_stdio_src(cinfo, file); }, width, height);
}

int pq_jpeg_header_size_memory(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height) {
  if (data == nullptr || size == 0) return -1;
  return read_header_size(
      [data, size](j_decompress_ptr cinfo) { jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size)); }, width,
      height);
}

int pq_jpeg_decode_argb(const uint8_t* data, size_t size, uint32_t min_width, uint32_t min_height,
                        PQJpegPixels* out) {
  if (data == nullptr || size == 0 || out == nullptr) return -1;
  // Cleared first, so that after a later failure the caller has nothing to free.
  out->argb = nullptr;
  jpeg_decompress_struct cinfo;
  TrapErrorManager manager;
  // volatile: read after a longjmp.
  unsigned char* volatile pixels = nullptr;
  arm(&cinfo, &manager);
  if (setjmp(manager.trap)) {
    jpeg_destroy_decompress(&cinfo);
    std::free(pixels);
    return -1;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.image_width == 0 || cinfo.image_height == 0) {
    jpeg_destroy_decompress(&cinfo);
    return -1;
  }
  // Starts at the strongest reduction and backs off, rounding up as libjpeg does. For 4000 x 3000
  // and a minimum of 600 x 400, 1/8 gives a width of 500, too small; 1/4 gives 1000 x 750 and is
  // used.
  unsigned denom = 8;
  while (denom > 1 && ((cinfo.image_width + denom - 1) / denom < min_width ||
                       (cinfo.image_height + denom - 1) / denom < min_height))
    denom /= 2;
  cinfo.scale_num = 1;
  cinfo.scale_denom = denom;
  cinfo.out_color_space = JCS_EXT_ARGB;
  jpeg_start_decompress(&cinfo);
  const uint64_t row_bytes = uint64_t{cinfo.output_width} * 4u;
  // Computed in 64 bits, because a large JPEG exceeds 32: 65500 x 65500 x 4 is over 17 billion.
  const uint64_t total = row_bytes * cinfo.output_height;
  if (cinfo.output_components != 4 || total == 0 || total > kMaxDecodedBytes) {
    jpeg_destroy_decompress(&cinfo);
    return -1;
  }
  pixels = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(total)));
  if (pixels == nullptr) {
    jpeg_destroy_decompress(&cinfo);
    return -1;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels + row_bytes * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  out->width = cinfo.output_width;
  out->height = cinfo.output_height;
  // Handed over only after jpeg_finish_decompress, which can still fail and jump to the code that
  // frees the buffer.
  out->argb = pixels;
  jpeg_destroy_decompress(&cinfo);
  return 0;
}
