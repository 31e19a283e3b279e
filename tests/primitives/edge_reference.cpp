/*
 * Builds a Canny edge map from two gradient planes in three passes over the whole image. The first
 * stores |dx| + |dy|, with weak pixels set to zero; the second keeps pixels that stand out along
 * their gradient; the third spreads from strong candidates to the candidates connected to them.
 * The passes share the framed magnitude plane, which must be complete before neighbours are
 * compared.
 */
#include "edge_reference.h"

#include <cstdlib>
#include <utility>

namespace edge_test {

std::vector<uint8_t> reference_canny(const int16_t* dx, ptrdiff_t dxStride, const int16_t* dy,
                                     ptrdiff_t dyStride, int w, int h, float low, float high) {
  const ptrdiff_t W = w + 2;
  // Magnitudes with a frame of zeros around the image.
  std::vector<int64_t> mag(static_cast<size_t>(W * (h + 2)), 0);
  // Accepts -1 to h and -1 to w, so border pixels compare against zeros in the frame without
  // bounds checks.
  auto M = [&](ptrdiff_t y, ptrdiff_t x) -> int64_t& { return mag[(y + 1) * W + (x + 1)]; };
  auto DX = [&](ptrdiff_t y, ptrdiff_t x) { return static_cast<int32_t>(dx[y * dxStride + x]); };
  auto DY = [&](ptrdiff_t y, ptrdiff_t x) { return static_cast<int32_t>(dy[y * dyStride + x]); };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int64_t m = std::abs(DX(y, x)) + std::abs(DY(y, x));
      M(y, x) = static_cast<double>(m) > static_cast<double>(low) ? m : 0;
    }

  std::vector<uint8_t> cand(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int64_t m = M(y, x);
      if (m == 0) continue;
      const int32_t gx = DX(y, x), gy = DY(y, x);
      const float ax = static_cast<float>(std::abs(gx));
      const float ay = static_cast<float>(std::abs(gy));
      const float vertLimit = ax * 2.4142137f;
      const float horzLimit = ax * 0.41421357f;
      int ya, xa, yb, xb;
      bool straight = true;
      // With ax = 10 the limits are about 24.14 and 4.14: ay = 25 compares up and down, ay = 4
      // left and right, ay = 5 to 24 diagonally.
      if (ay > vertLimit) {
        ya = y - 1, xa = x, yb = y + 1, xb = x;
      } else if (ay < horzLimit) {
        ya = y, xa = x - 1, yb = y, xb = x + 1;
      } else {
        straight = false;
        if ((gx > 0) == (gy > 0))
          ya = y - 1, xa = x - 1, yb = y + 1, xb = x + 1;
        else
          ya = y - 1, xa = x + 1, yb = y + 1, xb = x - 1;
      }
      const int64_t ma = M(ya, xa), mb = M(yb, xb);
      // On a straight tie the first pixel wins: in a row 0, 5, 5, 0 the left 5 is kept and the
      // right one dropped. Two equal diagonal neighbours reject each other.
      if (m > ma && (m > mb || (straight && m == mb))) cand[static_cast<size_t>(y) * w + x] = 1;
    }

  // Every candidate 8-connected to a strong one through candidates.
  std::vector<uint8_t> out(static_cast<size_t>(w) * h, 0);
  std::vector<std::pair<int, int>> todo;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (cand[static_cast<size_t>(y) * w + x] &&
          static_cast<double>(M(y, x)) > static_cast<double>(high)) {
        out[static_cast<size_t>(y) * w + x] = 255;
        todo.emplace_back(y, x);
      }
  while (!todo.empty()) {
    const auto [y, x] = todo.back();
    todo.pop_back();
    for (int ny = y - 1; ny <= y + 1; ++ny)
      for (int nx = x - 1; nx <= x + 1; ++nx) {
        if (ny < 0 || nx < 0 || ny >= h || nx >= w) continue;
        const size_t i = static_cast<size_t>(ny) * w + nx;
        if (cand[i] && out[i] == 0) {
          // Marking at push time keeps a pixel from entering the stack twice.
          out[i] = 255;
          todo.emplace_back(ny, nx);
        }
      }
  }
  return out;
}

}  // namespace edge_test
