// Resize planning: the profiles, the chroma decision and the target geometry.
#include "pq_resize_plan.h"

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "pqlib.h"

namespace {

constexpr int kMaxMcuBlocks = 10;  // the codec's limit of blocks in one MCU
constexpr int kMaxSampFactor = 4;

// Holds for a >= 0 and b > 0: 101 / 8 gives 13.
long ceil_div(long a, long b) { return (a + b - 1) / b; }

// Rounds the magnitude and restores the sign, so 2.5 gives 3 and -2.5 gives -3.
long round_half_away(double x) {
  const double r = std::floor(std::fabs(x) + 0.5);
  return static_cast<long>(x < 0 ? -r : r);
}

int16_t saturate16(long v) {
  return static_cast<int16_t>(std::clamp<long>(v, INT16_MIN, INT16_MAX));
}

const char* profile_name(int profile) {
  switch (profile) {
    case PQ_PROFILE_AS:
      return "calc_as_profile()";
    case PQ_PROFILE_AS2:
      return "\ncalc_as2_profile()";
    case PQ_PROFILE_RS:
      return "calc_rs_profile()";
    case PQ_PROFILE_OCTV:
      return "\ncalc_octv_profile()";
    default:
      return "calc_ds_profile()";
  }
}

// Null for the DS profile, which has no request record. Callers rule that profile out before they
// use the result.
const pqtrans_resize_request* request_of(const pqtrans_opts& o, int profile) {
  switch (profile) {
    case PQ_PROFILE_AS:
      return &o.op_as;
    case PQ_PROFILE_AS2:
      return &o.op_as2;
    case PQ_PROFILE_RS:
      return &o.op_rs;
    case PQ_PROFILE_OCTV:
      return &o.op_octv;
    default:
      return nullptr;
  }
}

// The order is the precedence: when several requests are active, the first one tested wins and the
// others are ignored. Without an active request the plan falls back to DS.
int choose_profile(const pqtrans_opts& o) {
  if (o.op_as.active) return PQ_PROFILE_AS;
  if (o.op_as2.active) return PQ_PROFILE_AS2;
  if (o.op_rs.active) return PQ_PROFILE_RS;
  if (o.op_octv.active) return PQ_PROFILE_OCTV;
  return PQ_PROFILE_DS;
}

// Fills one plan in a single run. Target size, chroma halving, new sampling factors, per-component
// targets and stage sizes are worked out in that order, since each step reads what the earlier
// ones stored. Source, options and plan are held by reference and must outlive the planner.
class Planner {
 public:
  Planner(const pq_resize_src& s, const pqtrans_opts& o, dct_ds& p)
      : s_(s), o_(o), p_(p), n_(s.num_components) {}

  int run(int small_image, int* iq_flag);

 private:
  int target0();
  void choose_chroma_halving();
  bool derive_factors();
  void set_targets();
  void set_lpf(int c);
  int plan_ds();
  int plan_as();
  int plan_rs();
  int plan_as2();
  int plan_octv();
  int check_blocks() const;
  void log_component(int c) const;

  const pq_resize_src& s_;
  const pqtrans_opts& o_;
  dct_ds& p_;
  int n_;
  // Chroma halving is both requested and allowed by the plan's is_safe_cds.
  bool cds_on_ = false;
  // Target size of component 0, from which the sizes of the other components are derived.
  long W0_ = 0, H0_ = 0;
  int max_h_ = 1, max_v_ = 1;  // of the new factors
};

// Sets the target size from a percentage or an explicit size. Returns 10 for a target larger than
// the source and 11 for one below a pixel; the plan's output dimensions are written only after
// both checks pass.
int Planner::target0() {
  const pqtrans_resize_request* r = request_of(o_, p_.profile);
  const long src_w = s_.comp[0].downsampled_width;
  const long src_h = s_.comp[0].downsampled_height;
  if (r->by_percent) {
    const int pct = r->percent & 0xFFFF;
    // Truncates: 50 percent of 1001 gives 500, and 1 percent of 50 gives 0, which the later check
    // turns into error 11.
    W0_ = static_cast<long>(src_w * pct / 100.0);
    H0_ = static_cast<long>(src_h * pct / 100.0);
  } else {
    W0_ = r->width;
    H0_ = r->height;
  }
  const bool as2 = p_.profile == PQ_PROFILE_AS2;
  const char* prefix = p_.profile == PQ_PROFILE_OCTV ? "pqtrans_calc_octv_profile() " : "";
  if (W0_ > src_w || H0_ > src_h) {
    if (as2) {
      pqlib_message(16, "Output resolution is above source resolution\n");
      pqlib_message(0, "downscale_dct_dec() -as2 calculating destination dimensions failed!!!\n");
    } else if (W0_ > src_w) {
      pqlib_message(0,
                    "%sError!!! resize command Failed!!! Illegal destination width:%ld > source "
                    "width: %ld \n",
                    prefix, W0_, src_w);
    } else {
      pqlib_message(0,
                    "%sError!!! resize command Failed!!!. Illegal destination height:%ld > source "
                    "height: %ld \n",
                    prefix, H0_, src_h);
    }
    return 10;
  }
  if (W0_ < 1 || H0_ < 1) {
    pqlib_message(16, "Can't perform resize, one of output image dimensions is less than 1 pixel\n");
    if (as2) pqlib_message(0, "downscale_dct_dec() -as2 calculating destination dimensions failed!!!\n");
    return 11;
  }
  p_.dst_image_width = W0_;
  p_.dst_image_height = H0_;
  return 0;
}

// Component 0 keeps its resolution. Another component is halved along an axis only if it has as
// many blocks there as component 0, so an axis that is already subsampled is not halved twice.
void Planner::choose_chroma_halving() {
  for (int c = 1; c < n_; c++) {
    if (!cds_on_) continue;
    if (s_.comp[c].width_in_blocks == s_.comp[0].width_in_blocks && o_.op_cds_h == 1) p_.K_h[c] = 2;
    if (s_.comp[c].height_in_blocks == s_.comp[0].height_in_blocks && o_.op_cds_v == 1)
      p_.K_v[c] = 2;
  }
}

// The new factors follow from the source's own factors and the chroma halving,
// so that the compressor derives from them exactly the planned block counts.
bool Planner::derive_factors() {
  // A component that is not halved gets its factor multiplied by the largest halving, which makes
  // the halved ones relatively smaller. Factors 1,1,1 with halvings 1,2,2 become 2,1,1.
  int kh = 1, kv = 1;
  for (int c = 0; c < n_; c++) {
    kh = std::max(kh, p_.K_h[c]);
    kv = std::max(kv, p_.K_v[c]);
  }
  // Starting from 0 works because gcd(0, x) is x.
  int gh = 0, gv = 0;
  for (int c = 0; c < n_; c++) {
    p_.h_samp_factor[c] = s_.comp[c].h_samp_factor * (kh / p_.K_h[c]);
    p_.v_samp_factor[c] = s_.comp[c].v_samp_factor * (kv / p_.K_v[c]);
    gh = std::gcd(gh, p_.h_samp_factor[c]);
    gv = std::gcd(gv, p_.v_samp_factor[c]);
  }
  // Reducing keeps the factors within the limits: 2,2,2 with halvings 1,2,2 becomes 4,2,2 and then
  // 2,1,1. Without halving the source's factors are kept as they are, even if they share a
  // divisor.
  if (kh > 1 || kv > 1) {
    for (int c = 0; c < n_; c++) {
      p_.h_samp_factor[c] /= gh;
      p_.v_samp_factor[c] /= gv;
    }
  }
  int blocks = 0;
  max_h_ = max_v_ = 1;
  for (int c = 0; c < n_; c++) {
    if (p_.h_samp_factor[c] > kMaxSampFactor || p_.v_samp_factor[c] > kMaxSampFactor) return false;
    blocks += p_.h_samp_factor[c] * p_.v_samp_factor[c];
    max_h_ = std::max(max_h_, p_.h_samp_factor[c]);
    max_v_ = std::max(max_v_, p_.v_samp_factor[c]);
  }
  // The block limit applies to interleaved scans; a lone component's MCU is a single block
  // whatever its factors are.
  if (n_ > 1 && blocks > kMaxMcuBlocks) return false;
  // Component 0 must have the largest factors, because set_targets scales W0_ and H0_ by each
  // component's share of the maximum and takes component 0 to be full size.
  return p_.h_samp_factor[0] == max_h_ && p_.v_samp_factor[0] == max_v_;
}

// Needs W0_, H0_ and the factors from derive_factors. With W0_ = 101 and factors 2,1,1, component
// 1 becomes 51 samples wide and 7 blocks.
void Planner::set_targets() {
  for (int c = 0; c < n_; c++) {
    p_.width_pxl_NN[c] = ceil_div(W0_ * p_.h_samp_factor[c], max_h_);
    p_.height_pxl_NN[c] = ceil_div(H0_ * p_.v_samp_factor[c], max_v_);
    p_.width_in_blocks[c] = ceil_div(p_.width_pxl_NN[c], 8);
    p_.height_in_blocks[c] = ceil_div(p_.height_pxl_NN[c], 8);
    // Set when the component keeps its pixel size on both axes; plan_ds later replaces this with a
    // test of its own.
    p_.isLT[c] = p_.width_pxl_NN[c] == s_.comp[c].downsampled_width &&
                 p_.height_pxl_NN[c] == s_.comp[c].downsampled_height;
  }
}

// Compares the target with the size in stage 0 of the idct arrays, so the caller must store that
// size first. When neither axis shrinks, the defaults stay: no low-pass and a cut-off of 8.
void Planner::set_lpf(int c) {
  const long w0 = p_.width_pxl_idct[c][0], h0 = p_.height_pxl_idct[c][0];
  if (w0 < 1 || h0 < 1) return;
  if (p_.width_pxl_NN[c] >= w0 && p_.height_pxl_NN[c] >= h0) return;
  p_.isLPF[c] = pq_lpf_decision(&o_, c);
  // The cut-off is the share of the 8 frequencies that the target can hold, truncated and kept
  // within 1..8. Going from 100 to 70 samples gives 5.6, hence 5.
  p_.M_h_LPF[c] = std::max(1, static_cast<int>(static_cast<double>(p_.width_pxl_NN[c]) / w0 * 8));
  p_.M_v_LPF[c] = std::max(1, static_cast<int>(static_cast<double>(p_.height_pxl_NN[c]) / h0 * 8));
  p_.M_h_LPF[c] = std::min(p_.M_h_LPF[c], 8);
  p_.M_v_LPF[c] = std::min(p_.M_v_LPF[c], 8);
}

// Scales by M/8 inside the inverse DCT. Chroma halving is folded into the same transform where M
// can be divided; otherwise the component is decoded at M/8 and resampled.
int Planner::plan_ds() {
  const long st0w = static_cast<long>(s_.comp[0].downsampled_width * p_.M * 0.125);
  const long st0h = static_cast<long>(s_.comp[0].downsampled_height * p_.M * 0.125);
  // This profile does not go through target0, so the target is set here and set_targets has to
  // follow within this method.
  W0_ = st0w;
  H0_ = st0h;
  if (W0_ < 1 || H0_ < 1) {
    pqlib_message(16, "Can't perform resize, one of output image dimensions is less than 1 pixel\n");
    return 11;
  }
  p_.dst_image_width = W0_;
  p_.dst_image_height = H0_;
  set_targets();
  for (int c = 0; c < n_; c++) {
    const pq_resize_comp& sc = s_.comp[c];
    long w = st0w, h = st0h;
    if (c > 0) {
      // M / K must be a whole number to select a transform. M = 4 with a halving of 2 gives 2, but
      // M = 5 has no such half.
      const bool even = p_.M % 2 == 0 || (p_.K_h[c] == 1 && p_.K_v[c] == 1);
      if (even) {
        p_.M_h[c] = p_.M / p_.K_h[c];
        p_.M_v[c] = p_.M / p_.K_v[c];
        w = static_cast<long>(p_.M_h[c] * sc.downsampled_width * 0.125);
        h = static_cast<long>(p_.M_v[c] * sc.downsampled_height * 0.125);
        // Rounds up when twice the truncated size falls short of component 0. At M = 8 a halved
        // 1001-wide component gives 500, and since 1000 < 1001 it becomes 501, matching the target
        // from set_targets.
        if (2 * w < st0w) w++;
        if (2 * h < st0h) h++;
      } else {
        // Both axes decode at the full M, and the resampler does the halving that the transform
        // cannot.
        p_.M_h[c] = p_.M_v[c] = p_.M;
        w = static_cast<long>(sc.downsampled_width * p_.M / 8);
        h = static_cast<long>(sc.downsampled_height * p_.M / 8);
        if (2 * static_cast<long>(sc.downsampled_width * p_.M / p_.K_h[c] / 8) < st0w) w++;
        if (2 * static_cast<long>(sc.downsampled_height * p_.M / p_.K_v[c] / 8) < st0h) h++;
        p_.isNN[c] = 1;
        // The low-pass cut-off takes over the halving: M = 5 halved gives 2. It is set directly
        // because set_lpf is not used in this profile.
        p_.M_h_LPF[c] = std::max(1, p_.M / p_.K_h[c]);
        p_.M_v_LPF[c] = std::max(1, p_.M / p_.K_v[c]);
        p_.isLPF[c] = pq_lpf_decision(&o_, c);
      }
    }
    p_.width_pxl_idct[c][0] = w;
    p_.height_pxl_idct[c][0] = h;
    // Rounds up to whole blocks: 13 blocks at 4/8 take 7.
    p_.width_in_blocks_idct[c] = static_cast<int>((static_cast<unsigned long>(sc.width_in_blocks) * p_.M_h[c] + 7) / 8);
    p_.height_in_blocks_idct[c] = static_cast<int>((static_cast<unsigned long>(sc.height_in_blocks) * p_.M_v[c] + 7) / 8);
    // A stage-0 size off the compressor's target is resampled to it.
    if (w != p_.width_pxl_NN[c] || h != p_.height_pxl_NN[c]) p_.isNN[c] = 1;
    // Stricter than the test in set_targets: the block counts must match the source as well, and
    // below M = 8 the decoded size must equal the source size.
    p_.isLT[c] = p_.width_in_blocks[c] == sc.width_in_blocks &&
                 p_.height_in_blocks[c] == sc.height_in_blocks &&
                 (p_.M == 8 || (w == sc.downsampled_width && h == sc.downsampled_height));
  }
  return 0;
}

// Picks one decode scale of 8, 4 or 2 eighths for both axes and leaves the rest of the reduction
// to the resampler. The largest ratio over the components decides, so they share the scale.
int Planner::plan_as() {
  double rw = 0, rh = 0;
  for (int c = 0; c < n_; c++) {
    rw = std::max(rw, static_cast<double>(s_.comp[c].downsampled_width) / p_.width_pxl_NN[c]);
    rh = std::max(rh, static_cast<double>(s_.comp[c].downsampled_height) / p_.height_pxl_NN[c]);
  }
  int m = 8;
  if (rw > 8 || rh > 8) {
    // Above a ratio of 8 the decode keeps a quarter of the size on both axes. An axis with a ratio
    // below 4 would then come out smaller than its target, so this mix is refused with 12.
    if ((rw > 8 && rh < 4) || (rh > 8 && rw < 4)) {
      pqlib_message(0,
                    "Error!!! resize command Failed!!! NOT YET SUPPORTED:factors that are larger "
                    "than 8 in one dimension and smaller than 4 in other\n");
      return 12;
    }
    // A ratio above 8 leaves more than twice the target after the quarter decode: 4000 to 450 is
    // decoded to 1000.
    m = 2;
  } else if (rw > 4 || rh > 4) {
    m = 4;
  }
  p_.M = 8;
  for (int c = 0; c < n_; c++) {
    const pq_resize_comp& sc = s_.comp[c];
    p_.M_h[c] = p_.M_v[c] = m;
    p_.width_pxl_idct[c][0] = static_cast<long>(m * sc.downsampled_width * 0.125);
    p_.height_pxl_idct[c][0] = static_cast<long>(m * sc.downsampled_height * 0.125);
    p_.width_in_blocks_idct[c] = static_cast<int>((m * sc.width_in_blocks + 7) / 8);
    p_.height_in_blocks_idct[c] = static_cast<int>((m * sc.height_in_blocks + 7) / 8);
    set_lpf(c);
  }
  return 0;
}

// Decodes at full size with the 8/8 scales set in run, so the whole reduction falls to the
// low-pass and the resampler.
int Planner::plan_rs() {
  for (int c = 0; c < n_; c++) {
    const pq_resize_comp& sc = s_.comp[c];
    p_.width_pxl_idct[c][0] = sc.downsampled_width;
    p_.height_pxl_idct[c][0] = sc.downsampled_height;
    p_.width_in_blocks_idct[c] = static_cast<int>(sc.width_in_blocks);
    p_.height_in_blocks_idct[c] = static_cast<int>(sc.height_in_blocks);
    set_lpf(c);
  }
  return 0;
}

// Halving stages: the first inverse DCT decodes at full size, each further
// stage halves through a 4/8 transform while the result still covers the target.
int Planner::plan_as2() {
  // Stage sizes of component 0. nh and nv count stage 0 too, so 1 means that no halving follows
  // the decode.
  long w0[PQ_DS_MAX_STAGES], h0[PQ_DS_MAX_STAGES];
  int nh = 1, nv = 1;
  w0[0] = s_.comp[0].downsampled_width;
  h0[0] = s_.comp[0].downsampled_height;
  // Stops before a stage would fall below the target, shrink a single sample further or overflow
  // the stage arrays. From 1000 to 200 the stages are 1000, 500 and 250, since 125 is too small.
  while (nh < PQ_DS_MAX_STAGES && static_cast<long>(w0[nh - 1] * 4 * 0.125) >= W0_ &&
         w0[nh - 1] > 1) {
    w0[nh] = static_cast<long>(w0[nh - 1] * 4 * 0.125);
    nh++;
  }
  while (nv < PQ_DS_MAX_STAGES && static_cast<long>(h0[nv - 1] * 4 * 0.125) >= H0_ &&
         h0[nv - 1] > 1) {
    h0[nv] = static_cast<long>(h0[nv - 1] * 4 * 0.125);
    nv++;
  }
  for (int c = 0; c < n_; c++) {
    const double fh = p_.downsmpF_h[c], fv = p_.downsmpF_v[c];
    int ch = nh, cv = nv;
    // The other components follow component 0's stages divided by their subsampling ratio and
    // rounded up, so the components stay in step from stage to stage.
    for (int st = 0; st < nh; st++)
      p_.width_pxl_idct[c][st] = c == 0 ? w0[st] : static_cast<long>(std::ceil(w0[st] / fh));
    for (int st = 0; st < nv; st++)
      p_.height_pxl_idct[c][st] = c == 0 ? h0[st] : static_cast<long>(std::ceil(h0[st] / fv));
    if (c > 0) {
      // Stage 0 is what the decoder really delivers, so the component's own size replaces the
      // derived one.
      p_.width_pxl_idct[c][0] = s_.comp[c].downsampled_width;
      p_.height_pxl_idct[c][0] = s_.comp[c].downsampled_height;
      // Chroma halving makes this component's target smaller than its share of component 0, so
      // extra stages may fit. With 1000 decoded and a target of 300, it adds 500 and stops because
      // 250 is too small.
      while (cds_on_ && ch < PQ_DS_MAX_STAGES &&
             ceil_div(p_.width_pxl_idct[c][ch - 1], 2) >= p_.width_pxl_NN[c] &&
             p_.width_pxl_idct[c][ch - 1] > 1) {
        p_.width_pxl_idct[c][ch] = ceil_div(p_.width_pxl_idct[c][ch - 1], 2);
        ch++;
      }
      while (cds_on_ && cv < PQ_DS_MAX_STAGES &&
             ceil_div(p_.height_pxl_idct[c][cv - 1], 2) >= p_.height_pxl_NN[c] &&
             p_.height_pxl_idct[c][cv - 1] > 1) {
        p_.height_pxl_idct[c][cv] = ceil_div(p_.height_pxl_idct[c][cv - 1], 2);
        cv++;
      }
    }
    // multi_stage_fdct_idct takes these counts as its upper bound and reads the sizes by the same
    // stage index.
    p_.num_div_h[c] = ch;
    p_.num_div_v[c] = cv;
    p_.isMultiStage[c] = ch > 1 || cv > 1;
    p_.width_in_blocks_idct[c] = static_cast<int>(s_.comp[c].width_in_blocks);
    p_.height_in_blocks_idct[c] = static_cast<int>(s_.comp[c].height_in_blocks);
    const long wl = p_.width_pxl_idct[c][ch - 1], hl = p_.height_pxl_idct[c][cv - 1];
    if (wl < p_.width_pxl_NN[c] || hl < p_.height_pxl_NN[c] || wl > p_.width_pxl_NN[c] ||
        hl > p_.height_pxl_NN[c] || p_.isMultiStage[c])
      p_.isNN[c] = 1;
    // The low-pass runs on the last stage: it compares the target with that.
    const long keep_w = p_.width_pxl_idct[c][0], keep_h = p_.height_pxl_idct[c][0];
    p_.width_pxl_idct[c][0] = wl;
    p_.height_pxl_idct[c][0] = hl;
    set_lpf(c);
    // Stage 0 must again describe the full-size decode, which check_blocks and log_component read.
    p_.width_pxl_idct[c][0] = keep_w;
    p_.height_pxl_idct[c][0] = keep_h;
  }
  return 0;
}

// Chooses for each axis the smallest scale of m/8 whose result still covers the target, so the
// resampler has as little as possible left to do.
int Planner::plan_octv() {
  const long dw0 = s_.comp[0].downsampled_width, dh0 = s_.comp[0].downsampled_height;
  for (int c = 0; c < n_; c++) {
    const pq_resize_comp& sc = s_.comp[c];
    const double fh = p_.downsmpF_h[c], fv = p_.downsmpF_v[c];
    // Scales component 0 first and divides by the subsampling ratio afterwards, rounding up. This
    // keeps the other components consistent with component 0's truncated width.
    auto cw = [&](int m) {
      const long w = static_cast<long>(m * dw0 * 0.125);
      return c == 0 ? w : static_cast<long>(std::ceil(w / fh));
    };
    auto chh = [&](int m) {
      const long h = static_cast<long>(m * dh0 * 0.125);
      return c == 0 ? h : static_cast<long>(std::ceil(h / fv));
    };
    const long wc = p_.width_pxl_NN[c], hc = p_.height_pxl_NN[c];
    int mh = 8, mv = 8;
    // The search starts at 7 because 8 means no reduction. For 1000 to 300, 3/8 gives 375 and 2/8
    // gives only 250, so 3 is chosen. A target above 7/8 of the source leaves the scale at 8.
    if (wc <= cw(7)) {
      mh = 7;
      while (mh > 1 && cw(mh - 1) >= wc) mh--;
      // One axis at 7/8 or below is enough to set this. The maximum recorded next to it is the 7/8
      // size, or the component's own size on an axis that stays at 8.
      p_.isMultiStage[c] = 1;
      p_.max_width_pxl_idct[c] = static_cast<int>(cw(7));
    } else {
      p_.max_width_pxl_idct[c] = static_cast<int>(sc.downsampled_width);
    }
    if (hc <= chh(7)) {
      mv = 7;
      while (mv > 1 && chh(mv - 1) >= hc) mv--;
      p_.isMultiStage[c] = 1;
      p_.max_height_pxl_idct[c] = static_cast<int>(chh(7));
    } else {
      p_.max_height_pxl_idct[c] = static_cast<int>(sc.downsampled_height);
    }
    if (!pq_idct_pair_legal(mh, mv)) {
      // Takes the larger scale for both axes, because the smaller one would drop an axis below its
      // target: [3, 5] becomes [5, 5].
      const int m = std::max(mh, mv);
      pqlib_message(0, "calc_octv_profile() illegal [m_h,m_v] =[%ld, %ld] fix to:[%ld, %ld]\n",
                    long{mh}, long{mv}, long{m}, long{m});
      mh = mv = m;
    }
    p_.M_h[c] = mh;
    p_.M_v[c] = mv;
    // At scale 8 the component's own size is used, which can differ from the size derived from
    // component 0 through rounding.
    p_.width_pxl_idct[c][0] = mh == 8 ? sc.downsampled_width : cw(mh);
    p_.height_pxl_idct[c][0] = mv == 8 ? sc.downsampled_height : chh(mv);
    p_.width_in_blocks_idct[c] = static_cast<int>(ceil_div(p_.width_pxl_idct[c][0], 8));
    p_.height_in_blocks_idct[c] = static_cast<int>(ceil_div(p_.height_pxl_idct[c][0], 8));
    set_lpf(c);
  }
  return 0;
}

// Last check before a plan is accepted. It recomputes the block counts in one division from the
// target size and factors and compares them with the two-step result of set_targets; a mismatch,
// an empty plane or a scale pair without a transform gives 13.
int Planner::check_blocks() const {
  for (int c = 0; c < n_; c++) {
    const long need_w = ceil_div(W0_ * p_.h_samp_factor[c], static_cast<long>(max_h_) * 8);
    const long need_h = ceil_div(H0_ * p_.v_samp_factor[c], static_cast<long>(max_v_) * 8);
    // The counts must also fit a signed 16-bit value.
    if (p_.width_in_blocks[c] != need_w || p_.height_in_blocks[c] != need_h ||
        p_.width_in_blocks[c] < 1 || p_.height_in_blocks[c] < 1 ||
        p_.width_in_blocks[c] > INT16_MAX || p_.height_in_blocks[c] > INT16_MAX)
      return 13;
    if (p_.width_pxl_idct[c][0] < 1 || p_.height_pxl_idct[c][0] < 1) return 13;
    if (!pq_idct_pair_legal(p_.M_h[c], p_.M_v[c])) {
      pqlib_message(0,
                    "idct_color_component() Error!!! Illegal downscale "
                    "[Comp,M,K_h,K_v,M_h,M_v]=[%ld,%ld,%ld,%ld,%ld,%ld]\n",
                    long{c}, long{p_.M}, long{p_.K_h[c]}, long{p_.K_v[c]}, long{p_.M_h[c]},
                    long{p_.M_v[c]});
      return 13;
    }
  }
  return 0;
}

// Reads the finished plan without changing it. The formats use %ld, so int fields are widened with
// long{...}; a field added to a format needs the same.
void Planner::log_component(int c) const {
  const pq_resize_comp& sc = s_.comp[c];
  pqlib_message(0, "%s\n----------------------\n", profile_name(p_.profile));
  pqlib_message(0, "comp_index:%ld\n", long{c});
  pqlib_message(0,
                "comp_info IN:[downsampled_width,downsampled_height,width_in_blocks,height_in_blocks]"
                "=[%ld,%ld,%ld,%ld]\n",
                sc.downsampled_width, sc.downsampled_height, sc.width_in_blocks, sc.height_in_blocks);
  switch (p_.profile) {
    case PQ_PROFILE_DS:
      pqlib_message(0,
                    "pqtrans_calc_ds_profile [M, K_h,K_v, M_h,M_v, isQ,isLPF,isNN]=[%ld, %ld,%ld, "
                    "%ld,%ld, %ld,%ld,%ld]\n",
                    long{p_.M}, long{p_.K_h[c]}, long{p_.K_v[c]}, long{p_.M_h[c]}, long{p_.M_v[c]},
                    long{p_.isQ[c]}, long{p_.isLPF[c]}, long{p_.isNN[c]});
      break;
    case PQ_PROFILE_RS:
      pqlib_message(0,
                    "[M, K_h,K_v, isQ, isLPF,M_h_LPF,M_v_LPF, isNN,isLT]=[%ld, %ld,%ld, %ld, "
                    "%ld,%ld,%ld, %ld,%ld]\n",
                    long{p_.M}, long{p_.K_h[c]}, long{p_.K_v[c]}, long{p_.isQ[c]}, long{p_.isLPF[c]},
                    long{p_.M_h_LPF[c]}, long{p_.M_v_LPF[c]}, long{p_.isNN[c]}, long{p_.isLT[c]});
      break;
    case PQ_PROFILE_AS:
      pqlib_message(0,
                    "[M, K_h,K_v, M_h, M_v, M_h_LPF,M_v_LPF, isQ,isLPF,isNN, isLT]=[%ld, %ld,%ld, "
                    "%ld,%ld, %ld,%ld, %ld,%ld,%ld, %ld]\n",
                    long{p_.M}, long{p_.K_h[c]}, long{p_.K_v[c]}, long{p_.M_h[c]}, long{p_.M_v[c]},
                    long{p_.M_h_LPF[c]}, long{p_.M_v_LPF[c]}, long{p_.isQ[c]}, long{p_.isLPF[c]},
                    long{p_.isNN[c]}, long{p_.isLT[c]});
      break;
    // Shared by AS2 and OCTV, the two profiles whose line shows the stage counts.
    default:
      pqlib_message(0,
                    "[M, num_div_h,num_div_v, M_h, M_v, M_h_LPF,M_v_LPF, isQ,isLPF,isNN, "
                    "isLT]=[%ld, %ld,%ld, %ld,%ld, %ld,%ld, %ld,%ld,%ld, %ld]\n",
                    long{p_.M}, long{p_.num_div_h[c]}, long{p_.num_div_v[c]}, long{p_.M_h[c]},
                    long{p_.M_v[c]}, long{p_.M_h_LPF[c]}, long{p_.M_v_LPF[c]}, long{p_.isQ[c]},
                    long{p_.isLPF[c]}, long{p_.isNN[c]}, long{p_.isLT[c]});
      break;
  }
  if (p_.profile == PQ_PROFILE_OCTV) {
    pqlib_message(0, "First IDCT:[max_width_pxl_idct,max_height_pxl_idct]=[%ld,%ld]\n",
                  long{p_.max_width_pxl_idct[c]}, long{p_.max_height_pxl_idct[c]});
    pqlib_message(0,
                  "idct->fdct:[isMultiStage, width_in_blocks_idct,height_in_blocks_idct,"
                  "width_pxl_idct,height_pxl_idct]=[%ld, %ld,%ld,%ld,%ld]\n",
                  long{p_.isMultiStage[c]}, long{p_.width_in_blocks_idct[c]},
                  long{p_.height_in_blocks_idct[c]}, p_.width_pxl_idct[c][0],
                  p_.height_pxl_idct[c][0]);
  } else {
    pqlib_message(0,
                  "idct:[width_in_blocks,height_in_blocks,width_pxl,height_pxl]=[%ld,%ld,%ld,%ld]\n"
                  "fdct:[width_in_blocks,height_in_blocks]=[%ld,%ld]\n",
                  long{p_.width_in_blocks_idct[c]}, long{p_.height_in_blocks_idct[c]},
                  p_.width_pxl_idct[c][0], p_.height_pxl_idct[c][0], p_.width_in_blocks[c],
                  p_.height_in_blocks[c]);
  }
  pqlib_message(0, "NN:[width_pxl,height_pxl]=[%ld,%ld]\n", p_.width_pxl_NN[c], p_.height_pxl_NN[c]);
  pqlib_message(0, "comp_info OUT:[v_samp_factor, h_samp_factor]=[%ld, %ld]\n\n",
                long{p_.v_samp_factor[c]}, long{p_.h_samp_factor[c]});
}

// Returns 0 or an error from 10 to 13. The plan is filled step by step, so after an error its
// contents are incomplete. The idct scales and low-pass cut-offs get defaults first, and the
// profile methods overwrite what they change.
int Planner::run(int small_image, int* iq_flag) {
  if (n_ < 1 || n_ > PQ_DS_MAX_COMPONENTS) return 13;
  for (int c = 0; c < n_; c++) {
    const pq_resize_comp& sc = s_.comp[c];
    if (sc.h_samp_factor < 1 || sc.v_samp_factor < 1 || sc.width_in_blocks < 1 ||
        sc.height_in_blocks < 1 || sc.downsampled_width < 1 || sc.downsampled_height < 1)
      return 13;
  }
  p_.profile = choose_profile(o_);
  p_.num_components = n_;
  p_.M = 8;
  if (p_.profile == PQ_PROFILE_DS) {
    // An op_ds of 0 means no scaling, the same as 8/8.
    p_.M = o_.op_ds == 0 ? 8 : o_.op_ds;
    if (p_.M < 1 || p_.M > 8) {
      pqlib_message(0, "calc_ds_profile() Error!!! unsupported scale %ld/8\n", long{o_.op_ds});
      return 13;
    }
  }
  for (int c = 0; c < n_; c++) {
    p_.isQ[c] = 1;
    p_.M_h[c] = p_.M_v[c] = p_.M;
    p_.M_h_LPF[c] = p_.M_v_LPF[c] = 8;
    // Profiles other than DS start with resampling on; DS turns it on per component when the
    // decoded size misses the target.
    p_.isNN[c] = p_.profile != PQ_PROFILE_DS;
    p_.K_h[c] = p_.K_v[c] = 1;
    p_.num_div_h[c] = p_.num_div_v[c] = 1;
    // From the source's own factors: exact where block counts round.
    p_.downsmpF_h[c] = static_cast<double>(s_.comp[0].h_samp_factor) / s_.comp[c].h_samp_factor;
    p_.downsmpF_v[c] = static_cast<double>(s_.comp[0].v_samp_factor) / s_.comp[c].v_samp_factor;
  }
  cds_on_ = o_.op_cds != 0 && p_.is_safe_cds;
  // request_of is asked only for profiles that have a record, so its result can be dereferenced.
  const bool own_active =
      p_.profile == PQ_PROFILE_DS ? o_.op_ds != 0 : request_of(o_, p_.profile)->active != 0;
  // With op_trs set, work on dequantized coefficients is requested through iq_flag, and isQ is
  // cleared so that fdct_color_component does not divide the new ones by the source table. A small
  // image keeps isQ at 1.
  if (!small_image && (cds_on_ || own_active) && o_.op_trs) {
    *iq_flag = 1;
    for (int c = 0; c < n_; c++) p_.isQ[c] = 0;
  }

  if (p_.profile != PQ_PROFILE_DS) {
    // Applies to the non-DS profiles; under DS a small image leaves the caller's flag as it was.
    if (small_image) *iq_flag = 0;
    const int err = target0();
    if (err) return err;
  }
  choose_chroma_halving();
  // The halved factors may exceed the limits or leave component 0 below the maximum. Dropping the
  // halvings and deriving again returns to the source's own factors; if those fail too, there is
  // no plan.
  if (!derive_factors()) {
    pqlib_message(0, "downscale_dct_dec() chroma halving gives no valid sampling factors, kept\n");
    for (int c = 0; c < n_; c++) p_.K_h[c] = p_.K_v[c] = 1;
    if (!derive_factors()) return 13;
  }
  if (n_ == 3 && cds_on_) {
    pqlib_message(0, "%s: horizontal sf=%ld:%ld:%ld, vertical sf=%ld:%ld:%ld\n", "Old",
                  long{s_.comp[0].h_samp_factor}, long{s_.comp[1].h_samp_factor},
                  long{s_.comp[2].h_samp_factor}, long{s_.comp[0].v_samp_factor},
                  long{s_.comp[1].v_samp_factor}, long{s_.comp[2].v_samp_factor});
    pqlib_message(0, "%s: horizontal sf=%ld:%ld:%ld, vertical sf=%ld:%ld:%ld\n", "New",
                  long{p_.h_samp_factor[0]}, long{p_.h_samp_factor[1]}, long{p_.h_samp_factor[2]},
                  long{p_.v_samp_factor[0]}, long{p_.v_samp_factor[1]}, long{p_.v_samp_factor[2]});
  }
  int err = 0;
  if (p_.profile == PQ_PROFILE_DS) {
    // No set_targets call here, since in this branch the target size is computed inside plan_ds.
    err = plan_ds();
  } else {
    set_targets();
    switch (p_.profile) {
      case PQ_PROFILE_AS:
        err = plan_as();
        break;
      case PQ_PROFILE_RS:
        err = plan_rs();
        break;
      case PQ_PROFILE_AS2:
        err = plan_as2();
        break;
      // The remaining profile is OCTV.
      default:
        err = plan_octv();
        break;
    }
  }
  if (err) return err;
  err = check_blocks();
  if (err) return err;
  for (int c = 0; c < n_; c++) log_component(c);
  return 0;
}

}  // namespace

// A pair is accepted if both scales are equal or one is twice the other: [4, 8] passes and [3, 5]
// does not.
extern "C" int pq_idct_pair_legal(int m_h, int m_v) {
  if (m_h < 1 || m_h > 8 || m_v < 1 || m_v > 8) return 0;
  return m_h == m_v || m_h == 2 * m_v || m_v == 2 * m_h;
}

// The decompressor must have read the image header, because the component sizes are copied as they
// stand. On failure src is left untouched.
extern "C" int pq_resize_src_from_decompress(pq_resize_src* src,
                                             const struct jpeg_decompress_struct* cinfo) {
  if (!src || !cinfo || !cinfo->comp_info || cinfo->num_components < 1 ||
      cinfo->num_components > PQ_DS_MAX_COMPONENTS)
    return -1;
  std::memset(src, 0, sizeof(*src));
  src->image_width = static_cast<long>(cinfo->image_width);
  src->image_height = static_cast<long>(cinfo->image_height);
  src->num_components = cinfo->num_components;
  for (int c = 0; c < cinfo->num_components; c++) {
    const jpeg_component_info& ci = cinfo->comp_info[c];
    pq_resize_comp& rc = src->comp[c];
    rc.h_samp_factor = ci.h_samp_factor;
    rc.v_samp_factor = ci.v_samp_factor;
    rc.width_in_blocks = static_cast<long>(ci.width_in_blocks);
    rc.height_in_blocks = static_cast<long>(ci.height_in_blocks);
    rc.downsampled_width = static_cast<long>(ci.downsampled_width);
    rc.downsampled_height = static_cast<long>(ci.downsampled_height);
  }
  return 0;
}

// Computes the same record from bare image dimensions and factors, for planning without a
// decompressor. Dimensions are limited to 65535, the largest a JPEG frame header can hold, and
// factors to 1..4.
extern "C" int pq_resize_src_from_geometry(pq_resize_src* src, long width, long height,
                                           int num_components, const int* h_samp,
                                           const int* v_samp) {
  if (!src || !h_samp || !v_samp || num_components < 1 || num_components > PQ_DS_MAX_COMPONENTS ||
      width < 1 || height < 1 || width > 65535 || height > 65535)
    return -1;
  int max_h = 1, max_v = 1;
  for (int c = 0; c < num_components; c++) {
    if (h_samp[c] < 1 || h_samp[c] > 4 || v_samp[c] < 1 || v_samp[c] > 4) return -1;
    max_h = std::max(max_h, h_samp[c]);
    max_v = std::max(max_v, v_samp[c]);
  }
  std::memset(src, 0, sizeof(*src));
  src->image_width = width;
  src->image_height = height;
  src->num_components = num_components;
  for (int c = 0; c < num_components; c++) {
    pq_resize_comp& rc = src->comp[c];
    rc.h_samp_factor = h_samp[c];
    rc.v_samp_factor = v_samp[c];
    // A lone component covers the full image whatever its factors are.
    if (num_components == 1) {
      rc.width_in_blocks = ceil_div(width, 8);
      rc.height_in_blocks = ceil_div(height, 8);
      rc.downsampled_width = width;
      rc.downsampled_height = height;
      continue;
    }
    // With a width of 1001 and factors 2,1,1, component 1 is 501 samples wide and has 63 blocks.
    rc.width_in_blocks = ceil_div(width * h_samp[c], 8L * max_h);
    rc.height_in_blocks = ceil_div(height * v_samp[c], 8L * max_v);
    rc.downsampled_width = ceil_div(width * h_samp[c], max_h);
    rc.downsampled_height = ceil_div(height * v_samp[c], max_v);
  }
  return 0;
}

// Decides whether chroma may be halved, cheapest tests first: component count, forced mode,
// existing subsampling, and last the DC values of component 2. cr_dc holds one value per block of
// that component, row by row, and cr_q0 is the multiplier applied to each.
extern "C" int pq_safe_cds_decide(const pq_resize_src* src, int op_cds, const int16_t* cr_dc,
                                  int cr_q0) {
  if (!src) return 0;
  if (src->num_components != 3) {
    pqlib_message(0, "pqtrans_safe_cds() srcinfo->num_components=%ld != 3 => is_safe_cds=0\n",
                  long{src->num_components});
    return 0;
  }
  if (op_cds == CDS_ALLWAYS) {
    pqlib_message(0, "pqtrans_safe_cds() op_cds == CDS_ALLWAYS => is_safe_cds=1\n");
    return 1;
  }
  const pq_resize_comp* c = src->comp;
  pqlib_message(0, "pqtrans_safe_cds() height_in_blocks=[%ld,%ld,%ld]\n", c[0].height_in_blocks,
                c[1].height_in_blocks, c[2].height_in_blocks);
  pqlib_message(0, "pqtrans_safe_cds() width_in_blocks=[%ld,%ld,%ld]\n", c[0].width_in_blocks,
                c[1].width_in_blocks, c[2].width_in_blocks);
  if (c[1].height_in_blocks < 1 || c[1].width_in_blocks < 1) return 0;
  const double dv = std::fabs(static_cast<double>(c[0].height_in_blocks) / c[1].height_in_blocks);
  const double dh = std::fabs(static_cast<double>(c[0].width_in_blocks) / c[1].width_in_blocks);
  // Rounding absorbs uneven block counts: 125 against 63 blocks is 1.98 and counts as 2.
  const int fv = static_cast<int>(dv + 0.5), fh = static_cast<int>(dh + 0.5);
  pqlib_message(0, "pqtrans_safe_cds() downsmpF=[%f,%f]\n", static_cast<double>(fv),
                static_cast<double>(fh));
  if (fv == 2 && fh == 2) {
    pqlib_message(0, "pqtrans_safe_cds() already YUV420\n");
    return 0;
  }
  // Two factors of 1 add up to 2 and go on to the DC test; another sum is accepted here without
  // looking at the coefficients.
  if (fv + fh != 2) {
    pqlib_message(0, "pqtrans_safe_cds() downsampled in one direction=>CDS IS SAFE\n");
    return 1;
  }
  // Without DC values there is nothing to judge by, so halving is refused.
  if (!cr_dc) return 0;
  const long hib = c[2].height_in_blocks, wib = c[2].width_in_blocks;
  long count = 0;
  for (long r = 0; r < hib - 2; r += 2) {
    for (long b = 0; b < wib - 2; b += 2) {
      // Four neighbouring blocks form the 2x2 group examined here. Products are clamped to 16
      // bits, which bounds the squares taken below.
      const long a = saturate16(long{cr_dc[r * wib + b]} * cr_q0);
      const long cc = saturate16(long{cr_dc[r * wib + b + 1]} * cr_q0);
      const long d = saturate16(long{cr_dc[(r + 1) * wib + b]} * cr_q0);
      const long e = saturate16(long{cr_dc[(r + 1) * wib + b + 1]} * cr_q0);
      const long m = round_half_away((a + cc + d + e) / 4.0);
      const long mx = std::max({(a - m) * (a - m), (cc - m) * (cc - m), (d - m) * (d - m),
                                (e - m) * (e - m)});
      // Counts a group if one block lies at least 64 from the group's rounded mean: 64 squared is
      // 4096, while 63 squared is 3969.
      if (mx > 4000) count++;
    }
  }
  const double norm =
      static_cast<double>(count) / (static_cast<double>(src->image_width) * src->image_height);
  // The count is measured per pixel, so the limit grows with the image: at 1000 x 1000 up to 200
  // such groups are accepted.
  const int safe = norm <= 0.0002;
  pqlib_message(0, "pqtrans_safe_cds() nres=%ld norm_nres=%f %s\n", count, norm,
                safe ? "CDS IS SAFE" : "CDS IS DANGER");
  return safe;
}

// op_lpf 1 turns the low-pass on for the component regardless of op_fr. With 2, op_fr decides: 0
// selects every component, 2 spares component 0, and other values select none. Other op_lpf
// settings return 0 without a log line.
extern "C" int pq_lpf_decision(const pqtrans_opts* opts, int comp_index) {
  if (!opts) return 0;
  int is_lpf = 0;
  if (opts->op_lpf == 1) {
    is_lpf = 1;
  } else if (opts->op_lpf == 2) {
    if (opts->op_fr == 0) is_lpf = 1;
    else if (opts->op_fr == 2) is_lpf = comp_index > 0;
  } else {
    return 0;
  }
  pqlib_message(0, "setLPF() [op_fr, op_lpf, comp_index]=[%ld, %ld, %ld] =>isLPF=%ld\n",
                long{opts->op_fr}, long{opts->op_lpf}, long{comp_index}, long{is_lpf});
  return is_lpf;
}

extern "C" int pq_resize_plan(const pq_resize_src* src, const pqtrans_opts* opts, int small_image,
                              dct_ds* plan, int* iq_flag) {
  if (!src || !opts || !plan || !iq_flag) return 13;
  // is_safe_cds is an input carried inside the output struct: the caller sets it before the call,
  // and it has to survive the clearing.
  const int safe = plan->is_safe_cds;
  std::memset(plan, 0, sizeof(*plan));
  plan->is_safe_cds = safe;
  Planner planner(*src, *opts, *plan);
  return planner.run(small_image, iq_flag);
}

// Returns 1 when the file-based coefficients are to be used. Without op_mem_files that is fixed;
// otherwise the option decides, unless a component's isLT is 0 or the coefficients are
// dequantized, both of which force 1.
extern "C" int pq_use_fio_dct(const pqtrans_opts* opts, const dct_ds* plan, int dequantized) {
  if (!opts || !plan) return 1;
  if (opts->op_mem_files == 0) return 1;
  int use = opts->op_use_fio_dct;
  for (int c = 0; c < plan->num_components; c++)
    if (!plan->isLT[c]) use = 1;
  // Dequantized coefficients exist only in the file: the codec's arrays stay quantized.
  if (dequantized) use = 1;
  return use ? 1 : 0;
}
