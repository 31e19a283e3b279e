// Canny edge detector on 16-bit derivatives, compiled once per processor level
// (PRIM_LEVEL). Everything here has a level-suffixed name or internal linkage.

#include <immintrin.h>
#include <stddef.h>
#include <stdint.h>

#include "prim.h"
#include "prim_level.h"

namespace {

// tan 22.5 and tan 67.5 degrees in single precision (3ED413CD, 401A827A).
constexpr float kTan22 = 0.41421357f;
constexpr float kTan67 = 2.4142137f;
// Above this side length the stack coordinates no longer fit 16 bits.
constexpr int32_t kNarrowSide = 65532;
// Must stay equal to the per-byte mask in nms_rows_vec, because the hysteresis compares map bytes
// with this exact value.
constexpr uint8_t kCandidate = 0x80;

// Work-buffer bytes for a region of valid size, in 64 bits so nothing wraps.
int64_t buffer_bytes(int32_t w, int32_t h) {
  // The 2 extra rows and columns are a one-pixel frame around the image in the candidate map.
  const int64_t d = (static_cast<int64_t>(w) + 2) * (static_cast<int64_t>(h) + 2);
  // Each entry counts one map byte plus one stack pair: 1 + 4 bytes with 16-bit coordinates, 1 + 8
  // with 32-bit ones. The test must match the one that picks the detect instantiation, or the
  // stack could outgrow the buffer.
  const int64_t perEntry = (w > kNarrowSide || h > kNarrowSide) ? 9 : 5;
  // The four ring rows take 16 * (w + 2) bytes; the constant covers their 32 extra bytes, the
  // alignment gaps and the ring's offset. For 640 x 480, d is 309444 and the result 1557620.
  return 16 * static_cast<int64_t>(w) + perEntry * d + 160;
}

// Rounds up to a multiple of 32, moving the pointer by 0 to 31 bytes; an aligned pointer comes
// back unchanged.
uint8_t* align32(uint8_t* p) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(p);
  return reinterpret_cast<uint8_t*>((v + 31) & ~static_cast<uintptr_t>(31));
}

// Callers pass widened 16-bit values, so the negation cannot overflow: -32768 becomes 32768.
int32_t abs32(int32_t v) { return v < 0 ? -v : v; }

template <typename Coord>
struct StackEntry {
  Coord row;
  Coord col;
};

// Magnitudes |dx| + |dy| above the low threshold, 8 pixels a step from
// column 0; returns how many pixels it did.
ptrdiff_t magnitude_row_vec(const int16_t* dx, const int16_t* dy, int32_t* mag, float low,
                            ptrdiff_t width) {
  const __m128 lowV = _mm_set1_ps(low);
  // Rounds down to a multiple of 8: a width of 21 gives 16, and magnitude_row does columns 16 to
  // 20.
  const ptrdiff_t n = width & ~static_cast<ptrdiff_t>(7);
  for (ptrdiff_t x = 0; x < n; x += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dx + x));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dy + x));
    // Widen to 32 bits before the absolute value: |-32768| needs 17 bits.
    __m128i alo = _mm_srai_epi32(_mm_unpacklo_epi16(a, a), 16);
    // Interleaving a register with itself puts each value in the upper half of a 32-bit lane, and
    // the arithmetic shift brings it down with its sign.
    __m128i ahi = _mm_srai_epi32(_mm_unpackhi_epi16(a, a), 16);
    __m128i blo = _mm_srai_epi32(_mm_unpacklo_epi16(b, b), 16);
    __m128i bhi = _mm_srai_epi32(_mm_unpackhi_epi16(b, b), 16);
    // Branch-free absolute value: s is -1 for negative lanes and 0 otherwise. For -5, the XOR
    // gives 4 and subtracting -1 gives 5.
    __m128i s = _mm_srai_epi32(alo, 31);
    alo = _mm_sub_epi32(_mm_xor_si128(alo, s), s);
    s = _mm_srai_epi32(ahi, 31);
    ahi = _mm_sub_epi32(_mm_xor_si128(ahi, s), s);
    s = _mm_srai_epi32(blo, 31);
    blo = _mm_sub_epi32(_mm_xor_si128(blo, s), s);
    s = _mm_srai_epi32(bhi, 31);
    bhi = _mm_sub_epi32(_mm_xor_si128(bhi, s), s);
    __m128i mlo = _mm_add_epi32(alo, blo);
    __m128i mhi = _mm_add_epi32(ahi, bhi);
    // Magnitudes up to 65536 are exact in single precision.
    mlo = _mm_and_si128(mlo, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(mlo), lowV)));
    // The comparison mask keeps a magnitude whole or turns it into 0, so later stages need no low
    // threshold.
    mhi = _mm_and_si128(mhi, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(mhi), lowV)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(mag + x), mlo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(mag + x + 4), mhi);
  }
  return n;
}

// Writes exactly width entries. The ring entries on either side of the row are therefore left at
// zero, and suppression reads them as neighbours of the first and last columns.
void magnitude_row(const int16_t* dx, const int16_t* dy, int32_t* mag, float low,
                   ptrdiff_t width) {
  for (ptrdiff_t x = magnitude_row_vec(dx, dy, mag, low, width); x < width; ++x) {
    const int32_t m = abs32(dx[x]) + abs32(dy[x]);
    // A magnitude equal to low is dropped, as in the vector loop; both must use the same strict
    // float comparison or results would depend on the column.
    mag[x] = static_cast<float>(m) > low ? m : 0;
  }
}

// One pixel of non-maximum suppression; prev, cur and next point at the ring
// entry of the pixel's column in the rows above, at and below it.
bool survives(int16_t dxv, int16_t dyv, const int32_t* prev, const int32_t* cur,
              const int32_t* next) {
  const int32_t m = cur[0];
  const float ax = static_cast<float>(abs32(dxv));
  const float ay = static_cast<float>(abs32(dyv));
  int32_t ma;
  int32_t mb;
  bool straight = true;
  // The gradient direction picks the two neighbours to compare. For ax = 100, ay above about 241.4
  // compares the pixels above and below, ay below about 41.4 those left and right, and anything
  // between a diagonal pair.
  if (ay > ax * kTan67) {
    ma = prev[0];
    mb = next[0];
  } else if (ay < ax * kTan22) {
    ma = cur[-1];
    mb = cur[1];
  } else {
    straight = false;
    // Derivatives of equal sign point along the diagonal from upper left to lower right; opposite
    // signs select the other diagonal.
    if ((dxv < 0) == (dyv < 0)) {
      ma = prev[-1];
      mb = next[1];
    } else {
      ma = prev[1];
      mb = next[-1];
    }
  }
  // The asymmetric test settles ties. Of two equal pixels side by side in a horizontal gradient,
  // the left one can survive and the right one cannot, so the edge stays one pixel wide. On
  // diagonals a tie with either neighbour suppresses the pixel.
  return m > ma && (m > mb || (straight && m == mb));
}

// The three ring pointers must be readable from index -1 to index width, since suppression looks
// one column to each side.
struct RowArgs {
  const int16_t* dx;
  const int16_t* dy;
  const int32_t* prev;  // ring entries of column 0
  const int32_t* cur;
  const int32_t* next;
  uint8_t* cand;  // candidate-map byte of column 0
  uint8_t* dst;
  ptrdiff_t width;
  int32_t row;
  float high;
};

// Suppression of the first 4 * floor(width / 4) pixels, 4 a step; strong
// survivors are pushed in increasing column order. Returns the pixels done.
template <typename Coord>
ptrdiff_t nms_rows_vec(const RowArgs& a, StackEntry<Coord>* stack, ptrdiff_t& top) {
  const __m128 tan22 = _mm_set1_ps(kTan22);
  const __m128 tan67 = _mm_set1_ps(kTan67);
  const __m128 highV = _mm_set1_ps(a.high);
  const __m128i zero = _mm_setzero_si128();
  const ptrdiff_t n = a.width & ~static_cast<ptrdiff_t>(3);
  for (ptrdiff_t x = 0; x < n; x += 4) {
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.cur + x));
    // Four zero magnitudes cannot survive, so the group is skipped; its map and output bytes keep
    // the zeros they were cleared to.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(m, zero)) == 0xFFFF) continue;
    const __m128i d16x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a.dx + x));
    const __m128i d16y = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a.dy + x));
    const __m128i gx = _mm_srai_epi32(_mm_unpacklo_epi16(d16x, d16x), 16);
    const __m128i gy = _mm_srai_epi32(_mm_unpacklo_epi16(d16y, d16y), 16);
    __m128i s = _mm_srai_epi32(gx, 31);
    const __m128 ax = _mm_cvtepi32_ps(_mm_sub_epi32(_mm_xor_si128(gx, s), s));
    s = _mm_srai_epi32(gy, 31);
    const __m128 ay = _mm_cvtepi32_ps(_mm_sub_epi32(_mm_xor_si128(gy, s), s));
    const __m128i vert = _mm_castps_si128(_mm_cmpgt_ps(ay, _mm_mul_ps(ax, tan67)));
    // Excluding vert keeps the two classes disjoint, so the later overrides cannot both apply to a
    // lane.
    const __m128i horz =
        _mm_andnot_si128(vert, _mm_castps_si128(_mm_cmplt_ps(ay, _mm_mul_ps(ax, tan22))));
    const __m128i straight = _mm_or_si128(vert, horz);
    // All ones where the derivatives have different signs, because the XOR's top bit is spread
    // over the lane.
    const __m128i differ = _mm_srai_epi32(_mm_xor_si128(gx, gy), 31);

    // The shifted loads reach from column x - 1 to x + 4. In the last group x + 4 can equal the
    // width, which is the zero entry at the right of the ring row.
    const __m128i pl = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.prev + x - 1));
    const __m128i pc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.prev + x));
    const __m128i pr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.prev + x + 1));
    const __m128i cl = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.cur + x - 1));
    const __m128i cr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.cur + x + 1));
    const __m128i nl = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.next + x - 1));
    const __m128i nc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.next + x));
    const __m128i nr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.next + x + 1));

    // Diagonal neighbours first, then the straight classes override them.
    __m128i ma = _mm_or_si128(_mm_andnot_si128(differ, pl), _mm_and_si128(differ, pr));
    __m128i mb = _mm_or_si128(_mm_andnot_si128(differ, nr), _mm_and_si128(differ, nl));
    ma = _mm_or_si128(_mm_andnot_si128(vert, ma), _mm_and_si128(vert, pc));
    mb = _mm_or_si128(_mm_andnot_si128(vert, mb), _mm_and_si128(vert, nc));
    ma = _mm_or_si128(_mm_andnot_si128(horz, ma), _mm_and_si128(horz, cl));
    mb = _mm_or_si128(_mm_andnot_si128(horz, mb), _mm_and_si128(horz, cr));

    // Same tie rule as in survives: equality with the second neighbour is accepted only for the
    // straight classes.
    const __m128i beyondB = _mm_or_si128(
        _mm_cmpgt_epi32(m, mb), _mm_and_si128(straight, _mm_cmpeq_epi32(m, mb)));
    const __m128i surv = _mm_and_si128(_mm_cmpgt_epi32(m, ma), beyondB);
    const __m128i strong =
        _mm_and_si128(surv, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(m), highV)));

    // Lane masks are 0 or -1: packing keeps them as 0x00 / 0xFF bytes.
    const __m128i survB = _mm_packs_epi16(_mm_packs_epi32(surv, zero), zero);
    const __m128i strongB = _mm_packs_epi16(_mm_packs_epi32(strong, zero), zero);
    // Reduces each 0xFF byte to kCandidate, giving one map byte per pixel.
    const uint32_t candBytes = static_cast<uint32_t>(_mm_cvtsi128_si32(survB)) & 0x80808080u;
    const int32_t dstBytes = _mm_cvtsi128_si32(strongB);
    __builtin_memcpy(a.cand + x, &candBytes, 4);
    if (dstBytes != 0) {
      // Writes all four output bytes, zeros included. That is harmless only while hysteresis has
      // not started, since it could otherwise erase weak pixels already turned into edges.
      __builtin_memcpy(a.dst + x, &dstBytes, 4);
      unsigned bits = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(strong)));
      while (bits != 0) {
        const unsigned lane = static_cast<unsigned>(__builtin_ctz(bits));
        // Clears the lowest set bit, so a mask of binary 1010 yields lane 1, then lane 3.
        bits &= bits - 1;
        stack[top].row = static_cast<Coord>(a.row);
        stack[top].col = static_cast<Coord>(x + lane);
        ++top;
      }
    }
  }
  return n;
}

// Pixel-by-pixel suppression from column from to the end of the row, with the same outcome as the
// vector version. It finishes that version's remainder or does a whole row when from is 0.
template <typename Coord>
void nms_row(const RowArgs& a, ptrdiff_t from, StackEntry<Coord>* stack, ptrdiff_t& top) {
  for (ptrdiff_t x = from; x < a.width; ++x) {
    const int32_t m = a.cur[x];
    if (m == 0) continue;
    if (!survives(a.dx[x], a.dy[x], a.prev + x, a.cur + x, a.next + x)) continue;
    a.cand[x] = kCandidate;
    // Every survivor is marked in the map, but only those strictly above high become edges at once
    // and seed the stack.
    if (static_cast<float>(m) > a.high) {
      a.dst[x] = 255;
      stack[top].row = static_cast<Coord>(a.row);
      stack[top].col = static_cast<Coord>(x);
      ++top;
    }
  }
}

// Expects the candidate map, the ring and the output region to be zero on entry. Magnitudes and
// suppression run together row by row, and hysteresis starts only when every row has its
// candidates marked.
template <typename Coord>
void detect(const int16_t* dx, ptrdiff_t dxStep, const int16_t* dy, ptrdiff_t dyStep,
            uint8_t* dst, ptrdiff_t dstStep, ptrdiff_t w, ptrdiff_t h, float low, float high,
            uint8_t* cand, int32_t* ring, StackEntry<Coord>* stack) {
  const ptrdiff_t ringStride = w + 2;
  const ptrdiff_t candStride = w + 2;
  auto dxRow = [&](ptrdiff_t y) {
    return reinterpret_cast<const int16_t*>(reinterpret_cast<const uint8_t*>(dx) + y * dxStep);
  };
  auto dyRow = [&](ptrdiff_t y) {
    return reinterpret_cast<const int16_t*>(reinterpret_cast<const uint8_t*>(dy) + y * dyStep);
  };
  // Image row y lives in ring row (y + 1) mod 4; entry 1 is column 0.
  auto ringRow = [&](ptrdiff_t y) { return ring + ((y + 1) & 3) * ringStride + 1; };
  ptrdiff_t top = 0;

  // Needs the magnitudes of rows y - 1, y and y + 1 in the ring. Outside the image those rows must
  // be zero, which the initial clear gives for row -1.
  auto suppress = [&](ptrdiff_t y, bool vec) {
    RowArgs a;
    a.dx = dxRow(y);
    a.dy = dyRow(y);
    a.prev = ringRow(y - 1);
    a.cur = ringRow(y);
    a.next = ringRow(y + 1);
    // The extra row and column skip the map's frame.
    a.cand = cand + (y + 1) * candStride + 1;
    a.dst = dst + y * dstStep;
    a.width = w;
    a.row = static_cast<int32_t>(y);
    a.high = high;
    const ptrdiff_t from = vec ? nms_rows_vec<Coord>(a, stack, top) : 0;
    nms_row<Coord>(a, from, stack, top);
  };

  magnitude_row(dxRow(0), dyRow(0), ringRow(0), low, w);
  if (h > 1) magnitude_row(dxRow(1), dyRow(1), ringRow(1), low, w);
  // Computing row r + 2 overwrites the ring row of r - 2, which suppression of row r no longer
  // needs; rows r - 1 to r + 1 are still held. For r = 3, row 5 replaces row 1 while rows 2 to 4
  // are read.
  for (ptrdiff_t r = 0; r + 2 < h; ++r) {
    magnitude_row(dxRow(r + 2), dyRow(r + 2), ringRow(r + 2), low, w);
    suppress(r, true);
  }
  // The row below the last image row.
  int32_t* below = ringRow(h > 1 ? h : 1) - 1;
  // This slot may still hold row h - 4, which the loop above needed for row h - 3, so it can be
  // cleared only now. The zeros keep the last row from being compared with stale magnitudes.
  for (ptrdiff_t i = 0; i < ringStride; ++i) below[i] = 0;
  // Handles the last two rows, or the only row when h is 1.
  for (ptrdiff_t y = h > 2 ? h - 2 : 0; y < h; ++y) suppress(y, false);

  // Hysteresis; the never-marked frame of the candidate map keeps the walk
  // inside the image.
  while (top > 0) {
    --top;
    const ptrdiff_t y = stack[top].row;
    const ptrdiff_t x = stack[top].col;
    for (ptrdiff_t ny = y - 1; ny <= y + 1; ++ny) {
      // For ny = -1 this is the top frame row, and nx = -1 lands on the left frame column; both
      // hold 0, so dst is not addressed outside the image.
      const uint8_t* candRow = cand + (ny + 1) * candStride + 1;
      for (ptrdiff_t nx = x - 1; nx <= x + 1; ++nx) {
        if (candRow[nx] != kCandidate) continue;
        uint8_t* out = dst + ny * dstStep + nx;
        // A nonzero output pixel has already been pushed. Setting it before the push means each
        // pixel enters the stack at most once, which ends the walk and bounds the stack by the
        // pixel count.
        if (*out != 0) continue;
        *out = 255;
        stack[top].row = static_cast<Coord>(ny);
        stack[top].col = static_cast<Coord>(nx);
        ++top;
      }
    }
  }
}

}  // namespace

// On failure *size is left untouched. A region needing more than INT32_MAX bytes is refused as a
// size error.
extern "C" PrimStatus PRIM_SLOT(prim_canny_buffer_size)(PrimSize roi, int32_t* size) {
  if (size == nullptr) return prim_err_null_ptr;
  if (roi.width < 1 || roi.height < 1) return prim_err_size;
  const int64_t bytes = buffer_bytes(roi.width, roi.height);
  if (bytes > INT32_MAX) return prim_err_size;
  *size = static_cast<int32_t>(bytes);
  return prim_ok;
}

// The buffer needs at least the size reported by prim_canny_buffer_size but no particular
// alignment. All checks come before the first write, so a rejected call leaves dst unchanged.
extern "C" PrimStatus PRIM_SLOT(prim_canny_16s8u)(const int16_t* dx, int32_t dxStep,
                                                  const int16_t* dy, int32_t dyStep,
                                                  uint8_t* dst, int32_t dstStep, PrimSize roi,
                                                  float low, float high, uint8_t* buffer) {
  if (dx == nullptr || dy == nullptr || dst == nullptr || buffer == nullptr)
    return prim_err_null_ptr;
  if (roi.width < 1 || roi.height < 1) return prim_err_size;
  // A region whose buffer size the query refuses cannot have a valid buffer.
  if (buffer_bytes(roi.width, roi.height) > INT32_MAX) return prim_err_size;
  const int64_t rowBytes16 = 2 * static_cast<int64_t>(roi.width);
  if (dxStep < rowBytes16 || dyStep < rowBytes16 || dstStep < roi.width) return prim_err_step;
  // Derivative steps are in bytes, so an odd one would put every second row at a misaligned 16-bit
  // address.
  if ((dxStep & 1) != 0 || (dyStep & 1) != 0) return prim_err_odd_step;
  // Equal thresholds are allowed; every surviving pixel is then strong, as its magnitude already
  // exceeds low.
  if (low < 0.0f || low > high) return prim_err_threshold;

  const ptrdiff_t w = roi.width;
  const ptrdiff_t h = roi.height;
  const ptrdiff_t d = (w + 2) * (h + 2);
  uint8_t* cand = align32(buffer);
  // The 12-byte offset puts entry 1 of the first ring row, its column 0, on a 16-byte boundary.
  int32_t* ring = reinterpret_cast<int32_t*>(align32(cand + d) + 12);

  // Hysteresis reads dst as its visited mark, so leftover nonzero pixels would block edges from
  // growing.
  PRIM_SLOT(prim_set_8u)(0, dst, dstStep, roi);
  PRIM_SLOT(prim_vec_zero_8u)(cand, static_cast<int32_t>(d));
  // The length counts 16-bit units: 8 per column covers four rows of 32-bit entries, and 16 more
  // clear 32 bytes beyond them.
  PRIM_SLOT(prim_vec_zero_16s)(reinterpret_cast<int16_t*>(ring), static_cast<int32_t>(8 * (w + 2) + 16));

  // The stack begins right after the four ring rows and needs no clearing, because entries are
  // written before they are read.
  uint8_t* stackStart = reinterpret_cast<uint8_t*>(ring + 4 * (w + 2));
  if (w > kNarrowSide || h > kNarrowSide) {
    detect<int32_t>(dx, dxStep, dy, dyStep, dst, dstStep, w, h, low, high, cand, ring,
                    reinterpret_cast<StackEntry<int32_t>*>(stackStart));
  } else {
    detect<uint16_t>(dx, dxStep, dy, dyStep, dst, dstStep, w, h, low, high, cand, ring,
                     reinterpret_cast<StackEntry<uint16_t>*>(stackStart));
  }
  return prim_ok;
}
