// Scaled inverse DCTs that this codec build lacks: W columns x H rows of
// samples from the top-left H x W coefficients of one 8x8 block, with the
// codec's normalisation (DC-only input gives DC/8 + 128) and its range-limit
// table for the level shift and clamp.
#include "pq_codec.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kConstBits = 13;
constexpr int kPass1Bits = 2;
constexpr int kRangeMask = MAXJSAMPLE * 4 + 3;

// kernel[N][x][u] = c(u) * cos((2x + 1) u pi / 2N) in 13-bit fixed point, with
// c(0) = 1 and c(u) = sqrt(2), the per-pass scaling of the codec's 8x8 IDCT.
using Kernel = std::array<std::array<int64_t, 8>, 8>;

Kernel make_kernel(int n) {
  Kernel k{};
  const double pi = std::acos(-1.0);
  for (int x = 0; x < n; x++) {
    for (int u = 0; u < n; u++) {
      double c = (u == 0 ? 1.0 : std::sqrt(2.0)) * std::cos((2 * x + 1) * u * pi / (2.0 * n));
      k[x][u] = std::llround(c * (1 << kConstBits));
    }
  }
  return k;
}

const Kernel& kernel(int n) {
  static const std::array<Kernel, 9> kernels = [] {
    std::array<Kernel, 9> all{};
    for (int n = 1; n <= 8; n++) all[n] = make_kernel(n);
    return all;
  }();
  return kernels[n];
}

int64_t descale(int64_t x, int n) { return (x + (int64_t{1} << (n - 1))) >> n; }

template <int W, int H>
void scaled_idct(j_decompress_ptr cinfo, jpeg_component_info* compptr, JCOEFPTR coef,
                 JSAMPARRAY output_buf, JDIMENSION output_col) {
  const auto* quant = static_cast<const pq_codec_idct_mult*>(compptr->dct_table);
  const JSAMPLE* range_limit = cinfo->sample_range_limit + CENTERJSAMPLE;
  const Kernel& kv = kernel(H);
  const Kernel& kh = kernel(W);

  // Columns: H-point inverse of rows 0..H-1 in each of the first W columns.
  int64_t ws[H][W];
  for (int u = 0; u < W; u++) {
    int64_t col[H];
    for (int v = 0; v < H; v++) col[v] = int64_t{coef[v * DCTSIZE + u]} * quant[v * DCTSIZE + u];
    for (int y = 0; y < H; y++) {
      int64_t sum = 0;
      for (int v = 0; v < H; v++) sum += kv[y][v] * col[v];
      ws[y][u] = descale(sum, kConstBits - kPass1Bits);
    }
  }
  // Rows: W-point inverse, then the 1/8 of the two passes and the clamp.
  for (int y = 0; y < H; y++) {
    JSAMPROW out = output_buf[y] + output_col;
    for (int x = 0; x < W; x++) {
      int64_t sum = 0;
      for (int u = 0; u < W; u++) sum += kh[x][u] * ws[y][u];
      int64_t v = descale(sum, kConstBits + kPass1Bits + 3);
      out[x] = range_limit[static_cast<int>(v & kRangeMask)];
    }
  }
}

}  // namespace

extern "C" {

#define PQ_SCALED_IDCT(W, H)                                                                   \
  void pq_jpeg_idct_##W##x##H(j_decompress_ptr cinfo, jpeg_component_info* compptr,           \
                               JCOEFPTR coef, JSAMPARRAY out, JDIMENSION col) {                \
    scaled_idct<W, H>(cinfo, compptr, coef, out, col);                                         \
  }

PQ_SCALED_IDCT(2, 2)
PQ_SCALED_IDCT(4, 4)
PQ_SCALED_IDCT(1, 2)
PQ_SCALED_IDCT(2, 1)
PQ_SCALED_IDCT(2, 4)
PQ_SCALED_IDCT(4, 2)
PQ_SCALED_IDCT(3, 6)
PQ_SCALED_IDCT(6, 3)
PQ_SCALED_IDCT(4, 8)
PQ_SCALED_IDCT(8, 4)

#undef PQ_SCALED_IDCT
}
