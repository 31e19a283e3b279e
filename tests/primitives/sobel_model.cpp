/*
 * Computes the expected Sobel outputs pixel by pixel and provides the guarded images and buffers
 * that the tests pass to the filters. model_filter asks border_pixel for each window pixel, which
 * reads the source directly where the border word says the pixel exists and otherwise remaps the
 * coordinate or returns the constant. All source reads by the model go through
 * SourceImage::offset, which aborts on a pixel outside the declared margins. The destination and
 * work buffers are filled with a pattern first, so later checks can find stray writes.
 */
#include "sobel_model.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

namespace sobel_test {

namespace {

constexpr Prim8u kDstPattern = prim_test::kCanary;
constexpr Prim8u kBufPattern = 0x5A;
using Placement = prim_test::GuardedBuffer::Placement;

bool available(int c, int n, bool low, bool high) {
  return (c >= 0 && c < n) || (c < 0 && low) || (c >= n && high);
}

// Source coordinate of an outside coordinate whose side is not in memory.
int remap(int c, int n, int mode, bool low, bool high) {
  // Mode 1 clamps to the nearest edge pixel.
  if (mode == 1) return c < 0 ? 0 : n - 1;
  // Mode 3 reflects about the edge pixel, the other mirror mode repeats it. For n = 5, c = -2
  // gives 2 in mode 3 and 1 otherwise, and c = 6 gives 2 or 3.
  const int v = c < 0 ? (mode == 3 ? -c : -c - 1) : (mode == 3 ? 2 * n - 2 - c : 2 * n - 1 - c);
  // In a narrow region the reflection can pass the opposite side, and it still counts if that side
  // is in memory: n = 2, mode 3, c = -2 gives 2, a real pixel when high is set.
  if (available(v, n, low, high)) return v;
  if (n == 1) return 0;
  // The added 2 keeps the result non-negative, since the C++ remainder takes the sign of c. For n
  // = 2, c = -2 gives 0 and c = 3 gives 1.
  return ((c % 2) + 2) % 2;  // mirror of a region two pixels across
}

}  // namespace

Margins margins_of(int border, int r) {
  Margins m;
  m.top = (border & 0x10) ? r : 0;
  m.bottom = (border & 0x20) ? r : 0;
  m.left = (border & 0x40) ? r : 0;
  m.right = (border & 0x80) ? r : 0;
  return m;
}

SourceImage::SourceImage(int width, int height, Margins margins, int step_abs, bool negative_step,
                         std::mt19937& rng, bool guard_end)
    : width_(width), height_(height), margins_(margins) {
  const int rows = margins.top + height + margins.bottom;
  const int row_len = margins.left + width + margins.right;
  // A shorter step would make neighbouring rows overlap.
  if (step_abs < row_len) std::abort();
  mem_ = std::make_unique<prim_test::GuardedBuffer>(
      static_cast<std::size_t>(rows - 1) * step_abs + row_len, 0,
      guard_end ? Placement::end : Placement::start);
  for (auto& b : mem_->span()) b = static_cast<Prim8u>(rng());
  step_ = negative_step ? -step_abs : step_abs;
  // offset() reads the sign of step_, so step_ must be set before this line.
  origin_ = offset(0, 0);
}

std::ptrdiff_t SourceImage::offset(int l, int k) const {
  if (l < -margins_.left || l >= width_ + margins_.right || k < -margins_.top ||
      k >= height_ + margins_.bottom) {
    std::fprintf(stderr, "model read outside the image: (%d, %d)\n", l, k);
    std::abort();
  }
  const int rows = margins_.top + height_ + margins_.bottom;
  const int ri = k + margins_.top;
  // Bottom-up storage counts rows from the other end: with 5 stored rows and a top margin of 1, k
  // = 0 lies in stored row 3 and k = 1 in row 2, so adding the negative step still moves one row
  // down.
  const std::ptrdiff_t row = step_ < 0 ? rows - 1 - ri : ri;
  const std::ptrdiff_t step_abs = step_ < 0 ? -static_cast<std::ptrdiff_t>(step_) : step_;
  return row * step_abs + l + margins_.left;
}

int SourceImage::at(int l, int k) const { return mem_->data()[offset(l, k)]; }
void SourceImage::set(int l, int k, Prim8u v) { mem_->data()[offset(l, k)] = v; }

int border_pixel(const SourceImage& img, int l, int k, int border, int value) {
  const int mode = border & 0x0F;
  const bool top = border & 0x10, bottom = border & 0x20, left = border & 0x40,
             right = border & 0x80;
  const bool la = available(l, img.width(), left, right);
  const bool ka = available(k, img.height(), top, bottom);
  if (la && ka) return img.at(l, k);
  // One missing axis is enough for the constant, so a corner pixel is read from memory only if
  // both of its sides are there.
  if (mode == 6) return value;
  const int ls = la ? l : remap(l, img.width(), mode, left, right);
  const int ks = ka ? k : remap(k, img.height(), mode, top, bottom);
  return img.at(ls, ks);
}

std::vector<int> model_filter(const SourceImage& img, int index, int mask, int border, int value) {
  std::vector<int> out;
  out.reserve(static_cast<std::size_t>(img.width()) * img.height());
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      out.push_back(kernel_formula(index, mask == 55, [&](int dx, int dy) {
        return border_pixel(img, x + dx, y + dy, border, value);
      }));
  return out;
}

// No border rule applies here, so the margins must cover the kernel's whole window or at() aborts.
std::vector<int> model_plain(const SourceImage& img, int index, int mask) {
  std::vector<int> out;
  out.reserve(static_cast<std::size_t>(img.width()) * img.height());
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      out.push_back(kernel_formula(index, mask == 55,
                                   [&](int dx, int dy) { return img.at(x + dx, y + dy); }));
  return out;
}

DestImage::DestImage(int width, int height, int32_t step, int offset)
    : width_(width), height_(height), step_(step) {
  const std::size_t span = static_cast<std::size_t>(height - 1) * step + 2 * width;
  mem_ = std::make_unique<prim_test::GuardedBuffer>(
      span, static_cast<std::size_t>(offset % 64), offset % 4 == 0 ? Placement::end : Placement::start);
  for (auto& b : mem_->span()) b = kDstPattern;
  first_ = mem_->data();
}

int DestImage::value(int x, int y) const {
  int16_t v;
  std::memcpy(&v, first_ + static_cast<std::ptrdiff_t>(y) * step_ + 2 * x, sizeof v);
  return v;
}

std::vector<int> DestImage::values() const {
  std::vector<int> out;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out.push_back(value(x, y));
  return out;
}

std::size_t DestImage::touched_outside() const {
  // Damaged canaries add one to the count however many bytes changed, so the result is exact only
  // for the gaps between rows.
  std::size_t n = mem_->canaries_intact() ? 0 : 1;
  const std::span<const Prim8u> bytes(mem_->data(), mem_->size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool output = static_cast<std::ptrdiff_t>(i % step_) < 2 * width_;
    if (!output && bytes[i] != kDstPattern) ++n;
  }
  return n;
}

WorkBuffer::WorkBuffer(int32_t size, int offset)
    : mem_(std::make_unique<prim_test::GuardedBuffer>(
          static_cast<std::size_t>(size), static_cast<std::size_t>(offset),
          offset % 2 ? Placement::end : Placement::start)) {
  for (auto& b : mem_->span()) b = kBufPattern;
}

bool WorkBuffer::all_untouched() const {
  if (!mem_->canaries_intact()) return false;
  for (Prim8u b : std::span<const Prim8u>(mem_->data(), mem_->size()))
    if (b != kBufPattern) return false;
  return true;
}

}  // namespace sobel_test
