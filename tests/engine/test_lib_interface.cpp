// The engine's outside interface: statuses, ownership and the options each call builds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

#include "pq_alloc.h"
#include "pq_lib_seams.h"
#include "pq_opts.h"
#include "pq_test_coefficients.h"
#include "pq_test_jpeg.h"
#include "pq_test_photos.h"
#include "transcoder_support.h"
#include "pqlib.h"

namespace {

using pqtest::JpegParams;
using pqtest::Sampling;

// Gives each test its own engine context and puts the process-wide test hooks back afterwards, so
// tests can run in any order.
class Lib : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pqlib_context_create(&handle_), 0); }
  void TearDown() override {
    // The observer points at a local variable of the test, which is gone by now, so it is removed
    // before anything else runs.
    pqlib_test_observe_options(nullptr, nullptr);
    // -1 turns the simulated allocation failure off, in case a test left early with it still
    // armed.
    pq_test_fail_allocation_after(-1);
    pqlib_context_free(handle_);
  }

  // The caller frees the result with pqlib_input_free. On failure the test is marked failed and
  // null is returned.
  pqlib_input* input_over(const std::vector<uint8_t>& bytes) {
    pqlib_input* in = nullptr;
    EXPECT_EQ(pqlib_input_create(handle_, bytes.data(), bytes.size(), &in), 0);
    return in;
  }

  pqlib_handle handle_ = nullptr;
};

// Records the options record of the last transcode.
struct SeenOptions {
  bool seen = false;
  pqtrans_opts opts{};
  // Has the signature the observer hook asks for; user is the SeenOptions that was registered
  // along with it.
  static void observe(const pqtrans_opts* o, void* user) {
    auto* self = static_cast<SeenOptions*>(user);
    self->seen = true;
    self->opts = *o;
    // The struct copy above is shallow, so without this line it would keep a pointer to text that
    // may be freed after the call.
    self->opts.op_base_name = nullptr;  // the text is not ours to keep
  }
};

std::vector<uint8_t> small_jpeg(int w = 64, int h = 48, Sampling s = Sampling::S420, int quality = 90) {
  JpegParams p;
  p.width = w;
  p.height = h;
  p.sampling = s;
  p.quality = quality;
  return pqtest::make_jpeg(p);
}

TEST_F(Lib, HandleAndInputArguments) {
  EXPECT_EQ(pqlib_context_create(nullptr), -2);
  auto bytes = small_jpeg();
  pqlib_input* in = reinterpret_cast<pqlib_input*>(1);
  EXPECT_EQ(pqlib_input_create(nullptr, bytes.data(), bytes.size(), &in), -2);
  EXPECT_EQ(pqlib_input_create(handle_, nullptr, bytes.size(), &in), -2);
  EXPECT_EQ(pqlib_input_create(handle_, bytes.data(), 0, &in), -2);
  EXPECT_EQ(pqlib_input_create(handle_, bytes.data(), bytes.size(), nullptr), -2);
  // 0 lets no allocation succeed, so the first one fails. That gives -6, distinct from the -2 of a
  // bad argument.
  pq_test_fail_allocation_after(0);
  EXPECT_EQ(pqlib_input_create(handle_, bytes.data(), bytes.size(), &in), -6);
  pqlib_input_free(nullptr);
  pqlib_output_free(nullptr);
  pqlib_context_free(nullptr);
}

TEST_F(Lib, ImageInfo) {
  std::vector<uint8_t> not_jpeg = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
  pqlib_input* in = input_over(not_jpeg);
  // Arbitrary values that no scan would produce together, so the checks below notice if a failed
  // call writes to the record.
  tagpqIMGINFO info{1.5f, 7, 9, 11};
  EXPECT_EQ(pqlib_image_info(in, &info), -1);
  EXPECT_EQ(info.megapixels, 1.5f);
  EXPECT_EQ(info.alreadyProcessed, 7);
  EXPECT_EQ(info.width, 9);
  pqlib_input_free(in);
  EXPECT_EQ(pqlib_image_info(nullptr, &info), -2);

  auto big = small_jpeg(4000, 3000, Sampling::Gray, 50);
  in = input_over(big);
  ASSERT_EQ(pqlib_image_info(in, &info), 0);
  // 4000 x 3000 / 1,000,000 is exactly 12, which a float holds exactly, so a plain comparison
  // works.
  EXPECT_EQ(info.megapixels, 12.0f);
  EXPECT_EQ(info.width, 4000);
  EXPECT_EQ(info.height, 3000);
  EXPECT_EQ(info.alreadyProcessed, 0);
  pqlib_input_free(in);
}

TEST_F(Lib, StatusTable) {
  struct Case {
    int code, status;
  };
  // Different engine codes share a status: the thirteen that give -6 include 32, the code of a
  // failed memory file allocation. 32807 is 39 with bit 15 set and maps to -8 as 39 does.
  const Case cases[] = {{0, 0},   {2, -6},  {16, -6}, {19, -6}, {25, -6},    {26, -6}, {29, -6},
                        {30, -6}, {32, -6}, {33, -6}, {34, -6}, {35, -6},    {42, -6}, {3, -2},
                        {36, -5}, {39, -8}, {32807, -8}, {24, -1}, {41, -1}, {32783, -1}, {7, -1}};
  for (const auto& c : cases) EXPECT_EQ(pqlib_error_code(c.code), c.status) << c.code;
}

TEST_F(Lib, SmallFunctions) {
  EXPECT_EQ(pqlib_scale_to_percent(0.5f), 50);
  EXPECT_EQ(pqlib_scale_to_percent(1.0f), 100);
  // Half a percent is cut to 0, which is not the -1 of a scale outside the range. The recompress
  // calls must still refuse it, as the argument test checks.
  EXPECT_EQ(pqlib_scale_to_percent(0.005f), 0);
  EXPECT_EQ(pqlib_scale_to_percent(0.0f), -1);
  EXPECT_EQ(pqlib_scale_to_percent(1.01f), -1);
  uint32_t v = 0;
  EXPECT_EQ(pqlib_parse_hex_tag("abc 0x1F", 100, &v), 0);
  EXPECT_EQ(v, 0x1Fu);
  EXPECT_EQ(pqlib_parse_hex_tag("none", 100, &v), -1);
  // The tag starts at offset 17, past the limit of 12. This gives -2, so a caller can tell it from
  // the -1 for a text without a tag.
  EXPECT_EQ(pqlib_parse_hex_tag("0123456789abcdef 0X10", 12, &v), -2);
  EXPECT_EQ(pqlib_not_supported(), -5);
  int x = 0;
  // The stubs still check their arguments: a valid call gives -1, a null pointer or zero size -2.
  EXPECT_EQ(pqlib_stub_buffer_call(&x, 1, 1, 0), -1);
  EXPECT_EQ(pqlib_stub_buffer_call(&x, 0, 1, 0), -2);
  EXPECT_EQ(pqlib_stub_call_b(nullptr), -2);
  EXPECT_EQ(pqlib_stub_call_c(&x), -1);
}

TEST_F(Lib, RecompressArgumentsAreCheckedBeforeAnyRun) {
  auto bytes = small_jpeg(64, 48);
  pqlib_input* in = input_over(bytes);
  // Starts as a non-null value so that the checks below prove a refused call sets it to null.
  pqlib_output* out = reinterpret_cast<pqlib_output*>(1);
  struct Case {
    int64_t w, h;
    int quality;
  };
  // The source is 64 x 48. The rows try one pixel too wide or too high, a single zero side (only 0
  // x 0 means "keep the size"), a negative and a huge width, and quality levels outside 0 to 2.
  const Case bad[] = {{65, 48, 0}, {64, 49, 0}, {100, 0, 0}, {0, 10, 0}, {-1, 10, 0},
                      {70000, 10, 0}, {32, 24, 3}, {32, 24, -1}};
  for (const auto& c : bad) {
    EXPECT_EQ(pqlib_recompress_to_size(in, c.w, c.h, 0, 0, c.quality, &out), -2) << c.w << "x" << c.h;
    EXPECT_EQ(out, nullptr);
  }
  // 0.005 lies within the range but comes to 0 percent, so it is refused like the others.
  for (float scale : {0.005f, 0.0f, 1.01f, -0.5f}) {
    EXPECT_EQ(pqlib_recompress_scaled(in, 0, 1, 0, &out, scale), -2) << scale;
    EXPECT_EQ(pqlib_recompress_scale_only(in, &out, scale), -2) << scale;
  }
  EXPECT_EQ(pqlib_recompress_scaled(in, 0, 1, 3, &out, 1.0f), -2);
  EXPECT_EQ(pqlib_recompress_to_size(nullptr, 0, 0, 0, 0, 0, &out), -2);
  // After all these refusals the input must still count as unused, since none of them got as far
  // as a run.
  EXPECT_EQ(in->used, 0);
  pqlib_input_free(in);

  std::vector<uint8_t> garbage(100, 0x55);
  in = input_over(garbage);
  // The arguments are fine here and the data is not a JPEG, hence -1 instead of -2.
  EXPECT_EQ(pqlib_recompress_to_size(in, 0, 0, 0, 0, 0, &out), -1);
  pqlib_input_free(in);
}

TEST_F(Lib, RecompressStoresTheResizeRequestItWasGiven) {
  auto bytes = small_jpeg(64, 48);
  SeenOptions seen;
  pqlib_test_observe_options(&SeenOptions::observe, &seen);
  struct Case {
    const char* name;
    int64_t w, h;
    float scale;  // 0: to-size call
    int resize_requested;
    int by_percent, percent, width, height;
  };
  // The same size, 0 x 0 and scale 1.0 all mean no resize, and every resize field stays 0. The 32
  // x 48 row shrinks the width alone, and percent holds 1 there although by_percent is off.
  const Case cases[] = {
      {"same size", 64, 48, 0, 0, 0, 0, 0, 0},
      {"0 x 0", 0, 0, 0, 0, 0, 0, 0, 0},
      {"smaller", 32, 48, 0, 1, 0, 1, 32, 48},
      {"scale 1.0", 0, 0, 1.0f, 0, 0, 0, 0, 0},
      {"scale 0.5", 0, 0, 0.5f, 1, 1, 50, 0, 0},
  };
  for (const auto& c : cases) {
    // Clears the seen flag, so that a row whose call never reaches the transcoder can't pass on
    // the record of the row before.
    seen = SeenOptions{};
    pqlib_input* in = input_over(bytes);
    pqlib_output* out = nullptr;
    if (c.scale == 0) {
      // The status is ignored on purpose: the options are captured when the transcode starts, and
      // only they are checked.
      pqlib_recompress_to_size(in, c.w, c.h, 1, 0, 2, &out);
    } else {
      pqlib_recompress_scaled(in, 1, 0, 2, &out, c.scale);
    }
    ASSERT_TRUE(seen.seen) << c.name;
    EXPECT_EQ(seen.opts.resize_requested, c.resize_requested) << c.name;
    EXPECT_EQ(seen.opts.op_rsz.active, c.resize_requested) << c.name;
    EXPECT_EQ(seen.opts.op_rsz.by_percent, c.by_percent) << c.name;
    EXPECT_EQ(seen.opts.op_rsz.percent, c.percent) << c.name;
    EXPECT_EQ(seen.opts.op_rsz.width, c.width) << c.name;
    EXPECT_EQ(seen.opts.op_rsz.height, c.height) << c.name;
    EXPECT_EQ(seen.opts.op_quality, 2) << c.name;
    // The 1 and 0 passed in both calls have to arrive in op_rmt and op_shc respectively; using
    // different values would expose a swap.
    EXPECT_EQ(seen.opts.op_rmt, 1) << c.name;
    EXPECT_EQ(seen.opts.op_shc, 0) << c.name;
    // Only the scaled entry applies the quality preset (level 2: chroma downsampling always).
    EXPECT_EQ(seen.opts.op_cds, c.scale == 0 ? 0 : 2) << c.name;
    pqlib_output_free(out);
    pqlib_input_free(in);
  }

  seen = SeenOptions{};
  pqlib_input* in = input_over(bytes);
  pqlib_output* out = nullptr;
  pqlib_recompress_scale_only(in, &out, 1.0f);
  // Unlike the scaled entry, this one asks for a resize even at 1.0, with 100 percent.
  EXPECT_EQ(seen.opts.resize_requested, 1);
  EXPECT_EQ(seen.opts.op_rsz.percent, 100);
  pqlib_output_free(out);
  pqlib_input_free(in);
}

// Everything below runs photos through the whole pipeline.

std::vector<uint8_t> copy_of(const pqlib_output* out) {
  // A copy is needed because pqlib_output_free releases the data; out must not be null.
  return std::vector<uint8_t>(out->data, out->data + out->size);
}

TEST_F(Lib, AppCallingOrderOnEveryKindOfSource) {
  struct Case {
    Sampling s;
    bool progressive;
  };
  // Gray, 4:2:0, 4:2:2 and 4:4:4 sources have different component layouts, and the 4:2:2 one is
  // also progressive.
  const Case cases[] = {{Sampling::Gray, false}, {Sampling::S420, false}, {Sampling::S422, true},
                        {Sampling::S444, false}};
  for (const auto& c : cases) {
    JpegParams p;
    p.width = 200;
    p.height = 120;
    p.sampling = c.s;
    p.progressive = c.progressive;
    p.quality = 95;
    auto bytes = pqtest::make_jpeg(p);
    pqlib_input* in = input_over(bytes);
    tagpqIMGINFO info{};
    ASSERT_EQ(pqlib_image_info(in, &info), 0);
    pqlib_output* out = nullptr;
    int r = pqlib_recompress_scaled(in, 0, 1, 0, &out, 1.0f);
    ASSERT_EQ(r, 0);
    ASSERT_NE(out, nullptr);
    pqtest::Coefficients coef;
    std::string error;
    // Reading the result back through a decoder proves it is a complete JPEG, which the status and
    // size alone would not.
    EXPECT_TRUE(pqtest::read_coefficients(std::span<const uint8_t>(out->data, out->size), coef, &error))
        << error;
    EXPECT_EQ(coef.width, 200);
    // Equal size is allowed, because a result that would be longer is replaced by the source
    // bytes.
    EXPECT_LE(out->size, bytes.size());
    pqlib_output_free(out);
    pqlib_input_free(in);
  }
}

TEST_F(Lib, OwnOutputIsRecognisedUntilItsTableZeroChanges) {
  auto bytes = small_jpeg(128, 96, Sampling::S420, 95);
  pqlib_input* in = input_over(bytes);
  pqlib_output* out = nullptr;
  ASSERT_EQ(pqlib_recompress_scaled(in, 0, 1, 0, &out, 1.0f), 0);
  std::vector<uint8_t> result = copy_of(out);
  pqlib_output_free(out);
  pqlib_input_free(in);

  pqlib_input* again = input_over(result);
  tagpqIMGINFO info{};
  ASSERT_EQ(pqlib_image_info(again, &info), 0);
  // The output carries a comment with the CRC of its table 0, and the header scan finds that the
  // two agree.
  EXPECT_EQ(info.alreadyProcessed, 1);
  pqlib_input_free(again);

  // First DQT segment: change one entry of its table.
  for (size_t i = 2; i + 5 < result.size(); ++i) {
    if (result[i] == 0xFF && result[i + 1] == 0xDB) {
      // Marker, length and table byte take 5 bytes, so i + 5 is entry 0 and this is entry 10.
      // Flipping its lowest bit changes the value by one and leaves all lengths intact, so the
      // file still parses but its CRC no longer fits the comment.
      result[i + 5 + 10] ^= 0x01;
      break;
    }
  }
  pqlib_input* changed = input_over(result);
  ASSERT_EQ(pqlib_image_info(changed, &info), 0);
  EXPECT_EQ(info.alreadyProcessed, 0);
  pqlib_input_free(changed);
}

TEST_F(Lib, LongerResultDeliversTheSourceUnchanged) {
  // The engine's own output carries optimal Huffman tables and the comment marker already: a
  // second run cannot be shorter, so the caller gets the source bytes back.
  auto bytes = small_jpeg(64, 64, Sampling::Gray, 90);
  pqlib_input* in = input_over(bytes);
  pqlib_output* out = nullptr;
  ASSERT_EQ(pqlib_recompress_scaled(in, 0, 0, 0, &out, 1.0f), 0);
  std::vector<uint8_t> once = copy_of(out);
  pqlib_output_free(out);
  pqlib_input_free(in);

  // Pinned to the source's tables, the second run can only add a second comment marker.
  pqtest::keep_source_tables(*handle_);
  in = input_over(once);
  out = nullptr;
  ASSERT_EQ(pqlib_recompress_scaled(in, 0, 0, 0, &out, 1.0f), 0);
  ASSERT_NE(out, nullptr);
  // A byte-for-byte comparison, as an equal size would not show that the source itself was
  // returned.
  EXPECT_EQ(copy_of(out), once);
  pqlib_output_free(out);
  pqlib_input_free(in);
}

TEST_F(Lib, HighlyCompressedSourceGivesNothingToGain) {
  auto bytes = small_jpeg(256, 256, Sampling::S420, 20);
  pqlib_input* in = input_over(bytes);
  pqlib_output* out = reinterpret_cast<pqlib_output*>(1);
  // At quality 20 the source leaves nothing to save. That is reported as -8 with a null output,
  // not as a success that returns the source.
  EXPECT_EQ(pqlib_recompress_scaled(in, 0, 1, 0, &out, 1.0f), -8);
  EXPECT_EQ(out, nullptr);
  pqlib_input_free(in);
}

TEST_F(Lib, AllocationFailuresGiveTheirStatuses) {
  auto bytes = small_jpeg(64, 48);
  // The engine's allocations in call order: the transcoder (error 2), the two fios (no code),
  // the output record (error 2), the decompressor (no code); later ones set their own codes.
  const int expected_first[] = {-6, -4, -4, -6, -4};
  // Lets skip allocations succeed and fails the one after, so each round breaks the run one step
  // later. A fresh input per round keeps an earlier failure from affecting the next.
  for (long skip = 0; skip < 40; ++skip) {
    pqlib_input* in = input_over(bytes);
    pqlib_output* out = nullptr;
    pq_test_fail_allocation_after(skip);
    int r = pqlib_recompress_scaled(in, 0, 1, 0, &out, 1.0f);
    // Switched off before the checks, so the cleanup and the next round's input_over see normal
    // allocations.
    pq_test_fail_allocation_after(-1);
    if (skip < 5) {
      EXPECT_EQ(r, expected_first[skip]) << skip;
    }
    // A 0 is possible when the run ends before the failing allocation is reached or can do without
    // it.
    EXPECT_TRUE(r == 0 || r == -6 || r == -4 || r == -1) << skip << ": " << r;
    // The output is set exactly when the call succeeds, so a caller never has to free anything
    // after an error.
    EXPECT_EQ(out != nullptr, r == 0) << skip;
    pqlib_output_free(out);
    pqlib_input_free(in);
  }
}

TEST_F(Lib, DecodeSessionPlanesAndTheReuseOfItsTranscoder) {
  JpegParams p;
  p.width = 96;
  p.height = 64;
  p.sampling = Sampling::S420;
  p.quality = 92;
  auto bytes = pqtest::make_jpeg(p);
  pqlib_input* in = input_over(bytes);
  pqlib_planes planes{};
  ASSERT_EQ(pqlib_decode_session(in, &planes), 0);
  // Luma has one sample per pixel, 96 x 64 = 6144. With 4:2:0 both chroma sides are halved, giving
  // 48 x 32 = 1536 samples each.
  EXPECT_EQ(planes.counts[0], 96u * 64u);
  EXPECT_EQ(planes.counts[1], 48u * 32u);
  EXPECT_EQ(planes.counts[2], 48u * 32u);
  EXPECT_NE(planes.planes[0], nullptr);
  // The decode session leaves its transcoder on the input for a later recompress.
  ASSERT_NE(in->cached, nullptr);

  pqlib_output* first = nullptr;
  ASSERT_EQ(pqlib_recompress_scaled(in, 0, 1, 0, &first, 1.0f), 0);
  // The first recompress has taken the kept transcoder, so the second has to build its own. Equal
  // bytes from both show that the reuse does not alter the result.
  EXPECT_EQ(in->cached, nullptr);
  pqlib_output* second = nullptr;
  ASSERT_EQ(pqlib_recompress_scaled(in, 0, 1, 0, &second, 1.0f), 0);
  EXPECT_EQ(copy_of(first), copy_of(second));
  pqlib_output_free(first);
  pqlib_output_free(second);

  pqlib_planes again{};
  // Once an input has been recompressed, a decode session on it is refused with a status of its
  // own.
  EXPECT_EQ(pqlib_decode_session(in, &again), -7);
  pqlib_input_free(in);
}

TEST_F(Lib, DecodeSessionKeptUntilTheInputIsFreed) {
  auto bytes = small_jpeg(64, 64, Sampling::Gray, 90);
  pqlib_input* in = input_over(bytes);
  pqlib_planes planes{};
  ASSERT_EQ(pqlib_decode_session(in, &planes), 0);
  EXPECT_EQ(planes.counts[0], 64u * 64u);
  // A gray image has no chroma, which shows as a count of 0.
  EXPECT_EQ(planes.counts[1], 0u);
  pqlib_input_free(in);  // the sanitizer tree shows the kept transcoder is released
}

TEST_F(Lib, RawPlanes) {
  pqlib_raw_image* raw = nullptr;
  std::vector<uint8_t> y(64 * 64, 100), c(32 * 32, 128);
  // Each call breaks one rule: a missing chroma plane, a zero width, and a subsampling value above
  // 2.
  EXPECT_EQ(pqlib_raw_image_create(handle_, y.data(), nullptr, c.data(), 64, 64, 0, &raw), -2);
  EXPECT_EQ(pqlib_raw_image_create(handle_, y.data(), c.data(), c.data(), 0, 64, 0, &raw), -2);
  EXPECT_EQ(pqlib_raw_image_create(handle_, y.data(), c.data(), c.data(), 64, 64, 3, &raw), -2);

  // Odd sizes: planes exactly as large as the image, never padded by the caller.
  struct Case {
    int w, h, sub;
  };
  const Case cases[] = {{33, 17, 0}, {35, 9, 1}, {13, 21, 2}, {64, 64, 0}};
  for (const auto& k : cases) {
    // Subsampling 0 halves chroma both ways, 1 only horizontally and 2 not at all. The divisions
    // below round up, so 33 x 17 with 0 gives chroma planes of 17 x 9.
    int hf = k.sub == 2 ? 1 : 2, vf = k.sub == 0 ? 2 : 1;
    size_t cw = static_cast<size_t>((k.w + hf - 1) / hf), ch = static_cast<size_t>((k.h + vf - 1) / vf);
    // The planes hold not one byte more than the image needs, so a read past the last column or
    // row leaves the allocation, where a sanitizer build can catch it.
    std::vector<uint8_t> yy(static_cast<size_t>(k.w) * k.h), cb(cw * ch, 90), cr(cw * ch, 160);
    for (size_t i = 0; i < yy.size(); ++i) yy[i] = static_cast<uint8_t>(i * 7);
    ASSERT_EQ(pqlib_raw_image_create(handle_, yy.data(), cb.data(), cr.data(), k.w, k.h, k.sub, &raw), 0);
    pqlib_input buffer{};
    ASSERT_EQ(pqlib_encode_raw_yuv(raw, 90, &buffer), 0);
    pqtest::Coefficients coef;
    EXPECT_TRUE(pqtest::read_coefficients(std::span<const uint8_t>(buffer.data, buffer.size), coef));
    EXPECT_EQ(coef.width, k.w);
    EXPECT_EQ(coef.height, k.h);
    // The record itself is a local variable, so only its contents are released; pqlib_input_free
    // is for inputs made by pqlib_input_create.
    pqlib_buffer_release(&buffer);

    pqlib_output* out = nullptr;
    int r = pqlib_recompress_raw_scaled(raw, 90, 0, 0, 0, &out, 1.0f);
    // Sides below 32 pixels are left unprocessed (-1) when no resize is asked.
    EXPECT_EQ(r, k.w >= 32 && k.h >= 32 ? 0 : -1) << k.w << "x" << k.h;
    pqlib_output_free(out);
    pqlib_raw_image_free(raw);
  }
}

TEST_F(Lib, EveryPhotoThroughTheApplicationsCalls) {
  std::string dir = pqtest::photos_dir();
  // Missing photos skip the test instead of failing it, so the suite also runs on a machine
  // without them.
  if (dir.empty()) GTEST_SKIP() << "test photos not found (looked in " << pqtest::photos_hint() << ")";
  DIR* d = opendir(dir.c_str());
  ASSERT_NE(d, nullptr);
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    // Matches lower-case .jpg names only; the length check keeps substr in range and leaves out a
    // file called just ".jpg".
    if (n.size() > 4 && n.substr(n.size() - 4) == ".jpg") names.push_back(n);
  }
  closedir(d);
  // Without this, a directory with no photos would pass with nothing tested.
  ASSERT_FALSE(names.empty());
  for (const auto& name : names) {
    auto bytes = pqtest::read_file(dir + "/" + name);
    pqlib_input* in = input_over(bytes);
    tagpqIMGINFO info{};
    ASSERT_EQ(pqlib_image_info(in, &info), 0) << name;
    pqlib_output* out = nullptr;
    int r = pqlib_recompress_scaled(in, 0, 1, 0, &out, 1.0f);
    // -8 is acceptable for a photo that is already compressed so far that nothing can be gained;
    // any other failure is an error.
    EXPECT_TRUE(r == 0 || r == -8) << name << ": " << r;
    if (r == 0) {
      pqtest::Coefficients coef;
      std::string error;
      EXPECT_TRUE(pqtest::read_coefficients(std::span<const uint8_t>(out->data, out->size), coef, &error))
          << name << ": " << error;
      // No resize was asked for, so the width from the header scan and that of the result must
      // agree.
      EXPECT_EQ(coef.width, info.width) << name;
      EXPECT_LE(out->size, bytes.size()) << name;
    }
    pqlib_output_free(out);
    pqlib_input_free(in);
  }
}

}  // namespace
