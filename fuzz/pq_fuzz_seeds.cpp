// Writes the fuzz seed corpus: small JPEGs made in code, one for every component layout the
// decoder accepts (and a few it refuses), plus downscaled copies of the given photos.
//   pq_fuzz_seeds OUT_DIR [PHOTO.jpg ...]
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// Builds a JPEG seed corpus with libjpeg. For each entry of the layout list, a fixed pixel pattern
// is encoded into a memory buffer, edited at byte level if the layout asks for it, and written to
// the output directory. Each photo is then decoded at an eighth of its size and encoded again with
// its own tables. Both codec paths recover from libjpeg errors by jumping back into the function
// that started them, which destroys the codec and returns false. The results are counted into the
// exit status.
struct Trap {
  // Must stay the first member: libjpeg holds only a pointer to this manager, and on_error casts
  // that pointer back to the whole Trap.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// libjpeg requires error_exit not to return, so this jumps to the setjmp of the function that
// armed the trap.
void on_error(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<Trap*>(cinfo->err)->jump, 1); }
void on_message(j_common_ptr) {}

struct Layout {
  const char* name;
  int width = 64, height = 48;
  int components = 3;
  J_COLOR_SPACE space = JCS_YCbCr;
  // Sampling factors and table numbers are indexed by component; four entries cover the CMYK
  // layout.
  int h[4] = {1, 1, 1, 1};
  int v[4] = {1, 1, 1, 1};
  int table[4] = {0, 1, 1, 1};
  bool copy_table_1_to_2 = false;  // table 2 gets table 1's contents
  bool unused_table = false;       // an extra DQT no component uses
  bool progressive = false;
  bool arithmetic = false;
  int restart_rows = 0;
  int restart_blocks = 0;
  int quality = 75;
  bool baseline = true;            // false lets quality 1 need 16-bit table entries
  int markers = 0;                 // APPn and COM segments written after the header
  bool zero_entry = false;         // one quantizer entry patched to zero
  bool parameterless = false;      // TEM and RST markers between the header segments
};

// Everything the encoder needs lives here, so the function arming the trap owns no objects.
struct Job {
  const Layout* layout;
  std::vector<JSAMPLE> pixels;
  unsigned char* out = nullptr;
  unsigned long out_size = 0;
};

// The pattern depends only on the position and component, so repeated runs feed the encoder equal
// pixels. For x=1, y=2, c=0 the value is 3 + 10 + 3*9 = 40.
void fill_pixels(Job* job) {
  const Layout& l = *job->layout;
  job->pixels.resize(static_cast<size_t>(l.width) * l.height * l.components);
  size_t i = 0;
  for (int y = 0; y < l.height; ++y)
    for (int x = 0; x < l.width; ++x)
      for (int c = 0; c < l.components; ++c)
        job->pixels[i++] = static_cast<JSAMPLE>((x * (3 + c) + y * (5 - c) + ((x ^ y) & 7) * 9) & 0xFF);
}

// Expects filled pixels, and leaves the output buffer to the caller to free. An error jumps
// straight out of libjpeg, and a jump past a C++ destructor is undefined, so keep objects with
// destructors out of this frame.
bool encode(Job* job) {
  const Layout& l = *job->layout;
  jpeg_compress_struct cinfo{};
  Trap trap{};
  cinfo.err = jpeg_std_error(&trap.mgr);
  trap.mgr.error_exit = on_error;
  trap.mgr.output_message = on_message;
  jpeg_create_compress(&cinfo);
  if (setjmp(trap.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  // With a null pointer and size zero, libjpeg allocates the output itself with malloc, hence the
  // std::free in make_seed.
  jpeg_mem_dest(&cinfo, &job->out, &job->out_size);
  cinfo.image_width = static_cast<JDIMENSION>(l.width);
  cinfo.image_height = static_cast<JDIMENSION>(l.height);
  cinfo.input_components = l.components;
  // jpeg_set_defaults reads this field, so it must be set first.
  cinfo.in_color_space = l.components == 1 ? JCS_GRAYSCALE : (l.components == 4 ? JCS_CMYK : JCS_RGB);
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, l.space);
  jpeg_set_quality(&cinfo, l.quality, l.baseline ? TRUE : FALSE);
  // Comes after jpeg_set_colorspace, which resets the sampling factors and table numbers of the
  // components.
  for (int c = 0; c < l.components; ++c) {
    cinfo.comp_info[c].h_samp_factor = l.h[c];
    cinfo.comp_info[c].v_samp_factor = l.v[c];
    cinfo.comp_info[c].quant_tbl_no = l.table[c];
  }
  // Runs after jpeg_set_quality so that table 1 already holds its scaled values; a scale of 100
  // percent copies them unchanged.
  if (l.copy_table_1_to_2) {
    unsigned int values[DCTSIZE2];
    for (int k = 0; k < DCTSIZE2; ++k) values[k] = cinfo.quant_tbl_ptrs[1]->quantval[k];
    jpeg_add_quant_table(&cinfo, 2, values, 100, TRUE);
  }
  if (l.progressive) jpeg_simple_progression(&cinfo);
  cinfo.arith_code = l.arithmetic ? TRUE : FALSE;
  // A positive row count overrides the interval below. At 64 pixels wide with 2x2 luma an MCU
  // covers 16 pixels, so one row means an interval of 4 MCUs.
  cinfo.restart_in_rows = l.restart_rows;
  cinfo.restart_interval = static_cast<unsigned int>(l.restart_blocks);
  // Extra markers are accepted only between this call and the first scanline, so both marker steps
  // sit here.
  jpeg_start_compress(&cinfo, TRUE);
  if (l.unused_table) {
    // Table 3, precision 0: written as its own DQT segment before the encoder's.
    unsigned char dqt[1 + DCTSIZE2];
    dqt[0] = 3;
    for (int k = 0; k < DCTSIZE2; ++k) dqt[1 + k] = static_cast<unsigned char>(1 + k);
    jpeg_write_marker(&cinfo, 0xDB, dqt, sizeof dqt);
  }
  for (int m = 0; m < l.markers; ++m) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, "segment %d of a seed", m);
    // Every third segment is a comment, the others are APPn: m=0 gives APP1, m=1 APP2, m=2 COM,
    // m=3 APP4.
    const int code = (m % 3 == 2) ? JPEG_COM : JPEG_APP0 + 1 + (m % 15);
    jpeg_write_marker(&cinfo, code, reinterpret_cast<const JOCTET*>(text), static_cast<unsigned>(n));
  }
  const size_t stride = static_cast<size_t>(l.width) * l.components;
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = job->pixels.data() + stride * cinfo.next_scanline;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

// Sets the last entry of the first 8-bit quantization table to zero.
void zero_one_entry(unsigned char* data, unsigned long size) {
  // Offsets from the marker: 2 and 3 hold the length, 4 the precision and table number, 5 to 68
  // the entries. The loop bound keeps offset 68 inside the buffer. After SOI and an 18-byte JFIF
  // segment the table starts at 20, so byte 88 is cleared. Without a match nothing changes.
  for (unsigned long i = 0; i + 4 + DCTSIZE2 < size; ++i) {
    if (data[i] == 0xFF && data[i + 1] == 0xDB && (data[i + 4] >> 4) == 0) {
      data[i + 4 + DCTSIZE2] = 0;
      return;
    }
  }
}

bool write_file(const std::string& path, const unsigned char* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  // fclose comes first in the test so the file is closed even after a short write; its result
  // counts because buffered data may fail only then.
  return std::fclose(f) == 0 && ok;
}

bool make_seed(const std::string& dir, const Layout& layout) {
  Job job;
  job.layout = &layout;
  fill_pixels(&job);
  if (!encode(&job)) {
    std::fprintf(stderr, "pq_fuzz_seeds: libjpeg refused layout %s\n", layout.name);
    std::free(job.out);
    return false;
  }
  // Patched in the finished stream because jpeg_add_quant_table raises a zero entry to 1.
  if (layout.zero_entry) zero_one_entry(job.out, job.out_size);
  std::vector<unsigned char> bytes(job.out, job.out + job.out_size);
  if (layout.parameterless && bytes.size() > 2) {
    static const unsigned char steps[] = {0xFF, 0x01, 0xFF, 0xD0, 0xFF, 0xD7};
    // Offset 2 is just past SOI, so the six bytes move the first header segment from offset 2 to
    // 8.
    bytes.insert(bytes.begin() + 2, std::begin(steps), std::end(steps));
  }
  const bool ok = write_file(dir + "/seed-" + layout.name + ".jpg", bytes.data(), bytes.size());
  std::free(job.out);
  return ok;
}

std::vector<Layout> layouts() {
  std::vector<Layout> all;
  // Each edit starts from a default Layout, so nothing carries over between entries. Names become
  // file names and must stay distinct, or a later seed overwrites an earlier one.
  auto add = [&all](const char* name, auto&& edit) {
    Layout l;
    l.name = name;
    edit(l);
    all.push_back(l);
  };
  auto samp = [](Layout& l, int h0, int v0, int h1 = 1, int v1 = 1, int h2 = 1, int v2 = 1) {
    l.h[0] = h0, l.v[0] = v0, l.h[1] = h1, l.v[1] = v1, l.h[2] = h2, l.v[2] = v2;
  };
  add("gray", [](Layout& l) { l.components = 1, l.space = JCS_GRAYSCALE; });
  add("gray-table1", [](Layout& l) { l.components = 1, l.space = JCS_GRAYSCALE, l.table[0] = 1; });
  add("420", [&](Layout& l) { samp(l, 2, 2); });
  add("422", [&](Layout& l) { samp(l, 2, 1); });
  add("444", [&](Layout& l) { samp(l, 1, 1); });
  add("440", [&](Layout& l) { samp(l, 1, 2); });
  add("411", [&](Layout& l) { samp(l, 4, 1); });
  add("chroma-sizes-differ", [&](Layout& l) { samp(l, 2, 2, 1, 1, 2, 1); });
  add("chroma-tables-1-2-equal", [](Layout& l) { l.table[2] = 2, l.copy_table_1_to_2 = true; });
  add("tables-swapped", [](Layout& l) { l.table[0] = 1, l.table[1] = 0, l.table[2] = 0; });
  add("unused-table", [](Layout& l) { l.unused_table = true; });
  // With 16x16 MCUs, 37x19 pixels need 3 by 2 of them, so the right and bottom edges are padded.
  add("odd-size", [&](Layout& l) { samp(l, 2, 2), l.width = 37, l.height = 19; });
  add("one-pixel", [&](Layout& l) { samp(l, 2, 2), l.width = 1, l.height = 1; });
  add("wide-strip", [&](Layout& l) { samp(l, 2, 1), l.width = 300, l.height = 3; });
  add("progressive-420", [&](Layout& l) { samp(l, 2, 2), l.progressive = true; });
  add("progressive-gray", [](Layout& l) { l.components = 1, l.space = JCS_GRAYSCALE, l.progressive = true; });
  add("restart-rows", [&](Layout& l) { samp(l, 2, 2), l.restart_rows = 1; });
  add("restart-blocks", [&](Layout& l) { samp(l, 2, 1), l.restart_blocks = 3, l.progressive = true; });
  add("markers", [&](Layout& l) { samp(l, 2, 2), l.markers = 40; });
  // Quality 1 scales the base tables by 50: a base entry of 16 becomes 800, which does not fit in
  // 8 bits.
  add("16-bit-tables", [&](Layout& l) { samp(l, 2, 2), l.quality = 1, l.baseline = false; });
  add("zero-entry", [&](Layout& l) { samp(l, 2, 2), l.zero_entry = true; });
  add("quality-100", [&](Layout& l) { samp(l, 1, 1), l.quality = 100; });
  add("arithmetic", [&](Layout& l) { samp(l, 2, 2), l.arithmetic = true; });
  add("parameterless-markers", [&](Layout& l) { samp(l, 2, 2), l.parameterless = true; });
  // Layouts the decoder refuses, so their error paths are in the corpus too.
  add("refused-rgb", [](Layout& l) { l.space = JCS_RGB, l.table[1] = 0, l.table[2] = 0; });
  add("refused-cmyk", [](Layout& l) { l.components = 4, l.space = JCS_CMYK; });
  add("refused-luma-not-largest", [&](Layout& l) { samp(l, 1, 1, 2, 2, 1, 1); });
  add("refused-chroma-tables-differ", [](Layout& l) { l.table[2] = 0; });
  return all;
}

// Shared state of one photo copy; see Job.
struct Copy {
  const std::vector<unsigned char>* src;
  std::vector<JSAMPLE> pixels;
  unsigned char* out = nullptr;
  unsigned long out_size = 0;
};

bool downscale(Copy* copy) {
  jpeg_decompress_struct in{};
  jpeg_compress_struct out{};
  Trap trap_in{}, trap_out{};
  in.err = jpeg_std_error(&trap_in.mgr);
  trap_in.mgr.error_exit = on_error;
  trap_in.mgr.output_message = on_message;
  out.err = jpeg_std_error(&trap_out.mgr);
  trap_out.mgr.error_exit = on_error;
  trap_out.mgr.output_message = on_message;
  jpeg_create_decompress(&in);
  jpeg_create_compress(&out);
  // An error in either codec lands here, and both are destroyed whichever one failed.
  if (setjmp(trap_in.jump) || setjmp(trap_out.jump)) {
    jpeg_destroy_decompress(&in);
    jpeg_destroy_compress(&out);
    return false;
  }
  jpeg_mem_src(&in, copy->src->data(), static_cast<unsigned long>(copy->src->size()));
  jpeg_read_header(&in, TRUE);
  // Set between reading the header, which fills in the defaults, and starting, which fixes the
  // output size. Sizes round up: 4000x3001 becomes 500x376.
  in.scale_num = 1;
  in.scale_denom = 8;
  in.out_color_space = in.jpeg_color_space;  // keep YCbCr: no colour conversion round trip
  jpeg_start_decompress(&in);
  const size_t stride = static_cast<size_t>(in.output_width) * in.output_components;
  copy->pixels.resize(stride * in.output_height);
  while (in.output_scanline < in.output_height) {
    JSAMPROW row = copy->pixels.data() + stride * in.output_scanline;
    jpeg_read_scanlines(&in, &row, 1);
  }
  jpeg_mem_dest(&out, &copy->out, &copy->out_size);
  out.in_color_space = in.out_color_space;
  out.input_components = in.output_components;
  jpeg_set_defaults(&out);
  // Same tables, sampling and colour space as the photo, at an eighth of its size.
  jpeg_copy_critical_parameters(&in, &out);
  // The parameter copy also takes over the photo's full dimensions, so the reduced ones must be
  // set after it; otherwise the write loop would run past the pixel buffer.
  out.image_width = in.output_width;
  out.image_height = in.output_height;
  // The parameter copy does not carry over the scan script.
  if (in.progressive_mode) jpeg_simple_progression(&out);
  jpeg_start_compress(&out, TRUE);
  while (out.next_scanline < out.image_height) {
    JSAMPROW row = copy->pixels.data() + stride * out.next_scanline;
    jpeg_write_scanlines(&out, &row, 1);
  }
  jpeg_finish_compress(&out);
  jpeg_finish_decompress(&in);
  jpeg_destroy_compress(&out);
  jpeg_destroy_decompress(&in);
  return true;
}

bool copy_photo(const std::string& dir, const std::string& path) {
  std::vector<unsigned char> bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
  }
  // A file that cannot be opened and an empty one both end here.
  if (bytes.empty()) return false;
  Copy copy;
  copy.src = &bytes;
  const bool ok = downscale(&copy);
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A failed downscale skips the write, so no file is created for it.
  const bool written = ok && write_file(dir + "/photo-" + name, copy.out, copy.out_size);
  std::free(copy.out);
  if (!written) std::fprintf(stderr, "pq_fuzz_seeds: could not copy %s\n", path.c_str());
  return written;
}

}  // namespace

// One failed seed or photo does not stop the rest. The exit status is 0 when all succeeded, 1
// after any failure and 2 for missing arguments. The output directory must already exist, since
// fopen does not create it.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: pq_fuzz_seeds OUT_DIR [PHOTO.jpg ...]\n");
    return 2;
  }
  const std::string dir = argv[1];
  int failures = 0;
  for (const Layout& l : layouts()) failures += make_seed(dir, l) ? 0 : 1;
  for (int i = 2; i < argc; ++i) failures += copy_photo(dir, argv[i]) ? 0 : 1;
  return failures == 0 ? 0 : 1;
}
