// Plane quantization and the plane frees.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "pq_quant_lookup.h"
#include "pq_quant_plane.h"
#include "pq_test_log.h"

namespace {

// One component of `blocks` blocks in a row, planes on the heap as the engine
// keeps them.
pq_dct_component make_component(int blocks) {
  // The planes come zeroed from the C heap because the engine's own free functions release them
  // later; the tests never free a plane directly.
  pq_dct_component c{};
  c.width_in_blocks = blocks;
  c.height_in_blocks = 1;
  c.iqPlane = static_cast<int16_t*>(std::calloc(64 * blocks, sizeof(int16_t)));
  c.dctPlane = static_cast<int16_t*>(std::calloc(64 * blocks, sizeof(int16_t)));
  return c;
}

// The header is there only to carry the component count, which the free reads to know how many
// records to visit.
void free_component(pq_dct_component& c) {
  pq_dct_header hdr{};
  hdr.numComponents = 1;
  free_dct_comp(&hdr, &c);
}

// One divisor at all 64 positions keeps the expected value independent of the order in which the
// table is read.
std::vector<int> flat_matrix(int q) { return std::vector<int>(64, q); }

TEST(QuantPlane, RoundsHalvesAwayFromZero) {
  pqtest::LogCapture log;
  struct Case {
    int x, q, want;
  };
  // The sign is set aside while rounding: -1025 / 2 = -512.5 gives -513, and 51 / 101 = 0.505 just
  // reaches 1. The int16 limits are covered too: 32767 / 1 passes unchanged and -32768 / 3 =
  // -10922.67 gives -10923.
  const Case cases[] = {{150, 100, 2},   {-150, 100, -2}, {149, 100, 1},  {-149, 100, -1},
                        {1024, 16, 64},  {-1025, 2, -513}, {5, 101, 0},  {51, 101, 1},
                        {-51, 101, -1},  {32767, 1, 32767}, {-32768, 3, -10923}, {0, 7, 0}};
  for (const Case& c : cases) {
    pq_dct_component comp = make_component(1);
    for (int k = 0; k < 64; k++) comp.iqPlane[k] = static_cast<int16_t>(c.x);
    ASSERT_EQ(do_quant_plane(flat_matrix(c.q).data(), nullptr, &comp, 0, 0), 0);
    for (int k = 0; k < 64; k++) ASSERT_EQ(comp.dctPlane[k], c.want) << c.x << "/" << c.q;
    free_component(comp);
  }
  EXPECT_TRUE(log.contains("do_quant_plane() Q Matrix\n======================\n"));
  // This row comes from the 1024 / 16 case; the capture spans the whole loop.
  EXPECT_TRUE(log.contains("16 16 16 16 16 16 16 16 \n"));
}

// Every value on both sides of the lookup's edges, through the plane, against
// the direct division.
TEST(QuantPlane, TableAndDirectPathsAgree) {
  pqtest::LogCapture log;
  const int lo = -1100, hi = 1100;
  // Rounds up to whole blocks: 2201 values give (2201 + 63) / 64 = 35 blocks, or 2240 samples. The
  // min below fills the 39 left over with 1100.
  const int blocks = (hi - lo + 1 + 63) / 64;
  for (int q = 1; q <= 110; q++) {
    pq_dct_component comp = make_component(blocks);
    for (int i = 0; i < 64 * blocks; i++) comp.iqPlane[i] = static_cast<int16_t>(std::min(lo + i, hi));
    std::vector<int> m = flat_matrix(q);
    // The value runs from 1 to 7 and is never equal to q, so code that applied one divisor to the
    // whole block would fail here.
    m[5] = q % 7 + 1;  // a position with its own table value
    ASSERT_EQ(do_quant_plane(m.data(), nullptr, &comp, 0, 0), 0);
    for (int i = 0; i < 64 * blocks; i++) {
      const double a = static_cast<double>(comp.iqPlane[i]) / m[i % 64];
      // Half is added to the magnitude before truncation and the sign comes back last: -3 / 2 =
      // -1.5 becomes 2.0, then 2, then -2.
      const int want = static_cast<int>(std::abs(a) + 0.5) * (a < 0 ? -1 : 1);
      ASSERT_EQ(comp.dctPlane[i], want) << comp.iqPlane[i] << "/" << m[i % 64];
    }
    free_component(comp);
  }
}

TEST(QuantPlane, RefusesWhatItCannotQuantize) {
  pqtest::LogCapture log;
  pq_dct_component comp = make_component(2);
  for (int i = 0; i < 128; i++) comp.dctPlane[i] = 9;
  std::vector<int> zero = flat_matrix(4);
  // The zero sits in the last position, so the table has to be checked before the first
  // coefficient is written; a check made along the way would already have overwritten some of the
  // nines.
  zero[63] = 0;
  EXPECT_EQ(do_quant_plane(zero.data(), nullptr, &comp, 0, 0), -1);
  EXPECT_EQ(do_quant_plane(flat_matrix(4).data(), nullptr, &comp, 2, 0), -1);
  EXPECT_EQ(do_quant_plane(flat_matrix(4).data(), nullptr, &comp, 0, 2), -1);
  EXPECT_EQ(do_quant_plane(nullptr, nullptr, &comp, 0, 0), -1);
  for (int i = 0; i < 128; i++) ASSERT_EQ(comp.dctPlane[i], 9);  // nothing written
  pq_dct_component no_planes{};
  no_planes.width_in_blocks = no_planes.height_in_blocks = 1;
  EXPECT_EQ(do_quant_plane(flat_matrix(4).data(), nullptr, &no_planes, 0, 0), -1);
  free_component(comp);
}

TEST(QuantPlane, FreesClearEveryPointerAndAreHarmlessTwice) {
  pqtest::LogCapture log;
  pq_dct_header hdr{};
  hdr.numComponents = 3;
  pq_dct_component comps[PQ_DCT_MAX_COMPONENTS]{};
  for (int c = 0; c < 3; c++) {
    comps[c] = make_component(1);
    // 128 bytes hold one block of 64 int16 values.
    comps[c].extraPlane = static_cast<int16_t*>(std::malloc(128));
  }
  free_dct_IQ_comp(&hdr, comps);
  for (int c = 0; c < 3; c++) {
    EXPECT_EQ(comps[c].iqPlane, nullptr);
    EXPECT_EQ(comps[c].extraPlane, nullptr);
    EXPECT_NE(comps[c].dctPlane, nullptr);
  }
  // By now the pointers this call releases are null. It still writes its log line, which is why
  // the counts below expect two.
  free_dct_IQ_comp(&hdr, comps);
  free_dct_comp(&hdr, comps);
  free_dct_comp(&hdr, comps);
  for (int c = 0; c < 3; c++) EXPECT_EQ(comps[c].dctPlane, nullptr);
  EXPECT_EQ(log.count("free_dct_IQ_comp()\n"), 2);
  EXPECT_EQ(log.count("free_dct_comp()\n"), 2);
  hdr.numComponents = 99;  // a bad count reaches no record beyond the table
  free_dct_comp(&hdr, comps);
}

}  // namespace
