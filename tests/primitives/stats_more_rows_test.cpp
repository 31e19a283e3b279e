// Row fills, copies, masked and channel copies of every slot against plain
// references, in guarded buffers at every alignment.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "stats_more_slots.h"

namespace {

using namespace stats_more_test;
using prim_test::GuardedBuffer;

// A pattern buffer of exactly `bytes` bytes against the trailing guard page,
// holding `pixel` repeated from its first byte.
struct Pattern {
  // The byte count need not be a multiple of the pixel size: 63 bytes of a 12-byte pixel hold five
  // whole pixels and the first three bytes of a sixth.
  Pattern(const std::vector<uint8_t> &pixel, size_t bytes) : buf(bytes, 0, GuardedBuffer::Placement::end)
  {
    for (size_t i = 0; i < bytes; ++i) buf.data()[i] = pixel[i % pixel.size()];
  }
  GuardedBuffer buf;
};

// Neighbouring bytes differ by 29, so the bytes of one pixel are distinct and a fill that starts
// at the wrong byte of the pixel shows up. Size 4 with seed 0 gives 17, 46, 75, 104.
std::vector<uint8_t> pixel_of(uint32_t size, uint32_t seed)
{
  std::vector<uint8_t> px(size);
  for (uint32_t i = 0; i < size; ++i) px[i] = static_cast<uint8_t>(17 + 29 * i + 71 * seed);
  return px;
}

// Counts from 0 to 40 are taken without gaps, so empty and very short rows are included; the
// larger ones sit on and around block sizes such as 48 and 64.
std::vector<uint32_t> pixel_counts()
{
  std::vector<uint32_t> v;
  for (uint32_t n = 0; n <= 40; ++n) v.push_back(n);
  for (uint32_t n : {47u, 48u, 63u, 64u, 65u, 100u, 257u, 1000u}) v.push_back(n);
  return v;
}

TEST(StatsMoreFill, EveryPixelSizeMatchesTheRepeatedPixel) {
  for (const Slot *s : runnable_slots()) {
    SCOPED_TRACE("slot " + std::to_string(s->k));
    for (int f = 0; f < 7; ++f) {
      const uint32_t size = kFillSizes[f];
      const std::vector<uint8_t> px = pixel_of(size, static_cast<uint32_t>(f));
      // A 16-byte load starting at byte 15 ends exactly at byte 31. Pixels of 3, 6 and 12 bytes
      // repeat in step with 16-byte blocks only after 48 bytes, and a load starting at byte 47
      // ends at byte 63. Reading further hits the guard page.
      const Pattern pattern(px, size == 3 || size == 6 || size == 12 ? 63 : 31);
      for (uint32_t n : pixel_counts())
        for (size_t a = 0; a < 17; ++a) {
          // a == 16: against the trailing guard page.
          const uint32_t len = n * size;
          GuardedBuffer dst(len, a, a == 16 ? GuardedBuffer::Placement::end : GuardedBuffer::Placement::start);
          for (uint32_t stream : {0u, 1u}) {
            // Clearing the row between the two runs keeps the bytes of the stream 0 run from
            // passing as the result of the stream 1 run.
            std::memset(dst.data(), 0, len);
            s->fill[f](pattern.buf.data(), dst.data(), len, stream);
            ASSERT_TRUE(dst.canaries_intact()) << "size " << size << " n " << n << " offset " << a;
            for (uint32_t i = 0; i < len; ++i)
              ASSERT_EQ(dst.data()[i], px[i % size])
                  << "size " << size << " n " << n << " offset " << a << " stream " << stream << " byte " << i;
          }
        }
    }
  }
}

// From offset 5 the next multiple of 16 is 11 bytes on, and 11 % 3 = 2, so a fill that aligns its
// stores has to carry on in the middle of a pixel.
TEST(StatsMoreFill, ThreeBytePixelsAtOffsetFiveWriteExactly300Bytes) {
  const std::vector<uint8_t> px = {0x11, 0x22, 0x33};
  for (const Slot *s : runnable_slots()) {
    SCOPED_TRACE("slot " + std::to_string(s->k));
    const Pattern pattern(px, 63);
    GuardedBuffer dst(300, 5);
    std::memset(dst.data(), 0, 300);
    s->fill[1](pattern.buf.data(), dst.data(), 300, 0);
    EXPECT_TRUE(dst.canaries_intact());
    for (uint32_t i = 0; i < 300; ++i) ASSERT_EQ(dst.data()[i], px[i % 3]) << "byte " << i;
  }
}

TEST(StatsMoreCopy, PlainCopyMatchesAtEveryAlignmentAndLength) {
  std::vector<uint32_t> lengths;
  for (uint32_t n = 0; n <= 140; ++n) lengths.push_back(n);
  for (uint32_t n : {255u, 256u, 1000u, 4099u}) lengths.push_back(n);
  for (const Slot *s : runnable_slots()) {
    SCOPED_TRACE("slot " + std::to_string(s->k));
    for (uint32_t len : lengths)
      for (size_t a = 0; a < 17; ++a) {
        // Since 7 and 16 share no factor, the source passes through all 16 offsets as the
        // destination does. The two offsets agree only at a = 0 and a = 8 and differ otherwise (a
        // = 1 pairs with 7), so equal and unequal alignments are both covered.
        GuardedBuffer src(len, (a * 7) % 16, a == 16 ? GuardedBuffer::Placement::end : GuardedBuffer::Placement::start);
        GuardedBuffer dst(len, a, a == 16 ? GuardedBuffer::Placement::end : GuardedBuffer::Placement::start);
        prim_test::fill_pattern(src.span(), len + static_cast<uint32_t>(a));
        for (uint32_t stream : {0u, 1u}) {
          std::memset(dst.data(), 0, len);
          s->copy(src.data(), dst.data(), len, stream);
          ASSERT_TRUE(dst.canaries_intact()) << "len " << len << " offset " << a;
          ASSERT_EQ(0, std::memcmp(src.data(), dst.data(), len)) << "len " << len << " offset " << a << " stream " << stream;
        }
      }
  }
}

// Mask kinds: random with zeros, none, all 1, all 255, 1 and 255 mixed, runs of 16 set and clear.
uint8_t mask_byte(int kind, uint32_t i, std::mt19937 &rng)
{
  // A pixel is selected by any non-zero mask byte, whichever bits are set. The value 1 has its top
  // bit clear and 128 has its low bits clear, so a kernel that looks at a single bit fails on one
  // of these kinds.
  switch (kind) {
    case 0: return (rng() % 3 == 0) ? 0 : static_cast<uint8_t>(1 + rng() % 255);
    case 1: return 0;
    case 2: return 1;
    case 3: return 255;
    case 4: return (i & 1) ? 1 : 255;
    default: return ((i / 16) & 1) ? 0 : static_cast<uint8_t>(128 + (i & 7));
  }
}

// Compares one masked kernel with a scalar reference built on the destination's earlier contents,
// so pixels that are not selected must keep their bytes. The three-channel pointers may be null,
// and the caller has to check them before passing channels = 3.
void check_masked(const Slot &s, uint32_t channels, bool fill)
{
  const MaskedFn fn = channels == 1 ? (fill ? s.setMasked : s.copyMasked) : (fill ? s.setMaskedC3 : s.copyMaskedC3);
  std::vector<uint8_t> px = channels == 1 ? std::vector<uint8_t>{0x5A} : std::vector<uint8_t>{0x5A, 0x6B, 0x7C};
  // 48 bytes are sixteen 3-byte pixels, the shortest length that is whole both in pixels and in
  // 16-byte blocks.
  const Pattern pattern(px, channels == 1 ? 16 : 48);
  // The four variants get the seeds 2, 3, 6 and 7, so their random masks differ from each other
  // yet repeat from run to run.
  std::mt19937 rng(channels * 2 + (fill ? 1 : 0));
  std::vector<uint32_t> counts;
  for (uint32_t n = 1; n <= 70; ++n) counts.push_back(n);
  counts.push_back(200);
  for (uint32_t n : counts)
    for (size_t a = 0; a < 17; ++a)
      for (int kind = 0; kind < 6; ++kind) {
        const uint32_t bytes = n * channels;
        const auto place = a == 16 ? GuardedBuffer::Placement::end : GuardedBuffer::Placement::start;
        // The mask holds one byte per pixel even with three channels, so it is n bytes long while
        // the rows are n * channels.
        GuardedBuffer dst(bytes, a, place), src(bytes, (a * 5) % 16, place), mask(n, (a * 3) % 16, place);
        prim_test::fill_pattern(src.span(), n);
        prim_test::fill_pattern(dst.span(), n + 1000);
        for (uint32_t i = 0; i < n; ++i) mask.data()[i] = mask_byte(kind, i, rng);
        // Must be taken before the call, while the destination still has its old bytes.
        std::vector<uint8_t> want(dst.data(), dst.data() + bytes);
        for (uint32_t i = 0; i < n; ++i)
          if (mask.data()[i])
            for (uint32_t c = 0; c < channels; ++c) want[i * channels + c] = fill ? px[c] : src.data()[i * channels + c];
        fn(fill ? pattern.buf.data() : src.data(), dst.data(), n, mask.data());
        ASSERT_TRUE(dst.canaries_intact()) << "n " << n << " offset " << a << " mask kind " << kind;
        ASSERT_EQ(0, std::memcmp(want.data(), dst.data(), bytes)) << "n " << n << " offset " << a << " mask kind " << kind;
      }
}

TEST(StatsMoreMasked, FillAndCopyWriteOnlySelectedPixels) {
  for (const Slot *s : runnable_slots()) {
    SCOPED_TRACE("slot " + std::to_string(s->k));
    check_masked(*s, 1, true);
    check_masked(*s, 1, false);
    // A null pointer marks a slot without the three-channel pair, so only the one-channel checks
    // apply to it.
    if (s->setMaskedC3 == nullptr) continue;
    check_masked(*s, 3, true);
    check_masked(*s, 3, false);
  }
}

TEST(StatsMoreMasked, ThreeChannelKernelsExistInSlotZeroOnly) {
  // Reads the table directly instead of the runnable slots, so the result does not depend on the
  // processor running the test.
  EXPECT_NE(kSlots[0].setMaskedC3, nullptr);
  EXPECT_NE(kSlots[0].copyMaskedC3, nullptr);
  for (int k = 1; k <= 2; ++k) EXPECT_EQ(kSlots[k].setMaskedC3, nullptr);
}

TEST(StatsMoreChannels, OneAndFourChannelCopiesTouchOnlyTheirChannel) {
  for (const Slot *s : runnable_slots()) {
    SCOPED_TRACE("slot " + std::to_string(s->k));
    for (uint32_t n = 1; n <= 70; ++n)
      for (size_t a = 0; a < 17; ++a) {
        const auto place = a == 16 ? GuardedBuffer::Placement::end : GuardedBuffer::Placement::start;
        // The four-channel side spans 4n - 3 bytes: from the chosen channel of the first pixel.
        const uint32_t wide = 4 * n - 3;
        // The last channel byte written is at 4 * (n - 1), the final byte of the span: n = 2 gives
        // 5 bytes and index 4. Storing the whole last pixel would run past the end.
        GuardedBuffer one(n, a, place), four(wide, (a * 5) % 16, place);
        prim_test::fill_pattern(one.span(), n);
        prim_test::fill_pattern(four.span(), n + 77);
        std::vector<uint8_t> want(four.data(), four.data() + wide);
        for (uint32_t i = 0; i < n; ++i) want[4 * i] = one.data()[i];
        s->c1c4(one.data(), four.data(), n);
        ASSERT_TRUE(four.canaries_intact()) << "c1c4 n " << n << " offset " << a;
        ASSERT_EQ(0, std::memcmp(want.data(), four.data(), wide)) << "c1c4 n " << n << " offset " << a;

        // New contents are needed here: after the first copy the four-channel row holds the same
        // values as the one-channel row, and a copy back that did nothing would pass.
        prim_test::fill_pattern(four.span(), n + 78);
        std::vector<uint8_t> want1(n);
        for (uint32_t i = 0; i < n; ++i) want1[i] = four.data()[4 * i];
        s->c4c1(four.data(), one.data(), n);
        ASSERT_TRUE(one.canaries_intact()) << "c4c1 n " << n << " offset " << a;
        ASSERT_EQ(0, std::memcmp(want1.data(), one.data(), n)) << "c4c1 n " << n << " offset " << a;
      }
  }
}

TEST(StatsMoreChannels, Ac4CopiesKeepChannelThree) {
  for (const Slot *s : runnable_slots()) {
    SCOPED_TRACE("slot " + std::to_string(s->k));
    for (uint32_t n = 1; n <= 70; ++n)
      for (size_t a = 0; a < 17; ++a)
        for (uint32_t elem : {1u, 2u}) {
          const auto place = a == 16 ? GuardedBuffer::Placement::end : GuardedBuffer::Placement::start;
          const uint32_t bytes = 4 * n * elem;
          // Destinations on and off the pixel size, sources on and off 16 bytes;
          // 16-bit rows stay 2-byte aligned.
          const size_t evenMask = elem == 2 ? ~size_t{1} : ~size_t{0};
          // For 16-bit elements the mask clears the lowest bit of both offsets: a = 5 gives source
          // 15 -> 14 and destination 5 -> 4.
          GuardedBuffer src(bytes, ((a * 3) % 16) & evenMask, place), dst(bytes, a & evenMask, place);
          prim_test::fill_pattern(src.span(), n);
          prim_test::fill_pattern(dst.span(), n + 500);
          std::vector<uint8_t> want(dst.data(), dst.data() + bytes);
          for (uint32_t i = 0; i < n; ++i)
            std::memcpy(want.data() + i * 4 * elem, src.data() + i * 4 * elem, 3 * elem);
          // Both kernels take the row length in elements, 4 * n, not in pixels or bytes; for
          // 16-bit data that is 8 * n bytes.
          if (elem == 1) {
            s->copyAc4(src.data(), dst.data(), 4 * n);
          } else {
            s->copy16Ac4(reinterpret_cast<const int16_t *>(src.data()), reinterpret_cast<int16_t *>(dst.data()), 4 * n);
          }
          ASSERT_TRUE(dst.canaries_intact()) << "n " << n << " offset " << a << " elem " << elem;
          ASSERT_EQ(0, std::memcmp(want.data(), dst.data(), bytes)) << "n " << n << " offset " << a << " elem " << elem;
        }
  }
}

}  // namespace
