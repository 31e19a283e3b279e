// Most coefficients of a photo's block are zero, and zero stays zero under every quantization:
// the search's per-coefficient work runs over the set ones only.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Algo {

// Bit k is set when coefficient k of the block is not zero.
inline std::uint64_t nonZeroCoefficients(const std::int16_t* c) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  std::uint64_t zeros = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i a = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 16 * i)), zero);
    const __m128i b = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 16 * i + 8)), zero);
    const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(a, b)));
    zeros |= static_cast<std::uint64_t>(bits) << (16 * i);
  }
  return ~zeros;
#else
  std::uint64_t set = 0;
  for (int k = 0; k < 64; ++k) set |= static_cast<std::uint64_t>(c[k] != 0) << k;
  return set;
#endif
}

inline void zeroBlock(std::int16_t* c) {
#if defined(__SSE2__)
  for (int i = 0; i < 8; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(c + 8 * i), _mm_setzero_si128());
#else
  for (int k = 0; k < 64; ++k) c[k] = 0;
#endif
}

// A coefficient value held to the 16 bits a block stores.
inline std::int16_t toCoefficient(std::int64_t v) {
  return static_cast<std::int16_t>(v < INT16_MIN ? INT16_MIN : (v > INT16_MAX ? INT16_MAX : v));
}

// Calls f(k) for every set bit k, lowest first.
template <class F>
inline void forEachBit(std::uint64_t bits, F&& f) {
  while (bits) {
    f(__builtin_ctzll(bits));
    bits &= bits - 1;
  }
}

// out[k] = f(k, in[k]) for every set coefficient of in; every other one of out is zero. out may be in.
template <class F>
inline void mapSetCoefficients(std::int16_t* out, const std::int16_t* in, F&& f) {
  const std::uint64_t set = nonZeroCoefficients(in);
  if (out != in) zeroBlock(out);
  forEachBit(set, [&](int k) { out[k] = f(k, in[k]); });
}

}  // namespace Algo
