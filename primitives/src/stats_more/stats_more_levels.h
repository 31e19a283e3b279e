/* Slot copies (0 to 2) of the further fill, copy and statistics kernels. They
   check nothing and report nothing; the caller keeps to their limits. Slots 1
   and 2 have no three-channel masked fill or copy. */
#ifndef PQ_PRIM_STATS_MORE_LEVELS_H
#define PQ_PRIM_STATS_MORE_LEVELS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Declares one full set of kernels per slot by pasting the slot number onto each base name, so the
   copies can be linked side by side and called by name. The sources define the same base names
   through PRIM_S, which means a changed signature has to be changed here as well. Array sizes in
   the parameters document how many values are read or written, but C treats them as plain pointers
   and does not enforce them: c3 and ac4 kernels use three entries, c4 kernels four. In the 8-bit
   image kernels, step is the signed distance between rows in bytes. */
#define PQ_DECLARE_STATS_MORE_SLOT(k)                                                                    \
  void prim_set_pixel2_kernel_s##k(const uint8_t *pattern, uint8_t *dst, uint32_t len, uint32_t stream);  \
  void prim_set_pixel3_kernel_s##k(const uint8_t *pattern, uint8_t *dst, uint32_t len, uint32_t stream);  \
  void prim_set_pixel4_kernel_s##k(const uint8_t *pattern, uint8_t *dst, uint32_t len, uint32_t stream);  \
  void prim_set_pixel6_kernel_s##k(const uint8_t *pattern, uint8_t *dst, uint32_t len, uint32_t stream);  \
  void prim_set_pixel8_kernel_s##k(const uint8_t *pattern, uint8_t *dst, uint32_t len, uint32_t stream);  \
  void prim_set_pixel12_kernel_s##k(const uint8_t *pattern, uint8_t *dst, uint32_t len, uint32_t stream); \
  void prim_set_pixel16_kernel_s##k(const uint8_t *pattern, uint8_t *dst, uint32_t len, uint32_t stream); \
  void prim_copy_8u_kernel_s##k(const uint8_t *src, uint8_t *dst, uint32_t len, uint32_t stream);         \
  void prim_set_8u_masked_kernel_s##k(const uint8_t *pattern, uint8_t *dst, uint32_t n,                   \
                                      const uint8_t *mask);                                               \
  void prim_copy_8u_masked_kernel_s##k(const uint8_t *src, uint8_t *dst, uint32_t n, const uint8_t *mask); \
  void prim_copy_8u_c1c4_kernel_s##k(const uint8_t *src, uint8_t *dst, uint32_t n);                      \
  void prim_copy_8u_c4c1_kernel_s##k(const uint8_t *src, uint8_t *dst, uint32_t n);                      \
  void prim_copy_8u_ac4_kernel_s##k(const uint8_t *src, uint8_t *dst, uint32_t n);                       \
  void prim_copy_16s_ac4_kernel_s##k(const int16_t *src, int16_t *dst, uint32_t n);                      \
  void prim_count_in_range_8u_c3_kernel_s##k(const uint8_t *src, int32_t step, uint32_t width,            \
                                             uint32_t height, uint32_t counts[3], const uint8_t lower[3], \
                                             const uint8_t upper[3]);                                     \
  void prim_count_in_range_8u_ac4_kernel_s##k(const uint8_t *src, int32_t step, uint32_t width,           \
                                              uint32_t height, uint32_t counts[3],                        \
                                              const uint8_t lower[3], const uint8_t upper[3]);            \
  void prim_count_in_range_32f_kernel_s##k(const float *src, int32_t step, uint32_t width, uint32_t height, \
                                           uint32_t *count, const float *lower, const float *upper);      \
  void prim_count_in_range_32f_c3_kernel_s##k(const float *src, int32_t step, uint32_t width,             \
                                              uint32_t height, uint32_t counts[3], const float lower[3],  \
                                              const float upper[3]);                                      \
  void prim_count_in_range_32f_ac4_kernel_s##k(const float *src, int32_t step, uint32_t width,            \
                                               uint32_t height, uint32_t counts[3], const float lower[3], \
                                               const float upper[3]);                                     \
  void prim_min_8u_kernel_s##k(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,          \
                               uint8_t *result);                                                          \
  void prim_max_8u_kernel_s##k(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,          \
                               uint8_t *result);                                                          \
  void prim_min_8u_c3_kernel_s##k(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,       \
                                  uint8_t result[3]);                                                     \
  void prim_max_8u_c3_kernel_s##k(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,       \
                                  uint8_t result[3]);                                                     \
  void prim_min_8u_c4_kernel_s##k(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,       \
                                  uint8_t result[4]);                                                     \
  void prim_max_8u_c4_kernel_s##k(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,       \
                                  uint8_t result[4]);                                                     \
  void prim_min_8u_ac4_kernel_s##k(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,      \
                                   uint8_t result[3]);                                                    \
  void prim_max_8u_ac4_kernel_s##k(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,      \
                                   uint8_t result[3]);                                                    \
  void prim_min_max_8u_c3_kernel_s##k(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,   \
                                      uint8_t min[3], uint8_t max[3]);                                    \
  void prim_min_max_8u_c4_kernel_s##k(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,   \
                                      uint8_t min[4], uint8_t max[4]);                                    \
  void prim_min_max_8u_ac4_kernel_s##k(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,  \
                                       uint8_t min[3], uint8_t max[3]);                                   \
  void prim_min_index_8u_kernel_s##k(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,    \
                                     uint8_t *value, int32_t *x, int32_t *y);                             \
  void prim_max_index_8u_kernel_s##k(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,    \
                                     uint8_t *value, int32_t *x, int32_t *y);                             \
  void prim_sum_8u_c3_kernel_s##k(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,       \
                                  double sums[3]);                                                        \
  void prim_sum_8u_c4_kernel_s##k(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,       \
                                  double sums[4]);                                                        \
  void prim_sum_8u_ac4_kernel_s##k(const uint8_t *src, int32_t step, uint32_t width, uint32_t height,      \
                                   double sums[3]);                                                       \
  void prim_vec_min_8u_c3_s##k(const uint8_t *src, uint32_t n, uint8_t result[3]);                       \
  void prim_vec_max_8u_c3_s##k(const uint8_t *src, uint32_t n, uint8_t result[3]);                       \
  void prim_vec_min_8u_c4_s##k(const uint8_t *src, uint32_t n, uint8_t result[4]);                       \
  void prim_vec_max_8u_c4_s##k(const uint8_t *src, uint32_t n, uint8_t result[4]);                       \
  void prim_vec_min_8u_ac4_s##k(const uint8_t *src, uint32_t n, uint8_t result[3]);                      \
  void prim_vec_max_8u_ac4_s##k(const uint8_t *src, uint32_t n, uint8_t result[3]);                      \
  void prim_find_first_8u_c3_s##k(const uint8_t *p, uint32_t n, uint64_t value, uint32_t *index);        \
  void prim_find_first_8u_c4_s##k(const uint8_t *p, uint32_t n, uint64_t value, uint32_t *index);        \
  const uint8_t *prim_find_first_8u_s##k(uint8_t value, const uint8_t *row, uint32_t len);

/* With 0 as argument, prim_min_8u_kernel_s##k becomes prim_min_8u_kernel_s0. The argument must be
   a literal digit, since ## pastes it without expanding it first; a macro name would end up in the
   function name itself. The last declaration in the macro carries its own semicolon, so none
   follows here. A kernel added to the macro is declared for all three slots at once, and a call to
   a slot that has no definition shows up only when linking. One that exists in some slots only
   therefore belongs outside the macro. */
PQ_DECLARE_STATS_MORE_SLOT(0)
PQ_DECLARE_STATS_MORE_SLOT(1)
PQ_DECLARE_STATS_MORE_SLOT(2)

#undef PQ_DECLARE_STATS_MORE_SLOT

/* Slot 0 only. */
void prim_set_8u_c3_masked_kernel_s0(const uint8_t *pattern, uint8_t *dst, uint32_t n, const uint8_t *mask);
/* The suffix is written out by hand because the macro is already undefined at this point. It takes
   the same parameters as the masked copy in the macro, so the compiler cannot tell the two apart
   if one is passed where the other is meant. Code that picks kernels by slot number needs a
   separate path for this pair. The declaration still lies inside the extern "C" block, which gives
   C++ callers the same unmangled name. */
void prim_copy_8u_c3_masked_kernel_s0(const uint8_t *src, uint8_t *dst, uint32_t n, const uint8_t *mask);

#ifdef __cplusplus
}
#endif

#endif
