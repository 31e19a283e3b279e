// Included only by the level-1 and level-2 Sobel sources. Everything here
// has internal linkage inside the namespace of the level being compiled
// (sobel_s1 or sobel_s2), so no two levels ever share a symbol.
#ifndef PRIM_SOBEL_LEVEL_S12_H
#define PRIM_SOBEL_LEVEL_S12_H

#include "prim_level.h"
#include "sobel_s12.h"

#if PRIM_SLOT != 1 && PRIM_SLOT != 2
#error "the level-1 and level-2 Sobel sources are built for those levels only"
#endif

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#define PRIM_SOBEL_NS PRIM_S(sobel)
#define PRIM_SOBEL_INLINE inline __attribute__((always_inline))

namespace PRIM_SOBEL_NS {
namespace {

// Every kernel with a vector form is separable: vw[i] weighs source row i - r
// in the column term, hw[k] the term of column x - r + k in the output.
struct SobelX3 { static constexpr int r = 1; static constexpr int vw[3] = {1, 2, 1};
  static constexpr int hw[3] = {-1, 0, 1}; };
struct SobelX5 { static constexpr int r = 2; static constexpr int vw[5] = {1, 4, 6, 4, 1};
  static constexpr int hw[5] = {-1, -2, 0, 2, 1}; };
struct SobelNegX3 { static constexpr int r = 1; static constexpr int vw[3] = {1, 2, 1};
  static constexpr int hw[3] = {1, 0, -1}; };
struct SobelNegX5 { static constexpr int r = 2; static constexpr int vw[5] = {1, 4, 6, 4, 1};
  static constexpr int hw[5] = {1, 2, 0, -2, -1}; };
struct SobelY3 { static constexpr int r = 1; static constexpr int vw[3] = {-1, 0, 1};
  static constexpr int hw[3] = {1, 2, 1}; };
struct SobelY5 { static constexpr int r = 2; static constexpr int vw[5] = {-1, -2, 0, 2, 1};
  static constexpr int hw[5] = {1, 4, 6, 4, 1}; };
struct ScharrX { static constexpr int r = 1; static constexpr int vw[3] = {3, 10, 3};
  static constexpr int hw[3] = {-1, 0, 1}; };
struct ScharrY { static constexpr int r = 1; static constexpr int vw[3] = {-1, 0, 1};
  static constexpr int hw[3] = {3, 10, 3}; };
struct PrewittNegX { static constexpr int r = 1; static constexpr int vw[3] = {1, 1, 1};
  static constexpr int hw[3] = {1, 0, -1}; };
struct PrewittY { static constexpr int r = 1; static constexpr int vw[3] = {-1, 0, 1};
  static constexpr int hw[3] = {1, 1, 1}; };
struct SobelXX3 { static constexpr int r = 1; static constexpr int vw[3] = {1, 2, 1};
  static constexpr int hw[3] = {1, -2, 1}; };
struct SobelXX5 { static constexpr int r = 2; static constexpr int vw[5] = {1, 4, 6, 4, 1};
  static constexpr int hw[5] = {1, 0, -2, 0, 1}; };
struct SobelYY3 { static constexpr int r = 1; static constexpr int vw[3] = {1, -2, 1};
  static constexpr int hw[3] = {1, 2, 1}; };
struct SobelYY5 { static constexpr int r = 2; static constexpr int vw[5] = {1, 0, -2, 0, 1};
  static constexpr int hw[5] = {1, 4, 6, 4, 1}; };

// Outputs are stored bytewise: the destination may sit at any address.
PRIM_SOBEL_INLINE void store_s16(Prim8u* p, int v) {
  const int16_t s = static_cast<int16_t>(v);
  memcpy(p, &s, sizeof s);
}

}  // namespace
}  // namespace PRIM_SOBEL_NS

#endif
