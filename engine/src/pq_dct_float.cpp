// Floating-point N-point DCT pair with its process-wide orthonormal basis.
#include "pq_dct.h"

#include <cmath>
#include <mutex>

namespace {

// One basis serves the whole process and a build for another size replaces it, so
// pq_dct_basis_init must run with the wanted n before the transforms, which take their size from
// here.
pq_dct_basis g_basis{};
std::mutex g_basis_mutex;

int round_half_away(double v) { return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5); }

}  // namespace

extern "C" int pq_dct_basis_init(int n) {
  if (n > PQ_DCT_BASIS_MAX) return -1;
  std::lock_guard<std::mutex> lock(g_basis_mutex);
  if (n == g_basis.n) return 0;
  g_basis.n = n;
  // With n below 1 cached both transforms return at once, and the next valid size is computed
  // afresh.
  if (n < 1) return 0;
  const double pi = std::acos(-1.0);
  // Row 0 is scaled by sqrt(1/n) and the others by sqrt(2/n), which gives each row unit length and
  // makes the transpose the inverse.
  for (int j = 0; j < n; j++) g_basis.C[0][j] = 1.0 / std::sqrt(static_cast<double>(n));
  for (int i = 1; i < n; i++)
    for (int j = 0; j < n; j++)
      g_basis.C[i][j] = std::sqrt(2.0 / n) * std::cos(pi * (2 * j + 1) * i / (2.0 * n));
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) g_basis.Ct[j][i] = g_basis.C[i][j];
  g_basis.builds++;
  return 0;
}

extern "C" const pq_dct_basis* pq_dct_basis_get(void) { return &g_basis; }

extern "C" void pq_fdct_float(int** in, int** out) {
  const int n = g_basis.n;
  if (n < 1 || !in || !out) return;
  // The first product is completed in temp before out is written, so in and out may be the same
  // rows.
  double temp[PQ_DCT_BASIS_MAX][PQ_DCT_BASIS_MAX];
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      double s = 0;
      for (int k = 0; k < n; k++) s += (in[i][k] - 128) * g_basis.Ct[k][j];
      temp[i][j] = s;
    }
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      double s = 0;
      for (int k = 0; k < n; k++) s += g_basis.C[i][k] * temp[k][j];
      out[i][j] = round_half_away(s);
    }
}

extern "C" void pq_idct_float(int** in, int** out) {
  const int n = g_basis.n;
  if (n < 1 || !in || !out) return;
  double temp[PQ_DCT_BASIS_MAX][PQ_DCT_BASIS_MAX];
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      double s = 0;
      for (int k = 0; k < n; k++) s += in[i][k] * g_basis.C[k][j];
      temp[i][j] = s;
    }
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      double s = 0;
      for (int k = 0; k < n; k++) s += g_basis.Ct[i][k] * temp[k][j];
      const double v = s + 128;
      // Clamping comes first, so v is in 0..255 at the cast and adding 0.5 rounds correctly: 254.5
      // gives 255, and 255 stays 255.
      out[i][j] = v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v + 0.5);
    }
}
