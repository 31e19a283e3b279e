/*
 * Runs the transcoder on a JPEG held in memory and supplies the tools to build, patch and inspect
 * such files. transcode() owns the whole life of a context and returns plain values, so callers
 * hold no engine objects. The encoder and decoder helpers call the JPEG library behind a setjmp
 * trap and report failure as false, which their wrappers turn into an empty vector. The marker
 * functions walk the raw bytes, and same_image compares what two files decode to before any pixel
 * is rebuilt.
 */
#include "transcoder_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "pq_crc32.h"
#include "pq_fio.h"
#include "pq_test_codec_error.h"
#include "pqlib.h"
#include "pqtrans_api.h"

namespace pqtest {

// The constructor and destructor form a pair, so that both the early return and the normal return
// of transcode clear the options.
Options::Options() { pqtrans_opts_set_defaults(&o); }
Options::~Options() { pqtrans_opts_clear(&o); }

TransResult transcode(const std::vector<uint8_t>& src, const std::function<void(pqtrans_opts&)>& tweak) {
  Options opts;
  // Calling an empty std::function throws, so the default argument has to be tested first.
  if (tweak) tweak(opts.o);
  TransResult res;
  pqtrans* ctx = pqtrans_new();
  if (!ctx || pqtrans_init(ctx, &opts.o) != 0) {
    pqtrans_free(ctx);
    // Set here when the context cannot be created or initialised; pqtrans_do has not run, and
    // error, copy and out keep their defaults.
    res.rc = -100;
    return res;
  }
  ctx->src_jpeg_fio = fio_new_over_buffer(const_cast<uint8_t*>(src.data()), static_cast<int64_t>(src.size()), 0);
  ctx->dst_jpeg_fio = fio_new_mem(FIO_MODE_BIN);
  res.rc = pqtrans_do(ctx);
  // The results are read out before pqtrans_fini and pqtrans_free end the context they live in.
  res.error = ctx->errorCode;
  res.copy = ctx->gfCopySrcToDst;
  res.smallResize = ctx->gfSmallImageResize;
  pqtrans_fini(ctx);
  fio* out = ctx->dst_jpeg_fio;
  // The bytes have to be copied before fio_free on the next lines releases the stream that holds
  // them.
  if (out->memBuf && out->memSize > 0) res.out.assign(out->memBuf, out->memBuf + out->memSize);
  fio_free(ctx->src_jpeg_fio);
  fio_free(ctx->dst_jpeg_fio);
  // Both streams are already freed, so the context must not keep pointers to them when it is freed
  // itself.
  ctx->src_jpeg_fio = ctx->dst_jpeg_fio = nullptr;
  pqtrans_free(ctx);
  return res;
}

namespace {

void codec_error_exit(j_common_ptr cinfo) {
  // The library sees only the pub member, so this cast relies on pub standing at the start of
  // CodecError.
  auto* err = reinterpret_cast<CodecError*>(cinfo->err);
  // An error_exit handler must not return to the library, so control jumps back to the setjmp of
  // the function that armed the trap.
  std::longjmp(err->jump, 1);
}

// Arms the trap; holds no objects with destructors.
bool encode_layout(const LayoutJpeg* s, const uint8_t* pixels, unsigned char** buf, unsigned long* size) {
  jpeg_compress_struct c;
  CodecError err;
  // Zeroed before the trap is armed, so that jpeg_destroy_compress finds null pointers if
  // jpeg_create_compress itself fails.
  std::memset(&c, 0, sizeof c);
  c.err = install_codec_error(err);
  err.pub.error_exit = codec_error_exit;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&c);
    return false;
  }
  jpeg_create_compress(&c);
  jpeg_mem_dest(&c, buf, size);
  c.image_width = static_cast<JDIMENSION>(s->width);
  c.image_height = static_cast<JDIMENSION>(s->height);
  c.input_components = s->components;
  c.in_color_space = s->components == 1 ? JCS_GRAYSCALE : (s->components == 4 ? JCS_CMYK : JCS_RGB);
  // This needs in_color_space to be set already. It also resets tables and components, as does
  // jpeg_set_colorspace for the components, so the layout's own values have to follow both.
  jpeg_set_defaults(&c);
  jpeg_set_colorspace(&c, s->space);
  for (size_t t = 0; t < s->tables.size() && t < 4; ++t) {
    if (s->tables[t].empty()) {
      c.quant_tbl_ptrs[t] = nullptr;
      continue;
    }
    // A scale of 100 percent stores the values as given, and TRUE limits them to 255 for baseline
    // files. Slots past the end of tables keep what jpeg_set_defaults put there.
    jpeg_add_quant_table(&c, static_cast<int>(t), s->tables[t].data(), 100, TRUE);
  }
  for (int i = 0; i < s->components; ++i) {
    c.comp_info[i].h_samp_factor = s->h[i];
    c.comp_info[i].v_samp_factor = s->v[i];
    c.comp_info[i].quant_tbl_no = s->tbl[i];
  }
  // The scan script is built from the component count and colour space, so both must be final
  // here.
  if (s->progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  const size_t stride = static_cast<size_t>(s->width) * static_cast<size_t>(s->components);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels + stride * c.next_scanline);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return true;
}

// Arms the trap; holds no objects with destructors.
bool decode_gray_rows(const std::vector<uint8_t>* jpeg, std::vector<uint8_t>* out) {
  jpeg_decompress_struct d;
  CodecError err;
  std::memset(&d, 0, sizeof d);
  d.err = install_codec_error(err);
  err.pub.error_exit = codec_error_exit;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&d);
    return false;
  }
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, jpeg->data(), static_cast<unsigned long>(jpeg->size()));
  jpeg_read_header(&d, TRUE);
  d.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&d);
  // The output size is known only after jpeg_start_decompress. One byte is reserved per pixel, so
  // the input must have a single component.
  out->resize(static_cast<size_t>(d.output_width) * d.output_height);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = out->data() + static_cast<size_t>(d.output_scanline) * d.output_width;
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return true;
}

}  // namespace

std::vector<uint8_t> decode_gray(const std::vector<uint8_t>& jpeg) {
  std::vector<uint8_t> out;
  // A decoder error may leave some rows filled; clearing them makes failure show as an empty
  // result.
  if (!decode_gray_rows(&jpeg, &out)) out.clear();
  return out;
}

std::vector<unsigned> standard_table(int which, int quality) {
  static const unsigned luma[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
  static const unsigned chroma[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                      24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                      99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                      99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
  // Quality 90 gives a scale of 20, so the luma entry 16 becomes (16 * 20 + 50) / 100 = 3. Quality
  // 25 gives 200 and doubles the entries. Quality must be at least 1, since it is a divisor below
  // 50.
  const int scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
  std::vector<unsigned> t(64);
  for (int k = 0; k < 64; ++k) {
    long v = (static_cast<long>(which ? chroma[k] : luma[k]) * scale + 50) / 100;
    // At quality 100 the scale is 0 and each entry would come out as 0; the lower limit makes them
    // 1, since a divisor of 0 is not allowed.
    t[static_cast<size_t>(k)] = static_cast<unsigned>(v < 1 ? 1 : (v > 255 ? 255 : v));
  }
  return t;
}

std::vector<uint8_t> make_layout_jpeg(const LayoutJpeg& layout) {
  std::vector<uint8_t> px;
  if (layout.components == 4) {
    px.resize(static_cast<size_t>(layout.width) * layout.height * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>((i * 7) ^ (i >> 5));
  } else {
    px = make_pixels(layout.width, layout.height, layout.components == 1 ? 1 : 3, 7);
  }
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  const bool ok = encode_layout(&layout, px.data(), &buf, &size);
  std::vector<uint8_t> out;
  if (ok && buf) out.assign(buf, buf + size);
  // The library allocates the buffer with malloc, so it is released with free and not delete,
  // after the bytes have been copied.
  std::free(buf);
  return out;
}

size_t find_marker(const std::vector<uint8_t>& j, int code) {
  // Skips the two bytes of the start-of-image marker, which has no length field.
  size_t i = 2;
  while (i + 4 <= j.size() && j[i] == 0xFF) {
    const int m = j[i + 1];
    if (m == code) return i;
    // Entropy-coded data follows the scan header and has no length to hop over, so the search ends
    // here. The code is compared first, so 0xDA itself can still be found.
    if (m == 0xDA) return std::string::npos;
    // The stored length counts its own two bytes but not the marker: a segment at 2 with length 16
    // is followed by one at 20.
    i += 2 + ((static_cast<size_t>(j[i + 2]) << 8) | j[i + 3]);
  }
  return std::string::npos;
}

void patch_size(std::vector<uint8_t>& j, int width, int height) {
  size_t at = find_marker(j, 0xC0);
  if (at == std::string::npos) at = find_marker(j, 0xC2);
  ASSERT_NE(at, std::string::npos);
  // Marker, length and sample precision take five bytes; then come height and width, high byte
  // first. A height of 300 is stored as 1 and 44.
  j[at + 5] = static_cast<uint8_t>(height >> 8);
  j[at + 6] = static_cast<uint8_t>(height);
  j[at + 7] = static_cast<uint8_t>(width >> 8);
  j[at + 8] = static_cast<uint8_t>(width);
}

size_t scan_data_start(const std::vector<uint8_t>& j) {
  size_t i = 2;
  while (i + 4 <= j.size() && j[i] == 0xFF) {
    const size_t len = (static_cast<size_t>(j[i + 2]) << 8) | j[i + 3];
    if (j[i + 1] == 0xDA) return i + 2 + len;
    i += 2 + len;
  }
  return std::string::npos;
}

std::vector<std::vector<uint8_t>> huffman_bits(const std::vector<uint8_t>& j) {
  std::vector<std::vector<uint8_t>> tables;
  // Moves byte by byte instead of from segment to segment, so that it also reaches tables that a
  // progressive file defines between its scans.
  for (size_t i = 2; i + 4 <= j.size(); ++i) {
    if (j[i] != 0xFF || j[i + 1] != 0xC4) continue;
    const size_t len = (static_cast<size_t>(j[i + 2]) << 8) | j[i + 3];
    size_t p = i + 4;
    const size_t end = i + 2 + len;
    // One segment may hold several tables, each made of an identifier byte, 16 counts and as many
    // symbols as the counts add up to. Counts that sum to 12 make a table of 29 bytes.
    while (p + 17 <= end && end <= j.size()) {
      std::vector<uint8_t> bits(j.begin() + static_cast<long>(p) + 1, j.begin() + static_cast<long>(p) + 17);
      size_t n = 0;
      for (uint8_t b : bits) n += b;
      tables.push_back(bits);
      p += 17 + n;
    }
    // The loop's own increment then lands on the first byte after the segment.
    i = end - 1;
  }
  return tables;
}

bool has_standard_huffman(const std::vector<uint8_t>& j) {
  // Only the code-length counts are compared, not the symbols, and one matching table is enough.
  // The rows are luma DC, chroma DC, luma AC and chroma AC.
  static const std::vector<std::vector<uint8_t>> standard = {
      {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
      {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0},
      {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d},
      {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77}};
  for (const auto& t : huffman_bits(j))
    for (const auto& s : standard)
      if (t == s) return true;
  return false;
}

std::string expected_com_text(const std::array<uint16_t, 64>& table0) {
  char crc[16];
  // The checksum runs over the table's 128 bytes as they lie in memory. The text takes ten
  // characters and a closing zero, which fits the 16.
  std::snprintf(crc, sizeof crc, "0x%.8x", pq_crc32(0, table0.data(), sizeof table0));
  return std::string("Optimized by Pressola ") + pq_version_string() + " " + crc;
}

::testing::AssertionResult same_image(const Coefficients& a, const Coefficients& b) {
  if (a.width != b.width || a.height != b.height) return ::testing::AssertionFailure() << "sizes differ";
  if (a.color_space != b.color_space) return ::testing::AssertionFailure() << "colour spaces differ";
  if (a.components.size() != b.components.size()) return ::testing::AssertionFailure() << "component counts differ";
  for (size_t c = 0; c < a.components.size(); ++c) {
    const auto& x = a.components[c];
    const auto& y = b.components[c];
    if (x.h_samp_factor != y.h_samp_factor || x.v_samp_factor != y.v_samp_factor)
      return ::testing::AssertionFailure() << "sampling of component " << c << " differs";
    if (x.coef != y.coef) return ::testing::AssertionFailure() << "coefficients of component " << c << " differ";
    // Tables are compared by content through each component's slot number, so a file that stores
    // the same table in another slot still counts as equal.
    if (a.quant[static_cast<size_t>(x.quant_tbl_no)] != b.quant[static_cast<size_t>(y.quant_tbl_no)])
      return ::testing::AssertionFailure() << "table of component " << c << " differs";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace pqtest
