#include "pq_quant_lookup.h"

#include <cmath>
#include <mutex>

namespace {
std::once_flag g_lookup_once;
}

int16_t pq_quant_lookup[2048][100];

extern "C" int pq_quant_divide(int x, int q) {
  const double a = static_cast<double>(x) / static_cast<double>(q);
  const double r = std::floor(std::fabs(a) + 0.5);
  return a < 0 ? -static_cast<int>(r) : static_cast<int>(r);
}

extern "C" void pq_build_quant_lookup(void) {
  for (int x = PQ_QUANT_LOOKUP_MIN_X; x <= PQ_QUANT_LOOKUP_MAX_X; ++x) {
    for (int q = 1; q <= PQ_QUANT_LOOKUP_MAX_Q; ++q) {
      pq_quant_lookup[x - PQ_QUANT_LOOKUP_MIN_X][q - 1] = static_cast<int16_t>(pq_quant_divide(x, q));
    }
  }
}

extern "C" void pq_quant_lookup_ready(void) { std::call_once(g_lookup_once, pq_build_quant_lookup); }
