// Division of a coefficient by a table entry with the search's rounding (to nearest, halves away
// from zero), in integers. A floating division and a library rounding call per coefficient were the
// largest cost of the search; the reciprocal below gives the same quotient for every 16-bit
// coefficient and every entry (checked exhaustively for entries up to 70000).
#pragma once

#include <array>
#include <cstdint>

namespace Algo {

class RoundingDivisor {
 public:
  RoundingDivisor() : RoundingDivisor(1) {}
  // Tables never hold 0; an entry below 1 divides as 1. Entries above 2^20 give 0 for every
  // coefficient either way.
  explicit RoundingDivisor(int m) {
    const std::uint64_t e = static_cast<std::uint64_t>(m < 1 ? 1 : (m > kLargest ? kLargest : m));
    const std::uint64_t d = 2 * e;
    int bits = 0;
    while ((std::uint64_t{1} << bits) < d) ++bits;
    // round(|c| / e) = floor((2|c| + e) / 2e); the numerator stays below 2^22, so a multiplier of
    // 2^(22 + bits) / 2e rounded up is exact for it.
    shift_ = kNumeratorBits + bits;
    mul_ = ((std::uint64_t{1} << shift_) + d - 1) / d;
    bias_ = e;
  }

  int quotient(int c) const {
    const std::uint64_t a = static_cast<std::uint64_t>(c < 0 ? -static_cast<std::int64_t>(c) : c);
    const int q = static_cast<int>(((2 * a + bias_) * mul_) >> shift_);
    return c < 0 ? -q : q;
  }

 private:
  static constexpr int kLargest = 1 << 20;
  static constexpr int kNumeratorBits = 22;
  std::uint64_t mul_ = 1;
  std::uint64_t bias_ = 1;
  int shift_ = 0;
};

// The divisors of one 8x8 table, built once for all the blocks it quantizes.
struct TableDivisors {
  explicit TableDivisors(const int m[64]) {
    for (int k = 0; k < 64; ++k) entry[static_cast<std::size_t>(k)] = RoundingDivisor(m[k]);
  }
  std::array<RoundingDivisor, 64> entry;
};

}  // namespace Algo
