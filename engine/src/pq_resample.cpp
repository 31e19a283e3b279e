// Plane resamplers and the DCT-domain kernels of the resize step.
#include "pq_resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "pq_dct.h"
#include "pqtrans.h"

namespace {

// Rounds halves up and saturates: 254.5 and 300 both give 255, and a negative value gives 0. The
// cap comes before the cast, which could not hold a larger value.
uint8_t clamp_round(double v) {
  const double r = std::floor(std::fabs(v) + 0.5);
  if (v < 0) return 0;
  return static_cast<uint8_t>(std::min(r, 255.0));
}

// One plane sample with the last row and column repeated past the edge.
inline uint8_t at(const uint8_t* p, long w, long h, long y, long x) {
  // Clamps at the upper edge only, so x and y must not be negative.
  return p[std::min(y, h - 1) * w + std::min(x, w - 1)];
}

// br and bc count blocks, not samples. A block that hangs over the plane's edge is filled up with
// the last row and column, so the transform gets 64 values.
void load_block(int16_t out[DCTSIZE2], const uint8_t* plane, long w, long h, long br, long bc) {
  for (int k = 0; k < DCTSIZE; k++)
    for (int l = 0; l < DCTSIZE; l++) out[k * DCTSIZE + l] = at(plane, w, h, br * 8 + k, bc * 8 + l);
}

long blocks_of(long n) { return (n + DCTSIZE - 1) / DCTSIZE; }

// Half-away rounding of x / q for a positive q.
int16_t quantize(int x, int q) {
  // Integer division truncates toward zero, so a negative x is negated, rounded and negated back.
  // With q = 2, 5 gives 12 / 4 = 3 and -5 gives -3.
  const int r = x >= 0 ? (2 * x + q) / (2 * q) : -((-2 * x + q) / (2 * q));
  return static_cast<int16_t>(r);
}

}  // namespace

extern "C" void BL_x2_color_component(uint8_t* dst, const uint8_t* src, long in_w, long in_h,
                                      long out_w, long out_h) {
  if (!dst || !src || in_w < 1 || in_h < 1 || out_w < 1 || out_h < 1) return;
  // Integer division: 17 / 8 is 2 and averages, while 15 / 8 is 1 and copies by index. The axes
  // are judged separately, so one may average while the other copies.
  const long rh = in_w / out_w, rv = in_h / out_h;
  for (long y = 0; y < out_h; y++) {
    const long y0 = rv == 2 ? 2 * y : y;
    const long y1 = rv == 2 ? std::min(2 * y + 1, in_h - 1) : y0;
    for (long x = 0; x < out_w; x++) {
      const long x0 = rh == 2 ? 2 * x : x;
      const long x1 = rh == 2 ? std::min(2 * x + 1, in_w - 1) : x0;
      const long ys[2] = {y0, y1}, xs[2] = {x0, x1};
      const int nr = rv == 2 ? 2 : 1, nc = rh == 2 ? 2 : 1;
      int sum = 0;
      for (int i = 0; i < nr; i++)
        for (int j = 0; j < nc; j++) sum += at(src, in_w, in_h, ys[i], xs[j]);
      // The count is 1, 2 or 4. At an odd edge the second neighbour is clamped onto the last
      // sample, which then counts twice, so the divisor stays right.
      const int count = nr * nc;
      dst[y * out_w + x] = clamp_round(static_cast<double>(sum) / count);
    }
  }
}

extern "C" void bilinear_resize(uint8_t* dst, const uint8_t* src, double in_w, double in_h,
                                double out_w, double out_h) {
  if (!dst || !src || !(in_w >= 1) || !(in_h >= 1) || !(out_w >= 1) || !(out_h >= 1)) return;
  const long iw = static_cast<long>(in_w), ih = static_cast<long>(in_h);
  const long ow = static_cast<long>(out_w), oh = static_cast<long>(out_h);
  // Source steps per target sample, taken from the doubles as passed, while the plane sizes above
  // are truncated to whole samples.
  const double h = in_w / out_w, v = in_h / out_h;
  struct Tap {
    long lo, hi;
    double w;
  };
  // Precomputes, for one axis, the two source indices and the weight of the second for each target
  // index. Both indices are clamped to the source, so the pixel loop needs no bounds checks.
  auto taps = [](long n, double s, long in_n) {
    std::vector<Tap> t(static_cast<size_t>(n));
    for (long j = 0; j < n; j++) {
      // The start is shifted by a quarter step, except at scale 1, where the positions hit the
      // samples exactly and the plane is copied.
      const double pos = j * s + (s == 1 ? 0 : s / 4);
      const double fl = std::floor(pos);
      const long lo = std::clamp(static_cast<long>(fl), 0L, in_n - 1);
      const long hi = std::min(static_cast<long>(fl) + 1, in_n - 1);
      double frac = pos - fl;
      // When shrinking lands exactly on a sample, its right neighbour gets half the weight. At
      // scale 4, index 0 maps to position 1 and averages samples 1 and 2.
      if (frac == 0 && s > 1) frac = 0.5;
      t[static_cast<size_t>(j)] = {lo, hi, frac};
    }
    return t;
  };
  const std::vector<Tap> rows = taps(oh, v, ih), cols = taps(ow, h, iw);
  for (long j = 0; j < oh; j++) {
    const Tap& r = rows[static_cast<size_t>(j)];
    const uint8_t* up = src + r.lo * iw;
    const uint8_t* dn = src + r.hi * iw;
    for (long i = 0; i < ow; i++) {
      const Tap& c = cols[static_cast<size_t>(i)];
      const double top = up[c.lo] * (1 - c.w) + up[c.hi] * c.w;
      const double bot = dn[c.lo] * (1 - c.w) + dn[c.hi] * c.w;
      dst[j * ow + i] = clamp_round(top * (1 - r.w) + bot * r.w);
    }
  }
}

// The codec struct keeps pointers into the runner's own range and mult arrays. A runner copied by
// value would still point into the original, so initialize it where it will be used.
extern "C" void pq_idct_runner_init(pq_idct_runner* r, const UINT16* quantval) {
  std::memset(r, 0, sizeof(*r));
  JSAMPLE* table = r->range + (MAXJSAMPLE + 1);
  r->cinfo.sample_range_limit = table;
  for (int i = 0; i <= MAXJSAMPLE; i++) table[i] = static_cast<JSAMPLE>(i);
  // The inverse DCT's part starts CENTERJSAMPLE past the identity ramp: saturated entries first,
  // then zeros left by the memset, then the ramp's first half copied to the end.
  JSAMPLE* idct_part = table + CENTERJSAMPLE;
  for (int i = CENTERJSAMPLE; i < 2 * (MAXJSAMPLE + 1); i++) idct_part[i] = MAXJSAMPLE;
  std::memcpy(idct_part + (4 * (MAXJSAMPLE + 1) - CENTERJSAMPLE), table, CENTERJSAMPLE);
  for (int i = 0; i < DCTSIZE2; i++)
    r->mult[i] = quantval ? static_cast<pq_codec_idct_mult>(std::min<int>(quantval[i], 32767)) : 1;
  r->comp.dct_table = r->mult;
  r->comp.DCT_scaled_size = DCTSIZE;
}

// Needs a runner that went through pq_idct_runner_init. The transform works on a copy of the
// coefficients, and `out` is left alone when the pair is rejected.
extern "C" int pq_idct_runner_block(pq_idct_runner* r, const JCOEF* coefs, int M_h, int M_v,
                                    uint8_t out[DCTSIZE2]) {
  if (M_h < 1 || M_h > 8 || M_v < 1 || M_v > 8) return -1;
  const pq_codec_idct_fn fn = pq_idct_scaled_table[M_h - 1][M_v - 1];
  if (!fn) return -1;
  JCOEF block[DCTSIZE2];
  std::memcpy(block, coefs, sizeof(block));
  JSAMPROW rows[DCTSIZE];
  for (int i = 0; i < DCTSIZE; i++) rows[i] = out + i * DCTSIZE;
  fn(&r->cinfo, &r->comp, block, rows, 0);
  return 0;
}

// Working in place is possible because a block reads only its own samples: the repeated edge row
// and column lie inside the last block, which is loaded before it is written.
extern "C" void fdct_lpf_idct_component(uint8_t* plane, long width, long height, int isLPF,
                                        int M_h_LPF, int M_v_LPF) {
  if (!plane || width < 1 || height < 1) return;
  int16_t samples[DCTSIZE2], block[DCTSIZE2];
  for (long br = 0; br < blocks_of(height); br++) {
    for (long bc = 0; bc < blocks_of(width); bc++) {
      load_block(samples, plane, width, height, br, bc);
      pq_fdct_block(block, samples, isLPF, M_h_LPF, M_v_LPF);
      pq_idct_8x8(block);
      for (long k = 0; k < DCTSIZE && br * 8 + k < height; k++)
        for (long l = 0; l < DCTSIZE && bc * 8 + l < width; l++)
          plane[(br * 8 + k) * width + bc * 8 + l] = static_cast<uint8_t>(block[k * DCTSIZE + l]);
    }
  }
}

namespace {

// One pass: forward DCT per block of src, scaled inverse DCT into dst.
void halving_pass(pq_idct_runner* r, uint8_t* dst, long dw, long dh, const uint8_t* src, long sw,
                  long sh, int m_h, int m_v) {
  // A source block yields m_h x m_v samples, so block positions in dst advance by those steps. A
  // 20-wide source has 3 blocks and gives 12 columns at m_h = 4; with dw = 10 the last two are
  // dropped.
  int16_t samples[DCTSIZE2], coefs[DCTSIZE2];
  JCOEF jc[DCTSIZE2];
  uint8_t out[DCTSIZE2];
  for (long br = 0; br < blocks_of(sh); br++) {
    for (long bc = 0; bc < blocks_of(sw); bc++) {
      load_block(samples, src, sw, sh, br, bc);
      pq_fdct_block(coefs, samples, 0, 8, 8);
      for (int i = 0; i < DCTSIZE2; i++) jc[i] = coefs[i];
      pq_idct_runner_block(r, jc, m_h, m_v, out);
      for (long k = 0; k < m_v && br * m_v + k < dh; k++)
        for (long l = 0; l < m_h && bc * m_h + l < dw; l++)
          dst[(br * m_v + k) * dw + bc * m_h + l] = out[k * DCTSIZE + l];
    }
  }
}

}  // namespace

// Runs the halving stages that the plan lists after stage 0, alternating between the plane and a
// work buffer of equal size. Stages are numbered from 1, and an axis with fewer stages passes
// through at 8/8 while the other still halves.
extern "C" int multi_stage_fdct_idct(uint8_t* plane, long width, long height, int num_div_h,
                                     int num_div_v, int first_h, int first_v, int comp_index,
                                     const dct_ds* plan) {
  if (!plane || !plan || width < 1 || height < 1 || comp_index < 0 ||
      comp_index >= PQ_DS_MAX_COMPONENTS || num_div_h > PQ_DS_MAX_STAGES ||
      num_div_v > PQ_DS_MAX_STAGES)
    return -1;
  std::vector<uint8_t> work;
  try {
    work.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  } catch (...) {
    // The exception is turned into a return code because it must not leave a function with C
    // linkage.
    return -1;
  }
  // Unit multipliers, because the passes feed in coefficients fresh from the forward DCT, not
  // quantized ones.
  pq_idct_runner runner;
  pq_idct_runner_init(&runner, nullptr);
  uint8_t* cur = plane;
  uint8_t* next = work.data();
  long cw = width, ch = height;
  const int last = std::max(num_div_h, num_div_v);
  for (int s = std::max(1, std::min(first_h, first_v)); s < last; s++) {
    const bool half_h = s >= first_h && s < num_div_h;
    const bool half_v = s >= first_v && s < num_div_v;
    const long nw = half_h ? plan->width_pxl_idct[comp_index][s] : cw;
    const long nh = half_v ? plan->height_pxl_idct[comp_index][s] : ch;
    // Both buffers hold width x height samples, so a stage may shrink or keep the size but not
    // grow it.
    if (nw < 1 || nh < 1 || nw > cw || nh > ch) return -1;
    halving_pass(&runner, next, nw, nh, cur, cw, ch, half_h ? 4 : 8, half_v ? 4 : 8);
    std::swap(cur, next);
    cw = nw;
    ch = nh;
  }
  // After an odd number of passes the result sits in the work buffer. Its rows are packed at the
  // final width, so the caller must read the plane with that width and not the original one.
  if (cur != plane) std::memcpy(plane, cur, static_cast<size_t>(cw) * static_cast<size_t>(ch));
  return 0;
}

extern "C" void pq_fdct_plane(int16_t* coefs, const uint8_t* plane, long width, long height,
                              long wib, long hib, const UINT16* qtable) {
  if (!coefs || !plane || width < 1 || height < 1) return;
  JSAMPLE samples[DCTSIZE2];
  short raw[DCTSIZE2];
  int16_t* out = coefs;
  for (long r = 0; r < hib; r++) {
    for (long b = 0; b < wib; b++, out += DCTSIZE2) {
      for (int k = 0; k < DCTSIZE; k++)
        for (int l = 0; l < DCTSIZE; l++) samples[k * DCTSIZE + l] = at(plane, width, height, 8 * r + k, 8 * b + l);
      pq_jpeg_fdct_8x8(samples, raw);
      for (int i = 0; i < DCTSIZE2; i++) {
        // Drops the three low bits of the transform's output before quantizing. The shift rounds
        // down, so -9 becomes -2.
        const int x = raw[i] >> 3;
        out[i] = qtable && qtable[i] > 0 ? quantize(x, qtable[i]) : static_cast<int16_t>(x);
      }
    }
  }
}

extern "C" int fdct_color_component(pqtrans* ctx, int16_t* coefs, const uint8_t* plane,
                                    int comp_index, const struct jpeg_decompress_struct* src,
                                    const dct_ds* plan) {
  if (!ctx || !coefs || !plane || !src || !plan || comp_index < 0 ||
      comp_index >= PQ_DS_MAX_COMPONENTS || comp_index >= src->num_components) {
    pqtrans_set_error(ctx, 2);
    return -1;
  }
  const UINT16* q = nullptr;
  const int keep_dq = ctx->opts ? ctx->opts->op_keep_dequantized : 0;
  // Leaving q null stores the coefficients undivided. That happens when the plan clears isQ or the
  // options ask to keep dequantized values.
  if (plan->isQ[comp_index] == 1 && keep_dq == 0) {
    const int tbl = src->comp_info[comp_index].quant_tbl_no;
    if (tbl < 0 || tbl >= NUM_QUANT_TBLS || !src->quant_tbl_ptrs[tbl]) {
      pqtrans_set_error(ctx, 2);
      return -1;
    }
    q = src->quant_tbl_ptrs[tbl]->quantval;
  }
  // The plane must already have the plan's target size. Blocks beyond it, up to the planned block
  // counts, are filled from its edge.
  pq_fdct_plane(coefs, plane, plan->width_pxl_NN[comp_index], plan->height_pxl_NN[comp_index],
                plan->width_in_blocks[comp_index], plan->height_in_blocks[comp_index], q);
  return 0;
}
