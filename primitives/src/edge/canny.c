/* Canny edge detector on 16-bit derivatives: magnitude rows, non-maximum
 * suppression in a ring of four rows, hysteresis from an edge stack. Compiled
 * once per level; every function has a level suffix or internal linkage. */

#include <immintrin.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "prim_level.h"

/* The image fill of the same level (image statistics family). */
PrimStatus PRIM_S(prim_set_8u)(Prim8u value, Prim8u* dst, int32_t dstStep, PrimSize roi);

/* tan 22.5 and tan 67.5 degrees in single precision (3ED413CD, 401A827A). */
#define CANNY_TAN22 0.41421357f
#define CANNY_TAN67 2.4142137f
/* Above this side length stack coordinates no longer fit 16 bits. */
#define CANNY_NARROW_SIDE 65532
#define CANNY_CANDIDATE 0x80

/* Work-buffer bytes of a valid region, in 64 bits so that nothing wraps;
 * any size above INT32_MAX comes back as INT64_MAX. */
static int64_t canny_buffer_bytes(int32_t w, int32_t h) {
  const int64_t d = ((int64_t)w + 2) * ((int64_t)h + 2);
  if (d > INT32_MAX) return INT64_MAX;
  const int64_t per = (w > CANNY_NARROW_SIDE || h > CANNY_NARROW_SIDE) ? 9 : 5;
  return 16 * (int64_t)w + per * d + 160;
}

static uint8_t* canny_align32(uint8_t* p) {
  return p + ((32 - ((uintptr_t)p & 31)) & 31);
}

static int32_t canny_abs(int32_t v) { return v < 0 ? -v : v; }

/* The edge stack: (row, column) pairs of 16-bit coordinates while both sides
 * allow, of 32-bit ones otherwise. */
typedef struct CannyStack {
  uint16_t* narrow;
  int32_t* wide;
  ptrdiff_t top;
} CannyStack;

static void canny_push(CannyStack* s, ptrdiff_t y, ptrdiff_t x) {
  if (s->narrow != NULL) {
    s->narrow[2 * s->top] = (uint16_t)y;
    s->narrow[2 * s->top + 1] = (uint16_t)x;
  } else {
    s->wide[2 * s->top] = (int32_t)y;
    s->wide[2 * s->top + 1] = (int32_t)x;
  }
  ++s->top;
}

static void canny_pop(CannyStack* s, ptrdiff_t* y, ptrdiff_t* x) {
  --s->top;
  if (s->narrow != NULL) {
    *y = s->narrow[2 * s->top];
    *x = s->narrow[2 * s->top + 1];
  } else {
    *y = s->wide[2 * s->top];
    *x = s->wide[2 * s->top + 1];
  }
}

/* Sign-extends the four low 16-bit lanes to 32 bits. */
static __m128i canny_widen_lo(__m128i v) { return _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16); }
static __m128i canny_widen_hi(__m128i v) { return _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16); }

static __m128i canny_abs4(__m128i v) {
  const __m128i s = _mm_srai_epi32(v, 31);
  return _mm_sub_epi32(_mm_xor_si128(v, s), s);
}

/* Magnitudes above the low threshold, 8 pixels a step from column 0, for the
 * first 8 * floor(width / 8) pixels. The sum is formed in 32 bits, since
 * |-32768| needs 17; magnitudes up to 65536 are exact in single precision. */
static void PRIM_S(prim_canny_magnitude_row)(const int16_t* dx, const int16_t* dy, int32_t* mag,
                                             float low, ptrdiff_t width) {
  const __m128 lowV = _mm_set1_ps(low);
  for (ptrdiff_t x = 0; x + 8 <= width; x += 8) {
    const __m128i a = _mm_loadu_si128((const __m128i*)(dx + x));
    const __m128i b = _mm_loadu_si128((const __m128i*)(dy + x));
    __m128i lo = _mm_add_epi32(canny_abs4(canny_widen_lo(a)), canny_abs4(canny_widen_lo(b)));
    __m128i hi = _mm_add_epi32(canny_abs4(canny_widen_hi(a)), canny_abs4(canny_widen_hi(b)));
    lo = _mm_and_si128(lo, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(lo), lowV)));
    hi = _mm_and_si128(hi, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(hi), lowV)));
    _mm_storeu_si128((__m128i*)(mag + x), lo);
    _mm_storeu_si128((__m128i*)(mag + x + 4), hi);
  }
}

static void canny_magnitudes(const int16_t* dx, const int16_t* dy, int32_t* mag, float low,
                             ptrdiff_t width) {
  PRIM_S(prim_canny_magnitude_row)(dx, dy, mag, low, width);
  for (ptrdiff_t x = width & ~(ptrdiff_t)7; x < width; ++x) {
    const int32_t m = canny_abs(dx[x]) + canny_abs(dy[x]);
    mag[x] = (float)m > low ? m : 0;
  }
}

/* One suppressed row: dx and dy of the image row, the ring entries of column
 * 0 in the rows above, at and below it, the candidate-map and dst bytes of
 * column 0. */
typedef struct CannyRow {
  const int16_t* dx;
  const int16_t* dy;
  const int32_t* prev;
  const int32_t* cur;
  const int32_t* next;
  uint8_t* cand;
  uint8_t* dst;
  ptrdiff_t width;
  ptrdiff_t row;
  float high;
} CannyRow;

/* Suppression of the first 4 * floor(width / 4) pixels, 4 a step, skipping
 * groups without a magnitude; strong survivors go on the stack in increasing
 * column order. */
static void PRIM_S(prim_canny_nms_rows)(const CannyRow* r, CannyStack* stack) {
  const __m128 tan22 = _mm_set1_ps(CANNY_TAN22);
  const __m128 tan67 = _mm_set1_ps(CANNY_TAN67);
  const __m128 highV = _mm_set1_ps(r->high);
  const __m128i zero = _mm_setzero_si128();
  for (ptrdiff_t x = 0; x + 4 <= r->width; x += 4) {
    const __m128i m = _mm_loadu_si128((const __m128i*)(r->cur + x));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(m, zero)) == 0xFFFF) continue;
    const __m128i gx = canny_widen_lo(_mm_loadl_epi64((const __m128i*)(r->dx + x)));
    const __m128i gy = canny_widen_lo(_mm_loadl_epi64((const __m128i*)(r->dy + x)));
    const __m128 ax = _mm_cvtepi32_ps(canny_abs4(gx));
    const __m128 ay = _mm_cvtepi32_ps(canny_abs4(gy));
    const __m128i vert = _mm_castps_si128(_mm_cmpgt_ps(ay, _mm_mul_ps(ax, tan67)));
    const __m128i horz =
        _mm_andnot_si128(vert, _mm_castps_si128(_mm_cmplt_ps(ay, _mm_mul_ps(ax, tan22))));
    const __m128i straight = _mm_or_si128(vert, horz);
    const __m128i differ = _mm_srai_epi32(_mm_xor_si128(gx, gy), 31);

    const __m128i pl = _mm_loadu_si128((const __m128i*)(r->prev + x - 1));
    const __m128i pc = _mm_loadu_si128((const __m128i*)(r->prev + x));
    const __m128i pr = _mm_loadu_si128((const __m128i*)(r->prev + x + 1));
    const __m128i cl = _mm_loadu_si128((const __m128i*)(r->cur + x - 1));
    const __m128i cr = _mm_loadu_si128((const __m128i*)(r->cur + x + 1));
    const __m128i nl = _mm_loadu_si128((const __m128i*)(r->next + x - 1));
    const __m128i nc = _mm_loadu_si128((const __m128i*)(r->next + x));
    const __m128i nr = _mm_loadu_si128((const __m128i*)(r->next + x + 1));

    /* Diagonal neighbours first; the straight classes override them. */
    __m128i ma = _mm_or_si128(_mm_andnot_si128(differ, pl), _mm_and_si128(differ, pr));
    __m128i mb = _mm_or_si128(_mm_andnot_si128(differ, nr), _mm_and_si128(differ, nl));
    ma = _mm_or_si128(_mm_andnot_si128(vert, ma), _mm_and_si128(vert, pc));
    mb = _mm_or_si128(_mm_andnot_si128(vert, mb), _mm_and_si128(vert, nc));
    ma = _mm_or_si128(_mm_andnot_si128(horz, ma), _mm_and_si128(horz, cl));
    mb = _mm_or_si128(_mm_andnot_si128(horz, mb), _mm_and_si128(horz, cr));

    const __m128i beyondB =
        _mm_or_si128(_mm_cmpgt_epi32(m, mb), _mm_and_si128(straight, _mm_cmpeq_epi32(m, mb)));
    const __m128i surv = _mm_and_si128(_mm_cmpgt_epi32(m, ma), beyondB);
    const __m128i strong =
        _mm_and_si128(surv, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(m), highV)));

    /* Lane masks are 0 or -1, so packing leaves bytes of 0x00 or 0xFF. */
    const __m128i survB = _mm_packs_epi16(_mm_packs_epi32(surv, zero), zero);
    const __m128i strongB = _mm_packs_epi16(_mm_packs_epi32(strong, zero), zero);
    const uint32_t candBytes = (uint32_t)_mm_cvtsi128_si32(survB) & 0x80808080u;
    const uint32_t dstBytes = (uint32_t)_mm_cvtsi128_si32(strongB);
    memcpy(r->cand + x, &candBytes, 4);
    if (dstBytes != 0) {
      memcpy(r->dst + x, &dstBytes, 4);
      /* Lane by lane rather than a bit scan: the count-trailing-zeros form
       * GCC emits decodes as TZCNT, above the lower levels. */
      const int bits = _mm_movemask_ps(_mm_castsi128_ps(strong));
      for (int lane = 0; lane < 4; ++lane)
        if (bits & (1 << lane)) canny_push(stack, r->row, x + lane);
    }
  }
}

static int canny_survives(int16_t dxv, int16_t dyv, const int32_t* prev, const int32_t* cur,
                          const int32_t* next) {
  const int32_t m = cur[0];
  const float ax = (float)canny_abs(dxv);
  const float ay = (float)canny_abs(dyv);
  int32_t ma, mb;
  int straight = 1;
  if (ay > ax * CANNY_TAN67) {
    ma = prev[0];
    mb = next[0];
  } else if (ay < ax * CANNY_TAN22) {
    ma = cur[-1];
    mb = cur[1];
  } else {
    straight = 0;
    if ((dxv < 0) == (dyv < 0)) {
      ma = prev[-1];
      mb = next[1];
    } else {
      ma = prev[1];
      mb = next[-1];
    }
  }
  return m > ma && (m > mb || (straight && m == mb));
}

static void canny_suppress_pixels(const CannyRow* r, ptrdiff_t from, CannyStack* stack) {
  for (ptrdiff_t x = from; x < r->width; ++x) {
    const int32_t m = r->cur[x];
    if (m == 0) continue;
    if (!canny_survives(r->dx[x], r->dy[x], r->prev + x, r->cur + x, r->next + x)) continue;
    r->cand[x] = CANNY_CANDIDATE;
    if ((float)m > r->high) {
      r->dst[x] = 255;
      canny_push(stack, r->row, x);
    }
  }
}

typedef struct CannyImage {
  const uint8_t* dx;
  ptrdiff_t dxStep;
  const uint8_t* dy;
  ptrdiff_t dyStep;
  uint8_t* dst;
  ptrdiff_t dstStep;
  ptrdiff_t w;
  ptrdiff_t h;
  uint8_t* cand;
  int32_t* ring;
} CannyImage;

/* Image row y lives in ring row (y + 1) mod 4; entry 1 is column 0. */
static int32_t* canny_ring_row(const CannyImage* im, ptrdiff_t y) {
  return im->ring + ((y + 1) & 3) * (im->w + 2) + 1;
}

static void canny_magnitude_of(const CannyImage* im, ptrdiff_t y, float low) {
  canny_magnitudes((const int16_t*)(im->dx + y * im->dxStep),
                   (const int16_t*)(im->dy + y * im->dyStep), canny_ring_row(im, y), low, im->w);
}

static void canny_suppress(const CannyImage* im, ptrdiff_t y, float high, int vector,
                           CannyStack* stack) {
  CannyRow r;
  r.dx = (const int16_t*)(im->dx + y * im->dxStep);
  r.dy = (const int16_t*)(im->dy + y * im->dyStep);
  r.prev = canny_ring_row(im, y - 1);
  r.cur = canny_ring_row(im, y);
  r.next = canny_ring_row(im, y + 1);
  r.cand = im->cand + (y + 1) * (im->w + 2) + 1;
  r.dst = im->dst + y * im->dstStep;
  r.width = im->w;
  r.row = y;
  r.high = high;
  ptrdiff_t from = 0;
  if (vector) {
    PRIM_S(prim_canny_nms_rows)(&r, stack);
    from = im->w & ~(ptrdiff_t)3;
  }
  canny_suppress_pixels(&r, from, stack);
}

/* Grows the edges through 8-connected candidates. The candidate map's frame
 * is never marked, so the walk stays inside the image. */
static void canny_hysteresis(const CannyImage* im, CannyStack* stack) {
  const ptrdiff_t candStride = im->w + 2;
  while (stack->top > 0) {
    ptrdiff_t y, x;
    canny_pop(stack, &y, &x);
    for (ptrdiff_t ny = y - 1; ny <= y + 1; ++ny) {
      const uint8_t* candRow = im->cand + (ny + 1) * candStride + 1;
      for (ptrdiff_t nx = x - 1; nx <= x + 1; ++nx) {
        if (candRow[nx] != CANNY_CANDIDATE) continue;
        uint8_t* out = im->dst + ny * im->dstStep + nx;
        if (*out != 0) continue;
        *out = 255;
        canny_push(stack, ny, nx);
      }
    }
  }
}

PrimStatus PRIM_S(prim_canny_buffer_size)(PrimSize roi, int32_t* size) {
  if (size == NULL) return prim_err_null_ptr;
  if (roi.width < 1 || roi.height < 1) return prim_err_size;
  const int64_t bytes = canny_buffer_bytes(roi.width, roi.height);
  if (bytes > INT32_MAX) return prim_err_size;
  *size = (int32_t)bytes;
  return prim_ok;
}

PrimStatus PRIM_S(prim_canny_16s8u)(const Prim16s* dx, int32_t dxStep, const Prim16s* dy,
                                    int32_t dyStep, Prim8u* dst, int32_t dstStep, PrimSize roi,
                                    Prim32f low, Prim32f high, Prim8u* buffer) {
  if (dx == NULL || dy == NULL || dst == NULL || buffer == NULL) return prim_err_null_ptr;
  if (roi.width < 1 || roi.height < 1) return prim_err_size;
  /* A region whose buffer size the query refuses can have no valid buffer. */
  if (canny_buffer_bytes(roi.width, roi.height) > INT32_MAX) return prim_err_size;
  const int64_t rowBytes16 = 2 * (int64_t)roi.width;
  if (dxStep < rowBytes16 || dyStep < rowBytes16 || dstStep < roi.width) return prim_err_step;
  if ((dxStep & 1) != 0 || (dyStep & 1) != 0) return prim_err_odd_step;
  if (low < 0.0f || low > high) return prim_err_threshold;

  CannyImage im;
  im.dx = (const uint8_t*)dx;
  im.dxStep = dxStep;
  im.dy = (const uint8_t*)dy;
  im.dyStep = dyStep;
  im.dst = dst;
  im.dstStep = dstStep;
  im.w = roi.width;
  im.h = roi.height;
  const ptrdiff_t d = (im.w + 2) * (im.h + 2);
  im.cand = canny_align32(buffer);
  im.ring = (int32_t*)(canny_align32(im.cand + d) + 12);

  PRIM_S(prim_set_8u)(0, dst, dstStep, roi);
  PRIM_S(prim_vec_zero_8u)(im.cand, (int32_t)d);
  PRIM_S(prim_vec_zero_16s)((Prim16s*)im.ring, (int32_t)(8 * (im.w + 2) + 16));

  CannyStack stack;
  stack.narrow = NULL;
  stack.wide = NULL;
  stack.top = 0;
  void* stackArea = im.ring + 4 * (im.w + 2);
  if (im.w > CANNY_NARROW_SIDE || im.h > CANNY_NARROW_SIDE)
    stack.wide = (int32_t*)stackArea;
  else
    stack.narrow = (uint16_t*)stackArea;

  const ptrdiff_t h = im.h;
  canny_magnitude_of(&im, 0, low);
  if (h > 1) canny_magnitude_of(&im, 1, low);
  for (ptrdiff_t r = 0; r + 2 < h; ++r) {
    canny_magnitude_of(&im, r + 2, low);
    canny_suppress(&im, r, high, 1, &stack);
  }
  /* The ring row below the last image row. */
  int32_t* below = canny_ring_row(&im, h > 1 ? h : 1) - 1;
  for (ptrdiff_t i = 0; i < im.w + 2; ++i) below[i] = 0;
  for (ptrdiff_t y = h > 2 ? h - 2 : 0; y < h; ++y) canny_suppress(&im, y, high, 0, &stack);

  canny_hysteresis(&im, &stack);
  return prim_ok;
}
