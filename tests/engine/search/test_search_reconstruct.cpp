// Source reconstruction, minIQSymbol, the highly-compressed test and the
// entry points, over JPEGs made in code and the shared photos.
#include <dirent.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "pq_dct.h"
#include "pq_test_coefficients.h"
#include "pq_test_jpeg.h"
#include "pq_test_photos.h"
#include "search/laq_object.h"
#include "search_fixtures.h"
#include "search_source.h"

namespace {

using pqtest::Sampling;
using searchtest::DecodedSource;

// Rebuilds sample planes from JPEG coefficients through the pqtrans_laq entry points and compares
// them with a block-by-block reference or, for photos, with the codec's own raw decode. The usual
// path is open, create, then reconstruct, which also leaves the smallest non-zero dequantized
// magnitude of a component in minIQSymbol; the highly-compressed test decides from those values.
// The first argument of create picks the source: 0 for the codec's coefficient arrays, 1 for the
// coefficient planes in the component records. The object is freed while its DecodedSource is
// still alive.
const searchtest::EngineStart engineStart;

// A failed encode is recorded here but does not end the test: ASSERT cannot be used in a function
// that returns a value, so the caller goes on with an empty vector.
std::vector<std::uint8_t> makeJpeg(int w, int h, Sampling s, int quality, bool progressive = false) {
  pqtest::JpegParams request;
  request.width = w;
  request.height = h;
  request.sampling = s;
  request.quality = quality;
  request.progressive = progressive;
  std::string why;
  std::vector<std::uint8_t> jpeg = pqtest::make_jpeg(request, &why);
  EXPECT_FALSE(jpeg.empty()) << why;
  return jpeg;
}

// The reference: every block dequantized and inverse-transformed on its own.
struct Reference {
  std::vector<std::vector<std::uint8_t>> planes;
  // Smallest non-zero magnitude after dequantization, one per component; 0 if a component has no
  // non-zero coefficient.
  std::vector<int> minIQ;
};

// The source must have been opened on the same JPEG, because the plane sizes come from its records
// while the coefficients are read afresh from the bytes. Dequantizing the source's arrays in place
// therefore cannot disturb the reference.
Reference reference(const std::vector<std::uint8_t>& jpeg, const DecodedSource& src) {
  pqtest::Coefficients coefs;
  EXPECT_TRUE(pqtest::read_coefficients(jpeg, coefs));
  Reference ref;
  for (std::size_t ci = 0; ci < coefs.components.size(); ++ci) {
    const pqtest::ComponentCoefficients& c = coefs.components[ci];
    const int w = src.records[ci].width_in_pixels;
    const int h = src.records[ci].height_in_pixels;
    std::vector<std::uint8_t> plane(static_cast<std::size_t>(w) * h);
    int smallest = INT_MAX;
    for (int br = 0; br < c.height_in_blocks; ++br)
      for (int bc = 0; bc < c.width_in_blocks; ++bc) {
        std::int16_t block[64];
        const std::int16_t* q = c.block(br, bc);
        for (int k = 0; k < 64; ++k) {
          const int v = q[k] * coefs.quant[c.quant_tbl_no][k];
          block[k] = static_cast<std::int16_t>(v);
          // The DC term counts too, and the sign does not: a coefficient of -2 with step 5 gives
          // 10.
          if (v != 0) smallest = std::min(smallest, std::abs(v));
        }
        // Works in place: from here on the block holds samples, so the minimum had to be taken
        // before.
        pq_idct_8x8(block);
        // Blocks reach past the picture, and the surplus is dropped. A width of 67 needs 9 block
        // columns, of which the last gives 3 sample columns.
        for (int r = 0; r < 8; ++r)
          for (int x = 0; x < 8; ++x)
            if (8 * br + r < h && 8 * bc + x < w)
              plane[static_cast<std::size_t>(8 * br + r) * w + 8 * bc + x] =
                  static_cast<std::uint8_t>(block[8 * r + x] & 0xff);
      }
    ref.planes.push_back(std::move(plane));
    ref.minIQ.push_back(smallest == INT_MAX ? 0 : smallest);
  }
  return ref;
}

struct Layout {
  // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  int w;
  int h;
  Sampling sampling;
  bool progressive;
};

class SearchReconstruct : public ::testing::TestWithParam<Layout> {};

TEST_P(SearchReconstruct, PlanesAreTheBlockInverseTransform) {
  const Layout l = GetParam();
  const std::vector<std::uint8_t> jpeg = makeJpeg(l.w, l.h, l.sampling, 85, l.progressive);
  for (int fromFile : {0, 1}) {
    DecodedSource src;
    ASSERT_TRUE(src.open(jpeg)) << src.error();
    const Reference ref = reference(jpeg, src);
    pqtrans_laq* laq = src.create(fromFile);
    ASSERT_NE(laq, nullptr);
    std::uint8_t* planes[3] = {nullptr, nullptr, nullptr};
    // Starts at 9 so that a 0 for an absent component proves the call wrote it.
    std::uint32_t sizes[3] = {9, 9, 9};
    ASSERT_EQ(pqtrans_laq_reconstruct_planes(laq, planes, sizes, &src.errorCode), 0);
    for (int ci = 0; ci < 3; ++ci) {
      if (ci >= src.components()) {
        EXPECT_EQ(sizes[ci], 0u);
        EXPECT_EQ(planes[ci], nullptr);
        EXPECT_EQ(laq->minIQSymbol[ci], 0);
        continue;
      }
      ASSERT_EQ(sizes[ci], ref.planes[ci].size()) << ci;
      ASSERT_NE(planes[ci], nullptr);
      EXPECT_EQ(std::memcmp(planes[ci], ref.planes[ci].data(), sizes[ci]), 0) << l.name << " " << ci;
      EXPECT_EQ(laq->minIQSymbol[ci], ref.minIQ[ci]) << l.name << " " << ci;
    }
    // Asked again, the same planes come back and nothing is dequantized twice.
    std::uint8_t* again[3] = {};
    std::uint32_t againSizes[3] = {};
    // On the codec path the products replace the coefficients, so a second pass would scale them
    // again: 3 with step 5 would become 15 and then 75.
    ASSERT_EQ(pqtrans_laq_reconstruct_planes(laq, again, againSizes, &src.errorCode), 0);
    EXPECT_EQ(again[0], planes[0]);
    EXPECT_EQ(std::memcmp(again[0], ref.planes[0].data(), againSizes[0]), 0);
    EXPECT_EQ(pqtrans_laq_free(laq), 0);
  }
}

// Most sizes are not multiples of 8, so partial blocks at the right and bottom edges are covered;
// at 101 x 77 with 4:2:0 the chroma planes are 51 x 39. The 4:2:2 case is the progressive one.
INSTANTIATE_TEST_SUITE_P(Layouts, SearchReconstruct,
                         ::testing::Values(Layout{"gray", 67, 45, Sampling::Gray, false},
                                           Layout{"s420", 101, 77, Sampling::S420, false},
                                           Layout{"s422", 64, 40, Sampling::S422, true},
                                           Layout{"s444", 50, 50, Sampling::S444, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SearchReconstructSource, DequantizesInPlaceWithSaturation) {
  const std::vector<std::uint8_t> jpeg = makeJpeg(32, 32, Sampling::S444, 90);
  DecodedSource src;
  ASSERT_TRUE(src.open(jpeg));
  // The step must be at least 2 for the product to leave the 16-bit range: 32767 * 2 would wrap to
  // -2.
  ASSERT_GE(src.tables[0][1], 2);
  // A crafted coefficient that a plain 16-bit product would wrap.
  JBLOCKARRAY rows = (*src.cinfo.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&src.cinfo),
                                                          *src.coefArrays[0], 0, 1, TRUE);
  rows[0][0][1] = 32767;
  rows[0][0][2] = -32768;
  rows[0][0][3] = 3;
  const int q3 = src.tables[0][3];
  pqtrans_laq* laq = src.create(0);
  ASSERT_NE(laq, nullptr);
  // Null outputs are accepted; the dequantization still takes place and is what the checks below
  // look at.
  ASSERT_EQ(pqtrans_laq_reconstruct_planes(laq, nullptr, nullptr, &src.errorCode), 0);
  // The rows are fetched again because a pointer into a virtual array holds only until the next
  // access. FALSE asks for reading alone.
  rows = (*src.cinfo.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&src.cinfo), *src.coefArrays[0],
                                              0, 1, FALSE);
  EXPECT_EQ(rows[0][0][1], 32767);
  EXPECT_EQ(rows[0][0][2], -32768);
  EXPECT_EQ(rows[0][0][3], 3 * q3);
  pqtrans_laq_free(laq);
}

TEST(SearchReconstructSource, TableFilePathSaturatesAndCopiesDequantizedSources) {
  const std::vector<std::uint8_t> jpeg = makeJpeg(32, 32, Sampling::Gray, 90);
  for (int iq : {0, 1}) {
    DecodedSource src;
    ASSERT_TRUE(src.open(jpeg));
    // The second argument says that the coefficients are dequantized already; they are then copied
    // without being multiplied.
    pqtrans_laq* laq = src.create(1, iq);
    ASSERT_NE(laq, nullptr);
    pq_dct_component& r = src.records[0];
    // Written after create, so it is the reconstruct call that has to pick these values up.
    r.dctPlane[1] = 30000;
    r.dctPlane[2] = -30000;
    r.dctPlane[3] = 5;
    ASSERT_EQ(pqtrans_laq_reconstruct_planes(laq, nullptr, nullptr, &src.errorCode), 0);
    const int q = src.tables[r.quant_tbl_no][3];
    ASSERT_GT(src.tables[r.quant_tbl_no][1], 1);
    // With a step of 2 or more, 30000 becomes at least 60000 and is held at 32767; a source
    // already dequantized keeps its 30000.
    EXPECT_EQ(r.iqPlane[1], iq ? 30000 : 32767);
    EXPECT_EQ(r.iqPlane[2], iq ? -30000 : -32768);
    EXPECT_EQ(r.iqPlane[3], iq ? 5 : 5 * q);
    // Unlike the codec path, this one writes its products to a separate plane and leaves the input
    // as it was.
    EXPECT_EQ(r.dctPlane[3], 5);
    pqtrans_laq_free(laq);
  }
}

TEST(SearchReconstructSource, ResizedPlaneTakesPrecedence) {
  const std::vector<std::uint8_t> jpeg = makeJpeg(40, 24, Sampling::Gray, 85);
  for (int fromFile : {0, 1}) {
    DecodedSource src;
    ASSERT_TRUE(src.open(jpeg));
    std::vector<std::uint8_t> resized(40 * 24);
    for (std::size_t i = 0; i < resized.size(); ++i) resized[i] = static_cast<std::uint8_t>(i * 7);
    std::uint8_t* gYDS[4] = {resized.data(), nullptr, nullptr, nullptr};
    pqtrans_laq* laq = src.create(fromFile, 0, gYDS);
    ASSERT_NE(laq, nullptr);
    std::uint8_t* planes[3] = {};
    std::uint32_t sizes[3] = {};
    ASSERT_EQ(pqtrans_laq_reconstruct_planes(laq, planes, sizes, &src.errorCode), 0);
    ASSERT_EQ(sizes[0], resized.size());
    EXPECT_EQ(std::memcmp(planes[0], resized.data(), resized.size()), 0);
    // The samples come from the resized plane, but the minimum is still measured on the
    // coefficients.
    EXPECT_GT(laq->minIQSymbol[0], 0);
    pqtrans_laq_free(laq);
  }
}

TEST(SearchReconstructSource, LumaOnlyModeLeavesChromaWithoutPlanes) {
  const std::vector<std::uint8_t> jpeg = makeJpeg(48, 48, Sampling::S420, 85);
  DecodedSource src;
  ASSERT_TRUE(src.open(jpeg));
  const Reference ref = reference(jpeg, src);
  pqtrans_laq* laq = src.create(0);
  ASSERT_NE(laq, nullptr);
  // Set after create and before the reconstruction, which reads it from opts; the object has
  // another field of the same name.
  laq->opts.op_lmc = 1;
  ASSERT_EQ(pqtrans_reconstruct_source(*laq, false), 0);
  EXPECT_EQ(laq->planeY.size(), 48u * 48u);
  EXPECT_TRUE(laq->planeCb.empty());
  EXPECT_TRUE(laq->planeCr.empty());
  // The chroma coefficients are measured all the same.
  EXPECT_EQ(laq->minIQSymbol[1], ref.minIQ[1]);
  EXPECT_EQ(laq->minIQSymbol[2], ref.minIQ[2]);
  pqtrans_laq_free(laq);
}

TEST(SearchHighlyCompressed, RuleOnMeasuredSources) {
  struct Case {
    int quality;
    Sampling sampling;
    bool expected;
  };
  for (Case c : {Case{50, Sampling::S420, true}, Case{90, Sampling::S420, false},
                 Case{50, Sampling::Gray, true}, Case{95, Sampling::Gray, false}}) {
    const std::vector<std::uint8_t> jpeg = makeJpeg(128, 96, c.sampling, c.quality);
    DecodedSource src;
    ASSERT_TRUE(src.open(jpeg));
    pqtrans_laq* laq = src.create(0);
    ASSERT_NE(laq, nullptr);
    ASSERT_EQ(pqtrans_laq_reconstruct_planes(laq, nullptr, nullptr, &src.errorCode), 0);
    // Both flags start at 0, so a 1 afterwards was written by the call.
    int copy = 0;
    int skip = 0;
    EXPECT_EQ(pqtrans_classify_highly_compressed(laq->minIQSymbol, 0, 0, &copy, &skip), c.expected)
        << c.quality << " " << laq->minIQSymbol[0] << " " << laq->minIQSymbol[1] << " "
        << laq->minIQSymbol[2];
    EXPECT_EQ(copy, c.expected ? 1 : 0);
    EXPECT_EQ(skip, 0);
    pqtrans_laq_free(laq);
  }
}

TEST(SearchHighlyCompressed, RuleAndFlags) {
  struct Case {
    std::int16_t m0, m1, m2;
    bool hc;
  };
  // A luma value of 7 is enough by itself, even beside chroma values of 1. At 6 both chroma values
  // must be above 10: 11 and 11 qualify, while 10 beside 50 does not. Zeros, meaning nothing was
  // measured, do not count as coarse.
  for (Case c : {Case{6, 10, 50, false}, Case{6, 50, 10, false}, Case{7, 1, 1, true}, Case{6, 11, 11, true},
                 Case{0, 0, 0, false}, Case{7, 0, 0, true}, Case{6, 0, 0, false}}) {
    const std::int16_t m[4] = {c.m0, c.m1, c.m2, 0};
    int copy = 0;
    int skip = 0;
    EXPECT_EQ(pqtrans_classify_highly_compressed(m, 0, 0, &copy, &skip), c.hc) << c.m0 << c.m1 << c.m2;
    EXPECT_EQ(copy, c.hc ? 1 : 0);
  }
  // A resized, dequantized source skips the transcoder instead of copying.
  const std::int16_t coarse[4] = {9, 12, 12, 0};
  int copy = 0;
  int skip = 0;
  EXPECT_TRUE(pqtrans_classify_highly_compressed(coarse, 1, 1, &copy, &skip));
  EXPECT_EQ(copy, 0);
  EXPECT_EQ(skip, 1);
  // Cleared so that the skip from the call before is not taken for a result of the next one.
  copy = skip = 0;
  // With just the first of the two flags set, the answer is a copy again.
  EXPECT_TRUE(pqtrans_classify_highly_compressed(coarse, 1, 0, &copy, &skip));
  EXPECT_EQ(copy, 1);
  EXPECT_EQ(skip, 0);
}

TEST(SearchEntryPoints, NullAndBrokenArguments) {
  int error = 0;
  EXPECT_EQ(pqtrans_laq_free(nullptr), -1);
  EXPECT_EQ(pqtrans_laq_reconstruct_planes(nullptr, nullptr, nullptr, &error), -1);
  // The null object is reported by the return value alone; the error code stays untouched. A
  // failed create, in contrast, sets it to 7.
  EXPECT_EQ(error, 0);
  EXPECT_EQ(pqtrans_laq_create(nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0, 0, &error),
            nullptr);
  EXPECT_EQ(error, 7);

  // Records that promise coefficient planes they do not have are refused, not read.
  pq_dct_header header{};
  header.numComponents = 1;
  header.imW = header.imH = header.compWidth[0] = header.compHeight[0] = 16;
  pq_dct_component comp[1]{};
  // Two blocks of 8 make the 16 pixels, so the sizes agree and the absent planes are what gets
  // refused.
  comp[0].width_in_blocks = comp[0].height_in_blocks = 2;
  comp[0].width_in_pixels = comp[0].height_in_pixels = 16;
  int tables[4][64] = {};
  error = 0;
  // Creation succeeds even for unusable records; the refusal comes at the reconstruct call.
  pqtrans_laq* laq = pqtrans_laq_create(comp, &header, 1, tables, nullptr, nullptr, nullptr, 1, 0, &error);
  ASSERT_NE(laq, nullptr);
  // Two separate settings share this name: 2 on the object, 0 in its options.
  EXPECT_EQ(laq->op_lmc, 2);
  EXPECT_EQ(laq->opts.op_lmc, 0);
  EXPECT_EQ(pqtrans_laq_reconstruct_planes(laq, nullptr, nullptr, &error), -1);
  EXPECT_EQ(error, 7);
  pqtrans_laq_free(laq);

  // The codec path without a decompressor, and a component count the search cannot hold.
  error = 0;
  laq = pqtrans_laq_create(comp, &header, 1, tables, nullptr, nullptr, nullptr, 0, 0, &error);
  ASSERT_NE(laq, nullptr);
  EXPECT_EQ(pqtrans_laq_reconstruct_planes(laq, nullptr, nullptr, &error), -1);
  EXPECT_EQ(error, 7);
  pqtrans_laq_free(laq);
  // This count, too, passes create and is turned down by the reconstruction.
  header.numComponents = 5;
  error = 0;
  laq = pqtrans_laq_create(comp, &header, 1, tables, nullptr, nullptr, nullptr, 1, 0, &error);
  ASSERT_NE(laq, nullptr);
  EXPECT_EQ(pqtrans_laq_reconstruct_planes(laq, nullptr, nullptr, &error), -1);
  EXPECT_EQ(error, 7);
  pqtrans_laq_free(laq);
}

TEST(SearchEntryPoints, CreateCopiesTheSourceTables) {
  pq_dct_header header{};
  pq_dct_component comp[1]{};
  int tables[4][64];
  // A distinct value for every table and index below 100 shows a misplaced copy: table 2, index 5
  // is 205.
  for (int t = 0; t < 4; ++t)
    for (int k = 0; k < 64; ++k) tables[t][k] = 100 * t + k;
  int error = 0;
  pqtrans_laq* laq = pqtrans_laq_create(comp, &header, 3, tables, nullptr, nullptr, nullptr, 1, 1, &error);
  ASSERT_NE(laq, nullptr);
  // Changing the caller's table after create must not reach the object.
  tables[2][5] = -1;
  EXPECT_EQ(laq->Q_src[2][5], 205);
  EXPECT_EQ(laq->Q_new[3][63], 0);
  EXPECT_EQ(laq->m_num_quant_tables, 3);
  EXPECT_EQ(laq->isUseFIODCT, 1);
  EXPECT_EQ(laq->gfDCTSourceIsIQ, 1);
  EXPECT_EQ(error, 0);
  pqtrans_laq_free(laq);
}

// Returns an empty list when there is no folder or it cannot be opened, which makes the photo test
// skip.
std::vector<std::string> photoNames() {
  std::vector<std::string> names;
  const std::string dir = pqtest::photos_dir();
  if (dir.empty()) return names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      // The length test comes first because n.size() - 4 is unsigned and would wrap for shorter
      // names.
      if (n.size() > 4 && n.substr(n.size() - 4) == ".jpg") names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SearchPhotos, PlanesMatchTheCodecsOwnDecode) {
  const std::vector<std::string> names = photoNames();
  if (names.empty())
    GTEST_SKIP() << "no test photos (looked in " << pqtest::photos_hint() << "; set PQ_PHOTOS_DIR)";
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> jpeg = pqtest::read_file(pqtest::photo_path(name));
    ASSERT_FALSE(jpeg.empty());
    std::vector<std::vector<std::uint8_t>> codec;
    std::vector<int> widths;
    std::vector<int> heights;
    ASSERT_TRUE(searchtest::decodeRawPlanes(jpeg, codec, widths, heights));
    DecodedSource src;
    ASSERT_TRUE(src.open(jpeg)) << src.error();
    pqtrans_laq* laq = src.create(0);
    ASSERT_NE(laq, nullptr);
    std::uint8_t* planes[3] = {};
    std::uint32_t sizes[3] = {};
    ASSERT_EQ(pqtrans_laq_reconstruct_planes(laq, planes, sizes, &src.errorCode), 0);
    for (std::size_t ci = 0; ci < codec.size() && ci < 3; ++ci) {
      // Sizes are settled before the loop, which indexes the rebuilt plane by the codec's length.
      ASSERT_EQ(sizes[ci], codec[ci].size());
      // Two integer inverse DCTs of the same coefficients differ by a level here and there.
      std::uint64_t total = 0;
      int worst = 0;
      for (std::size_t i = 0; i < codec[ci].size(); ++i) {
        const int d = std::abs(static_cast<int>(planes[ci][i]) - codec[ci][i]);
        total += static_cast<std::uint64_t>(d);
        worst = std::max(worst, d);
      }
      // The two limits catch different errors. A whole plane shifted by one level stays within the
      // worst case of 2 but fails the average; a single sample off by 10 hardly moves the average
      // but fails the worst case.
      EXPECT_LT(static_cast<double>(total) / codec[ci].size(), 0.5) << ci;
      EXPECT_LE(worst, 2) << ci;
    }
    pqtrans_laq_free(laq);
  }
}

}  // namespace
