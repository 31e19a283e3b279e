// The floating-point N-point DCT pair and its basis.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "pq_dct.h"

namespace {

// An 8x8 block in one vector with the row pointers the transforms take. The pointers refer to this
// object's own vector, so a copied Rows would still point into the original; pass it by reference.
struct Rows {
  explicit Rows(int fill = 0) : data(64, fill) {
    for (int i = 0; i < 8; i++) rows[i] = data.data() + 8 * i;
  }
  std::vector<int> data;
  int* rows[8];
};

TEST(DctFloat, FlatAndZeroBlocks) {
  // The transforms use one shared basis, so each test selects its size first and does not rely on
  // what ran before.
  ASSERT_EQ(pq_dct_basis_init(8), 0);
  Rows flat(200), coefs, back;
  pq_fdct_float(flat.rows, coefs.rows);
  // (200 - 128) * 8 = 576; in a flat block all other coefficients vanish.
  EXPECT_EQ(coefs.data[0], 576);
  for (int i = 1; i < 64; i++) EXPECT_EQ(coefs.data[i], 0) << i;
  pq_idct_float(coefs.rows, back.rows);
  for (int v : back.data) EXPECT_EQ(v, 200);
  Rows zeros, mid;
  pq_idct_float(zeros.rows, mid.rows);
  for (int v : mid.data) EXPECT_EQ(v, 128);
}

TEST(DctFloat, RoundTripsRandomBlocksAndClamps) {
  ASSERT_EQ(pq_dct_basis_init(8), 0);
  std::mt19937 rng(2);
  std::uniform_int_distribution<int> d(0, 255);
  for (int trial = 0; trial < 200; trial++) {
    Rows in, coefs, back;
    for (int& v : in.data) v = d(rng);
    pq_fdct_float(in.rows, coefs.rows);
    pq_idct_float(coefs.rows, back.rows);
    for (int i = 0; i < 64; i++) ASSERT_LE(std::abs(back.data[i] - in.data[i]), 1);
  }
  Rows big, out;
  // 5000 / 8 + 128 = 753 is clamped to 255, and -5000 / 8 + 128 = -497 to 0.
  big.data[0] = 5000;
  pq_idct_float(big.rows, out.rows);
  for (int v : out.data) EXPECT_EQ(v, 255);
  big.data[0] = -5000;
  pq_idct_float(big.rows, out.rows);
  for (int v : out.data) EXPECT_EQ(v, 0);
}

TEST(DctFloat, BasisIsOrthonormalAndBuiltOncePerSize) {
  ASSERT_EQ(pq_dct_basis_init(8), 0);
  // The build counter shows that asking for the current size again does not compute the tables
  // anew.
  const unsigned builds = pq_dct_basis_get()->builds;
  ASSERT_EQ(pq_dct_basis_init(8), 0);
  EXPECT_EQ(pq_dct_basis_get()->builds, builds);

  // A refused size leaves the earlier basis in place, still usable.
  EXPECT_EQ(pq_dct_basis_init(9), -1);  // the tables are 8 x 8
  EXPECT_EQ(pq_dct_basis_get()->n, 8);
  EXPECT_EQ(pq_dct_basis_get()->builds, builds);

  for (int n : {1, 3, 4, 8}) {
    ASSERT_EQ(pq_dct_basis_init(n), 0);
    const pq_dct_basis* b = pq_dct_basis_get();
    ASSERT_EQ(b->n, n);
    for (int i = 0; i < n; i++)
      for (int j = 0; j < n; j++) {
        double dot = 0;
        // An entry of C times its transpose: 1 on the diagonal and 0 elsewhere if the rows are
        // orthonormal.
        for (int k = 0; k < n; k++) dot += b->C[i][k] * b->Ct[k][j];
        EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-12) << n;
      }
  }
  // A 4-point flat block: DC = 4 * (value - 128).
  ASSERT_EQ(pq_dct_basis_init(4), 0);
  // 4 * (138 - 128) = 40. Rows stay 8 apart even at size 4, so index 8 is inside the transform
  // while index 4 is not.
  Rows flat(138), coefs(-1);
  pq_fdct_float(flat.rows, coefs.rows);
  EXPECT_EQ(coefs.data[0], 40);
  EXPECT_EQ(coefs.data[1], 0);
  EXPECT_EQ(coefs.data[8], 0);
  EXPECT_EQ(coefs.data[4], -1);  // outside the 4 x 4 transform: untouched

  // No basis: the transforms leave their output alone.
  ASSERT_EQ(pq_dct_basis_init(0), 0);
  Rows in(50), untouched(-7);
  pq_fdct_float(in.rows, untouched.rows);
  pq_idct_float(in.rows, untouched.rows);
  for (int v : untouched.data) EXPECT_EQ(v, -7);
  // Puts the shared basis back to size 8 for whatever runs next in this process.
  ASSERT_EQ(pq_dct_basis_init(8), 0);
}

}  // namespace
