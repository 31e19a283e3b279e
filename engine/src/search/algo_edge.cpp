#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "search/algo_analysis.h"
#include "search/laq_engine_deps.h"
#include "search/laq_log.h"

namespace Algo {

const std::uint32_t Edge::Context::typeId = takeContextTypeId();

Edge::Context::~Context() { std::free(map); }

namespace {

struct PrimDeleter {
  void operator()(void* p) const { prim_free(p); }
};

struct HeapDeleter {
  void operator()(void* p) const { std::free(p); }
};

}  // namespace

void cannyThresholds(std::int32_t largestSquared, float* low, float* high) {
  const int t = largestSquared < 44000 ? 10 : static_cast<int>(largestSquared / 4000);
  const double u = std::pow(static_cast<double>(std::min(t, 100)), 0.75);
  *low = static_cast<float>(0.8 * u);
  *high = static_cast<float>(1.45 * u);
}

int canny(const std::uint8_t* luma, int width, int height, std::uint8_t** map) {
  if (!luma || !map || width < 1 || height < 1) return -1;
  const std::int64_t n64 = static_cast<std::int64_t>(width) * height;
  // Sizes the primitives count in 32 bits, with room for 4 bytes a pixel.
  if (n64 > INT_MAX / 4 || width > INT_MAX / 2) return -1;
  const int n = static_cast<int>(n64);
  const PrimSize roi{width, height};

  int sizeX = 0;
  int sizeY = 0;
  int sizeCanny = 0;
  if (prim_sobel_x_buffer_size(roi, prim_mask_3x3, prim_type_8u, prim_type_16s, 1, &sizeX) != 0 ||
      prim_sobel_y_buffer_size(roi, prim_mask_3x3, prim_type_8u, prim_type_16s, 1, &sizeY) != 0 ||
      prim_canny_buffer_size(roi, &sizeCanny) != 0)
    return -1;

  std::free(*map);
  *map = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(n)));
  if (!*map) return -1;
  std::unique_ptr<std::int16_t, PrimDeleter> dx(prim_malloc_16s(n));
  std::unique_ptr<std::int16_t, PrimDeleter> dy(prim_malloc_16s(n));
  if (!dx || !dy) return -1;

  const int dStep = 2 * width;
  {
    // The derivatives' work buffer is gone before the detector's larger one is taken.
    std::unique_ptr<std::uint8_t, PrimDeleter> work(prim_malloc_8u(std::max({sizeX, sizeY, 1})));
    if (!work) return -1;
    const PrimBorderType replicate = prim_border_replicate;
    if (prim_sobel_x_border_8u16s(luma, width, dx.get(), dStep, roi, prim_mask_3x3, replicate, 0, work.get()) !=
        0)
      return -1;
    if (prim_sobel_y_border_8u16s(luma, width, dy.get(), dStep, roi, prim_mask_3x3, replicate, 0, work.get()) !=
        0)
      return -1;
  }

  // Only the largest squared magnitude is wanted, so the squares are summed a strip at a time.
  constexpr int kStrip = 16384;
  const int strip = std::min(n, kStrip);
  std::unique_ptr<std::int32_t, HeapDeleter> sq(
      static_cast<std::int32_t*>(std::malloc(static_cast<std::size_t>(strip) * sizeof(std::int32_t))));
  if (!sq) return -1;
  std::int32_t largest = 0;
  for (int at = 0; at < n; at += strip) {
    const int len = std::min(strip, n - at);
    std::int32_t stripLargest = 0;
    prim_vec_zero_32s(sq.get(), len);
    prim_vec_add_product_16s32s(dx.get() + at, dx.get() + at, sq.get(), len, 0);
    prim_vec_add_product_16s32s(dy.get() + at, dy.get() + at, sq.get(), len, 0);
    prim_vec_max_32s(sq.get(), len, &stripLargest);
    largest = at == 0 ? stripLargest : std::max(largest, stripLargest);
  }
  sq.reset();

  std::unique_ptr<std::uint8_t, PrimDeleter> work(prim_malloc_8u(std::max(sizeCanny, 1)));
  if (!work) return -1;

  float low = 0.0f;
  float high = 0.0f;
  cannyThresholds(largest, &low, &high);
  if (prim_canny_16s8u(dx.get(), dStep, dy.get(), dStep, *map, width, roi, low, high, work.get()) != 0)
    return -1;
  return 0;
}

bool calcEdgeMap(Picture& picture) {
  Edge::Context& ctx = *getContext<Edge::Context>(picture);
  const int w = picture.width();
  const int h = picture.height();
  const bool planeFits = picture.pixels && w > 0 && h > 0 &&
                         picture.pixelCount >= static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  if (!planeFits || canny(picture.pixels, w, h, &ctx.map) != 0) {
    // Without a trustworthy map the metric scores the tile without edges.
    std::free(ctx.map);
    ctx.map = nullptr;
    laqLog("pqtrans_do_trs_laq() canny() failed !!!\n");
    return false;
  }
  return true;
}

}  // namespace Algo
