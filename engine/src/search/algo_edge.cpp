#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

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

namespace {

// The detector runs on strips of this many rows, each with the rows around it that its
// suppression reads, so that no derivative image of the whole picture is ever held.
constexpr int kStripRows = 64;
constexpr std::uint8_t kCandidate = 0x80;
constexpr std::uint8_t kReached = 0x81;
constexpr std::uint8_t kEdge = 255;

// Byte buffer from the aligned allocator that grows to the largest size asked of it; growing
// keeps nothing of the old contents.
class Scratch {
 public:
  std::uint8_t* get(int bytes) {
    if (bytes > size_) {
      block_.reset();
      block_.reset(prim_malloc_8u(bytes));
      size_ = block_ ? bytes : 0;
    }
    return block_.get();
  }
  std::uint8_t* data() const { return block_.get(); }

 private:
  std::unique_ptr<std::uint8_t, PrimDeleter> block_;
  int size_ = 0;
};

// Sobel derivatives of picture rows [top, bottom), equal to those of the whole picture: the
// filtered region reaches one row further on each side, where its replicated border would
// differ, and those rows are not used.
class StripDerivatives {
 public:
  StripDerivatives(const std::uint8_t* luma, int width, int height) : luma_(luma), width_(width), height_(height) {}

  bool compute(int top, int bottom) {
    first_ = std::max(top - 1, 0);
    const int last = std::min(bottom + 1, height_);
    const PrimSize roi{width_, last - first_};
    int sizeX = 0;
    int sizeY = 0;
    if (prim_sobel_x_buffer_size(roi, prim_mask_3x3, prim_type_8u, prim_type_16s, 1, &sizeX) != 0 ||
        prim_sobel_y_buffer_size(roi, prim_mask_3x3, prim_type_8u, prim_type_16s, 1, &sizeY) != 0)
      return false;
    const int elements = roi.width * roi.height;
    std::uint8_t* work = work_.get(std::max({sizeX, sizeY, 1}));
    std::uint8_t* dx = dx_.get(2 * elements);
    std::uint8_t* dy = dy_.get(2 * elements);
    if (!work || !dx || !dy) return false;
    const std::uint8_t* src = luma_ + static_cast<std::size_t>(first_) * static_cast<std::size_t>(width_);
    const PrimBorderType replicate = prim_border_replicate;
    return prim_sobel_x_border_8u16s(src, width_, reinterpret_cast<std::int16_t*>(dx), step(), roi, prim_mask_3x3,
                                     replicate, 0, work) == 0 &&
           prim_sobel_y_border_8u16s(src, width_, reinterpret_cast<std::int16_t*>(dy), step(), roi, prim_mask_3x3,
                                     replicate, 0, work) == 0;
  }

  const std::int16_t* dx(int row) const { return reinterpret_cast<const std::int16_t*>(dx_.data()) + offset(row); }
  const std::int16_t* dy(int row) const { return reinterpret_cast<const std::int16_t*>(dy_.data()) + offset(row); }
  int step() const { return 2 * width_; }

 private:
  std::size_t offset(int row) const {
    return static_cast<std::size_t>(row - first_) * static_cast<std::size_t>(width_);
  }

  const std::uint8_t* luma_;
  int width_;
  int height_;
  int first_ = 0;
  Scratch work_;
  Scratch dx_;
  Scratch dy_;
};

// Grows the strong edges through 8-connected candidates; what stays a candidate is no edge.
// A candidate reached from an edge is marked apart until the end, so that the scan does not
// walk from it a second time.
void growEdges(std::uint8_t* map, int width, int height) {
  struct Pixel {
    int y;
    int x;
  };
  std::vector<Pixel> stack;
  const auto reach = [&](int y, int x) {
    for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny) {
      std::uint8_t* row = map + static_cast<std::size_t>(ny) * static_cast<std::size_t>(width);
      for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx) {
        if (row[nx] != kCandidate) continue;
        row[nx] = kReached;
        stack.push_back({ny, nx});
      }
    }
  };
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = map + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      if (row[x] != kEdge) continue;
      reach(y, x);
      while (!stack.empty()) {
        const Pixel p = stack.back();
        stack.pop_back();
        reach(p.y, p.x);
      }
    }
  }
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  for (std::size_t p = 0; p < n; ++p) {
    if (map[p] == kCandidate)
      map[p] = 0;
    else if (map[p] == kReached)
      map[p] = kEdge;
  }
}

}  // namespace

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

  try {
    StripDerivatives derivatives(luma, width, height);
    const std::size_t rowBytes = static_cast<std::size_t>(width);

    // The thresholds follow from the largest squared magnitude of the whole picture.
    std::vector<std::int32_t> squares(rowBytes);
    std::int32_t largest = 0;
    for (int top = 0; top < height; top += kStripRows) {
      const int bottom = std::min(top + kStripRows, height);
      if (!derivatives.compute(top, bottom)) return -1;
      for (int y = top; y < bottom; ++y) {
        std::int32_t rowLargest = 0;
        prim_vec_zero_32s(squares.data(), width);
        prim_vec_add_product_16s32s(derivatives.dx(y), derivatives.dx(y), squares.data(), width, 0);
        prim_vec_add_product_16s32s(derivatives.dy(y), derivatives.dy(y), squares.data(), width, 0);
        prim_vec_max_32s(squares.data(), width, &rowLargest);
        largest = y == 0 ? rowLargest : std::max(largest, rowLargest);
      }
    }
    float low = 0.0f;
    float high = 0.0f;
    cannyThresholds(largest, &low, &high);

    // With both thresholds at the low one the detector marks every pixel that survives the
    // suppression; of those, the ones whose magnitude passes the high threshold are strong.
    // A strip's own first and last rows see no neighbours beyond it, so only the rows between
    // them are taken.
    Scratch work;
    Scratch candidates;
    for (int top = 0; top < height; top += kStripRows) {
      const int bottom = std::min(top + kStripRows, height);
      const int first = std::max(top - 1, 0);
      const int last = std::min(bottom + 1, height);
      const PrimSize strip{width, last - first};
      int sizeStrip = 0;
      if (!derivatives.compute(first, last) || prim_canny_buffer_size(strip, &sizeStrip) != 0) return -1;
      std::uint8_t* buffer = work.get(sizeStrip);
      std::uint8_t* marks = candidates.get(strip.width * strip.height);
      if (!buffer || !marks ||
          prim_canny_16s8u(derivatives.dx(first), derivatives.step(), derivatives.dy(first), derivatives.step(), marks,
                           width, strip, low, low, buffer) != 0)
        return -1;
      for (int y = top; y < bottom; ++y) {
        const std::uint8_t* survived = marks + static_cast<std::size_t>(y - first) * rowBytes;
        const std::int16_t* dx = derivatives.dx(y);
        const std::int16_t* dy = derivatives.dy(y);
        std::uint8_t* out = *map + static_cast<std::size_t>(y) * rowBytes;
        for (int x = 0; x < width; ++x) {
          const std::int32_t m = std::abs(std::int32_t{dx[x]}) + std::abs(std::int32_t{dy[x]});
          const std::uint8_t mark = static_cast<float>(m) > high ? kEdge : kCandidate;
          out[x] = survived[x] != 0 ? mark : 0;
        }
      }
    }
    growEdges(*map, width, height);
  } catch (const std::bad_alloc&) {
    return -1;
  }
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
