// Mean absolute deviation of a 4x4 pixel block, the texture measure of the variance map and of the
// metric. In integers: with s the block's sum, sum |p - s/16| / 16 = sum |16p - s| / 256 exactly,
// so this equals the floating form to the last bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Algo {

// sum |16p - s| over the block, the plain way.
inline int deviationSum4x4Plain(const std::uint8_t* px, std::ptrdiff_t step) {
  int sum = 0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) sum += px[r * step + c];
  int dev = 0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      const int v = 16 * px[r * step + c] - sum;
      dev += v < 0 ? -v : v;
    }
  return dev;
}

#if defined(__SSE2__)
namespace detail {
// The same over the 16 bytes of one block, with byte sums of absolute differences: with
// s = 16a + b (0 <= b < 16), |16p - s| is 16(p - a) - b above a and 16(a - p) + b at or below
// it, so the total is 16 sum |p - a| + b (count at or below a - count above a).
inline int deviationSumOf(__m128i v) {
  const __m128i zero = _mm_setzero_si128();
  const auto total = [](__m128i sad) { return _mm_cvtsi128_si32(sad) + _mm_cvtsi128_si32(_mm_srli_si128(sad, 8)); };
  const int sum = total(_mm_sad_epu8(v, zero));
  const int a = sum >> 4, b = sum & 15;
  const __m128i av = _mm_set1_epi8(static_cast<char>(a));
  const int distance = total(_mm_sad_epu8(v, av));
  const __m128i atOrBelow = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, av), av), _mm_set1_epi8(1));
  const int low = total(_mm_sad_epu8(atOrBelow, zero));
  return 16 * distance + b * (low - (16 - low));
}
}  // namespace detail
#endif

inline int deviationSum4x4(const std::uint8_t* px, std::ptrdiff_t step) {
#if defined(__SSE2__)
  std::uint32_t rows[4];
  for (int r = 0; r < 4; ++r) std::memcpy(&rows[r], px + r * step, 4);
  return detail::deviationSumOf(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows)));
#else
  return deviationSum4x4Plain(px, step);
#endif
}

// deviationSum4x4 of n blocks side by side (block j starts 4j pixels right of px).
inline void deviationSums4x4Run(const std::uint8_t* px, std::ptrdiff_t step, int n, int* out) {
  int j = 0;
#if defined(__SSE2__)
  // Four neighbouring blocks from four 16-byte rows, regrouped one block per register.
  for (; j + 4 <= n; j += 4) {
    const std::uint8_t* p = px + 4 * j;
    const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + step));
    const __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * step));
    const __m128i r3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3 * step));
    const __m128i lo01 = _mm_unpacklo_epi32(r0, r1), hi01 = _mm_unpackhi_epi32(r0, r1);
    const __m128i lo23 = _mm_unpacklo_epi32(r2, r3), hi23 = _mm_unpackhi_epi32(r2, r3);
    out[j] = detail::deviationSumOf(_mm_unpacklo_epi64(lo01, lo23));
    out[j + 1] = detail::deviationSumOf(_mm_unpackhi_epi64(lo01, lo23));
    out[j + 2] = detail::deviationSumOf(_mm_unpacklo_epi64(hi01, hi23));
    out[j + 3] = detail::deviationSumOf(_mm_unpackhi_epi64(hi01, hi23));
  }
#endif
  for (; j < n; ++j) out[j] = deviationSum4x4(px + 4 * j, step);
}

inline float meanAbsDeviationOfSum(int deviationSum) { return static_cast<float>(deviationSum / 256.0); }

inline float meanAbsDeviation4x4(const std::uint8_t* px, std::ptrdiff_t step) {
  return meanAbsDeviationOfSum(deviationSum4x4(px, step));
}

}  // namespace Algo
