// Whole-process probe for the processor-model test: the public Sobel entries,
// through whatever level the first call chooses, against the model, and the
// engine's edge-map call against level 0's images.
#include <cstdio>
#include <random>
#include <vector>

#include "prim.h"
#include "sobel_model.h"
#include "sobel_s0.h"

using namespace sobel_test;

int main() {
  std::mt19937 rng(7);
  int failures = 0;
  // The border words mix modes and sides: 0x53 is mode 3 with top and left in memory, 0xA6 is the
  // constant mode with bottom and right, and 240 has all four sides, so its mode digit is never
  // consulted. The 2x3 region is smaller than the 5x5 window.
  for (int mask : {33, 55})
    for (int border : {1, 3, 6, 0x53, 0xA6, 240})
      for (const auto& [w, h] : {std::pair{61, 17}, std::pair{5, 40}, std::pair{2, 3}}) {
        const int r = mask == 33 ? 1 : 2;
        const Margins m = margins_of(border, r);
        // The step leaves 21 bytes between rows that belong to no margin, so it differs from both
        // the width and the readable row length.
        const SourceImage img(w, h, m, m.left + w + m.right + 21, false, rng);
        int32_t size = 0;
        prim_sobel_x_buffer_size({w, h}, mask, 1, 7, 1, &size);
        int32_t ysize = 0;
        prim_sobel_y_buffer_size({w, h}, mask, 1, 7, 1, &ysize);
        // The two filters run one after the other, so one buffer of the larger size serves both.
        std::vector<Prim8u> buf(size > ysize ? size : ysize);
        std::vector<Prim16s> dx(static_cast<std::size_t>(w) * h), dy(dx.size());
        // The chain stops at the first failure, so outputs are compared only after both calls have
        // returned prim_ok. The border value 40 must be the same in the calls and in the model.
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
  // The engine's call: 3x3, replicate, border value 0, source step the width,
  // destination step twice the width, one buffer of the larger size.
  for (const auto& [w, h] : {std::pair{333, 217}, std::pair{16, 9}, std::pair{1, 40}}) {
    // Empty margins and a step of w give a packed image with nothing readable around it. At width
    // 1, replicate clamps both side columns to the same pixel, so every x output is 0.
    const SourceImage img(w, h, {}, w, false, rng);
    int32_t sx = 0, sy = 0, s0x = 0, s0y = 0;
    prim_sobel_x_buffer_size({w, h}, 33, 1, 7, 1, &sx);
    prim_sobel_y_buffer_size({w, h}, 33, 1, 7, 1, &sy);
    prim_sobel_x_buffer_size_s0({w, h}, 33, 1, 7, 1, &s0x);
    prim_sobel_y_buffer_size_s0({w, h}, 33, 1, 7, 1, &s0y);
    // Level 0 gets a buffer sized by its own queries, as its needs may differ from those of the
    // dispatched level.
    std::vector<Prim8u> buf(sx > sy ? sx : sy), buf0(s0x > s0y ? s0x : s0y);
    const std::size_t n = static_cast<std::size_t>(w) * h;
    std::vector<Prim16s> dx(n), dy(n), dx0(n), dy0(n);
    const bool ok =
        prim_sobel_x_border_8u16s(img.origin(), w, dx.data(), 2 * w, {w, h}, 33, 1, 0,
                                  buf.data()) == prim_ok &&
        prim_sobel_y_border_8u16s(img.origin(), w, dy.data(), 2 * w, {w, h}, 33, 1, 0,
                                  buf.data()) == prim_ok &&
        prim_sobel_x_border_8u16s_s0(img.origin(), w, dx0.data(), 2 * w, {w, h}, 33, 1, 0,
                                     buf0.data()) == prim_ok &&
        prim_sobel_y_border_8u16s_s0(img.origin(), w, dy0.data(), 2 * w, {w, h}, 33, 1, 0,
                                     buf0.data()) == prim_ok &&
        dx == dx0 && dy == dy0;
    if (!ok) {
      std::printf("FAIL engine call %dx%d differs from level 0\n", w, h);
      ++failures;
    }
  }
  // sobel_qemu_test.cpp searches the output for "slot=" and "sobel=ok", so this wording is a
  // contract between the two programs. The slot is read after the filter calls, once a level has
  // been chosen.
  std::printf("slot=%d sobel=%s\n", prim_dispatch_get_slot(), failures ? "failed" : "ok");
  return failures ? 1 : 0;
}
