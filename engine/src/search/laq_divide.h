// Division of a coefficient by a table entry with the search's rounding (to nearest, halves away
// from zero), in integers. A floating division and a library rounding call per coefficient were the
// largest cost of the search; the reciprocal below gives the same quotient for every 16-bit
// coefficient and every entry (checked exhaustively for entries up to 70000).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "search/laq_sparse.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A block re-quantized with a table: each coefficient c becomes m * round(c / m), held to 16 bits.
// With SSE2 and entries within 1..65535 eight coefficients go at once: in single precision
// a = |c| times the rounded 1 / m lies within 2^-22 a / m of a / m, while a quotient that is not a
// half lies at least 1 / 2m = (a / m) / 2a >= 2^-16 a / m from the nearest half, so a nudge up by
// 2^-19 of the value settles the halves (which round away from zero) and keeps every other
// quotient on its side (checked exhaustively for every entry and every magnitude up to 32768).
class BlockRequantizer {
 public:
  explicit BlockRequantizer(const int m[64]) {
#if defined(__SSE2__)
    vector_ = std::all_of(m, m + 64, [](int v) { return v >= 1 && v <= 65535; });
    if (vector_) {
      for (int k = 0; k < 64; ++k) {
        inverse_[k] = 1.0f / static_cast<float>(m[k]);
        step16_[k] = static_cast<std::uint16_t>(m[k]);
      }
      return;
    }
#endif
    scalar_.emplace(m);
    std::copy(m, m + 64, m_);
  }

  // Writes the block to out; true when it equals the input.
  bool apply(const std::int16_t* c, std::int16_t* out) const {
#if defined(__SSE2__)
    if (vector_) return applyVector(c, out);
#endif
    bool unchanged = true;
    for (int k = 0; k < 64; ++k) {
      out[k] = toCoefficient(static_cast<std::int64_t>(m_[k]) * scalar_->entry[static_cast<std::size_t>(k)].quotient(c[k]));
      unchanged &= out[k] == c[k];
    }
    return unchanged;
  }

 private:
#if defined(__SSE2__)
  bool applyVector(const std::int16_t* c, std::int16_t* out) const {
    const __m128i zero = _mm_setzero_si128();
    const __m128 nudge = _mm_set1_ps(1.0f + 0x1p-19f), half = _mm_set1_ps(0.5f);
    int differs = 0;
    for (int row = 0; row < 8; ++row) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 8 * row));
      __m128i* dst = reinterpret_cast<__m128i*>(out + 8 * row);
      if (_mm_movemask_epi8(_mm_cmpeq_epi16(v, zero)) == 0xFFFF) {
        _mm_storeu_si128(dst, zero);
        continue;
      }
      const __m128i sign = _mm_srai_epi16(v, 15);
      const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(v, sign), sign);  // 32768 stays as 0x8000
      const auto quotient = [&](__m128i a32, const float* inverse) {
        __m128 f = _mm_mul_ps(_mm_cvtepi32_ps(a32), _mm_loadu_ps(inverse));
        f = _mm_add_ps(_mm_mul_ps(f, nudge), half);
        return _mm_cvttps_epi32(f);
      };
      const __m128i qLo = quotient(_mm_unpacklo_epi16(magnitude, zero), inverse_ + 8 * row);
      const __m128i qHi = quotient(_mm_unpackhi_epi16(magnitude, zero), inverse_ + 8 * row + 4);
      // Quotients reach 32768: narrowed by wrapping, read back as unsigned.
      const __m128i q16 = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(qLo, 16), 16),
                                          _mm_srai_epi32(_mm_slli_epi32(qHi, 16), 16));
      const __m128i m16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(step16_ + 8 * row));
      const __m128i low = _mm_mullo_epi16(q16, m16), high = _mm_mulhi_epu16(q16, m16);
      const __m128i sign32Lo = _mm_unpacklo_epi16(sign, sign), sign32Hi = _mm_unpackhi_epi16(sign, sign);
      const __m128i pLo = _mm_sub_epi32(_mm_xor_si128(_mm_unpacklo_epi16(low, high), sign32Lo), sign32Lo);
      const __m128i pHi = _mm_sub_epi32(_mm_xor_si128(_mm_unpackhi_epi16(low, high), sign32Hi), sign32Hi);
      const __m128i result = _mm_packs_epi32(pLo, pHi);  // saturation is the 16-bit hold
      _mm_storeu_si128(dst, result);
      differs |= _mm_movemask_epi8(_mm_cmpeq_epi16(result, v)) ^ 0xFFFF;
    }
    return differs == 0;
  }

  alignas(16) float inverse_[64];
  alignas(16) std::uint16_t step16_[64];
#endif
  std::optional<TableDivisors> scalar_;  // tables the vector form cannot take
  int m_[64];
  bool vector_ = false;
};

}  // namespace Algo
