/*
 * Measures how much of the picture is strongly saturated and stores it as satM, 0..1, in the
 * picture's saturation context. Each Cb sample is matched with a Cr sample and the darkest of a
 * few luma pixels, converted to RGB and given a class from 0 to 2. Samples are judged in 2x2
 * groups, a group counting as its lowest class, and the sum is divided by a size-dependent limit.
 * The luma plane must already be attached to the picture; otherwise the result is 0.
 */
#include <algorithm>
#include <cstdint>

#include "search/algo_analysis.h"
#include "search/laq_log.h"

namespace Algo {

const std::uint32_t Saturation::Context::typeId = takeContextTypeId();

namespace {

// Luma pixels per chroma sample along one axis: 1 for a full-size plane, 2
// for half size, 4 for quarter size (4:1:1).
int lumaPerSample(int lumaSize, int chromaSize) {
  // Returns at least 1, so callers can divide by it. Rounding up handles odd sizes: 1001 luma over
  // 501 chroma pixels gives 1501 / 501 = 2.
  if (chromaSize <= 0 || lumaSize <= chromaSize) return 1;
  return static_cast<int>((static_cast<std::int64_t>(lumaSize) + chromaSize - 1) / chromaSize);
}

std::uint8_t saturationClass(double ymin, double cb, double cr, double yii) {
  const double l = ymin * 0.003921568627451;
  const double r = cr * 0.005498037602578 + cb * -4.779977e-09 + l - 0.700999184881576;
  const double g = cr * -0.002800533943458 + cb * -0.00134955167908 + l + 0.529135916873575;
  const double b = cr * 1.593326e-09 + cb * 0.006949019866956 + l - 0.886000236185939;
  const double mx = std::min(std::max({r, g, b}), 1.0);
  const double mn = std::max(std::min({r, g, b}), 0.0);
  // Both classes need a saturation above 0.99; a floor above 2% of the top is far from it.
  if (mx > 0.0 && mn > 0.02 * mx) return 0;
  const double s = mx != 0.0 ? (mx - mn) / mx : 0.0;
  if (s > 0.99 && ymin >= yii) return 2;
  // Darker pixels must pass a stricter limit and weigh half as much as bright ones.
  if (s > 0.99999 && ymin < yii) return 1;
  return 0;
}

}  // namespace

// Returns true even when nothing could be measured; satM is then 0.
bool calcSaturationMes(const Saturation& params, Picture& picture, std::span<const std::uint8_t> cb,
                       std::span<const std::uint8_t> cr) {
  const int wUV = params.wUV;
  const int hUV = params.hUV;
  // Testing the signs first keeps a negative side from becoming a huge unsigned size.
  const std::size_t n =
      wUV > 0 && hUV > 0 ? static_cast<std::size_t>(wUV) * static_cast<std::size_t>(hUV) : 0;
  laqLog("pqtrans_do_trs_laq() BR calcSaturationMes()\n");
  Saturation::Context& ctx = *getContext<Saturation::Context>(picture);

  const int wY = picture.width();
  const int hY = picture.height();
  const int yPerCb = lumaPerSample(hY, hUV);
  const int xPerCb = lumaPerSample(wY, wUV);
  const long ds2 = yPerCb;
  const long ds1 = xPerCb;
  laqLog("calcSaturationMes() [wY,hY,wUV,hUV,YII,alpha,ds2,ds1]=[%ld,%ld,%ld,%ld,%f,%f,%ld,%ld]\n",
         static_cast<long>(wY), static_cast<long>(hY), static_cast<long>(wUV), static_cast<long>(hUV),
         params.YII, params.alpha, ds2, ds1);

  // Each chroma plane is paired with luma by its own size; a plane that
  // does not hold its samples, or missing luma, measures nothing.
  const std::size_t nCr = params.wCr > 0 && params.hCr > 0
                              ? static_cast<std::size_t>(params.wCr) * static_cast<std::size_t>(params.hCr)
                              : 0;
  const bool usable = n > 0 && nCr > 0 && cb.size() >= n && cr.size() >= nCr && picture.pixels && wY > 0 &&
                      hY > 0 &&
                      picture.pixelCount >= static_cast<std::size_t>(wY) * static_cast<std::size_t>(hY);
  // The count is the least class of each 2x2 group of samples, so a group stops at its first
  // unsaturated sample, and no classes are kept.
  int scount = 0;
  // Groups need two rows and two columns. The loops stop one short of the end, so an odd last row
  // or column is not counted.
  if (usable && hUV > 1 && wUV > 1) {
    const int yPerCr = lumaPerSample(hY, params.hCr);
    const int xPerCr = lumaPerSample(wY, params.wCr);
    const std::uint8_t* luma = picture.pixels;
    // Looks at the corners of the luma area under one Cb sample; at half size, sample (3, 5)
    // covers rows 6..7 and columns 10..11. The clamps keep rows and columns inside the plane when
    // the rounded-up ratio would run past its edge.
    const auto classOf = [&](int r, int c) {
      const int y0 = std::min(r * yPerCb, hY - 1);
      const int y1 = std::max(std::min((r + 1) * yPerCb, hY) - 1, y0);
      // Cr is found through the luma position, not the Cb index, so the two chroma planes may
      // differ in size.
      const int rCr = std::min(y0 / yPerCr, params.hCr - 1);
      const std::uint8_t* row0 = luma + static_cast<std::size_t>(y0) * wY;
      const std::uint8_t* row1 = luma + static_cast<std::size_t>(y1) * wY;
      const int x0 = std::min(c * xPerCb, wY - 1);
      const int x1 = std::max(std::min((c + 1) * xPerCb, wY) - 1, x0);
      const int cCr = std::min(x0 / xPerCr, params.wCr - 1);
      const int ymin = std::min({row0[x0], row0[x1], row1[x0], row1[x1]});
      const double cbv = cb[static_cast<std::size_t>(r) * wUV + c];
      const double crv = cr[static_cast<std::size_t>(rCr) * params.wCr + cCr];
      return saturationClass(ymin, cbv, crv, params.YII);
    };
    for (int r = 0; r < hUV - 1; r += 2)
      for (int c = 0; c < wUV - 1; c += 2) {
        std::uint8_t least = classOf(r, c);
        if (least != 0) least = std::min(least, classOf(r, c + 1));
        if (least != 0) least = std::min(least, classOf(r + 1, c));
        if (least != 0) least = std::min(least, classOf(r + 1, c + 1));
        // Classes 2, 2, 1, 2 add 1, and a group with one unsaturated sample adds nothing.
        scount += least;
      }
  }
  laqLog("calcSaturationMes() BR pqtrans_save_unsigned_char_data() size=%ld\n", static_cast<long>(n));

  double div2 = 0.0;
  const double nd = static_cast<double>(n);
  if (n > 0) {
    // The limit at which satM reaches 1. For a million samples it is 62500 with op_lmc 3 and
    // 125000 otherwise, the latter being met when a quarter of the 250000 groups have class 2. In
    // the other modes the share shrinks above 2.5 million samples, down to a fifth.
    if (picture.opts.op_lmc == 3)
      div2 = std::min(std::max(500000.0, nd * 0.125), nd) * 0.125;
    else
      div2 = nd * 0.125 * std::min(std::max(2500000.0 / nd, 0.2), 1.0);
  }
  const double satM = div2 > 0.0 ? std::min(scount / div2, 1.0) : 0.0;
  laqLog("calcSaturationMes() [div2,satM,Scount]=[%.16f,%.16f,%.16d]\n", div2, satM, scount);
  ctx.satM = satM;
  laqLog("pqtrans_do_trs_laq() AR calcSaturationMes()\n");
  return true;
}

}  // namespace Algo
