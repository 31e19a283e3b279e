// Lanczos plane resize: MagickCore where it takes the plane, our own
// separable resampler where its limits refuse it.
#include <magick/MagickCore.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "pq_resample.h"
#include "pqlib.h"

namespace {

// ConstituteImage aborts the process on planes this wide, whatever the policy says.
constexpr long kMagickHardSide = 16384;
// Half-width of the kernel in input samples, before a reduction widens it.
constexpr double kLobes = 3.0;
constexpr double kPi = 3.14159265358979323846;

// MagickCoreGenesis must run once per process; concurrent first callers wait here until that one
// start is done.
std::once_flag g_magick_once;

// Separates a lack of memory or cache from other failures, so that callers can return 30 for the
// first and 13 for the rest. A null record counts as not exhausted.
bool resource_exhausted(const ExceptionInfo* e) {
  if (!e) return false;
  const ExceptionType s = e->severity;
  return s == ResourceLimitError || s == ResourceLimitFatalError || s == CacheError ||
         s == CacheFatalError || s == ResourceLimitWarning;
}

// The limit at zero is given directly, since the quotient would be 0/0 there.
double sinc(double x) {
  if (x == 0) return 1.0;
  const double px = kPi * x;
  return std::sin(px) / px;
}

// Output sample j reads count[j] inputs starting at first[j], with weights from w[j * stride]. All
// samples share one stride, and the unused end of each weight row stays zero.
struct Taps {
  std::vector<long> first;
  std::vector<int> count;
  std::vector<float> w;
  int stride = 0;
};

// Weights of every output sample along one axis (centres aligned, support
// widened by the reduction factor).
bool make_taps(Taps& t, long in_n, long out_n) {
  // Halving 100 samples to 50 gives scale 2, blur 2, support 6 and stride 14. Doubling 50 to 100
  // gives scale 0.5, but blur stays at 1, so support is 3 and stride 8.
  const double scale = static_cast<double>(in_n) / out_n;
  const double blur = std::max(1.0, scale);
  const double support = kLobes * blur;
  t.stride = static_cast<int>(std::ceil(2 * support)) + 2;
  // An allocation exception must not leave through the extern "C" entry, so it becomes false here
  // and code 30 there.
  try {
    t.first.assign(static_cast<size_t>(out_n), 0);
    t.count.assign(static_cast<size_t>(out_n), 0);
    t.w.assign(static_cast<size_t>(out_n) * static_cast<size_t>(t.stride), 0.0f);
  } catch (...) {
    return false;
  }
  for (long j = 0; j < out_n; j++) {
    // Centre of output sample j in input coordinates. With 100 to 50, j = 0 has centre 1.0, so lo
    // is clipped from -5 to 0 and hi is 7: inputs 0 to 6 are weighted.
    const double centre = (j + 0.5) * scale;
    const long lo = std::max(0L, static_cast<long>(std::floor(centre - support + 0.5)));
    const long hi = std::min(in_n, static_cast<long>(std::floor(centre + support + 0.5)));
    float* w = &t.w[static_cast<size_t>(j) * t.stride];
    double sum = 0;
    int n = 0;
    for (long i = lo; i < hi && n < t.stride; i++, n++) {
      const double x = (i + 0.5 - centre) / blur;
      const double v = std::fabs(x) < kLobes ? sinc(x) * sinc(x / kLobes) : 0.0;
      w[n] = static_cast<float>(v);
      sum += v;
    }
    if (n == 0) {  // cannot happen for valid sizes; keep the nearest sample
      t.first[static_cast<size_t>(j)] = std::min(in_n - 1, static_cast<long>(centre));
      w[0] = 1.0f;
      t.count[static_cast<size_t>(j)] = 1;
      continue;
    }
    // Dividing by the sum makes the weights add up to one. Without it flat areas would change
    // brightness, above all at the edges, where the clipped window has lost some of its taps.
    if (sum != 0)
      for (int k = 0; k < n; k++) w[k] = static_cast<float>(w[k] / sum);
    t.first[static_cast<size_t>(j)] = lo;
    t.count[static_cast<size_t>(j)] = n;
  }
  return true;
}

// The kernel has negative lobes, so sums can fall below 0 or rise above 255 and are clamped. The
// negated test also sends NaN to 0; 99.5 rounds up to 100.
uint8_t to_sample(double v) {
  if (!(v > 0)) return 0;
  return static_cast<uint8_t>(std::min(255.0, std::floor(v + 0.5)));
}

}  // namespace

extern "C" void pq_magick_start(void) {
  std::call_once(g_magick_once, [] { MagickCoreGenesis(nullptr, MagickFalse); });
}

// Sides must stay below 16384: 16383 can pass, 16384 cannot. The start-up comes before the limit
// queries because the library sets its limits up there.
extern "C" int pq_magick_accepts(long width, long height) {
  if (width < 1 || height < 1 || width >= kMagickHardSide || height >= kMagickHardSide) return 0;
  pq_magick_start();
  const MagickSizeType wl = GetMagickResourceLimit(WidthResource);
  const MagickSizeType hl = GetMagickResourceLimit(HeightResource);
  const MagickSizeType al = GetMagickResourceLimit(AreaResource);
  // Both sides are below 16384 here, so the products that follow cannot overflow.
  const MagickSizeType w = static_cast<MagickSizeType>(width);
  const MagickSizeType h = static_cast<MagickSizeType>(height);
  if (w > wl || h > hl || w * h > al) return 0;
  // Its pixel cache fails an assertion, not cleanly, when no store can hold the image.
  const MagickSizeType bytes = w * h * sizeof(PixelPacket);
  const MagickSizeType store = std::max({GetMagickResourceLimit(MemoryResource),
                                         GetMagickResourceLimit(MapResource),
                                         GetMagickResourceLimit(DiskResource)});
  return bytes <= store;
}

// Each output row is built in two passes: the weighted input rows are summed into one float row,
// which is then filtered across. Working memory is thus one row plus the weights, whatever the
// height. Planes are packed, with the width as row stride. Returns 0, 13 for bad arguments or 30
// when memory runs out.
extern "C" int pq_lanczos_resize_own(const uint8_t* src, uint8_t* dst, long in_w, long in_h,
                                     long out_w, long out_h) {
  if (!src || !dst || in_w < 1 || in_h < 1 || out_w < 1 || out_h < 1) return 13;
  if (in_w == out_w && in_h == out_h) {
    std::memcpy(dst, src, static_cast<size_t>(in_w) * static_cast<size_t>(in_h));
    return 0;
  }
  Taps th, tv;
  std::vector<float> row;
  try {
    row.assign(static_cast<size_t>(in_w), 0.0f);
  } catch (...) {
    return 30;
  }
  if (!make_taps(th, in_w, out_w) || !make_taps(tv, in_h, out_h)) return 30;
  for (long y = 0; y < out_h; y++) {
    const long fy = tv.first[static_cast<size_t>(y)];
    const int ny = tv.count[static_cast<size_t>(y)];
    const float* wy = &tv.w[static_cast<size_t>(y) * tv.stride];
    // The row is an accumulator, so the previous output row's sums must be cleared first.
    std::fill(row.begin(), row.end(), 0.0f);
    for (int k = 0; k < ny; k++) {
      const uint8_t* s = src + (fy + k) * in_w;
      const float wk = wy[k];
      for (long x = 0; x < in_w; x++) row[static_cast<size_t>(x)] += wk * s[x];
    }
    uint8_t* d = dst + y * out_w;
    for (long x = 0; x < out_w; x++) {
      const long fx = th.first[static_cast<size_t>(x)];
      const int nx = th.count[static_cast<size_t>(x)];
      const float* wx = &th.w[static_cast<size_t>(x) * th.stride];
      double acc = 0;
      for (int k = 0; k < nx; k++) acc += static_cast<double>(wx[k]) * row[static_cast<size_t>(fx + k)];
      d[x] = to_sample(acc);
    }
  }
  return 0;
}

namespace {

// Treats the plane as a one-channel image of one byte per sample, both in and out. Each image is
// destroyed on the path that created it, and dst is written only by the final export.
int magick_resize(const uint8_t* src, uint8_t* dst, long in_w, long in_h, long out_w, long out_h) {
  ExceptionInfo* exception = AcquireExceptionInfo();
  if (!exception) return 30;
  int result = 0;
  Image* image = ConstituteImage(static_cast<size_t>(in_w), static_cast<size_t>(in_h), "I",
                                 CharPixel, src, exception);
  if (!image) {
    result = resource_exhausted(exception) ? 30 : 13;
  } else {
    Image* resized = ResizeImage(image, static_cast<size_t>(out_w), static_cast<size_t>(out_h),
                                 LanczosFilter, 1.0, exception);
    if (!resized) {
      result = 30;
    } else {
      if (ExportImagePixels(resized, 0, 0, static_cast<size_t>(out_w), static_cast<size_t>(out_h),
                            "I", CharPixel, dst, exception) == MagickFalse)
        result = resource_exhausted(exception) ? 30 : 13;
      DestroyImage(resized);
    }
    DestroyImage(image);
  }
  // The reason text belongs to the exception record, so it is logged before that record is
  // destroyed.
  if (result != 0)
    pqlib_message(0, "resize_lanczos_image() Failed!!! %s\n",
                  exception->reason ? exception->reason : "no reason given");
  DestroyExceptionInfo(exception);
  return result;
}

}  // namespace

// A failed resize still fills dst, by bilinear scaling, while the return value keeps the error
// code. Only rejected arguments leave dst untouched.
extern "C" int resize_lanczos_image(const uint8_t* src, uint8_t* dst, long in_w, long in_h,
                                    long out_w, long out_h) {
  if (!src || !dst || in_w < 1 || in_h < 1 || out_w < 1 || out_h < 1) return 13;
  int result;
  // Source and result both exist as library images, so both sizes must be within its limits.
  if (pq_magick_accepts(in_w, in_h) && pq_magick_accepts(out_w, out_h)) {
    result = magick_resize(src, dst, in_w, in_h, out_w, out_h);
  } else {
    pqlib_message(0,
                  "resize_lanczos_image() plane %ldx%ld -> %ldx%ld beyond the image library's "
                  "limits, own resampler\n",
                  in_w, in_h, out_w, out_h);
    result = pq_lanczos_resize_own(src, dst, in_w, in_h, out_w, out_h);
  }
  if (result != 0)
    bilinear_resize(dst, src, static_cast<double>(in_w), static_cast<double>(in_h),
                    static_cast<double>(out_w), static_cast<double>(out_h));
  return result;
}
