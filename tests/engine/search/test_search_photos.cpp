// Every photo through the application's call: quality 0, skip highly compressed, no resize.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "pq_test_coefficients.h"
#include "pq_test_photos.h"
#include "pqlib.h"
#include "search_source.h"

namespace {

// Sends the photos of a folder through the public pqlib calls and accepts three outcomes: a
// refusal with -8 and no output, a byte-identical copy, or a smaller JPEG. In the third case both
// files are read back as coefficients to compare size and quantization tables, and the result is
// opened again to see that it is recognised as processed. One context serves the whole run, while
// inputs and outputs are freed photo by photo. Times and PSNR are printed, not asserted.
std::vector<std::uint8_t> readFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The luma planes of two JPEGs of one size as the search reconstructs them; the PSNR
// between them in dB (printed only, as a hint of what the search gave away).
double lumaPsnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  searchtest::DecodedSource sa, sb;
  if (!sa.open(a) || !sb.open(b)) return -1.0;
  pqtrans_laq* la = sa.create(0);
  pqtrans_laq* lb = sb.create(0);
  std::uint8_t* pa[3] = {};
  std::uint8_t* pb[3] = {};
  std::uint32_t za[3] = {}, zb[3] = {};
  double psnr = -1.0;
  if (la && lb && pqtrans_laq_reconstruct_planes(la, pa, za, nullptr) == 0 &&
      pqtrans_laq_reconstruct_planes(lb, pb, zb, nullptr) == 0 && za[0] == zb[0] && za[0] > 0) {
    double sse = 0.0;
    for (std::uint32_t i = 0; i < za[0]; ++i) {
      const double d = static_cast<double>(pa[0][i]) - pb[0][i];
      sse += d * d;
    }
    // Identical planes would divide by zero, so 99 stands in for infinity. A mean squared error of
    // 1 gives about 48.1 dB.
    psnr = sse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * za[0] / sse);
  }
  // Freed after the last read of pa and pb, whose planes belong to these objects. If one create
  // failed its pointer is null, which the call answers with -1.
  pqtrans_laq_free(la);
  pqtrans_laq_free(lb);
  return psnr;
}

TEST(SearchPhotos, RecompressScaledGivesSmallerOptimizedOrRefused) {
  const std::string dir = pqtest::photos_dir();
  if (dir.empty()) GTEST_SKIP() << "photos folder not found (looked in " << pqtest::photos_hint() << "; set PQ_PHOTOS_DIR)";
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".jpg") files.push_back(e.path());
  // Directory order is unspecified; sorting keeps runs comparable.
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  pqlib_handle handle = nullptr;
  ASSERT_EQ(pqlib_context_create(&handle), 0);
  for (const auto& f : files) {
    SCOPED_TRACE(f.filename().string());
    const auto src = readFile(f);
    pqlib_input* in = nullptr;
    ASSERT_EQ(pqlib_input_create(handle, src.data(), src.size(), &in), 0);
    pqlib_output* out = nullptr;
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = pqlib_recompress_scaled(in, 0, 1, 0, &out, 1.0f);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // The input can go first: the output is still read after this.
    pqlib_input_free(in);
    if (rc == -8) {
      EXPECT_EQ(out, nullptr);
      std::printf("%s: highly compressed (-8), %.0f ms\n", f.filename().c_str(), ms);
      continue;
    }
    ASSERT_EQ(rc, 0);
    ASSERT_NE(out, nullptr);
    // The bytes are copied out because the next call releases the buffer they came from.
    const std::vector<std::uint8_t> bytes(out->data, out->data + out->size);
    pqlib_output_free(out);
    // An equal copy must leave here, since the size check below demands a strictly smaller file.
    if (bytes == src) {
      std::printf("%s: unchanged copy, %.0f ms\n", f.filename().c_str(), ms);
      continue;
    }
    EXPECT_LT(bytes.size(), src.size());
    pqtest::Coefficients a, b;
    ASSERT_TRUE(pqtest::read_coefficients(src, a));
    std::string why;
    ASSERT_TRUE(pqtest::read_coefficients(bytes, b, &why)) << why;
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    for (int t = 0; t < 4; ++t)
      if (a.has_quant[t] && b.has_quant[t]) {
        // A step may stay or grow but not shrink, as a finer step than the source's would spend
        // bytes without adding detail.
        for (int k = 0; k < 64; ++k) EXPECT_GE(b.quant[t][k], a.quant[t][k]);
      }
    pqlib_input* again = nullptr;
    ASSERT_EQ(pqlib_input_create(handle, bytes.data(), bytes.size(), &again), 0);
    tagpqIMGINFO info{};
    ASSERT_EQ(pqlib_image_info(again, &info), 0);
    EXPECT_EQ(info.alreadyProcessed, 1);
    pqlib_input_free(again);
    std::printf("%s: %zu -> %zu bytes (%.1f %% saved), %.0f ms, luma PSNR %.1f dB\n", f.filename().c_str(),
                src.size(), bytes.size(),
                100.0 * (1.0 - static_cast<double>(bytes.size()) / static_cast<double>(src.size())), ms,
                lumaPsnr(src, bytes));
  }
  pqlib_context_free(handle);
}

}  // namespace
