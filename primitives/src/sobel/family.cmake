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


# Level 3 (AVX2) has copies of its own.
pq_prim_family(sobel_avx2
  LEVELS 3
  LEVEL_SOURCES sobel_border_s3.cpp sobel_kernels_s3.cpp sobel_driver_s3.cpp)
