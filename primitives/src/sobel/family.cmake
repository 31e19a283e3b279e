# Sobel derivative filters. Level 0 has a design of its own; levels 1 and 2
# share one set of sources, built once per level. Levels without copies of
# their own run a lower level's through the dispatch tables (sobel_dispatch.c).
pq_prim_family(sobel
  LEVELS 0
  LEVEL_SOURCES sobel_row_kernels_s0.cpp sobel_driver_s0.cpp sobel_filters_s0.cpp
                sobel_buffer_size_s0.cpp
  SOURCES sobel_dispatch.c)
pq_prim_family(sobel_s12
  LEVELS 1 2
  LEVEL_SOURCES sobel_plain_kernels_s12.cpp sobel_simd_kernels_s12.cpp sobel_driver_s12.cpp
                sobel_entries_s12.cpp)


# Levels 3 (AVX2) and 4 (AVX-512) share one set of sources, built once per
# level; level 4 adds its own steps where PRIM_SLOT says so. GCC's vectoriser
# would otherwise reach for 512-bit registers in plain loops at level 4.
pq_prim_family(sobel_avx
  LEVELS 3 4
  LEVEL_SOURCES sobel_border_s34.cpp sobel_kernels_s34.cpp sobel_driver_s34.cpp)
target_compile_options(pqprim_sobel_avx_s4 PRIVATE -mprefer-vector-width=256)
