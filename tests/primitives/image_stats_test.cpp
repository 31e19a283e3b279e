// Fill and statistics kernels: every level against a plain reference over
// many shapes, steps and placements next to guard pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "image_stats_test_levels.h"

namespace {

using namespace image_stats_test;

// An image region in a guarded buffer of the shared harness, placed after
// the leading guard page or against the trailing one. Steps may be zero or
// negative. The bytes between the rows alternate 0 and 255, so that a kernel
// reading outside its rows changes a min, max, sum or count result.
class StatsImage {
 public:
  StatsImage(int32_t width, int32_t height, int32_t step, size_t offset, bool tailTight)
      : width_(width),
        height_(height),
        step_(step),
        buffer_(span_bytes(width, height, step), offset,
                tailTight ? prim_test::GuardedBuffer::Placement::end : prim_test::GuardedBuffer::Placement::start)
  {
    // With a negative step, row 0 lies at the highest address, so the first pixel moves up until
    // the last row starts at the buffer's first byte. Height 5 and step -6 put row 0 at byte 24
    // and row 4 at byte 0.
    first_ = step < 0 ? buffer_.data() + int64_t{height - 1} * -int64_t{step} : buffer_.data();
  }

  Prim8u *first() const { return first_; }
  int32_t step() const { return step_; }
  PrimSize roi() const { return {width_, height_}; }
  Prim8u *row(int32_t y) const { return first_ + int64_t{y} * step_; }

  void fill(std::mt19937 &rng, int lo, int hi)
  {
    // The whole span gets the 0/255 pattern first and the pixels then overwrite their part, so
    // just the gap bytes keep it. With step 0 the rows share memory and the last row's values
    // stay.
    for (size_t i = 0; i < buffer_.size(); ++i) buffer_.data()[i] = (i & 1) ? 255 : 0;
    std::uniform_int_distribution<int> dist(lo, hi);
    for (int32_t y = 0; y < height_; ++y)
      for (int32_t x = 0; x < width_; ++x) row(y)[x] = static_cast<Prim8u>(dist(rng));
  }

  // The bytes from the lowest row's start to the highest row's end.
  std::vector<uint8_t> snapshot() const { return {buffer_.data(), buffer_.data() + buffer_.size()}; }
  // Copies as many bytes as the snapshot holds, so the snapshot must come from this same image.
  void restore(const std::vector<uint8_t> &s) { std::memcpy(buffer_.data(), s.data(), s.size()); }
  // Index of a pixel within a snapshot. It counts from the lowest address, so with a negative step
  // row 0 has the largest offsets.
  size_t offset_of(int32_t y, int32_t x) const { return static_cast<size_t>(row(y) + x - buffer_.data()); }
  // Nothing outside the rows' span changed (the harness's canaries).
  bool outside_intact() const { return buffer_.canaries_intact(); }

 private:
  static size_t span_bytes(int32_t width, int32_t height, int32_t step)
  {
    // Widened to 64 bits before the negation and the multiplication below, so neither can overflow
    // int32_t.
    const int64_t absStep = step < 0 ? -int64_t{step} : step;
    // The last row counts without its padding, so a tail-tight image ends at its last pixel. Width
    // 10, height 3, step -15 gives 2 * 15 + 10 = 40 bytes; step 0 gives just the width.
    return static_cast<size_t>((height - 1) * absStep + width);
  }
  int32_t width_, height_, step_;
  prim_test::GuardedBuffer buffer_;
  Prim8u *first_ = nullptr;
};

// Plain references, pixel by pixel.
int32_t ref_count(const StatsImage &im, Prim8u lo, Prim8u hi)
{
  // Both bounds are inclusive: the range 17..17 counts the pixels equal to 17.
  int32_t n = 0;
  for (int32_t y = 0; y < im.roi().height; ++y)
    for (int32_t x = 0; x < im.roi().width; ++x) n += (im.row(y)[x] >= lo && im.row(y)[x] <= hi) ? 1 : 0;
  return n;
}

void ref_min_max(const StatsImage &im, Prim8u *mn, Prim8u *mx)
{
  *mn = 255;
  *mx = 0;
  for (int32_t y = 0; y < im.roi().height; ++y)
    for (int32_t x = 0; x < im.roi().width; ++x) {
      *mn = std::min(*mn, im.row(y)[x]);
      *mx = std::max(*mx, im.row(y)[x]);
    }
}

double ref_sum(const StatsImage &im)
{
  // Summed in integers, so the conversion to double is exact. The largest shape of the sweep,
  // 4096x64 pixels of 255, gives 66846720, far below 2^53, which lets the tests compare with
  // ASSERT_EQ.
  uint64_t s = 0;
  for (int32_t y = 0; y < im.roi().height; ++y)
    for (int32_t x = 0; x < im.roi().width; ++x) s += im.row(y)[x];
  return static_cast<double>(s);
}

// One geometry of the sweep. The tail-tight shapes carry offset 0, which is why the failure text
// names either the placement or the offset.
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

// Crosses 86 widths with 3 heights, 4 or 6 steps and 9 placements, then adds 162 long shapes. That
// is 9450 shapes, or 14094 with the zero and negative steps.
std::vector<Shape> sweep_shapes(bool nonPositiveSteps)
{
  std::vector<Shape> shapes;
  const size_t offsets[] = {0, 1, 7, 15, 16, 31, 33, 63};
  for (int32_t w : sweep_widths()) {
    for (int32_t h : {1, 2, 5}) {
      std::vector<int32_t> steps = {w, w + 1, w + 13, w + 64};
      if (nonPositiveSteps) {
        // Step 0 makes the rows one and the same memory: at height 5 a sum must count that row
        // five times, as the reference does.
        steps.push_back(0);
        // The rows run downwards in memory with five gap bytes between them.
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
      // Here the step equals the width, so the rows touch without a gap; the next two shapes put
      // three gap bytes between them.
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

// GoogleTest builds a new fixture for each test, so each starts from the same seed and its pixels
// don't depend on which tests ran before.
class ImageStatsLevels : public ::testing::Test {
 protected:
  void SetUp() override { levels_ = runnable_levels(); }
  std::vector<Level> levels_;
  std::mt19937 rng_{20261231};
};

TEST_F(ImageStatsLevels, CountMatchesReference)
{
  // The ranges 0..0 and 255..255 match the gap bytes too, so a count that strays into a gap comes
  // out too high. 0..255 must give width times height.
  const std::pair<int, int> ranges[] = {{0, 0}, {0, 5}, {0, 255}, {17, 17}, {3, 200}, {128, 255}, {255, 255}};
  for (const Shape &s : sweep_shapes(false)) {
    StatsImage im(s.width, s.height, s.step, s.headOffset, s.tailTight);
    im.fill(rng_, 0, 255);
    for (auto [lo, hi] : ranges) {
      const int32_t want = ref_count(im, Prim8u(lo), Prim8u(hi));
      for (const Level &l : levels_) {
        // No count can be -1, so a kernel that returns prim_ok without storing a result fails.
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
    StatsImage im(s.width, s.height, s.step, s.headOffset, s.tailTight);
    // Inner values only, so that a read of the 0/255 bytes outside the rows shows.
    for (auto [lo, hi] : {std::pair{1, 254}, std::pair{0, 255}, std::pair{90, 90}}) {
      // An image of nothing but 90 must give 90 for both results, so a single gap byte read shifts
      // one of them, and so does a result left at 77.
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
    StatsImage im(s.width, s.height, s.step, s.headOffset, s.tailTight);
    im.fill(rng_, 0, 255);
    const double want = ref_sum(im);
    // The mean has to equal one double division of the exact sum by the pixel count, to the last
    // bit. Multiplying by a rounded reciprocal instead could differ there.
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
    StatsImage im(s.width, s.height, s.step, s.headOffset, s.tailTight);
    im.fill(rng_, 0, 255);
    const std::vector<uint8_t> before = im.snapshot();
    for (const Level &l : levels_) {
      // Each level writes its own value, 0x5A for level 0 up to 0x5E for level 4.
      const Prim8u value = static_cast<Prim8u>(0x5A + l.k);
      // Starts from the old bytes and changes the pixels alone, so the comparison also covers the
      // gaps between the rows. The canaries cover what lies outside the span.
      std::vector<uint8_t> want = before;
      for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) want[im.offset_of(y, x)] = value;
      ASSERT_EQ(l.set(value, im.first(), s.step, im.roi()), prim_ok) << describe(s, l.k);
      ASSERT_TRUE(im.snapshot() == want) << describe(s, l.k);
      ASSERT_TRUE(im.outside_intact()) << describe(s, l.k);
      im.restore(before);
    }
  }
}

TEST_F(ImageStatsLevels, MaxEveryMatchesReference)
{
  for (const Shape &s : sweep_shapes(false)) {
    StatsImage src(s.width, s.height, s.step, s.headOffset, s.tailTight);
    // The destination gets its own step and placement, so the two misalign differently.
    const int32_t dstStep = s.width + static_cast<int32_t>(s.headOffset % 5);
    // The destination sits at the other end of its buffer from the source. Source offset 33 at
    // width 10 gives the destination step 13 and offset 39.
    StatsImage dst(s.width, s.height, dstStep, (s.headOffset * 7) % 64, !s.tailTight);
    src.fill(rng_, 0, 255);
    dst.fill(rng_, 0, 255);
    const std::vector<uint8_t> srcBefore = src.snapshot();
    const std::vector<uint8_t> dstBefore = dst.snapshot();
    // The expected result is built in the destination itself and saved, which overwrites the
    // original pixels; dstBefore has to be taken first.
    for (int32_t y = 0; y < s.height; ++y)
      for (int32_t x = 0; x < s.width; ++x) dst.row(y)[x] = std::max(src.row(y)[x], dst.row(y)[x]);
    const std::vector<uint8_t> want = dst.snapshot();
    for (const Level &l : levels_) {
      // Needed before each level: the destination still holds the finished maximum, and a kernel
      // that did nothing would pass on it.
      dst.restore(dstBefore);
      ASSERT_EQ(l.maxEvery(src.first(), s.step, dst.first(), dstStep, dst.roi()), prim_ok) << describe(s, l.k);
      ASSERT_TRUE(dst.snapshot() == want) << describe(s, l.k);
      ASSERT_TRUE(dst.outside_intact()) << describe(s, l.k);
      ASSERT_TRUE(src.snapshot() == srcBefore) << describe(s, l.k) << ": src written";
    }
  }
}

}  // namespace
