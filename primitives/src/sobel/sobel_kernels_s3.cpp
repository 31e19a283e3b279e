// Level-3 Sobel row kernels: nine filters, each written once as a policy (a
// weight per window row forming one column value, a weight per column value
// forming the result) and run through the role templates below. Vector steps
// take 16 outputs on 256-bit vectors; every result fits a 16-bit lane, so
// plain wrapping 16-bit arithmetic is exact.
#include "prim_level.h"
#include "sobel_s3.h"

#if PRIM_SLOT != 3
#error "these are the level-3 copies"
#endif

#include <immintrin.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace prim_sobel_s3 {
namespace {

// vw[i] weighs window row i - b, hw[k] the column value of column x - b + k.
struct SobelY3 { static constexpr int b = 1; static constexpr int vw[3] = {-1, 0, 1};
  static constexpr int hw[3] = {1, 2, 1}; };
// The 5x5 first derivatives have the widest range here: a column value reaches 3 * 255 = 765, the
// horizontal weights add up to 16, so the output stays within +-12240. New weights must keep both
// the column values and the output inside a signed 16-bit lane.
struct SobelY5 { static constexpr int b = 2; static constexpr int vw[5] = {-1, -2, 0, 2, 1};
  static constexpr int hw[5] = {1, 4, 6, 4, 1}; };
struct SobelX3 { static constexpr int b = 1; static constexpr int vw[3] = {1, 2, 1};
  static constexpr int hw[3] = {-1, 0, 1}; };
struct SobelX5 { static constexpr int b = 2; static constexpr int vw[5] = {1, 4, 6, 4, 1};
  static constexpr int hw[5] = {-1, -2, 0, 2, 1}; };
// The mirrored hw turns right minus left into left minus right, so the output is that of SobelX3
// with the sign changed.
struct SobelNegX3 { static constexpr int b = 1; static constexpr int vw[3] = {1, 2, 1};
  static constexpr int hw[3] = {1, 0, -1}; };
struct SobelNegX5 { static constexpr int b = 2; static constexpr int vw[5] = {1, 4, 6, 4, 1};
  static constexpr int hw[5] = {1, 2, 0, -2, -1}; };
// Second differences: the weights 1, -2, 1 add up to 0, so a flat or evenly rising row gives 0.
struct SobelXX3 { static constexpr int b = 1; static constexpr int vw[3] = {1, 2, 1};
  static constexpr int hw[3] = {1, -2, 1}; };
struct SobelXX5 { static constexpr int b = 2; static constexpr int vw[5] = {1, 4, 6, 4, 1};
  static constexpr int hw[5] = {1, 0, -2, 0, 1}; };
// The XX weights with vw and hw exchanged, so the second difference runs down the rows and the
// smoothing along them.
struct SobelYY3 { static constexpr int b = 1; static constexpr int vw[3] = {1, -2, 1};
  static constexpr int hw[3] = {1, 2, 1}; };
struct SobelYY5 { static constexpr int b = 2; static constexpr int vw[5] = {1, 0, -2, 0, 1};
  static constexpr int hw[5] = {1, 4, 6, 4, 1}; };
struct PrewittNegX3 { static constexpr int b = 1; static constexpr int vw[3] = {1, 1, 1};
  static constexpr int hw[3] = {1, 0, -1}; };
struct PrewittY3 { static constexpr int b = 1; static constexpr int vw[3] = {-1, 0, 1};
  static constexpr int hw[3] = {1, 1, 1}; };
// The weights 3 and 10 have no shift form in mul_add and take its multiply branch.
struct ScharrX3 { static constexpr int b = 1; static constexpr int vw[3] = {3, 10, 3};
  static constexpr int hw[3] = {-1, 0, 1}; };
struct ScharrY3 { static constexpr int b = 1; static constexpr int vw[3] = {-1, 0, 1};
  static constexpr int hw[3] = {3, 10, 3}; };

// The window rows of one output row: row i of the window is read at
// p[i] + (column & m[i]); m is 0 for a constant outside row (advance 0),
// which every column then reads at its start.
template <int B>
struct Rows {
  // Not owned: the rows point into the source image, the caller's outside rows or the stage of
  // block.
  const Prim8u* p[2 * B + 1];
  ptrdiff_t m[2 * B + 1];
  // With m = -1 the mask keeps col, negative values included; with m = 0 it yields 0. A vector
  // load from a constant row still takes 16 bytes at p[i], so such a row must hold its value at
  // least that often when the vector run is used.
  const Prim8u* at(int i, ptrdiff_t col) const { return p[i] + (col & m[i]); }
};

// Sets every row up as a plain image row. For rows outside the image the edge functions then
// overwrite p and m, and must do so before anything is read through them.
template <int B>
Rows<B> memory_rows(const Prim8u* centre, ptrdiff_t step) {
  Rows<B> r;
  for (int i = 0; i < 2 * B + 1; ++i) {
    r.p[i] = centre + (i - B) * step;
    r.m[i] = -1;
  }
  return r;
}

// ---- vector step ------------------------------------------------------------

template <int W>
__m256i mul_add(__m256i acc, __m256i v) {
  // The weight is a template argument, so the branch is chosen at compile time. Weights of +-1,
  // +-2 and 4 become adds, subtracts and shifts; 3, 6 and 10 are multiplied. Callers drop weight 0
  // beforehand.
  if constexpr (W == 1) return _mm256_add_epi16(acc, v);
  else if constexpr (W == -1) return _mm256_sub_epi16(acc, v);
  else if constexpr (W == 2) return _mm256_add_epi16(acc, _mm256_slli_epi16(v, 1));
  else if constexpr (W == -2) return _mm256_sub_epi16(acc, _mm256_slli_epi16(v, 1));
  else if constexpr (W == 4) return _mm256_add_epi16(acc, _mm256_slli_epi16(v, 2));
  else return _mm256_add_epi16(acc, _mm256_mullo_epi16(v, _mm256_set1_epi16(static_cast<short>(W))));
}

// Reads 16 bytes at any alignment and zero-extends them, so pixels above 127 stay positive in the
// signed lanes.
__m256i widen16(const Prim8u* p) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// The first n (2 or 4) bytes at p, widened; the other lanes are 0.
template <int N>
__m256i widen_few(const Prim8u* p) {
  // v starts at 0 and only N bytes are copied in, so nothing past p + N - 1 is read and the unused
  // lanes become 0.
  uint32_t v = 0;
  memcpy(&v, p, N);
  return _mm256_cvtepu8_epi16(_mm_cvtsi32_si128(static_cast<int>(v)));
}

// Column values of the 16 columns from col on (Few: only the first 2b).
template <class K, bool Few, int I = 0>
__m256i vcolumns(const Rows<K::b>& r, ptrdiff_t col, __m256i acc) {
  if constexpr (I == 2 * K::b + 1) {
    return acc;
  } else {
    // A row of weight 0 is not loaded at all, so its memory need not be readable or even set;
    // block relies on this.
    if constexpr (K::vw[I] != 0) {
      const Prim8u* p = r.at(I, col);
      acc = mul_add<K::vw[I]>(acc, Few ? widen_few<2 * K::b>(p) : widen16(p));
    }
    return vcolumns<K, Few, I + 1>(r, col, acc);
  }
}

// Lanes n .. n+15 of the 32-lane pair (a, b).
template <int N>
__m256i lanes_from(__m256i a, __m256i b) {
  // The byte align instruction shifts inside each 128-bit half only. mid therefore holds the high
  // half of a followed by the low half of b, the lanes that must move into each half. For N = 1
  // the low half receives lanes 1 to 8 of a, the high half lanes 9 to 15 of a and lane 0 of b.
  if constexpr (N == 0) {
    return a;
  } else {
    const __m256i mid = _mm256_permute2x128_si256(a, b, 0x21);
    return _mm256_alignr_epi8(mid, a, 2 * N);
  }
}

// Result lane i from column-value lanes i .. i+2b of (cur, next).
template <class K, int J = 0>
__m256i combine(__m256i cur, __m256i next, __m256i acc) {
  // For SobelX3 lane i becomes column value i + 2 minus column value i. Lane 15 reaches up to lane
  // 15 + 2b of the pair, so only the first 2b lanes of next matter.
  if constexpr (J == 2 * K::b + 1) {
    return acc;
  } else {
    if constexpr (K::hw[J] != 0) acc = mul_add<K::hw[J]>(acc, lanes_from<J>(cur, next));
    return combine<K, J + 1>(cur, next, acc);
  }
}

// steps x 16 outputs from output column c on, reading exactly window
// columns c-b .. c+16*steps-1+b of each weighted row.
template <class K>
void vector_run(const Rows<K::b>& r, ptrdiff_t c, Prim8u* d, ptrdiff_t steps) {
  // Needed before the first load, which would read 16 columns even with nothing to output.
  // edge_row and memory_span pass 0 steps for short rows.
  if (steps <= 0) return;
  const __m256i zero = _mm256_setzero_si256();
  // cur starts at column c - b, so lane 0 is the leftmost window column of the first output.
  __m256i cur = vcolumns<K, false>(r, c - K::b, zero);
  // Each next becomes the following cur, so every vector of column values is computed once
  // although two outputs vectors need it.
  for (ptrdiff_t s = 1; s < steps; ++s) {
    const __m256i next = vcolumns<K, false>(r, c - K::b + 16 * s, zero);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 32 * (s - 1)), combine<K>(cur, next, zero));
    cur = next;
  }
  // The last step needs just 2b more columns, and a full load could run past the row. With b = 1,
  // c = 0 and 2 steps, the loads cover columns -1..14, 15..30 and finally 31..32, exactly the
  // window of outputs 0..31.
  const __m256i next = vcolumns<K, true>(r, c - K::b + 16 * steps, zero);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 32 * (steps - 1)), combine<K>(cur, next, zero));
}

// ---- block kernel -------------------------------------------------------------

// Copies the count + 2b bytes each weighted window row needs to the frame,
// so no row, the lowest included, is read beyond the needed columns.
template <class K>
void block(const Prim8u* origin, int32_t srcStep, Prim8u* d, int32_t count) {
  // origin is the top left pixel of the first window, not its centre. count must be 0 to 15: the
  // stores below look at its bits 8, 4, 2 and 1 only. The stage then holds at most 15 + 4 = 19
  // bytes in use per row.
  constexpr int n = 2 * K::b + 1;
  alignas(32) Prim8u stage[n][32];
  const size_t len = static_cast<size_t>(count) + 2 * K::b;
  Rows<K::b> r;
  for (int i = 0; i < n; ++i) {
    r.p[i] = stage[i];
    r.m[i] = -1;
    // The stage row stays unset; vcolumns skips the same rows, so it is never read.
    if (K::vw[i] == 0) continue;
    // Both loads below together take all 32 bytes of a row. Clearing them first gives the bytes
    // behind len a defined value; they affect only lanes beyond count, which are not stored.
    _mm256_store_si256(reinterpret_cast<__m256i*>(stage[i]), _mm256_setzero_si256());
    memcpy(stage[i], origin + static_cast<ptrdiff_t>(i) * srcStep, len);
  }
  const __m256i zero = _mm256_setzero_si256();
  const __m256i out =
      combine<K>(vcolumns<K, false>(r, 0, zero), vcolumns<K, false>(r, 16, zero), zero);
  const __m128i lo = _mm256_castsi256_si128(out);
  const __m128i hi = _mm256_extracti128_si256(out, 1);
  // rest holds the lanes not yet stored, lowest first. A count of 13 is 8 + 4 + 1: lanes 0..7 come
  // from lo, lanes 8..11 from the low part of hi, and after the shift lane 12 is the lowest. No
  // byte behind d + 2 * count is written.
  __m128i rest = lo;
  if (count & 8) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), lo);
    d += 16;
    rest = hi;
  }
  if (count & 4) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), rest);
    d += 8;
    rest = _mm_srli_si128(rest, 8);
  }
  if (count & 2) {
    // The low 32 bits are two finished 16-bit outputs, copied bytewise because d may have any
    // alignment.
    const uint32_t v = static_cast<uint32_t>(_mm_cvtsi128_si32(rest));
    memcpy(d, &v, 4);
    d += 4;
    rest = _mm_srli_si128(rest, 4);
  }
  if (count & 1) {
    const uint16_t v = static_cast<uint16_t>(_mm_cvtsi128_si32(rest));
    memcpy(d, &v, 2);
  }
}

// Outputs x0 .. x1-1 of a row whose whole window is in memory (centre is
// the row's column 0): a block head up to the next 32-byte boundary of the
// destination, one vector run, a block tail.
template <class K>
void memory_span(const Prim8u* centre, ptrdiff_t step, Prim8u* d, ptrdiff_t x0, ptrdiff_t x1) {
  constexpr int b = K::b;
  // block expects the window corner, while vector_run gets the centre row and subtracts b itself.
  const Prim8u* corner = centre - b * step - b;  // window pixel (-b, -b) of output 0
  ptrdiff_t x = x0;
  // k counts the 16-bit pixels by which the first output lies past a 32-byte boundary. For an
  // address 20 bytes past one, k = 10 and the head takes 16 - 10 = 6 pixels, or 12 bytes. The
  // lowest address bit is ignored; the stores are unaligned ones, so an odd destination still
  // works.
  const unsigned k = (reinterpret_cast<uintptr_t>(d + 2 * x) & 0x1e) >> 1;
  if (k != 0 && x < x1) {
    ptrdiff_t n = 16 - k;
    // A short span may end before the boundary; the head then covers all of it.
    if (n > x1 - x) n = x1 - x;
    block<K>(corner + x, static_cast<int32_t>(step), d + 2 * x, static_cast<int32_t>(n));
    x += n;
  }
  // Whole vectors only. Fewer than 16 outputs remain, which is the range block accepts.
  const ptrdiff_t steps = (x1 - x) / 16;
  vector_run<K>(memory_rows<b>(centre, step), x, d + 2 * x, steps);
  x += 16 * steps;
  if (x < x1)
    block<K>(corner + x, static_cast<int32_t>(step), d + 2 * x, static_cast<int32_t>(x1 - x));
}

// ---- single pixels with side bytes ---------------------------------------------

void store16(Prim8u* d, int v) {
  // Goes through memcpy since d may be an odd address.
  const int16_t s = static_cast<int16_t>(v);
  memcpy(d, &s, 2);
}

// One bordered output row: window rows, and the side bytes of its window
// (b per row, top to bottom) for columns -b .. -1 and w .. w+b-1.
template <int B>
struct EdgeRow {
  // Columns 0 .. w-1 come from here; rows above or below the image have been replaced by the
  // outside rows.
  Rows<B> rows;
  // Like right, borrowed from the caller: b bytes for each of the 2b + 1 window rows, so 3 bytes
  // for a 3x3 row and 10 for a 5x5 one.
  const Prim8u* left;
  const Prim8u* right;
  ptrdiff_t w;
};

// Scalar counterpart of vcolumns for one column c in -b .. w+b-1.
template <class K>
int column_value(const EdgeRow<K::b>& e, ptrdiff_t c) {
  constexpr int b = K::b;
  int acc = 0;
  for (int i = 0; i < 2 * b + 1; ++i) {
    if (K::vw[i] == 0) continue;
    int v;
    // For b = 2, window row 3 and column -1 the index is 2 * 3 + 1 = 7; the byte for column -2
    // lies just before it. On the right, column w is the first byte of its row.
    if (c < 0) v = e.left[b * i + (c + b)];
    else if (c >= e.w) v = e.right[b * i + (c - e.w)];
    else v = *e.rows.at(i, c);
    acc += K::vw[i] * v;
  }
  return acc;
}

// Recomputes all column values for each pixel, which is affordable because only the row ends come
// through here. It accepts every x in 0 .. w-1, since column_value picks the side bytes or the row
// itself.
template <class K>
void single_pixels(const EdgeRow<K::b>& e, Prim8u* d, ptrdiff_t x0, ptrdiff_t x1) {
  for (ptrdiff_t x = x0; x < x1; ++x) {
    int out = 0;
    for (int k = 0; k < 2 * K::b + 1; ++k)
      if (K::hw[k] != 0) out += K::hw[k] * column_value<K>(e, x - K::b + k);
    store16(d + 2 * x, out);
  }
}

// A top or bottom output row: single-pixel head (at least b pixels, more to
// bring the run's stores onto 32-byte boundaries), vector run, single-pixel
// tail of at least b pixels. The run reads only columns 0 .. w-1.
template <class K>
void edge_row(const EdgeRow<K::b>& e, Prim8u* d) {
  // w must be at least 2b, so that b head and b tail pixels fit; the split below would otherwise
  // give a negative number of steps and a tail starting before pixel 0.
  constexpr int b = K::b;
  const ptrdiff_t w = e.w;
  // Measured at pixel b, the earliest one whose window has no column left of the image.
  const unsigned k = (reinterpret_cast<uintptr_t>(d + 2 * b) & 0x1e) >> 1;
  ptrdiff_t head = b + (k != 0 ? 16 - k : 0);
  // If aligning would leave b pixels or fewer after the head, alignment is given up and the head
  // is the minimum b.
  if (head > w - b - 1) head = b;
  ptrdiff_t tail = (w - head) % 16;
  // Hands one vector back to the tail when the remainder is shorter than b. With b = 2, w = 40 and
  // head = 7, the remainder 33 % 16 = 1 becomes a tail of 17 and a single step, outputs 7..22. Two
  // steps would end at output 38 and need column 40, which is not in the row.
  if (tail < b) tail += 16;
  const ptrdiff_t steps = (w - head - tail) / 16;
  single_pixels<K>(e, d, 0, head);
  vector_run<K>(e.rows, head, d + 2 * head, steps);
  single_pixels<K>(e, d, head + 16 * steps, w);
}

// Only zero or nonzero counts: the outside row either moves on with the column or stays at its
// start. The number itself is not used as a stride.
ptrdiff_t advance_mask(int32_t outsideAdvance) { return outsideAdvance != 0 ? -1 : 0; }

// Writes output row 0. src is that row, so window row 0 would lie above the image and is replaced
// by outside.
template <class K>
void top3(const Prim8u* src, int32_t srcStep, const Prim8u* outside, int32_t outsideAdvance,
          Prim8u* d, int32_t width, const Prim8u* left, const Prim8u* right) {
  EdgeRow<1> e{memory_rows<1>(src, srcStep), left, right, width};
  e.rows.p[0] = outside;
  e.rows.m[0] = advance_mask(outsideAdvance);
  edge_row<K>(e, d);
}

// Writes the last output row. above is the row before it, hence the centre one step further down,
// and window row 2 lies below the image.
template <class K>
void bottom3(const Prim8u* above, int32_t srcStep, const Prim8u* outside, int32_t outsideAdvance,
             Prim8u* d, int32_t width, const Prim8u* left, const Prim8u* right) {
  EdgeRow<1> e{memory_rows<1>(above + srcStep, srcStep), left, right, width};
  e.rows.p[2] = outside;
  e.rows.m[2] = advance_mask(outsideAdvance);
  edge_row<K>(e, d);
}

// Writes output rows 0 and 1. upper stands for row -2 and lower for row -1.
template <class K>
void top5(const Prim8u* src, int32_t srcStep, const Prim8u* upper, const Prim8u* lower,
          int32_t outsideAdvance, Prim8u* d, int32_t dstStep, int32_t width, const Prim8u* left,
          const Prim8u* right) {
  const ptrdiff_t m = advance_mask(outsideAdvance);
  EdgeRow<2> e{memory_rows<2>(src, srcStep), left, right, width};
  e.rows.p[0] = upper;
  e.rows.m[0] = m;
  e.rows.p[1] = lower;
  e.rows.m[1] = m;
  edge_row<K>(e, d);
  // One output row further down, the window loses upper and only its top row is outside. Its side
  // bytes begin one window row, or 2 bytes, later, so left and right must hold 6 rows of 2 bytes,
  // 12 in all.
  EdgeRow<2> f{memory_rows<2>(src + srcStep, srcStep), left + 2, right + 2, width};
  f.rows.p[0] = lower;
  f.rows.m[0] = m;
  edge_row<K>(f, d + dstStep);
}

// Writes the last two output rows. above is the top window row of the first of them; upper stands
// for the first row below the image, lower for the second.
template <class K>
void bottom5(const Prim8u* above, int32_t srcStep, const Prim8u* upper, const Prim8u* lower,
             int32_t outsideAdvance, Prim8u* d, int32_t dstStep, int32_t width,
             const Prim8u* left, const Prim8u* right) {
  const ptrdiff_t m = advance_mask(outsideAdvance);
  // Widened so that 2 * step and 3 * step are computed in pointer width.
  const ptrdiff_t step = srcStep;
  EdgeRow<2> e{memory_rows<2>(above + 2 * step, step), left, right, width};
  e.rows.p[4] = upper;
  e.rows.m[4] = m;
  edge_row<K>(e, d);
  // The window has moved down a row, so upper rises from index 4 to 3 and lower takes index 4.
  EdgeRow<2> f{memory_rows<2>(above + 3 * step, step), left + 2, right + 2, width};
  f.rows.p[3] = upper;
  f.rows.m[3] = m;
  f.rows.p[4] = lower;
  f.rows.m[4] = m;
  edge_row<K>(f, d + dstStep);
}

// A middle row whose outside columns are not in memory: b single pixels on
// each side, the rest as a row in memory (it reads columns 0 .. w-1 only).
template <class K>
void sides(const Prim8u* above, int32_t srcStep, Prim8u* d, int32_t width, const Prim8u* left,
           const Prim8u* right) {
  // width must be at least 2b, or the two groups of single pixels would overlap or leave the row.
  // The middle span b .. width-b-1 reaches exactly b columns further on each side, which ends at
  // columns 0 and width-1.
  constexpr int b = K::b;
  const ptrdiff_t step = srcStep;
  const Prim8u* centre = above + b * step;
  const EdgeRow<b> e{memory_rows<b>(centre, step), left, right, width};
  single_pixels<K>(e, d, 0, b);
  memory_span<K>(centre, step, d, b, width - b);
  single_pixels<K>(e, d, width - b, width);
}

// Reads b rows and b columns around the region directly, so the caller has to pass a region whose
// whole surroundings are in memory. The row offsets are formed in pointer width, as y * srcStep
// can exceed 32 bits.
template <class K>
void interior(const Prim8u* src, int32_t srcStep, Prim8u* d, int32_t dstStep, PrimSize size) {
  for (int32_t y = 0; y < size.height; ++y)
    memory_span<K>(src + static_cast<ptrdiff_t>(y) * srcStep, srcStep,
                   d + static_cast<ptrdiff_t>(y) * dstStep, 0, size.width);
}

// Every window value through the border-pixel fetch, each fetched once per
// output row: the column values of the last 2b columns slide along.
template <class K>
void small(const Prim8u* src, int32_t srcStep, Prim8u* d, int32_t dstStep, PrimSize roi,
           int32_t borderType, int32_t borderFlags, Prim8u borderValue) {
  constexpr int b = K::b, n = 2 * b + 1;
  for (int32_t y = 0; y < roi.height; ++y) {
    Prim8u* row = d + static_cast<ptrdiff_t>(y) * dstStep;
    // Weighted sum of column c over the window rows of output row y. Zero-weight rows cost no
    // fetch.
    auto column = [&](int32_t c) {
      int acc = 0;
      for (int i = 0; i < n; ++i)
        if (K::vw[i] != 0)
          acc += K::vw[i] * prim_sobel_border_pixel_s3(src, srcStep, roi, c, y - b + i,
                                                       borderType, borderFlags, borderValue);
      return acc;
    };
    int cv[n];
    // Loads columns -b .. b-1, all but the last column of the first window. For a 3x3 filter these
    // are -1 and 0, and x = 0 then adds column 1.
    for (int i = 0; i < n - 1; ++i) cv[i] = column(i - b);
    for (int32_t x = 0; x < roi.width; ++x) {
      cv[n - 1] = column(x + b);
      int out = 0;
      for (int k = 0; k < n; ++k) out += K::hw[k] * cv[k];
      store16(row + 2 * static_cast<ptrdiff_t>(x), out);
      // Shifts the window by one column; the freed last slot is filled at the start of the next
      // round.
      for (int k = 0; k < n - 1; ++k) cv[k] = cv[k + 1];
    }
  }
}

// The kernels address the destination in bytes, so dstStep applies directly and no 16-bit
// alignment is assumed.
Prim8u* bytes(Prim16s* p) { return reinterpret_cast<Prim8u*>(p); }

}  // namespace
}  // namespace prim_sobel_s3

using namespace prim_sobel_s3;

// The six 3x3 roles of a filter, then the six 5x5 roles where it has them.
#define PRIM_SOBEL_ROLES_S3(name, K, mask)                                                      \
  extern "C" void prim_##name##_interior_##mask##_s3(const Prim8u* src, int32_t srcStep,        \
                                                     Prim16s* dst, int32_t dstStep,              \
                                                     PrimSize size) {                            \
    interior<K>(src, srcStep, bytes(dst), dstStep, size);                                       \
  }                                                                                              \
  extern "C" void prim_##name##_block_##mask##_s3(const Prim8u* origin, int32_t srcStep,        \
                                                  Prim16s* dst, int32_t count) {                \
    block<K>(origin, srcStep, bytes(dst), count);                                               \
  }                                                                                              \
  extern "C" void prim_##name##_sides_##mask##_s3(const Prim8u* above, int32_t srcStep,         \
                                                  Prim16s* dst, int32_t width,                  \
                                                  const Prim8u* left, const Prim8u* right) {    \
    sides<K>(above, srcStep, bytes(dst), width, left, right);                                   \
  }                                                                                              \
  extern "C" void prim_##name##_small_##mask##_s3(                                              \
      const Prim8u* src, int32_t srcStep, Prim16s* dst, int32_t dstStep, PrimSize roi,          \
      int32_t borderType, int32_t borderFlags, Prim8u borderValue) {                            \
    small<K>(src, srcStep, bytes(dst), dstStep, roi, borderType, borderFlags, borderValue);     \
  }

// Top and bottom are kept apart from the shared roles because their signatures differ by mask: the
// 3x3 form takes one outside row and writes one output row.
#define PRIM_SOBEL_EDGES3_S3(name, K)                                                           \
  extern "C" void prim_##name##_top_3x3_s3(const Prim8u* src, int32_t srcStep,                  \
                                           const Prim8u* outside, int32_t outsideAdvance,       \
                                           Prim16s* dst, int32_t width, const Prim8u* left,     \
                                           const Prim8u* right) {                               \
    top3<K>(src, srcStep, outside, outsideAdvance, bytes(dst), width, left, right);             \
  }                                                                                              \
  extern "C" void prim_##name##_bottom_3x3_s3(const Prim8u* above, int32_t srcStep,             \
                                              const Prim8u* outside, int32_t outsideAdvance,    \
                                              Prim16s* dst, int32_t width, const Prim8u* left,  \
                                              const Prim8u* right) {                            \
    bottom3<K>(above, srcStep, outside, outsideAdvance, bytes(dst), width, left, right);        \
  }

// The 5x5 forms take two outside rows with a common advance and write two output rows, which is
// why they also need dstStep.
#define PRIM_SOBEL_EDGES5_S3(name, K)                                                           \
  extern "C" void prim_##name##_top_5x5_s3(                                                     \
      const Prim8u* src, int32_t srcStep, const Prim8u* outsideUpper,                           \
      const Prim8u* outsideLower, int32_t outsideAdvance, Prim16s* dst, int32_t dstStep,        \
      int32_t width, const Prim8u* left, const Prim8u* right) {                                 \
    top5<K>(src, srcStep, outsideUpper, outsideLower, outsideAdvance, bytes(dst), dstStep,      \
            width, left, right);                                                                \
  }                                                                                              \
  extern "C" void prim_##name##_bottom_5x5_s3(                                                  \
      const Prim8u* above, int32_t srcStep, const Prim8u* outsideUpper,                         \
      const Prim8u* outsideLower, int32_t outsideAdvance, Prim16s* dst, int32_t dstStep,        \
      int32_t width, const Prim8u* left, const Prim8u* right) {                                 \
    bottom5<K>(above, srcStep, outsideUpper, outsideLower, outsideAdvance, bytes(dst), dstStep, \
               width, left, right);                                                             \
  }

// The initialiser is positional, so its order must follow the fields of PrimSobelGroupS3. Interior
// and block come as a pair per mask; the later roles list 3x3 and then 5x5. Swapping two entries
// of the same signature would compile and run the wrong kernel.
#define PRIM_SOBEL_GROUP12_S3(name, K3, K5)                                                     \
  PRIM_SOBEL_ROLES_S3(name, K3, 3x3)                                                            \
  PRIM_SOBEL_ROLES_S3(name, K5, 5x5)                                                            \
  PRIM_SOBEL_EDGES3_S3(name, K3)                                                                \
  PRIM_SOBEL_EDGES5_S3(name, K5)                                                                \
  static const PrimSobelGroupS3 name##_group = {                                                \
      prim_##name##_interior_3x3_s3, prim_##name##_block_3x3_s3,                                \
      prim_##name##_interior_5x5_s3, prim_##name##_block_5x5_s3,                                \
      prim_##name##_top_3x3_s3,      prim_##name##_top_5x5_s3,                                  \
      prim_##name##_sides_3x3_s3,    prim_##name##_sides_5x5_s3,                                \
      prim_##name##_bottom_3x3_s3,   prim_##name##_bottom_5x5_s3,                               \
      prim_##name##_small_3x3_s3,    prim_##name##_small_5x5_s3};

// For filters with a 3x3 form only. The 5x5 slots are null, so a caller must not pick a 5x5 role
// from such a group.
#define PRIM_SOBEL_GROUP6_S3(name, K3)                                                          \
  PRIM_SOBEL_ROLES_S3(name, K3, 3x3)                                                            \
  PRIM_SOBEL_EDGES3_S3(name, K3)                                                                \
  static const PrimSobelGroupS3 name##_group = {                                                \
      prim_##name##_interior_3x3_s3, prim_##name##_block_3x3_s3, nullptr, nullptr,              \
      prim_##name##_top_3x3_s3, nullptr, prim_##name##_sides_3x3_s3, nullptr,                   \
      prim_##name##_bottom_3x3_s3, nullptr, prim_##name##_small_3x3_s3, nullptr};

// Each line defines the C entry points and the group table of one filter. The order of these lines
// is free; the index a filter is found under comes from the pointer array at the end, where
// sobel_y is entry 1, sobel_x entry 10, and entries 6 and 7 are null.
PRIM_SOBEL_GROUP12_S3(sobel_y, SobelY3, SobelY5)
PRIM_SOBEL_GROUP12_S3(sobel_x, SobelX3, SobelX5)
PRIM_SOBEL_GROUP12_S3(sobel_neg_x, SobelNegX3, SobelNegX5)
PRIM_SOBEL_GROUP12_S3(sobel_xx, SobelXX3, SobelXX5)
PRIM_SOBEL_GROUP12_S3(sobel_yy, SobelYY3, SobelYY5)
PRIM_SOBEL_GROUP6_S3(prewitt_neg_x, PrewittNegX3)
PRIM_SOBEL_GROUP6_S3(prewitt_y, PrewittY3)
PRIM_SOBEL_GROUP6_S3(scharr_x, ScharrX3)
PRIM_SOBEL_GROUP6_S3(scharr_y, ScharrY3)

#undef PRIM_SOBEL_ROLES_S3
#undef PRIM_SOBEL_EDGES3_S3
#undef PRIM_SOBEL_EDGES5_S3
#undef PRIM_SOBEL_GROUP12_S3
#undef PRIM_SOBEL_GROUP6_S3

extern "C" const PrimSobelGroupS3* const prim_sobel_groups_s3[prim_sobel_group_count_s3] = {
    &sobel_neg_x_group, &sobel_y_group,  &scharr_x_group,    &scharr_y_group,
    &prewitt_neg_x_group, &prewitt_y_group, nullptr,          nullptr,
    &sobel_xx_group,      &sobel_yy_group,  &sobel_x_group};
