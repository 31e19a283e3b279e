// Fill and statistics kernels: every level against a plain reference over
// many shapes, steps and placements next to guard pages.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "image_stats_test_levels.h"

namespace {

using namespace image_stats_test;

// An image region inside an mmap'd arena with an inaccessible page on each
// side. Placed either at a chosen offset after the leading guard page or so
// that its last byte touches the trailing guard page.
class GuardedImage {
 public:
  GuardedImage(int32_t width, int32_t height, int32_t step, size_t headOffset, bool tailTight)
      : width_(width), height_(height), step_(step)
  {
    const int64_t absStep = step < 0 ? -int64_t{step} : step;
    span_ = (height - 1) * absStep + width;
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t data = (static_cast<size_t>(span_) + headOffset + 2 * kMargin + page - 1) / page * page;
    mapLen_ = data + 2 * page;
    void *m = mmap(nullptr, mapLen_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::bad_alloc();
    map_ = static_cast<uint8_t *>(m);
    mprotect(map_, page, PROT_NONE);
    mprotect(map_ + page + data, page, PROT_NONE);
    dataBegin_ = map_ + page;
    dataEnd_ = dataBegin_ + data;
    lowest_ = tailTight ? dataEnd_ - span_ : dataBegin_ + headOffset;
    first_ = step < 0 ? lowest_ + (height - 1) * absStep : lowest_;
  }
  ~GuardedImage() { munmap(map_, mapLen_); }
  GuardedImage(const GuardedImage &) = delete;
  GuardedImage &operator=(const GuardedImage &) = delete;

  Prim8u *first() const { return first_; }
  int32_t step() const { return step_; }
  PrimSize roi() const { return {width_, height_}; }
  Prim8u *row(int32_t y) const { return first_ + int64_t{y} * step_; }

  // Every accessible byte of the arena: the pixels get fresh values, the rest
  // alternates 0 and 255 so that a kernel reading outside its rows changes
  // min, max, sum and count results.
  void fill(std::mt19937 &rng, int lo, int hi)
  {
    for (uint8_t *p = dataBegin_; p < dataEnd_; ++p) *p = ((p - dataBegin_) & 1) ? 255 : 0;
    std::uniform_int_distribution<int> dist(lo, hi);
    for (int32_t y = 0; y < height_; ++y)
      for (int32_t x = 0; x < width_; ++x) row(y)[x] = static_cast<Prim8u>(dist(rng));
  }
  void fill_value(Prim8u v)
  {
    for (int32_t y = 0; y < height_; ++y) std::memset(row(y), v, static_cast<size_t>(width_));
  }

  std::vector<uint8_t> snapshot() const { return std::vector<uint8_t>(dataBegin_, dataEnd_); }
  void restore(const std::vector<uint8_t> &s) { std::memcpy(dataBegin_, s.data(), s.size()); }
  // Byte offsets, within the arena, of the region's pixels.
  std::vector<bool> region_mask() const
  {
    std::vector<bool> in(static_cast<size_t>(dataEnd_ - dataBegin_), false);
    for (int32_t y = 0; y < height_; ++y)
      for (int32_t x = 0; x < width_; ++x) in[static_cast<size_t>(row(y) + x - dataBegin_)] = true;
    return in;
  }

 private:
  static constexpr size_t kMargin = 64;
  int32_t width_, height_, step_;
  int64_t span_ = 0;
  size_t mapLen_ = 0;
  uint8_t *map_ = nullptr;
  uint8_t *dataBegin_ = nullptr;
  uint8_t *dataEnd_ = nullptr;
  uint8_t *lowest_ = nullptr;
  uint8_t *first_ = nullptr;
};

// Plain references, pixel by pixel.
int32_t ref_count(const GuardedImage &im, Prim8u lo, Prim8u hi)
{
  int32_t n = 0;
  for (int32_t y = 0; y < im.roi().height; ++y)
    for (int32_t x = 0; x < im.roi().width; ++x) n += (im.row(y)[x] >= lo && im.row(y)[x] <= hi) ? 1 : 0;
  return n;
}

void ref_min_max(const GuardedImage &im, Prim8u *mn, Prim8u *mx)
{
  *mn = 255;
  *mx = 0;
  for (int32_t y = 0; y < im.roi().height; ++y)
    for (int32_t x = 0; x < im.roi().width; ++x) {
      *mn = std::min(*mn, im.row(y)[x]);
      *mx = std::max(*mx, im.row(y)[x]);
    }
}

double ref_sum(const GuardedImage &im)
{
  uint64_t s = 0;
  for (int32_t y = 0; y < im.roi().height; ++y)
    for (int32_t x = 0; x < im.roi().width; ++x) s += im.row(y)[x];
  return static_cast<double>(s);
}

struct Shape {
  int32_t width, height, step;
  size_t headOffset;
  bool tailTight;
};

std::string describe(const Shape &s, int k)
{
  return "level " + std::to_string(k) + " " + std::to_string(s.width) + "x" + std::to_string(s.height) +
         " step " + std::to_string(s.step) + (s.tailTight ? " tail-tight" : " offset " + std::to_string(s.headOffset));
}

// Widths around every place where a level changes its path.
std::vector<int32_t> sweep_widths()
{
  std::vector<int32_t> w;
  for (int32_t i = 1; i <= 70; ++i) w.push_back(i);
  for (int32_t i : {95, 96, 97, 127, 128, 129, 191, 192, 193, 213, 214, 215, 255, 256, 257, 1000})
    w.push_back(i);
  return w;
}

std::vector<Shape> sweep_shapes(bool nonPositiveSteps)
{
  std::vector<Shape> shapes;
  const size_t offsets[] = {0, 1, 7, 15, 16, 31, 33, 63};
  for (int32_t w : sweep_widths()) {
    for (int32_t h : {1, 2, 5}) {
      std::vector<int32_t> steps = {w, w + 1, w + 13, w + 64};
      if (nonPositiveSteps) {
        steps.push_back(0);
        steps.push_back(-(w + 5));
      }
      for (int32_t step : steps) {
        for (size_t off : offsets) shapes.push_back({w, h, step, off, false});
        shapes.push_back({w, h, step, 0, true});
      }
    }
  }
  // Long rows: the count's 255-block passes, the maximum's alignment switches,
  // the count's merge bound.
  for (int32_t w : {4479, 4480, 4481, 4482, 8159, 8160, 8161, 8162, 8192, 8193, 16320, 16321, 16353})
    for (size_t off : {size_t{0}, size_t{1}, size_t{17}, size_t{32}}) {
      shapes.push_back({w, 3, w, off, false});
      shapes.push_back({w, 2, w + 3, off, false});
      shapes.push_back({w, 2, w + 3, 0, true});
    }
  for (int32_t w : {32767, 32768, 32769})
    shapes.push_back({w, 1, w, 5, false});
  shapes.push_back({4096, 64, 4096, 3, false});   // merged count over many passes
  shapes.push_back({32768, 3, 32768, 9, false});  // width OR height above the merge bound
  shapes.push_back({2048, 16, 2048, 0, true});
  return shapes;
}

class ImageStatsLevels : public ::testing::Test {
 protected:
  void SetUp() override { levels_ = runnable_levels(); }
  std::vector<Level> levels_;
  std::mt19937 rng_{20261231};
};

TEST_F(ImageStatsLevels, CountMatchesReference)
{
  const std::pair<int, int> ranges[] = {{0, 0}, {0, 5}, {0, 255}, {17, 17}, {3, 200}, {128, 255}, {255, 255}};
  for (const Shape &s : sweep_shapes(false)) {
    GuardedImage im(s.width, s.height, s.step, s.headOffset, s.tailTight);
    im.fill(rng_, 0, 255);
    for (auto [lo, hi] : ranges) {
      const int32_t want = ref_count(im, Prim8u(lo), Prim8u(hi));
      for (const Level &l : levels_) {
        int32_t got = -1;
        ASSERT_EQ(l.count(im.first(), s.step, im.roi(), &got, Prim8u(lo), Prim8u(hi)), prim_ok) << describe(s, l.k);
        ASSERT_EQ(got, want) << describe(s, l.k) << " range " << lo << ".." << hi;
      }
    }
  }
}

TEST_F(ImageStatsLevels, MinMaxMatchesReference)
{
  for (const Shape &s : sweep_shapes(true)) {
    GuardedImage im(s.width, s.height, s.step, s.headOffset, s.tailTight);
    // Inner values only, so that a read of the 0/255 bytes outside the rows shows.
    for (auto [lo, hi] : {std::pair{1, 254}, std::pair{0, 255}, std::pair{90, 90}}) {
      im.fill(rng_, lo, hi);
      Prim8u wantMin, wantMax;
      ref_min_max(im, &wantMin, &wantMax);
      for (const Level &l : levels_) {
        Prim8u mn = 77, mx = 77;
        ASSERT_EQ(l.minMax(im.first(), s.step, im.roi(), &mn, &mx), prim_ok) << describe(s, l.k);
        ASSERT_EQ(mn, wantMin) << describe(s, l.k);
        ASSERT_EQ(mx, wantMax) << describe(s, l.k);
      }
    }
  }
}

TEST_F(ImageStatsLevels, SumAndMeanMatchReference)
{
  for (const Shape &s : sweep_shapes(true)) {
    GuardedImage im(s.width, s.height, s.step, s.headOffset, s.tailTight);
    im.fill(rng_, 0, 255);
    const double want = ref_sum(im);
    const double wantMean = want / (double(s.width) * s.height);
    for (const Level &l : levels_) {
      double sum = -1, mean = -1;
      ASSERT_EQ(l.sum(im.first(), s.step, im.roi(), &sum), prim_ok) << describe(s, l.k);
      ASSERT_EQ(sum, want) << describe(s, l.k);
      ASSERT_EQ(l.mean(im.first(), s.step, im.roi(), &mean), prim_ok) << describe(s, l.k);
      ASSERT_EQ(mean, wantMean) << describe(s, l.k);
    }
  }
}

TEST_F(ImageStatsLevels, FillWritesOnlyTheRegion)
{
  for (const Shape &s : sweep_shapes(true)) {
    GuardedImage im(s.width, s.height, s.step, s.headOffset, s.tailTight);
    im.fill(rng_, 0, 255);
    const std::vector<uint8_t> before = im.snapshot();
    const std::vector<bool> inRegion = im.region_mask();
    for (const Level &l : levels_) {
      const Prim8u value = static_cast<Prim8u>(0x5A + l.k);
      ASSERT_EQ(l.set(value, im.first(), s.step, im.roi()), prim_ok) << describe(s, l.k);
      std::vector<uint8_t> want = before;
      for (size_t i = 0; i < want.size(); ++i)
        if (inRegion[i]) want[i] = value;
      ASSERT_TRUE(im.snapshot() == want) << describe(s, l.k);
      im.restore(before);
    }
  }
}

TEST_F(ImageStatsLevels, MaxEveryMatchesReference)
{
  for (const Shape &s : sweep_shapes(false)) {
    GuardedImage src(s.width, s.height, s.step, s.headOffset, s.tailTight);
    // The destination gets its own step and placement, so the two misalign differently.
    const int32_t dstStep = s.width + static_cast<int32_t>(s.headOffset % 5);
    GuardedImage dst(s.width, s.height, dstStep, (s.headOffset * 7) % 64, !s.tailTight);
    src.fill(rng_, 0, 255);
    dst.fill(rng_, 0, 255);
    const std::vector<uint8_t> srcBefore = src.snapshot();
    const std::vector<uint8_t> dstBefore = dst.snapshot();
    for (int32_t y = 0; y < s.height; ++y)
      for (int32_t x = 0; x < s.width; ++x) dst.row(y)[x] = std::max(src.row(y)[x], dst.row(y)[x]);
    const std::vector<uint8_t> want = dst.snapshot();
    for (const Level &l : levels_) {
      dst.restore(dstBefore);
      ASSERT_EQ(l.maxEvery(src.first(), s.step, dst.first(), dstStep, dst.roi()), prim_ok) << describe(s, l.k);
      ASSERT_TRUE(dst.snapshot() == want) << describe(s, l.k);
      ASSERT_TRUE(src.snapshot() == srcBefore) << describe(s, l.k) << ": src written";
    }
  }
}

}  // namespace
