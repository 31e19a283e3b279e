// The integer 8x8 inverse DCT, scalar and vector builds, timed per block (one
// iteration is one block, copy included) over
// the dequantized luma blocks of a photo (PQ_PHOTOS_DIR, else the shared
// photos; synthetic blocks when none can be read), the same blocks requantized
// coarsely as the search tries them, and hostile full-range blocks.
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "pq_idct_8x8_ref.h"
#include "pqlib.h"

extern "C" {
#include <jpeglib.h>
}

namespace {

using Block = std::vector<int16_t>;  // 64 per block, blocks one after another

// mgr must stay the first member: libjpeg only knows a pointer to it, and trapExit casts that
// pointer back to the whole Trap.
struct Trap {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// libjpeg requires error_exit not to return, and its default ends the process. This jumps back to
// the setjmp in readLuma instead.
void trapExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<Trap*>(cinfo->err)->jump, 1); }
void quiet(j_common_ptr) {}

// Caps the input at 40000 * 64 = 2,560,000 coefficients.
constexpr size_t kMaxBlocks = 40000;

// No objects with destructors live across the trap.
bool readLuma(const char* path, Block* out) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  jpeg_decompress_struct cinfo;
  Trap trap;
  cinfo.err = jpeg_std_error(&trap.mgr);
  trap.mgr.error_exit = trapExit;
  trap.mgr.output_message = quiet;
  jpeg_create_decompress(&cinfo);
  // Errors raised by the libjpeg calls below arrive here as a second return with value 1. Blocks
  // appended before the error stay in out, so the caller has to clear it.
  if (setjmp(trap.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return false;
  }
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  // Yields the quantized coefficients straight from the entropy decoder, without running an
  // inverse DCT.
  jvirt_barray_ptr* arrays = jpeg_read_coefficients(&cinfo);
  const jpeg_component_info& c = cinfo.comp_info[0];
  // Coefficients and quantval are both in natural order, so one index k serves both. Without a
  // table the factor is 1.
  const JQUANT_TBL* q = c.quant_table;
  // The limit is tested between blocks, never inside one, so the vector always holds whole groups
  // of 64.
  for (JDIMENSION br = 0; br < c.height_in_blocks && out->size() < 64 * kMaxBlocks; br++) {
    JBLOCKARRAY row = (*cinfo.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&cinfo),
                                                        arrays[0], br, 1, FALSE);
    for (JDIMENSION bc = 0; bc < c.width_in_blocks && out->size() < 64 * kMaxBlocks; bc++)
      for (int k = 0; k < 64; k++)
        out->push_back(static_cast<int16_t>(row[0][bc][k] * (q ? q->quantval[k] : 1)));
  }
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
  return true;
}

const Block& photoBlocks() {
  static const Block blocks = [] {
    Block b;
    const char* dir = std::getenv("PQ_PHOTOS_DIR");
    std::string path = std::string(dir ? dir : PQ_BENCH_PHOTOS) + "/ladybird-2560x1600-420-q85.jpg";
    // A failed read may have left some photo blocks behind; they are cleared below so that the two
    // sources never mix.
    if (!readLuma(path.c_str(), &b) || b.empty()) {
      std::fprintf(stderr, "idct bench: %s unreadable, synthetic blocks instead\n", path.c_str());
      b.clear();
      std::mt19937 rng(5);
      std::normal_distribution<double> unit;
      for (size_t i = 0; i < kMaxBlocks; i++)
        for (int k = 0; k < 64; k++) {
          // The step grows from 4 at k = 0 to 32 at k = 63, while the spread falls from 400 to 300
          // / 15 = 20. The integer cast cuts each quotient towards zero, so most high frequencies
          // become 0, as in a real photo.
          const int step = 4 + 2 * (k / 8 + k % 8);
          b.push_back(static_cast<int16_t>(
              step * static_cast<int>(unit(rng) * (k ? 300.0 / (1 + k / 8 + k % 8) : 400.0) / step)));
        }
    }
    return b;
  }();
  return blocks;
}

// As the search's candidates: every coefficient to the nearest multiple of a
// step four times the photo's.
const Block& coarseBlocks() {
  static const Block blocks = [] {
    Block b = photoBlocks();
    for (size_t i = 0; i < b.size(); i++) {
      // Half a step is added away from zero because integer division truncates towards it. At k =
      // 0 the step is 16: 25 gives (25 + 8) / 16 = 2 and so 32, and -25 gives -32.
      const int k = static_cast<int>(i % 64), step = 16 + 4 * (k / 8 + k % 8), v = b[i];
      b[i] = static_cast<int16_t>(step * ((v + (v < 0 ? -step / 2 : step / 2)) / step));
    }
    return b;
  }();
  return blocks;
}

const Block& hostileBlocks() {
  static const Block blocks = [] {
    // 4096 blocks whose values are drawn evenly from the whole int16_t range, far beyond what a
    // photo yields.
    Block b(64 * 4096);
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> any(-32768, 32767);
    for (auto& v : b) v = static_cast<int16_t>(any(rng));
    return b;
  }();
  return blocks;
}

template <void (*Idct)(int16_t*)>
void run(benchmark::State& state, const Block& in) {
  // The library is initialized before the loop, so its setup is not timed.
  pqlib_init(nullptr);
  const size_t n = in.size() / 64;
  int16_t block[64];
  size_t i = 0;
  for (auto _ : state) {
    // The transform works in place, so each iteration needs a fresh copy; otherwise it would
    // transform its own output.
    std::memcpy(block, in.data() + 64 * i, sizeof block);
    Idct(block);
    benchmark::DoNotOptimize(block);
    benchmark::ClobberMemory();
    // Walks through all blocks and starts over, so the timing covers varied data. The input must
    // hold at least one block.
    if (++i == n) i = 0;
  }
}

// The block set is an argument and is built before run starts, so decoding the photo is never
// timed. The transform is a template argument, which gives each build its own loop.
void BM_Scalar_Photo(benchmark::State& s) { run<pq_idct_8x8_scalar>(s, photoBlocks()); }
void BM_Vector_Photo(benchmark::State& s) { run<pq_idct_8x8_vector>(s, photoBlocks()); }
void BM_Scalar_Coarse(benchmark::State& s) { run<pq_idct_8x8_scalar>(s, coarseBlocks()); }
void BM_Vector_Coarse(benchmark::State& s) { run<pq_idct_8x8_vector>(s, coarseBlocks()); }
void BM_Scalar_Hostile(benchmark::State& s) { run<pq_idct_8x8_scalar>(s, hostileBlocks()); }
void BM_Vector_Hostile(benchmark::State& s) { run<pq_idct_8x8_vector>(s, hostileBlocks()); }

BENCHMARK(BM_Scalar_Photo);
BENCHMARK(BM_Vector_Photo);
BENCHMARK(BM_Scalar_Coarse);
BENCHMARK(BM_Vector_Coarse);
BENCHMARK(BM_Scalar_Hostile);
BENCHMARK(BM_Vector_Hostile);

}  // namespace

BENCHMARK_MAIN();
