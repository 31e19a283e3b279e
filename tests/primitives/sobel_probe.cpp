// Whole-process probe for the processor-model test: the public Sobel entries,
// through whatever level the first call chooses, against the model.
#include <cstdio>
#include <random>
#include <vector>

#include "prim.h"
#include "sobel_model.h"

using namespace sobel_test;

int main() {
  std::mt19937 rng(7);
  int failures = 0;
  for (int mask : {33, 55})
    for (int border : {1, 3, 6, 0x53, 0xA6, 240})
      for (const auto& [w, h] : {std::pair{61, 17}, std::pair{5, 40}, std::pair{2, 3}}) {
        const int r = mask == 33 ? 1 : 2;
        const Margins m = margins_of(border, r);
        const SourceImage img(w, h, m, m.left + w + m.right + 21, false, rng);
        int32_t size = 0;
        prim_sobel_x_buffer_size({w, h}, mask, 1, 7, 1, &size);
        int32_t ysize = 0;
        prim_sobel_y_buffer_size({w, h}, mask, 1, 7, 1, &ysize);
        std::vector<Prim8u> buf(size > ysize ? size : ysize);
        std::vector<Prim16s> dx(static_cast<std::size_t>(w) * h), dy(dx.size());
        const bool ok =
            prim_sobel_x_border_8u16s(img.origin(), img.step(), dx.data(), 2 * w, {w, h}, mask,
                                      border, 40, buf.data()) == prim_ok &&
            prim_sobel_y_border_8u16s(img.origin(), img.step(), dy.data(), 2 * w, {w, h}, mask,
                                      border, 40, buf.data()) == prim_ok &&
            std::vector<int>(dx.begin(), dx.end()) == model_filter(img, 10, mask, border, 40) &&
            std::vector<int>(dy.begin(), dy.end()) == model_filter(img, 1, mask, border, 40);
        if (!ok) {
          std::printf("FAIL mask %d border %d %dx%d\n", mask, border, w, h);
          ++failures;
        }
      }
  std::printf("slot=%d sobel=%s\n", prim_dispatch_get_slot(), failures ? "failed" : "ok");
  return failures ? 1 : 0;
}
