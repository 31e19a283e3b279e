/*
 * Builds test JPEGs in memory by running generated pixels through libjpeg into a caller's vector.
 * make_jpeg prepares the pixels and the room for an error text, and encode drives the compressor
 * while the VectorDest callbacks move its output on in 4096-byte pieces. A libjpeg error formats
 * its message into CodecError and jumps back into encode, which then reports failure instead of
 * ending the process. The remaining helpers build marker segments and move whole files between
 * disk and vectors.
 */
#include "pq_test_jpeg.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "pq_test_codec_error.h"

namespace pqtest {

namespace {

// libjpeg relies on error_exit not returning, so this jumps to the point where the handler's owner
// called setjmp. The cast needs cinfo->err to be the pub member handed out by install_codec_error.
void codec_error_exit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<CodecError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Replaces libjpeg's default, which prints to stderr.
void codec_silent(j_common_ptr) {}

// Destination over a caller-owned vector, so a codec error never leaves a loose buffer.
struct VectorDest {
  // Must stay the first member, because the callbacks cast cinfo->dest back to VectorDest.
  jpeg_destination_mgr pub;
  std::vector<uint8_t>* out;
  JOCTET buf[4096];
};

void dest_init(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<VectorDest*>(cinfo->dest);
  d->pub.next_output_byte = d->buf;
  d->pub.free_in_buffer = sizeof d->buf;
}

boolean dest_empty(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<VectorDest*>(cinfo->dest);
  // Takes the whole buffer and ignores free_in_buffer, which need not be up to date when libjpeg
  // calls this.
  d->out->insert(d->out->end(), d->buf, d->buf + sizeof d->buf);
  d->pub.next_output_byte = d->buf;
  d->pub.free_in_buffer = sizeof d->buf;
  return TRUE;
}

void dest_term(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<VectorDest*>(cinfo->dest);
  // With 4000 bytes still free, just the first 96 are appended.
  d->out->insert(d->out->end(), d->buf, d->buf + (sizeof d->buf - d->pub.free_in_buffer));
}

// Arms the trap; holds no objects with destructors.
bool encode(const JpegParams* params, const uint8_t* pixels, std::vector<uint8_t>* out, char* error) {
  jpeg_compress_struct cinfo;
  CodecError err;
  VectorDest dest;
  // Zeroed before the trap is set, so the destroy call there meets null pointers if creation
  // itself fails.
  std::memset(&cinfo, 0, sizeof cinfo);
  // Has to come before setjmp, since install_codec_error zeroes the whole struct, jump buffer
  // included.
  cinfo.err = install_codec_error(err);
  if (setjmp(err.jump)) {
    std::snprintf(error, JMSG_LENGTH_MAX, "%s", err.message);
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  dest.out = out;
  dest.pub.init_destination = dest_init;
  dest.pub.empty_output_buffer = dest_empty;
  dest.pub.term_destination = dest_term;
  cinfo.dest = &dest.pub;

  const bool gray = params->sampling == Sampling::Gray;
  cinfo.image_width = static_cast<JDIMENSION>(params->width);
  cinfo.image_height = static_cast<JDIMENSION>(params->height);
  cinfo.input_components = gray ? 1 : 3;
  cinfo.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  // Depends on in_color_space and resets sampling, scan script and JFIF flag, so the caller's
  // choices are applied after it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, params->quality, TRUE);
  if (!gray) {
    int h = 1, v = 1;
    if (params->sampling == Sampling::S420) h = v = 2;
    if (params->sampling == Sampling::S422) h = 2;
    cinfo.comp_info[0].h_samp_factor = h;
    cinfo.comp_info[0].v_samp_factor = v;
    for (int c = 1; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  }
  if (params->progressive) jpeg_simple_progression(&cinfo);
  cinfo.write_JFIF_header = params->jfif ? TRUE : FALSE;
  jpeg_start_compress(&cinfo, TRUE);
  // libjpeg takes extra markers only between the start call and the first scanline.
  for (const Segment& s : params->segments) {
    jpeg_write_marker(&cinfo, s.marker, s.data.data(), static_cast<unsigned>(s.data.size()));
  }
  const size_t stride = static_cast<size_t>(params->width) * static_cast<size_t>(cinfo.input_components);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels + cinfo.next_scanline * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

jpeg_error_mgr* install_codec_error(CodecError& err) {
  std::memset(&err, 0, sizeof err);
  jpeg_std_error(&err.pub);
  err.pub.error_exit = codec_error_exit;
  err.pub.output_message = codec_silent;
  return &err.pub;
}

Segment app_segment(int n, std::string_view data) {
  return Segment{0xE0 + n, std::vector<uint8_t>(data.begin(), data.end())};
}

Segment com_segment(std::string_view text) {
  return Segment{0xFE, std::vector<uint8_t>(text.begin(), text.end())};
}

std::vector<uint8_t> make_pixels(int width, int height, int channels, uint32_t seed) {
  std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels));
  uint32_t state = seed * 2654435761u + 12345u;
  size_t i = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        state = state * 1664525u + 1013904223u;
        // Noise runs from -20 to 20 and comes from the top byte, as the low bits of such a
        // generator repeat quickly.
        const int noise = static_cast<int>((state >> 24) % 41) - 20;
        int base = 0;
        switch (c) {
          // At width 50, x = 49 gives 255. A single column would divide by zero, so it gets 128.
          case 0: base = width > 1 ? x * 255 / (width - 1) : 128; break;
          case 1: base = height > 1 ? y * 255 / (height - 1) : 128; break;
          default: base = ((x / 8 + y / 8) % 2) ? 200 : 60; break;
        }
        const int v = base + noise;
        px[i++] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
      }
    }
  }
  return px;
}

std::vector<uint8_t> make_jpeg(const JpegParams& params, std::string* error) {
  std::vector<uint8_t> out;
  // A negative side would turn into a huge unsigned size in the casts further on.
  if (params.width <= 0 || params.height <= 0) {
    if (error) *error = "bad size";
    return out;
  }
  const int channels = params.sampling == Sampling::Gray ? 1 : 3;
  const std::vector<uint8_t> pixels = make_pixels(params.width, params.height, channels, params.seed);
  char message[JMSG_LENGTH_MAX] = {};
  if (!encode(&params, pixels.data(), &out, message)) {
    // Pieces flushed before the error may already be in the vector, and callers read empty as
    // failure.
    out.clear();
    if (error) *error = message;
  }
  return out;
}

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives the same result as an empty one.
  if (!in) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace pqtest
