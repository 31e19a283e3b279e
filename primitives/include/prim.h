/* Image kernels of the engine: types, status codes, the processor-level
 * runtime and the public entry points.
 *
 * Conventions shared by every kernel:
 *  - an image is a pointer to the top-left pixel of the region, a signed
 *    32-bit row step in bytes and a PrimSize region; pixel (x, y) lies at
 *    ptr + y * step + x * sizeof(element);
 *  - a vector is a pointer to its first element and an int32 count >= 1;
 *  - every kernel checks its arguments before touching memory, returns the
 *    code of the first failed check and then has written nothing;
 *  - the caller owns every buffer; work-buffer sizes come from the kernel's
 *    own *_buffer_size query of the same process.
 *
 * Naming: prim_<operation>_<types>; the copy of a dispatched kernel for
 * processor level k (0..4) is <name>_s<k>, its first-call stub
 * <name>_first_call; a kernel without a dispatcher exists only as its
 * per-level copies <name>_s<k>, callable only from code of the same level. */
#ifndef PRIM_H
#define PRIM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint8_t Prim8u;
typedef uint16_t Prim16u;
typedef int16_t Prim16s;
typedef int32_t Prim32s;
typedef float Prim32f;

typedef struct PrimSize {
  int32_t width;
  int32_t height;
} PrimSize;

/* Result of every kernel that can fail: 0 success, negative error (nothing
 * written), positive warning of the runtime (the call completed). */
typedef int32_t PrimStatus;

enum {
  prim_ok = 0,
  prim_err_threshold = -5,
  prim_err_size = -6,
  prim_err_range = -7,
  prim_err_null_ptr = -8,
  prim_err_data_type = -12,
  prim_err_step = -14,
  prim_err_mask_size = -33,
  prim_err_channels = -53,
  prim_err_odd_step = -108,
  prim_err_border = -225,
  prim_warn_not_intel = 20,
  prim_warn_no_cpu_support = 36,
  prim_warn_cache_unknown = 37,
  prim_warn_features_unavailable = 49,
  prim_warn_features_incomplete = 51
};

/* Element-type codes of the Sobel buffer-size queries. */
typedef int32_t PrimDataType;
enum { prim_type_8u = 1, prim_type_16s = 7, prim_type_32f = 13 };

/* Mask sizes: the digits are the mask's width and height. */
typedef int32_t PrimMaskSize;
enum { prim_mask_3x3 = 33, prim_mask_5x5 = 55 };

/* Border word: a mode in the low four bits, plus one bit per side whose
 * pixels exist in memory and are read as they are. Valid when below 256 and
 * either 240 or of mode 1, 3 or 6. */
typedef int32_t PrimBorderType;
enum {
  prim_border_replicate = 1,
  prim_border_mirror = 3,
  prim_border_constant = 6,
  prim_border_in_mem_top = 0x10,
  prim_border_in_mem_bottom = 0x20,
  prim_border_in_mem_left = 0x40,
  prim_border_in_mem_right = 0x80,
  prim_border_in_mem = 0xF0
};

/* ---- Processor-level runtime ------------------------------------------ */

/* Feature mask; bit numbers below. Bit 63 in a requested mask means "use the
 * mask without the availability checks"; detection never sets it. */
typedef uint64_t PrimCpuFeatures;

#define PRIM_CPU_MMX        (1ull << 0)
#define PRIM_CPU_SSE        (1ull << 1)
#define PRIM_CPU_SSE2       (1ull << 2)
#define PRIM_CPU_SSE3       (1ull << 3)
#define PRIM_CPU_SSSE3      (1ull << 4)
#define PRIM_CPU_MOVBE      (1ull << 5)
#define PRIM_CPU_SSE41      (1ull << 6)
#define PRIM_CPU_SSE42      (1ull << 7)
#define PRIM_CPU_AVX        (1ull << 8)
#define PRIM_CPU_OS_AVX     (1ull << 9)
#define PRIM_CPU_AES        (1ull << 10)
#define PRIM_CPU_PCLMULQDQ  (1ull << 11)
#define PRIM_CPU_FAMILY_B_VEC (1ull << 12)
#define PRIM_CPU_RDRAND     (1ull << 13)
#define PRIM_CPU_F16C       (1ull << 14)
#define PRIM_CPU_AVX2       (1ull << 15) /* AVX2, BMI1, BMI2 and FMA together */
#define PRIM_CPU_ADX        (1ull << 16)
#define PRIM_CPU_RDSEED     (1ull << 17)
#define PRIM_CPU_PREFETCHW  (1ull << 18)
#define PRIM_CPU_SHA        (1ull << 19)
#define PRIM_CPU_AVX512F    (1ull << 20)
#define PRIM_CPU_AVX512CD   (1ull << 21)
#define PRIM_CPU_AVX512ER   (1ull << 22)
#define PRIM_CPU_AVX512PF   (1ull << 23)
#define PRIM_CPU_AVX512BW   (1ull << 24)
#define PRIM_CPU_AVX512DQ   (1ull << 25)
#define PRIM_CPU_AVX512VL   (1ull << 26)
#define PRIM_CPU_AVX512VBMI (1ull << 27)
#define PRIM_CPU_MPX        (1ull << 28)
#define PRIM_CPU_FAMILY_B1  (1ull << 31)
#define PRIM_CPU_FORCE      (1ull << 63)
#define PRIM_CPU_AVX_FAMILY 0x7F08100ull

typedef struct PrimCpuidRegs {
  uint32_t eax;
  uint32_t ebx;
  uint32_t ecx;
  uint32_t edx;
} PrimCpuidRegs;

typedef struct PrimCpuInfo {
  int32_t family;
  int32_t stepping;
  int32_t model;
  int32_t type;
  int32_t ext_family;
  int32_t ext_model;
  int32_t edx_flags;
  int32_t leaf2_eax;
  int32_t leaf2_edx;
  int32_t has_mmx;
  int32_t has_sse;
  int32_t has_sse2;
  int32_t has_htt;
  int32_t has_sse3;
  int32_t has_long_mode;
  int32_t has_ssse3;
  int32_t has_sse41;
  int32_t has_sse42;
  int32_t has_movbe;
  int32_t has_avx;
  int32_t has_osxsave;
  int32_t core_count;
} PrimCpuInfo;

/* One-time set-up: chooses the process's level. Runs at the first call of
 * any dispatched kernel; later calls return the first call's status. */
PrimStatus prim_dispatch_init(void);
/* Forces the level of a mask; refused (prim_warn_features_unavailable,
 * nothing changed) once a level is chosen or when the mask names a level
 * above the processor's. */
PrimStatus prim_dispatch_init_mask(PrimCpuFeatures mask);
/* The chosen level, or -1 while no level is chosen. */
int32_t prim_dispatch_get_slot(void);

PrimStatus prim_get_cpu_features(PrimCpuFeatures* mask, PrimCpuidRegs* regs);
int prim_detect_cpu_features(PrimCpuFeatures* mask);
PrimStatus prim_select_slot(PrimCpuFeatures mask, int32_t* slot);
PrimStatus prim_select_slot_for_mask(PrimCpuFeatures* mask, int32_t* slot);
PrimStatus prim_set_enabled_features(PrimCpuFeatures mask);
PrimCpuFeatures prim_get_enabled_features(void);
int prim_features_enabled(PrimCpuFeatures mask);

PrimStatus prim_cache_size(int32_t* bytes);
PrimStatus prim_cache_line_size(int32_t* bytes);

int prim_has_cpuid(void);
void prim_cpuid(PrimCpuidRegs* regs, uint32_t leaf, uint32_t subleaf);
PrimStatus prim_query_cpuid(PrimCpuidRegs* regs, uint32_t leaf, uint32_t subleaf);
int prim_os_avx_enabled(void);
int prim_is_genuine_intel(void);
uint32_t prim_cpuid_max_leaf(void);
void prim_get_cpu_info(PrimCpuInfo* info);
uint64_t prim_read_tsc(void);

int prim_cpu_has_tsc(void);
int prim_cpu_has_mmx(void);
int prim_cpu_has_sse(void);
int prim_cpu_has_sse2(void);
int prim_cpu_has_sse3(void);
int prim_cpu_has_ssse3(void);
int prim_cpu_has_sse41(void);
int prim_cpu_has_sse42(void);
int prim_cpu_has_movbe(void);
int prim_cpu_has_htt(void);
int prim_cpu_has_long_mode(void);
int32_t prim_cpu_core_count(void);

/* ---- Floating-point control (kept with the runtime; nothing calls it) --- */

/* Processor-neutral flag word of the x87 translations. */
#define PRIM_FP_INVALID    0x01u
#define PRIM_FP_DENORMAL   0x02u
#define PRIM_FP_ZERODIV    0x04u
#define PRIM_FP_OVERFLOW   0x08u
#define PRIM_FP_UNDERFLOW  0x10u
#define PRIM_FP_INEXACT    0x20u
#define PRIM_FP_EXCEPTIONS 0x3Fu
#define PRIM_FP_ROUND_NEAREST 0x000u
#define PRIM_FP_ROUND_DOWN    0x100u
#define PRIM_FP_ROUND_UP      0x200u
#define PRIM_FP_ROUND_ZERO    0x300u
#define PRIM_FP_ROUND_MASK    0x300u
#define PRIM_FP_PREC_64   0x0000u
#define PRIM_FP_PREC_53   0x1000u
#define PRIM_FP_PREC_24   0x2000u
#define PRIM_FP_PREC_MASK 0x3000u
#define PRIM_FP_INF_AFFINE 0x4000u

uint32_t prim_fp_get_mxcsr(void);
void prim_fp_set_mxcsr(uint32_t value);
uint32_t prim_fp_set_mxcsr_default(void); /* loads 0x1F80, returns the old value */
void prim_fp_replace_mxcsr(uint32_t value, uint32_t mask);
void prim_fp_set_mxcsr_rounding(uint32_t rounding); /* 0..3; written only when it differs */
uint16_t prim_fp_get_x87_control(void);
void prim_fp_set_x87_control(uint16_t cw);
void prim_fp_replace_x87_control(uint16_t value, uint16_t mask); /* only when it differs */
uint16_t prim_fp_get_x87_status(void);
uint16_t prim_fp_get_x87_status_clear(void);
uint32_t prim_fp_x87_control_to_flags(uint16_t cw);
uint16_t prim_fp_flags_to_x87_control(uint32_t flags);
uint32_t prim_fp_x87_status_to_flags(uint16_t sw);
uint16_t prim_fp_flags_to_x87_status(uint32_t flags);
int prim_fp_has_daz(void);
int prim_fp_is_nan(double v);
int prim_fp_is_finite(double v);

/* ---- Aligned allocation and vector basics ------------------------------ */

/* 64-byte aligned blocks; release them with prim_free or prim_aligned_free. */
void* prim_aligned_malloc(int32_t len);
void prim_aligned_free(void* block);

/* Dispatched. */
Prim8u* prim_malloc_8u(int32_t n);
Prim16s* prim_malloc_16s(int32_t n);
void prim_free(void* block);
PrimStatus prim_vec_zero_32s(Prim32s* dst, int32_t n);
PrimStatus prim_vec_max_32s(const Prim32s* src, int32_t n, Prim32s* max);
PrimStatus prim_vec_add_product_16s32s(const Prim16s* src1, const Prim16s* src2,
                                       Prim32s* srcDst, int32_t n, int32_t scale);

/* Per-level copies of the dispatched vector kernels. */
#define PRIM_DECLARE_VEC_LEVEL(k)                                                      \
  Prim8u* prim_malloc_8u_s##k(int32_t n);                                             \
  Prim16s* prim_malloc_16s_s##k(int32_t n);                                           \
  void prim_free_s##k(void* block);                                                   \
  PrimStatus prim_vec_zero_32s_s##k(Prim32s* dst, int32_t n);                         \
  PrimStatus prim_vec_max_32s_s##k(const Prim32s* src, int32_t n, Prim32s* max);      \
  PrimStatus prim_vec_add_product_16s32s_s##k(const Prim16s* src1, const Prim16s* src2, \
                                              Prim32s* srcDst, int32_t n, int32_t scale); \
  PrimStatus prim_vec_zero_8u_s##k(Prim8u* dst, int32_t n);                           \
  PrimStatus prim_vec_zero_16s_s##k(Prim16s* dst, int32_t n);
PRIM_DECLARE_VEC_LEVEL(0)
PRIM_DECLARE_VEC_LEVEL(1)
PRIM_DECLARE_VEC_LEVEL(2)
PRIM_DECLARE_VEC_LEVEL(3)
PRIM_DECLARE_VEC_LEVEL(4)
#undef PRIM_DECLARE_VEC_LEVEL

/* Byte copy and fill: called by the bordered-row builders of levels 0 to 2;
 * levels 3 and 4 hold level 2's code without a caller. */
#define PRIM_DECLARE_ROW_LEVEL(k)                                                 \
  PrimStatus prim_vec_copy_8u_s##k(const Prim8u* src, Prim8u* dst, int32_t n);   \
  PrimStatus prim_vec_set_8u_s##k(int32_t value, Prim8u* dst, int32_t n);
PRIM_DECLARE_ROW_LEVEL(0)
PRIM_DECLARE_ROW_LEVEL(1)
PRIM_DECLARE_ROW_LEVEL(2)
PRIM_DECLARE_ROW_LEVEL(3)
PRIM_DECLARE_ROW_LEVEL(4)
#undef PRIM_DECLARE_ROW_LEVEL

/* Level 0 only. */
PrimStatus prim_vec_max_every_8u_s0(const Prim8u* src, Prim8u* srcDst, int32_t n);

/* Kernels of the same families that nothing calls. Levels 0 to 2: */
#define PRIM_DECLARE_INDEX_LEVEL(k)                                                    \
  PrimStatus prim_vec_min_index_32s_s##k(const Prim32s* src, int32_t n, Prim32s* min,  \
                                         int32_t* index);                              \
  PrimStatus prim_vec_max_index_32s_s##k(const Prim32s* src, int32_t n, Prim32s* max,  \
                                         int32_t* index);
PRIM_DECLARE_INDEX_LEVEL(0)
PRIM_DECLARE_INDEX_LEVEL(1)
PRIM_DECLARE_INDEX_LEVEL(2)
#undef PRIM_DECLARE_INDEX_LEVEL
/* Levels 2 to 4: */
#define PRIM_DECLARE_SET_LEVEL(k)                                            \
  PrimStatus prim_vec_set_32s_s##k(Prim32s value, Prim32s* dst, int32_t n); \
  PrimStatus prim_vec_set_16s_s##k(Prim16s value, Prim16s* dst, int32_t n);
PRIM_DECLARE_SET_LEVEL(2)
PRIM_DECLARE_SET_LEVEL(3)
PRIM_DECLARE_SET_LEVEL(4)
#undef PRIM_DECLARE_SET_LEVEL
/* Level 0: */
PrimStatus prim_vec_min_every_8u_s0(const Prim8u* src, Prim8u* srcDst, int32_t n);
PrimStatus prim_vec_min_every_16u_s0(const Prim16u* src, Prim16u* srcDst, int32_t n);
PrimStatus prim_vec_max_every_16u_s0(const Prim16u* src, Prim16u* srcDst, int32_t n);
PrimStatus prim_vec_min_abs_16s_s0(const Prim16s* src, int32_t n, Prim16s* min);
PrimStatus prim_vec_min_max_16s_s0(const Prim16s* src, int32_t n, Prim16s* min, Prim16s* max);

/* ---- Further dispatched kernels (their own families) ------------------- */

PrimStatus prim_count_in_range_8u(const Prim8u* src, int32_t srcStep, PrimSize roi,
                                  int32_t* count, Prim8u lower, Prim8u upper);
PrimStatus prim_min_max_8u(const Prim8u* src, int32_t srcStep, PrimSize roi,
                           Prim8u* min, Prim8u* max);
PrimStatus prim_mean_8u(const Prim8u* src, int32_t srcStep, PrimSize roi, double* mean);
PrimStatus prim_max_every_8u_inplace(const Prim8u* src, int32_t srcStep, Prim8u* srcDst,
                                     int32_t srcDstStep, PrimSize roi);

PrimStatus prim_sobel_x_buffer_size(PrimSize roi, PrimMaskSize mask, PrimDataType srcType,
                                    PrimDataType dstType, int32_t channels, int32_t* size);
PrimStatus prim_sobel_y_buffer_size(PrimSize roi, PrimMaskSize mask, PrimDataType srcType,
                                    PrimDataType dstType, int32_t channels, int32_t* size);
PrimStatus prim_sobel_x_border_8u16s(const Prim8u* src, int32_t srcStep, Prim16s* dst,
                                     int32_t dstStep, PrimSize roi, PrimMaskSize mask,
                                     PrimBorderType borderType, Prim8u borderValue,
                                     Prim8u* buffer);
PrimStatus prim_sobel_y_border_8u16s(const Prim8u* src, int32_t srcStep, Prim16s* dst,
                                     int32_t dstStep, PrimSize roi, PrimMaskSize mask,
                                     PrimBorderType borderType, Prim8u borderValue,
                                     Prim8u* buffer);

PrimStatus prim_canny_buffer_size(PrimSize roi, int32_t* size);
PrimStatus prim_canny_16s8u(const Prim16s* dx, int32_t dxStep, const Prim16s* dy,
                            int32_t dyStep, Prim8u* dst, int32_t dstStep, PrimSize roi,
                            Prim32f low, Prim32f high, Prim8u* buffer);
PrimStatus prim_abs_diff_8u(const Prim8u* src1, int32_t src1Step, const Prim8u* src2,
                            int32_t src2Step, Prim8u* dst, int32_t dstStep, PrimSize roi);

#ifdef __cplusplus
}
#endif

#endif
