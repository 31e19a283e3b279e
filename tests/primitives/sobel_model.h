// Plain model of the Sobel filters and row kernels: extend the region by the
// border rules, then correlate with each kernel's formula. Also the test
// images: a source holding exactly the bytes a call may read, and a
// destination with a guard band.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "prim.h"
#include "prim_guarded.h"

namespace sobel_test {

// How many rows or columns beyond each side of the region exist in memory.
struct Margins {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// The margins a border word declares for a mask of radius r.
Margins margins_of(int border, int r);

// An 8-bit image in a guarded buffer that begins at the first readable byte
// (guard_end false) or ends at the last one (guard_end true), so that a read
// beyond it faults.
class SourceImage {
 public:
  // step_abs >= left + width + right; a negative step stores the rows bottom up.
  SourceImage(int width, int height, Margins margins, int step_abs, bool negative_step,
              std::mt19937& rng, bool guard_end = true);

  const Prim8u* origin() const { return mem_->data() + origin_; }
  int32_t step() const { return step_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const Margins& margins() const { return margins_; }
  // Pixel (l, k) relative to the region; must lie inside the margins.
  int at(int l, int k) const;
  void set(int l, int k, Prim8u v);

 private:
  std::ptrdiff_t offset(int l, int k) const;
  std::unique_ptr<prim_test::GuardedBuffer> mem_;
  std::ptrdiff_t origin_ = 0;
  int32_t step_ = 0;
  int width_, height_;
  Margins margins_;
};

// The border rules: window pixel (l, k) of the region, for mode 1, 3, 4 or 6
// plus the side bits of the border word.
int border_pixel(const SourceImage& img, int l, int k, int border, int value);

// Output of kernel index 0..10 (1 is the y filter, 10 the x filter) at one
// position; px(dx, dy) is the pixel dx columns right and dy rows below it.
template <class Px>
int kernel_formula(int index, bool five, Px px) {
  auto s = [&](int c) { return px(c, -1) + 2 * px(c, 0) + px(c, 1); };
  auto t = [&](int c) { return px(c, -2) + 4 * px(c, -1) + 6 * px(c, 0) + 4 * px(c, 1) + px(c, 2); };
  auto d = [&](int c) { return px(c, 1) - px(c, -1); };
  auto e = [&](int c) { return px(c, 2) + 2 * px(c, 1) - 2 * px(c, -1) - px(c, -2); };
  auto u = [&](int c) { return 3 * px(c, -1) + 10 * px(c, 0) + 3 * px(c, 1); };
  auto v = [&](int c) { return px(c, -1) + px(c, 0) + px(c, 1); };
  auto g = [&](int c) { return px(c, -1) - 2 * px(c, 0) + px(c, 1); };
  auto G = [&](int c) { return px(c, -2) - 2 * px(c, 0) + px(c, 2); };
  switch (index) {
    case 0: return five ? t(-2) + 2 * t(-1) - 2 * t(1) - t(2) : s(-1) - s(1);
    case 1: return five ? e(-2) + 4 * e(-1) + 6 * e(0) + 4 * e(1) + e(2) : d(-1) + 2 * d(0) + d(1);
    case 2: return u(1) - u(-1);
    case 3: return 3 * d(-1) + 10 * d(0) + 3 * d(1);
    case 4: return v(-1) - v(1);
    case 5: return d(-1) + d(0) + d(1);
    case 6: return px(0, 0) - px(-1, -1);
    case 7: return px(0, 0) - px(1, -1);
    case 8: return five ? t(-2) - 2 * t(0) + t(2) : s(-1) - 2 * s(0) + s(1);
    case 9: return five ? G(-2) + 4 * G(-1) + 6 * G(0) + 4 * G(1) + G(2) : g(-1) + 2 * g(0) + g(1);
    case 10: return five ? t(2) + 2 * t(1) - 2 * t(-1) - t(-2) : s(1) - s(-1);
  }
  return 0;
}

// Expected outputs of a filter over the region, row by row.
std::vector<int> model_filter(const SourceImage& img, int index, int mask, int border, int value);

// Expected outputs of a row kernel: every window pixel is read as it is.
std::vector<int> model_plain(const SourceImage& img, int index, int mask);

// Destination in a guarded buffer; every byte but the outputs holds a pattern.
class DestImage {
 public:
  // offset: bytes from a page boundary to the first output (odd is allowed);
  // a multiple of 4 ends the last output at the trailing guard page instead.
  DestImage(int width, int height, int32_t step, int offset);
  Prim16s* data() { return reinterpret_cast<Prim16s*>(first_); }
  Prim8u* bytes() { return first_; }
  int32_t step() const { return step_; }
  int value(int x, int y) const;
  std::vector<int> values() const;
  // Bytes outside the region's outputs that no longer hold the pattern.
  std::size_t touched_outside() const;

 private:
  std::unique_ptr<prim_test::GuardedBuffer> mem_;
  Prim8u* first_ = nullptr;
  int width_, height_;
  int32_t step_;
};

// A work buffer of the reported size in a guarded buffer: offset bytes after
// the leading guard page, or, for an odd offset, ending at the trailing one.
class WorkBuffer {
 public:
  WorkBuffer(int32_t size, int offset);
  Prim8u* data() { return mem_->data(); }
  // Nothing written outside the reported size.
  bool tail_untouched() const { return mem_->canaries_intact(); }
  // Nothing written at all.
  bool all_untouched() const;

 private:
  std::unique_ptr<prim_test::GuardedBuffer> mem_;
};

}  // namespace sobel_test
